// The damaged-game sweep: every integer field and list count of the database, the map tree, a map
// unit and a save set in turn to -1, 2^31-1, -2^31, 10^6 and 0 (the chunk lengths fixed so the file
// parses). Each game either fails with a message or plays 600 frames after New Game (Continue for
// the save) within 10 seconds and 300 MB. The player runs in a forked child with limits on its CPU
// time and address space; the cases are dealt out to shards that CTest runs in parallel.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "data/SaveData.h"
#include "graphics/ChipSetGraphic.h"
#include "host/FieldRewriter.h"
#include "host/GameMain.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPicture.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSaveHeader.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kShards = 24;
constexpr int kStartFrames = 70; // New Game or Continue is chosen on the title at this frame
constexpr int kPlayFrames = 600; // then the game runs this long
constexpr double kSecondsLimit = 10;
constexpr long kMemoryLimitMb = 300;

const int32_t kValues[] = {-1, 2147483647, -2147483647 - 1, 1000000, 0};
// Flags and one-byte enumerations (directions, triggers, types) take the largest byte.
const int32_t kByteValues[] = {255};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the games of the sweep are written: a memory-backed folder when there is one with room, as
// the thousands of case folders made and removed, and the saves the runs sync, then cost no disk.
fs::path ScratchParent() {
  const fs::path shm = "/dev/shm";
  struct statvfs info {};
  std::error_code ec;
  if (fs::is_directory(shm, ec) && access(shm.c_str(), W_OK | X_OK) == 0 &&
      statvfs(shm.c_str(), &info) == 0 &&
      static_cast<uint64_t>(info.f_bavail) * info.f_frsize >= (uint64_t(256) << 20))
    return shm;
  return fs::temp_directory_path();
}

// A case's game folder: every file of the base game hard-linked, so nothing is copied. The player
// replaces the files it writes (a save) by renaming a new file over them, which leaves the base's
// file as it was; the sweep checks that at its end.
void LinkGameFolder(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory())
      fs::create_directory(target);
    else
      fs::create_hard_link(entry.path(), target);
  }
}

TKyrEventScriptLine L(int32_t code, std::vector<int32_t> params = {}, std::string text = "") {
  return TKyrEventScriptLine{code, 0, std::move(text), std::move(params)};
}

// What one bounded run of the player gave.
struct TBoundedRun {
  int ExitStatus = -1; // -1 when ended by a signal
  int Signal = 0;
  double Seconds = 0;
  long MaxRssMb = 0;
  std::string Stderr;
  nlohmann::json State;
};

// Runs the player's entry point in a forked child with the time and memory limits.
TBoundedRun RunBounded(std::vector<std::string> args, const fs::path& scratch) {
  const fs::path err = scratch / "stderr", state = scratch / "state.json";
  fs::remove(state);
  args.insert(args.begin(), "zanplayer");
  args.push_back("--state-out");
  args.push_back(state.string());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY),
              errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(errFd, 2);
    const auto seconds = static_cast<rlim_t>(kSecondsLimit);
    rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    if (!kSanitized) {
      // The sanitizers reserve terabytes of address space; there only the resident size is checked,
      // with room for their shadow memory and quarantine (the base game takes 20 MB, 200 with them).
      rlimit memory{rlim_t(kMemoryLimitMb) << 20, rlim_t(kMemoryLimitMb) << 20};
      setrlimit(RLIMIT_AS, &memory);
    }
    alarm(static_cast<unsigned>(seconds + 2));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int status = RunZanPlayer(static_cast<int>(args.size()), argv.data());
    std::fflush(nullptr);
    _exit(status);
  }
  TBoundedRun run;
  int status = 0;
  rusage usage{};
  if (pid > 0) wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.MaxRssMb = usage.ru_maxrss / 1024;
  if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  run.Stderr = ReadText(err);
  if (fs::exists(state)) run.State = nlohmann::json::parse(ReadText(state), nullptr, false);
  return run;
}

// The game every case starts from: two heroes with a skill and equipment, items, two monsters with
// actions in a troop with a battle page, a common event running in parallel, and a looping map whose event
// tints, flashes and shakes the screen, plays music, moves and flashes a character, places a vehicle,
// shows a picture and an animation, opens the save screen (New Game saves into slot 1 there) and
// starts a battle. Another event walks a custom route, spinning.
void BuildBaseGame(TGameBuilder& game) {
  TKyrDataBase& db = game.DataBase();
  db.Vocabulary->TitleNewGame = "New Game";
  db.Vocabulary->TitleContinue = "Continue";
  db.Vocabulary->TitleShutdown = "Shut Down";
  db.Vocabulary->CommandFight = "Fight";
  db.Vocabulary->CommandAuto = "Auto";
  db.Vocabulary->CommandEscape = "Run";
  db.System->SystemGraphic = "Frame";
  db.System->TestBackground = "Plains";
  db.System->BoatGraphic = "Hero";
  db.System->StartPartySize = 2;
  db.System->StartParty.SetU16(0, 1);
  db.System->StartParty.SetU16(1, 2);
  db.System->TestParty.Get(1).HeroId = 1;
  for (int32_t id : {1, 2}) {
    TKyrPlayerItem& hero = db.Player->Get(id);
    hero.Name = id == 1 ? "Alex" : "Mira";
    hero.CharSetName = "Hero";
    hero.FaceName = "Hero";
    hero.AutoBattle = 1;
    hero.Learnings.Get(1).SkillId = 1;
    hero.SetStatusRank(1, 1);
    hero.SetAttribRank(1, 3);
  }
  db.Player->Get(1).InitialEquipment[0] = 2;
  TKyrSkillItem& skill = db.Skill->Get(1);
  skill.Name = "Flame";
  skill.Scope = 1;
  skill.BaseEffect = 30;
  skill.AffectsHp = 1;
  db.Item->Get(1).Name = "Herb";
  db.Item->Get(1).ItemType = 6;
  db.Item->Get(1).HpRecovery = 20;
  db.Item->Get(2).Name = "Sword";
  db.Item->Get(2).ItemType = 1;
  db.Item->Get(2).AttackBonus = 5;
  for (int32_t id : {1, 2}) {
    TKyrMonsterItem& monster = db.Monster->Get(id);
    monster.Name = id == 1 ? "Slime" : "Bat";
    monster.GraphicName = "Blob";
    monster.Exp = 6;
    monster.Gold = 10;
    monster.DropItem = 1;
    monster.Actions.Get(2).Kind = TKyrMonsterActKind::Skill;
    monster.Actions.Get(2).SkillId = 1;
  }
  TKyrMonGroupItem& troop = db.MonGroup->Get(1);
  troop.Name = "Pair";
  for (int32_t id : {1, 2}) {
    troop.Members.Get(id).MonsterId = id;
    troop.Members.Get(id).X = 100 * id;
    troop.Members.Get(id).Y = 90;
  }
  TKyrBattleEventPageItem& battlePage = troop.Pages.Get(1);
  battlePage.Trigger.Flags = 1;
  TGameBuilder::SetScript(battlePage, {L(13110, {0, 0, 0, 1}), L(10220, {0, 3, 3, 1, 0, 1})});
  db.ChipSet->Get(1).FileName = "Green";
  db.Ground->Get(1).Name = "Grass";
  db.Attrib->Get(1).Name = "Fire";
  db.Status->Get(1).Name = "Down";
  db.Status->Get(2).Name = "Sleep";
  db.Animation->Get(1).Name = "Sparks";
  db.Animation->Get(1).FileName = "Blob";
  db.Animation->Get(1).Frames.Get(1).Cells.Get(1).Cell = 1;
  db.Animation->Get(1).Timings.Get(1).Frame = 1;
  TKyrCommonEventItem& common = db.CommonEvent->Get(1);
  common.Trigger = TKyrCommonEventItem::TriggerParallel;
  TGameBuilder::SetScript(common, {L(11410, {5}), L(10220, {0, 2, 2, 1, 0, 1})});

  TKyrMap& map = game.AddMap(1);
  map.ChipSetId = 1;
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
  // The map loops both ways; a wrapping of 255 among the cases gives the plain map.
  map.Wrapping = mwBoth;
  map.PanoramaEnabled = 1;
  map.PanoramaName = "Sky";
  game.AddMap(2, 30, 20, 1);
  TKyrMapTreeItem& first = game.MapTree().CheckedGet(1);
  first.MusicMode = mmPlay;
  first.Music.Name = "FieldTheme";
  first.Encounters.Get(1).MonGroupId = 1;
  game.AddArea(3, 1, {2, 3, 5, 6});
  game.SetStart(1, 4, 5);
  game.SetVehicleStart(1, 1, 8, 8);

  TKyrEventItem& story = game.AddEvent(
      1, 10, 10, "",
      {L(10210, {0, 20, 20, 0}), L(11030, {50, 60, 70, 80, 5, 0}), L(11040, {31, 0, 0, 31, 3, 0}),
       L(11050, {5, 5, 10, 0}), L(11510, {0, 100, 100, 50}, "FieldTheme"), L(11070, {1, 2}),
       L(11320, {10001, 31, 31, 31, 31, 2, 0}), L(11330, {10001, 3, 0, 0, 2, 1}), L(10850, {0, 0, 1, 6, 6}),
       L(11110, {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0}, "Blob"),
       L(11120, {1, 0, 100, 100, 0, 50, 0, 1, 100, 100, 100, 100, 0, 0, 10, 0}), L(11210, {1, 10001, 0, 0}),
       L(10310, {0, 0, 100}), L(10320, {0, 1, 0, 3}), L(11910), L(11410, {10}),
       L(10710, {0, 1, 1, 2, 0, 0}, "Plains")});
  story.Pages.CheckedGet(1).Trigger = 3;
  TKyrEventPageItem& quiet = story.Pages.Get(2);
  quiet.Condition.Flags = TKyrEventCondition::SwitchA;
  quiet.Condition.SwitchAId = 20;
  TGameBuilder::SetScript(quiet, {});

  TKyrEventItem& walker =
      game.AddEvent(1, 3, 3, "Hero", {L(11410, {3}), L(11320, {10005, 1, 2, 3, 20, 4, 0})});
  TKyrEventPageItem& walk = walker.Pages.CheckedGet(1);
  walk.MoveType = 6;
  walk.AnimationType = 5;
  walk.Trigger = 4;
  for (int32_t code : {1, 2, 3, 0, 13, 15}) walk.Route.Commands.emplace_back().Code = code;
}

void WriteBaseMedia(TTempDir& dir, const std::string& folder) {
  const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
  dir.Write(folder + "/ChipSet/Green.bmp", MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
              const bool inBlock =
                  x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
              return inBlock ? uint8_t(2) : uint8_t(0);
            }));
  dir.Write(folder + "/CharSet/Hero.bmp", MakeIndexedBmp(288, 256, PrimaryPalette(), [](int x, int y) {
              return y >= 128 ? uint8_t(0) : x < 72 ? uint8_t(1) : uint8_t(0);
            }));
  dir.Write(folder + "/FaceSet/Hero.bmp",
            MakeIndexedBmp(192, 192, PrimaryPalette(), [](int x, int y) { return uint8_t((x + y) % 4); }));
  dir.Write(folder + "/System/Frame.bmp", MakeIndexedBmp(160, 80, PrimaryPalette(), [](int x, int y) {
              return y < 32 && x < 32 ? uint8_t(3) : y >= 48 ? uint8_t(4) : uint8_t(0);
            }));
  dir.Write(folder + "/Backdrop/Plains.bmp",
            MakeIndexedBmp(320, 160, PrimaryPalette(), [](int, int) { return uint8_t(1); }));
  dir.Write(folder + "/Panorama/Sky.bmp",
            MakeIndexedBmp(640, 480, PrimaryPalette(), [](int x, int) { return uint8_t(x % 3); }));
  for (const char* name : {"/Monster/Blob.bmp", "/Picture/Blob.bmp", "/Battle/Blob.bmp"})
    dir.Write(folder + name, MakeIndexedBmp(96, 96, PrimaryPalette(), [](int x, int y) {
                return x > 0 && y > 0 ? uint8_t(4) : uint8_t(0);
              }));
}

enum TFileKind { fkDataBase, fkMapTree, fkMapUnit, fkSave };
const char* const kFileNames[] = {"ZAN_RT.kdb", "ZAN_RT.kmt", "Map0001.kmu", "Save01.ksd"};

struct TSweepCase {
  TFileKind File;
  std::string Key;
  int32_t Value;
};

// The base game written once, with a save that New Game made, and the prototypes of every record
// kind the four files hold.
class TSweepBase {
public:
  TSweepBase() {
    TGameBuilder game;
    BuildBaseGame(game);
    game.Write(Folder());
    WriteBaseMedia(Dir, "base");
    const TBoundedRun made = Run(NewGameInput(), Folder());
    MadeSave = fs::exists(Folder() / "Save01.ksd");
    BaseRunError = made.ExitStatus == 0 && made.Signal == 0 ? "" : "the base game failed: " + made.Stderr;
    for (int k = 0; k < 4; ++k)
      if (fs::exists(Folder() / kFileNames[k])) Files[k] = ReadBytes(Folder() / kFileNames[k]);

    guard_ = std::make_unique<TKyrDataBaseGlobalsGuard>();
    DataBase = std::make_unique<TKyrDataBase>();
    DataBase->LoadFromBytes(Files[fkDataBase]);
    Save = std::make_unique<TKyrgSaveData>();
  }
  ~TSweepBase() {
    Save.reset();
    DataBase.reset();
  }

  fs::path Folder() const { return Dir.Path() / "base"; }

  static std::string NewGameInput() {
    std::string input = std::to_string(kStartFrames) + " decide\n";
    for (int frame = kStartFrames + 10; frame < kStartFrames + kPlayFrames; frame += 10)
      input += std::to_string(frame) + " decide\n";
    return input;
  }
  // Continue (below New Game), then slot 1, then the game runs by itself.
  static std::string ContinueInput() {
    return std::to_string(kStartFrames) + " down\n" + std::to_string(kStartFrames + 10) + " decide\n" +
           std::to_string(kStartFrames + 40) + " decide\n";
  }

  // Each input script and the empty settings file are written once and shared by every run.
  TBoundedRun Run(const std::string& input, const fs::path& folder) {
    auto [script, added] = Scripts_.try_emplace(input);
    if (added) script->second = Dir.Write("input-" + std::to_string(Scripts_.size()) + ".txt", input);
    if (Settings_.empty()) Settings_ = Dir.Write("settings.ini", "");
    return RunBounded({"TestPlay", "--headless", "--seed", "1", "--game", folder.string(), "--config",
                       Settings_.string(), "--frames", std::to_string(kStartFrames + kPlayFrames + 60),
                       "--input", script->second.string()},
                      Dir.Path());
  }

  // Every case of the four files, in a fixed order.
  std::vector<TSweepCase> Cases() {
    std::vector<TSweepCase> cases;
    std::vector<std::string> byteKeys;
    auto add = [&](TFileKind file, const std::vector<std::string>& keys) {
      for (const std::string& key : keys)
        for (int32_t value : kValues) cases.push_back({file, key, value});
      for (const std::string& key : byteKeys)
        for (int32_t value : kByteValues) cases.push_back({file, key, value});
      byteKeys.clear();
    };
    {
      std::vector<std::string> keys;
      std::set<std::string> seen;
      for (const TKyrDataBase::TSection& s : DataBase->Sections()) {
        if (s.List) {
          keys.push_back(TFieldRewriter::CountKey("database", s.Name));
          TFieldRewriter::CollectListKeys(*s.List, keys, byteKeys, seen);
        } else {
          TFieldRewriter::CollectKeys(*s.Record, keys, byteKeys, seen);
        }
      }
      add(fkDataBase, keys);
    }
    {
      TKyrMapTree tree;
      std::vector<std::string> keys = {TFieldRewriter::CountKey("map_tree", "maps"),
                                       TFieldRewriter::CountKey("map_tree", "tree_order"),
                                       "map_tree.editor_map"};
      std::set<std::string> seen;
      TFieldRewriter::CollectListKeys(tree, keys, byteKeys, seen);
      TFieldRewriter::CollectKeys(tree.StartPosition, keys, byteKeys, seen);
      add(fkMapTree, keys);
    }
    {
      TKyrMap map;
      std::vector<std::string> keys;
      std::set<std::string> seen;
      TFieldRewriter::CollectKeys(map, keys, byteKeys, seen);
      add(fkMapUnit, keys);
    }
    {
      std::vector<std::string> keys;
      std::set<std::string> seen;
      for (int32_t id = FirstSaveSection; id <= LastSaveSection; ++id) {
        TFieldRewriter::TSectionProto s = SaveSection(id);
        if (s.List) {
          keys.push_back(TFieldRewriter::CountKey("save", s.Name));
          TFieldRewriter::CollectListKeys(*s.List, keys, byteKeys, seen);
        } else if (s.Record) {
          TFieldRewriter::CollectKeys(*s.Record, keys, byteKeys, seen);
        }
      }
      add(fkSave, keys);
    }
    return cases;
  }

  TFieldRewriter::TSectionProto SaveSection(int32_t id) {
    TKyrgSaveData& s = *Save;
    const std::string name = "section" + std::to_string(id);
    switch (id) {
    case 100:
      return {s.SaveHeader.get(), nullptr, name};
    case 101:
      return {s.System.get(), nullptr, name};
    case 102:
      return {s.Screen.get(), nullptr, name};
    case 103:
      return {nullptr, s.Picture.get(), name};
    case 104:
      return {s.Party.get(), nullptr, name};
    case 105:
      return {s.Boat.get(), nullptr, name};
    case 106:
      return {s.Ship.get(), nullptr, name};
    case 107:
      return {s.Airship.get(), nullptr, name};
    case 108:
      return {nullptr, s.Player.get(), name};
    case 109:
      return {s.PartyInfo.get(), nullptr, name};
    case 110:
      return {nullptr, s.Teleport.get(), name};
    case 111:
      return {s.Map.get(), nullptr, name};
    case 112:
      return {s.Panorama.get(), nullptr, name};
    case 113:
      return {s.Scripter.get(), nullptr, name};
    case 114:
      return {nullptr, s.CommonEvent.get(), name};
    default:
      return {};
    }
  }

  // The file of a case with its integer changed; Hits counts the places changed.
  std::vector<uint8_t> Mutate(const TSweepCase& c, int& hits) {
    TFieldRewriter rewriter(c.Key, c.Value);
    std::vector<uint8_t> result;
    const std::vector<uint8_t>& bytes = Files[c.File];
    switch (c.File) {
    case fkDataBase: {
      std::vector<TKyrDataBase::TSection> sections = DataBase->Sections();
      result = rewriter.SectionedFile(bytes, "database", [&](int32_t id) -> TFieldRewriter::TSectionProto {
        for (const auto& s : sections)
          if (s.Id == id) return {s.Record, s.List, s.Name};
        return {};
      });
      break;
    }
    case fkMapTree: {
      TKyrMapTree tree;
      TCatalogReader in(bytes);
      TCatalogWriter out;
      WriteVarString(out, ReadVarString(in));
      rewriter.List(in, out, tree, TFieldRewriter::CountKey("map_tree", "maps"));
      const int32_t count = ReadVarInt(in);
      WriteVarInt(out, c.Key == TFieldRewriter::CountKey("map_tree", "tree_order") ? c.Value : count);
      if (c.Key == TFieldRewriter::CountKey("map_tree", "tree_order")) ++hits;
      for (int32_t i = 0; i < count; ++i) WriteVarInt(out, ReadVarInt(in));
      rewriter.Integer(in, out, "map_tree.editor_map");
      rewriter.Record(in, out, tree.StartPosition);
      result = std::move(out.Bytes);
      break;
    }
    case fkMapUnit: {
      TKyrMap map;
      TCatalogReader in(bytes);
      TCatalogWriter out;
      WriteVarString(out, ReadVarString(in));
      rewriter.Record(in, out, map);
      result = std::move(out.Bytes);
      break;
    }
    case fkSave:
      result = rewriter.SectionedFile(bytes, "save", [&](int32_t id) { return SaveSection(id); });
      break;
    }
    hits += rewriter.Hits();
    return result;
  }

  TTempDir Dir{ScratchParent()};
  std::array<std::vector<uint8_t>, 4> Files;
  bool MadeSave = false;
  std::string BaseRunError;
  std::unique_ptr<TKyrDataBase> DataBase;
  std::unique_ptr<TKyrgSaveData> Save;

private:
  std::unique_ptr<TKyrDataBaseGlobalsGuard> guard_;
  std::map<std::string, fs::path> Scripts_;
  fs::path Settings_;
};

// What a run must not show whatever the file holds.
std::string Verdict(const TBoundedRun& run) {
  if (run.Signal)
    return "killed by signal " + std::to_string(run.Signal) + " (time or memory limit, or a crash)";
  if (run.Stderr.find("runtime error") != std::string::npos) return "undefined behaviour";
  if (run.Stderr.find("Sanitizer") != std::string::npos) return "a sanitizer report";
  if (run.Stderr.find("Out of memory") != std::string::npos) return "ran out of memory";
  if (run.Seconds > kSecondsLimit) return "took " + std::to_string(run.Seconds) + " s";
  if (run.MaxRssMb > kMemoryLimitMb * (kSanitized ? 3 : 1))
    return "took " + std::to_string(run.MaxRssMb) + " MB";
  if (run.ExitStatus != 0 && run.ExitStatus != 1) return "exit status " + std::to_string(run.ExitStatus);
  if (!run.State.is_object()) return "no state file";
  const bool hasError = run.State["error"].is_string() && !run.State["error"].get<std::string>().empty();
  if (run.ExitStatus == 1 && !hasError) return "failed without a message";
  if (run.ExitStatus == 0 && hasError) return "reported an error but exited 0";
  if (hasError && run.State["error"].get<std::string>().find("internal") != std::string::npos)
    return "an internal error";
  return {};
}

class DamagedGameSweep : public testing::TestWithParam<int> {
protected:
  static void SetUpTestSuite() { Base = new TSweepBase(); }
  static void TearDownTestSuite() {
    delete Base;
    Base = nullptr;
  }
  static TSweepBase* Base;
};
TSweepBase* DamagedGameSweep::Base = nullptr;

// The base game itself plays cleanly: New Game reaches the map, saves into slot 1 and fights; the
// save continues. Without this every case below could fail for a reason of its own.
TEST(DamagedGameSweepBase, BaseGamePlaysAndItsSaveContinues) {
  TSweepBase base;
  ASSERT_EQ(base.BaseRunError, "");
  ASSERT_TRUE(base.MadeSave) << "New Game saved into slot 1 through the save screen";
  const fs::path folder = base.Dir.Path() / "continue";
  fs::copy(base.Folder(), folder, fs::copy_options::recursive);
  TBoundedRun run = base.Run(TSweepBase::ContinueInput(), folder);
  ASSERT_EQ(Verdict(run), "") << run.Stderr;
  EXPECT_EQ(run.ExitStatus, 0) << run.Stderr;
  EXPECT_EQ(run.State["counters"]["saves"], 1) << "the game was continued from the save";
  EXPECT_NE(run.State["scene"], 6) << "the title was left";
  std::vector<TSweepCase> cases = base.Cases();
  EXPECT_GT(cases.size(), 500u);
  if (getenv("SWEEP_DEBUG"))
    std::cout << run.State.dump(1) << run.Stderr << " cases " << cases.size() << " seconds " << run.Seconds
              << " MB " << run.MaxRssMb << "\n";
}

// The rewriter changes what it names and nothing else: a field written by the writer, one the writer
// left out at its default (added as a chunk), a one-byte field, and a list count (past the items a
// file holds, which the loader refuses).
TEST(DamagedGameSweepBase, TheRewriterChangesTheNamedIntegerEverywhere) {
  TSweepBase base;
  auto mutated = [&](const std::string& key, int32_t value) {
    int hits = 0;
    std::vector<uint8_t> bytes = base.Mutate({fkDataBase, key, value}, hits);
    TKyrDataBaseGlobalsGuard guard;
    auto db = std::make_unique<TKyrDataBase>();
    db->LoadFromBytes(bytes);
    return std::make_pair(hits, std::move(db));
  };
  auto [partyHits, party] = mutated("system.start_party_size", -7);
  EXPECT_EQ(partyHits, 1);
  EXPECT_EQ(party->System->StartPartySize, -7);
  EXPECT_EQ(party->System->StartPartyHero(0), 0);
  EXPECT_EQ(party->Player->CheckedGet(2).Name, "Mira") << "the rest is as it was";
  auto [levelHits, level] = mutated("hero.initial_level", 2147483647);
  EXPECT_EQ(levelHits, 2) << "both heroes, though the writer left the field out";
  EXPECT_EQ(level->Player->CheckedGet(1).InitialLevel, 2147483647);
  EXPECT_EQ(level->Player->CheckedGet(2).InitialLevel, 2147483647);
  auto [flagHits, flag] = mutated("hero.auto_battle", 255);
  EXPECT_EQ(flagHits, 2);
  EXPECT_EQ(flag->Player->CheckedGet(2).AutoBattle, 255);
  int hits = 0;
  std::vector<uint8_t> bytes = base.Mutate({fkDataBase, "database.heroes#count", 1000000}, hits);
  EXPECT_EQ(hits, 1);
  TKyrDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  EXPECT_THROW(db.LoadFromBytes(bytes), EStreamReadError);
}

TEST_P(DamagedGameSweep, EachValueLoadsOrFailsWithAMessageWithinBounds) {
  ASSERT_EQ(Base->BaseRunError, "");
  ASSERT_TRUE(Base->MadeSave);
  const std::vector<TSweepCase> cases = Base->Cases();
  const fs::path folder = Base->Dir.Path() / ("case" + std::to_string(GetParam()));
  std::vector<std::string> unreached;
  std::map<std::string, int> outcomes; // how the runs ended: played through, or each message
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kShards) {
    const TSweepCase& c = cases[i];
    int hits = 0;
    std::vector<uint8_t> bytes = Base->Mutate(c, hits);
    if (hits == 0) {
      // The base game has no record of this kind in the file: nothing to change.
      if (c.Value == kValues[0] || c.Value == kByteValues[0])
        unreached.push_back(std::string(kFileNames[c.File]) + " " + c.Key);
      continue;
    }
    fs::remove_all(folder);
    LinkGameFolder(Base->Folder(), folder);
    // The changed file is a file of its own, never written through the base's link.
    fs::remove(folder / kFileNames[c.File]);
    WriteBytes(folder / kFileNames[c.File], bytes);
    const TBoundedRun run =
        Base->Run(c.File == fkSave ? TSweepBase::ContinueInput() : TSweepBase::NewGameInput(), folder);
    const std::string verdict = Verdict(run);
    EXPECT_EQ(verdict, "") << kFileNames[c.File] << " " << c.Key << " = " << c.Value << ": " << run.Stderr;
    const bool failed = run.State.is_object() && run.State["error"].is_string();
    ++outcomes[failed ? run.State["error"].get<std::string>() : "played through"];
    if (getenv("SWEEP_DEBUG") && failed)
      std::cout << kFileNames[c.File] << " " << c.Key << " = " << c.Value << ": " << run.State["error"]
                << "\n";
  }
  fs::remove_all(folder);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(ReadBytes(Base->Folder() / kFileNames[k]), Base->Files[static_cast<size_t>(k)])
        << kFileNames[k] << " of the base game was changed by a case";
  for (const auto& [outcome, count] : outcomes) std::cout << count << " x " << outcome << "\n";
  if (!unreached.empty()) {
    std::string list;
    for (const std::string& u : unreached) list += "\n  " + u;
    std::cout << "fields with no record in the base game's files:" << list << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, DamagedGameSweep, testing::Range(0, kShards));

} // namespace
