// Builds small game folders for tests of every subsystem: a database, a map tree and map units made
// from records in C++, written as the editor writes them. Also fills records with non-default values
// everywhere, for round trips and benchmarks over large generated games.
//
// Header-only so that any test executable or benchmark can use it whatever libraries it links first.
#pragma once

#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using TDataBaseGlobalsGuard = TKyrDataBaseGlobalsGuard;

// A game folder under construction. The builder's database does not take over the database globals:
// a test makes and loads its own database from the written folder.
class TGameBuilder {
public:
  TGameBuilder() {
    TDataBaseGlobalsGuard guard;
    DataBase_ = std::make_unique<TKyrDataBase>();
    DataBase_->System->CountSaves = false;
    MapTree_.TemporaryFolder.clear();
    TKyrMapTreeItem& root = MapTree_.Get(0);
    root.Name = "Game";
    root.EntryType = metRoot;
  }
  TGameBuilder(const TGameBuilder&) = delete;
  TGameBuilder& operator=(const TGameBuilder&) = delete;
  ~TGameBuilder() {
    TDataBaseGlobalsGuard guard;
    DataBase_.reset();
  }

  TKyrDataBase& DataBase() { return *DataBase_; }
  TKyrMapTree& MapTree() { return MapTree_; }

  // Adds a map to the tree (below `parent`, 0 for the top level) and its map unit, width x height
  // with both layers at their fill.
  TKyrMap& AddMap(int32_t id, int32_t width = 20, int32_t height = 15, int32_t parent = 0,
                  const std::string& name = "") {
    TKyrMapTreeItem& item = MapTree_.Get(id);
    item.Name = name.empty() ? "Map" + std::to_string(id) : name;
    item.EntryType = metMap;
    item.ParentId = parent;
    item.Depth = parent == 0 ? 1 : MapTree_.CheckedGet(parent).Depth + 1;
    MapTree_.TreeOrder.push_back(id);
    auto& map = Maps_[id];
    map = std::make_unique<TKyrMap>();
    map->CountSaves = false;
    map->ID = id;
    map->Resize(width, height);
    return *map;
  }
  // Adds an area entry: a rectangle (left, top, right, bottom in tiles) inside map `parent`.
  TKyrMapTreeItem& AddArea(int32_t id, int32_t parent, std::array<int32_t, 4> rect) {
    TKyrMapTreeItem& item = MapTree_.Get(id);
    item.Name = "Area" + std::to_string(id);
    item.EntryType = metArea;
    item.ParentId = parent;
    item.AreaRect = rect;
    MapTree_.TreeOrder.push_back(id);
    return item;
  }
  TKyrMap& Map(int32_t id) { return *Maps_.at(id); }
  bool HasMap(int32_t id) const { return Maps_.count(id) != 0; }
  // An event on a map with one page showing `graphic` (empty: none) and running `lines`.
  TKyrEventItem& AddEvent(int32_t mapId, int32_t x, int32_t y, const std::string& graphic = "",
                          std::vector<TKyrEventScriptLine> lines = {}) {
    TKyrEvent& events = Map(mapId).Events;
    TKyrEventItem& event = events.AddNew();
    event.Name = "EV" + std::to_string(event.ID);
    event.X = x;
    event.Y = y;
    TKyrEventPageItem& page = event.Pages.Get(1);
    page.GraphicName = graphic;
    SetScript(page, std::move(lines));
    return event;
  }
  // Replaces a script with the lines given and the closing end line.
  static void SetScript(TKyrBaseEventPageItem& carrier, std::vector<TKyrEventScriptLine> lines) {
    carrier.Script.Clear();
    for (auto& line : lines) carrier.Script.Add(std::move(line));
    carrier.Script.Add(TKyrEventScriptLine{});
  }

  void SetStart(int32_t mapId, int32_t x, int32_t y) { MapTree_.StartPosition.Points[0] = {mapId, x, y}; }
  void SetVehicleStart(int32_t kind, int32_t mapId, int32_t x, int32_t y) {
    MapTree_.StartPosition.Points.at(static_cast<size_t>(kind)) = {mapId, x, y};
  }

  // The ini file's text; the default says the game carries all its media.
  std::string IniText = "[ZAN_RT]\r\nGameTitle=Test Game\r\nFullPackageFlag=1\r\n";

  // Writes ZAN_RT.kdb, ZAN_RT.kmt, every map unit and ZAN_RT.ini into the folder (made if missing).
  void Write(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    WriteBytes(folder / TKyrDataBase::FileName, DataBase_->SaveToBytes());
    WriteBytes(folder / MapTreeFileName, MapTree_.SaveFileBytes());
    for (auto& [id, map] : Maps_) WriteBytes(folder / MapUnitFileName(id), map->SaveFileBytes());
    std::ofstream(folder / "ZAN_RT.ini", std::ios::binary) << IniText;
  }

  static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

private:
  std::unique_ptr<TKyrDataBase> DataBase_;
  TKyrMapTree MapTree_;
  std::map<int32_t, std::unique_ptr<TKyrMap>> Maps_;
};

// Fills records with values other than their defaults in every field, driven by their chunk tables
// (deterministic for a seed). Scripts and move routes get decoded commands, lists a few items each.
class TRecordFiller {
public:
  explicit TRecordFiller(uint32_t seed = 1) : State_(seed ? seed : 1) {}

  int32_t ItemsPerList = 2;
  int32_t ScriptLines = 6;
  int32_t MaxDepth = 6;

  uint32_t Next() {
    State_ ^= State_ << 13;
    State_ ^= State_ >> 17;
    State_ ^= State_ << 5;
    return State_;
  }

  // A text with plain letters and two-byte characters.
  std::string Text(const std::string& stem) {
    static const char* kana[] = {"\x82\xa0", "\x82\xa2", "\x83\x41", "\x8a\xbf", "\x81\x99"};
    return stem + kana[Next() % 5] + std::to_string(Next() % 1000);
  }

  std::vector<TKyrEventScriptLine> ScriptBody(int32_t count) {
    std::vector<TKyrEventScriptLine> lines;
    for (int32_t i = 0; i < count; ++i) {
      TKyrEventScriptLine line;
      line.Code = 10000 + static_cast<int32_t>(Next() % 12000);
      line.Indent = static_cast<int32_t>(Next() % 3);
      if (Next() % 2) line.Text = Text("Line");
      for (uint32_t p = Next() % 7; p > 0; --p)
        line.Params.push_back(static_cast<int32_t>(Next() % 5000) - 100);
      if (i == 0) line.Params.push_back(-1);
      lines.push_back(std::move(line));
    }
    return lines;
  }

  void Fill(TCatalogBaseItem& record, int depth = 0) {
    if (auto* carrier = dynamic_cast<TKyrBaseEventPageItem*>(&record))
      TGameBuilder::SetScript(*carrier, ScriptBody(ScriptLines));
    if (auto* route = dynamic_cast<TKyrMoveRoute*>(&record)) {
      route->Commands.clear();
      auto command = [&](int32_t code) -> TKyrMoveRouteItem& {
        route->Commands.emplace_back();
        route->Commands.back().Code = code;
        return route->Commands.back();
      };
      command(TKyrMoveRoute::CodeSwitchOn).SwitchId = 7;
      TKyrMoveRouteItem& graphic = command(TKyrMoveRoute::CodeChangeGraphic);
      graphic.GraphicName = Text("Chara");
      graphic.GraphicIndex = 3;
      TKyrMoveRouteItem& sound = command(TKyrMoveRoute::CodePlaySound);
      sound.SoundName = Text("Step");
      sound.Volume = 90;
      sound.Tempo = 110;
      sound.Balance = 40;
      command(static_cast<int32_t>(Next() % 30));
    }
    for (const TCatalogField& f : record.Table().Fields()) {
      if (IsPacked(record, f)) continue;
      switch (f.Kind) {
      case vkInteger: {
        int32_t value = static_cast<int32_t>(Next() % 3000) + 2;
        if (Next() % 8 == 0) value = -value;
        if (value == f.DefaultInt) ++value;
        f.SetInt(record, value);
        break;
      }
      case vkBoolean:
        f.SetInt(record, f.DefaultInt == 0 ? 1 : 0);
        break;
      case vkReal:
        f.SetReal(record, f.DefaultReal + 1.25 + Next() % 100);
        break;
      case vkString:
        f.String(record) = Text(f.Name);
        break;
      case vkBytes: {
        std::vector<uint8_t> bytes = f.GetBytes(record);
        for (auto& b : bytes) b = static_cast<uint8_t>(Next() % 5 + 1);
        f.SetBytes(record, bytes);
        break;
      }
      case vkBuffer: {
        std::vector<uint8_t> bytes(
            static_cast<size_t>((Next() % 8 + 1) * (f.ElementWidth ? f.ElementWidth : 1)));
        for (auto& b : bytes) b = static_cast<uint8_t>(Next() % 5);
        f.SetBytes(record, bytes);
        break;
      }
      case vkList:
        if (depth < MaxDepth) FillList(f.List(record), ItemsPerList, depth + 1);
        break;
      case vkRecord:
        if (depth < MaxDepth) Fill(f.Record(record), depth + 1);
        break;
      default:
        break;
      }
    }
  }

  void FillList(TCatalog& list, int32_t count, int depth = 0) {
    list.Clear();
    for (int32_t id = 1; id <= count; ++id) Fill(list.Get(id), depth);
  }

private:
  static bool IsPacked(TCatalogBaseItem& record, const TCatalogField& f) {
    void* at = f.Address(record);
    if (auto* carrier = dynamic_cast<TKyrBaseEventPageItem*>(&record))
      return at == &carrier->ScriptLength || at == &carrier->ScriptBytes;
    if (auto* route = dynamic_cast<TKyrMoveRoute*>(&record))
      return at == &route->Length || at == &route->Bytes;
    return false;
  }

  uint32_t State_;
};

// Sizes of a generated game.
struct TGeneratedGameSize {
  int32_t ItemsPerSection = 3;                                               // items of every database list
  int32_t Items = 0, Skills = 0, Monsters = 0, Troops = 0, CommonEvents = 0; // 0: ItemsPerSection
  int32_t CommonEventLines = 8;
  int32_t Maps = 2;
  int32_t MapWidth = 30, MapHeight = 20;
  int32_t EventsPerMap = 4;
};

// Fills a builder with a game that uses every record type with non-default values everywhere, and
// keeps the few rules the loaders apply to what they read: the knocked-out condition (1) carries no
// texts in chunks 53 and 54, maps use a chipset of the database, tree parents and start maps exist.
inline void GenerateGame(TGameBuilder& game, const TGeneratedGameSize& size, uint32_t seed = 7) {
  TRecordFiller filler(seed);
  TKyrDataBase& db = game.DataBase();
  auto count = [&](int32_t n) { return n ? n : size.ItemsPerSection; };
  for (const TKyrDataBase::TSection& s : db.Sections()) {
    if (s.Record) {
      filler.Fill(*s.Record);
      continue;
    }
    int32_t n = size.ItemsPerSection;
    if (s.List == db.Item.get()) n = count(size.Items);
    if (s.List == db.Skill.get()) n = count(size.Skills);
    if (s.List == db.Monster.get()) n = count(size.Monsters);
    if (s.List == db.MonGroup.get()) n = count(size.Troops);
    if (s.List == db.CommonEvent.get()) {
      n = count(size.CommonEvents);
      filler.ScriptLines = size.CommonEventLines;
    }
    filler.FillList(*s.List, n);
    filler.ScriptLines = 6;
  }
  if (TKyrStatusItem* knockedOut = db.Status->Find(1)) {
    knockedOut->AlreadyMessage.clear();
    knockedOut->TurnMessage.clear();
  }
  db.System->CountSaves = false;

  TKyrMapTree& tree = game.MapTree();
  for (int32_t id = 1; id <= size.Maps; ++id) {
    TKyrMap& map = game.AddMap(id, size.MapWidth, size.MapHeight, id == 1 ? 0 : 1);
    TKyrMapTreeItem& item = tree.CheckedGet(id);
    filler.Fill(item);
    item.ParentId = id == 1 ? 0 : 1;
    item.EntryType = metMap;
    filler.Fill(map);
    map.CountSaves = false;
    map.ChipSetId = 1 + static_cast<int32_t>(filler.Next() % static_cast<uint32_t>(db.ChipSet->Count()));
    map.Resize(size.MapWidth, size.MapHeight);
    for (int32_t y = 0; y < size.MapHeight; ++y)
      for (int32_t x = 0; x < size.MapWidth; ++x) {
        map.LowerLayer.SetTile(x, y, static_cast<uint16_t>(5000 + filler.Next() % 144));
        map.UpperLayer.SetTile(x, y, static_cast<uint16_t>(10000 + filler.Next() % 144));
      }
    filler.FillList(map.Events, size.EventsPerMap);
  }
  TKyrMapTreeItem& area = game.AddArea(size.Maps + 1, 1, {2, 3, 5, 6});
  filler.FillList(area.Encounters, 3);
  tree.EditorMapId = 1;
  filler.Fill(tree.StartPosition);
  game.SetStart(1, 4, 5);
}
