// Dump, build and check of the database, the map tree and map units.
#include "DataFiles.h"

#include "SaveFile.h"
#include "base/CodePageDetect.h"
#include "data/DataBaseObj.h"
#include "data/GameTexts.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"

#include <array>

namespace {

// Moves the bytes out of the writer, so its contents are spent afterwards; the caller hands over
// one that is about to go out of scope.
std::vector<uint8_t> Payload(TCatalogWriter& w) { return std::move(w.Bytes); }

// The database globals point at whichever database was made last; the tool makes its own and puts
// back what was there, so that it can run inside a test or the player.
using TGlobalsGuard = TKyrDataBaseGlobalsGuard;

// The object test comes first because value() on any other JSON type would raise the JSON
// library's own error instead of this message.
void CheckFormat(const TJson& document, const char* format) {
  if (!document.is_object() || document.value("format", std::string()) != format)
    throw EZanError(std::string("not a \"") + format + "\" document");
}

// The code page asked for, or the one the texts read in.
const TCodePage& ChosenCodePage(std::optional<int> codePage, const std::vector<std::string>& texts) {
  // Detection runs only when no code page was asked for, so an explicit choice wins even if the
  // texts would read better in another.
  return TCodePage::Get(codePage ? *codePage : DetectCodePage(texts).Number);
}

// Names a code page other than the default in the document, right after its format.
void NameCodePage(TJson& document, const TCodePage& page) {
  // BuildCodePage falls back to the default page for a document without "encoding", so leaving the
  // default unnamed loses nothing.
  if (page.Number() != TCodePage::Default) document["encoding"] = page.Number();
}

// The argument wins over the document's "encoding", which wins over the default. With an argument
// given, "encoding" is not even parsed, so an unknown name there raises no error.
const TCodePage& BuildCodePage(const TJson& document, std::optional<int> codePage) {
  if (codePage) return TCodePage::Get(*codePage);
  return TCodePage::Get(DocumentCodePage(document).value_or(TCodePage::Default));
}

// The builders read their keys with fallback values, so without this check a misspelt "tree_ordr"
// would quietly build an empty order. "encoding" is accepted without being listed.
void RejectUnknownKeys(const TJson& document, std::initializer_list<const char*> known) {
  for (auto& [key, value] : document.items()) {
    bool ok = key == "encoding";
    for (const char* k : known) ok = ok || key == k;
    if (!ok) throw EZanError(key + ": unknown field of the document");
  }
}

// ---------------------------------------------------------------------------------------------------
// Database

TJson DumpDataBase(const std::vector<uint8_t>& bytes, std::optional<int> codePage) {
  // Declared before the databases so that it is destroyed after them, and the globals are put back
  // last.
  TGlobalsGuard guard;
  TKyrDataBase fresh;
  // Made after `fresh`, so that the globals point at the loaded database during the dump and not
  // at the blank one.
  TKyrDataBase db;
  db.LoadFromBytes(bytes);
  // Writing once brings every encoded form up to date; nothing is counted as a save.
  db.System->CountSaves = fresh.System->CountSaves = false;
  db.SaveToBytes();
  // The blank database goes through the writer as well, so that both sides of the comparison below
  // are in the same state. The returned bytes are not needed.
  fresh.SaveToBytes();
  const TCodePage& cp = ChosenCodePage(codePage, GameTexts(db, nullptr));
  TJson j;
  j["format"] = "database";
  NameCodePage(j, cp);
  // The two lists are walked by one index, which relies on both databases giving their sections in
  // the same order.
  std::vector<TKyrDataBase::TSection> sections = db.Sections(), freshSections = fresh.Sections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& s = sections[i];
    // A list section shows all its items, each compared with a new item of its own; a record
    // section shows only what differs from the blank database.
    j[s.Name] = s.List ? ListToJson(*s.List, cp) : RecordToJson(*s.Record, *freshSections[i].Record, cp);
  }
  if (!db.UnknownSections.empty()) {
    TJson unknown = TJson::object();
    for (const auto& [id, payload] : db.UnknownSections) unknown[std::to_string(id)] = BytesToHex(payload);
    j["unknown_sections"] = std::move(unknown);
  }
  return j;
}

// Encodes each section of the document on its own, joins them into a provisional file, loads that
// and returns what the database writes. Errors in a value are raised with its JSON path, errors in
// the whole by the loader.
std::vector<uint8_t> BuildDataBase(const TJson& document, std::optional<int> codePage) {
  CheckFormat(document, "database");
  const TCodePage& cp = BuildCodePage(document, codePage);
  TGlobalsGuard guard;
  TKyrDataBase proto;
  proto.System->CountSaves = false;
  // Ordered by section ID, so the provisional file has ascending IDs whatever the order of the
  // document's keys.
  std::map<int32_t, std::vector<uint8_t>> chunks;
  for (auto& [key, value] : document.items()) {
    if (key == "format" || key == "encoding") continue;
    if (key == "unknown_sections") {
      for (auto& [idText, hex] : value.items()) {
        // The parse does not throw: a key that is not JSON gives a discarded value, which
        // JsonInteger refuses with the path.
        int32_t id = static_cast<int32_t>(
            JsonInteger(TJson::parse(idText, nullptr, false), 1, INT32_MAX, "unknown_sections." + idText));
        // Both ends of the range are refused: 10 and 26 pass, 11 and 25 raise the error.
        if (id >= 11 && id <= 25) throw EZanError("unknown_sections." + idText + ": section ID is not free");
        // A value that is no string becomes "?", whose odd length HexToBytes refuses, so the error
        // still names the path.
        chunks[id] = HexToBytes(hex.is_string() ? hex.get<std::string>() : "?", "unknown_sections." + idText);
      }
      continue;
    }
    bool found = false;
    for (const auto& s : proto.Sections()) {
      if (key != s.Name) continue;
      TCatalogWriter w;
      if (s.List)
        EncodeListJson(value, *s.List, w, key, cp);
      else
        EncodeRecordJson(value, *s.Record, w, key, cp);
      chunks[s.Id] = Payload(w);
      found = true;
    }
    if (!found) throw EZanError(key + ": unknown section of the database");
  }
  TCatalogWriter out;
  // Layout: the signature, then ID, length and payload of each section. Unlike a record, the run
  // of sections is not closed by a 0.
  WriteVarString(out, TKyrDataBase::Signature);
  for (const auto& [id, payload] : chunks) {
    WriteVarInt(out, id);
    WriteVarInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload);
  }
  TKyrDataBase db;
  db.LoadFromBytes(out.Bytes);
  // Must be set before SaveToBytes, or building would count as a save.
  db.System->CountSaves = false;
  // A loaded animation would be written as the bytes it was read from; encoded again, it is written
  // in the writer's own form like every other record, whatever the document spelt out.
  for (int32_t i = 0; i < db.Animation->Count(); ++i) db.Animation->Items(i)->Invalidate();
  return db.SaveToBytes();
}

// ---------------------------------------------------------------------------------------------------
// Map tree

TJson DumpMapTree(const std::vector<uint8_t>& bytes, std::optional<int> codePage) {
  TKyrMapTree tree, fresh;
  tree.LoadFileBytes(bytes);
  // Written only for its effect on the tree, as in DumpDataBase; the bytes are dropped.
  tree.SaveFileBytes();
  std::vector<std::string> texts;
  CollectTexts(tree, texts);
  const TCodePage& cp = ChosenCodePage(codePage, texts);
  TJson j;
  j["format"] = "map_tree";
  NameCodePage(j, cp);
  j["maps"] = ListToJson(tree, cp);
  j["tree_order"] = tree.TreeOrder;
  j["editor_map"] = tree.EditorMapId;
  j["start_position"] = RecordToJson(tree.StartPosition, fresh.StartPosition, cp);
  return j;
}

// The parts are written in the fixed order of the file, whatever the order of the keys. A missing
// key gives an empty list, 0 or a default start position.
std::vector<uint8_t> BuildMapTree(const TJson& document, std::optional<int> codePage) {
  CheckFormat(document, "map_tree");
  const TCodePage& cp = BuildCodePage(document, codePage);
  RejectUnknownKeys(document, {"format", "maps", "tree_order", "editor_map", "start_position"});
  TKyrMapTree proto;
  TCatalogWriter out;
  WriteVarString(out, MapTreeSignature);
  EncodeListJson(document.value("maps", TJson::array()), proto, out, "maps", cp);
  TJson order = document.value("tree_order", TJson::array());
  if (!order.is_array()) throw EZanError("tree_order: expected an array of map IDs");
  // The count precedes the IDs: [4, 2, 7] is written as 3, 4, 2, 7.
  WriteVarInt(out, static_cast<int32_t>(order.size()));
  for (size_t i = 0; i < order.size(); ++i)
    WriteVarInt(out, static_cast<int32_t>(JsonInteger(order[i], INT32_MIN, INT32_MAX,
                                                      "tree_order[" + std::to_string(i) + "]")));
  WriteVarInt(out, static_cast<int32_t>(JsonInteger(document.value("editor_map", TJson(0)), INT32_MIN,
                                                    INT32_MAX, "editor_map")));
  EncodeRecordJson(document.value("start_position", TJson::object()), proto.StartPosition, out,
                   "start_position", cp);
  TKyrMapTree tree;
  tree.LoadFileBytes(out.Bytes);
  return tree.SaveFileBytes();
}

// ---------------------------------------------------------------------------------------------------
// Map unit

TJson DumpMapUnit(const std::vector<uint8_t>& bytes, std::optional<int> codePage) {
  TKyrMap map, fresh;
  map.ParseFileBytes(bytes.data(), bytes.size());
  // Switched off on both maps before either is written, so that the dump leaves their save counts
  // as they are.
  map.CountSaves = fresh.CountSaves = false;
  map.SaveFileBytes();
  fresh.SaveFileBytes();
  std::vector<std::string> texts;
  CollectTexts(map, texts);
  const TCodePage& cp = ChosenCodePage(codePage, texts);
  TJson j;
  j["format"] = "map_unit";
  NameCodePage(j, cp);
  j["map"] = RecordToJson(map, fresh, cp);
  return j;
}

std::vector<uint8_t> BuildMapUnit(const TJson& document, std::optional<int> codePage) {
  CheckFormat(document, "map_unit");
  const TCodePage& cp = BuildCodePage(document, codePage);
  RejectUnknownKeys(document, {"format", "map"});
  TKyrMap proto;
  proto.CountSaves = false;
  TCatalogWriter out;
  WriteVarString(out, MapUnitSignature);
  // After the signature the whole map is a single record, so one call encodes everything.
  EncodeRecordJson(document.value("map", TJson::object()), proto, out, "map", cp);
  TKyrMap map;
  map.ParseFileBytes(out.Bytes.data(), out.Bytes.size());
  map.CountSaves = false;
  return map.SaveFileBytes();
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<TDataFileKind>& DataFileKinds() {
  static const std::vector<TDataFileKind> kinds = {
      {"database", TKyrDataBase::Signature, &DumpDataBase, &BuildDataBase},
      {"map_tree", MapTreeSignature, &DumpMapTree, &BuildMapTree},
      {"map_unit", MapUnitSignature, &DumpMapUnit, &BuildMapUnit},
      SaveFileKind(),
  };
  return kinds;
}

// Only EZanError is turned into an empty signature; other exceptions pass through.
std::string DataFileSignature(const std::vector<uint8_t>& bytes) {
  try {
    TCatalogReader reader(bytes);
    return ReadVarString(reader);
  } catch (const EZanError&) {
    return {};
  }
}

// 1251 and "1251" are looked up alike, and other JSON types as "?". No "encoding" gives none,
// which callers can tell from an unknown page, since that raises.
std::optional<int> DocumentCodePage(const TJson& document) {
  if (!document.is_object() || !document.contains("encoding")) return std::nullopt;
  const TJson& value = document["encoding"];
  const std::string name = value.is_number_integer() ? std::to_string(value.get<int64_t>())
                           : value.is_string()       ? value.get<std::string>()
                                                     : std::string("?");
  if (auto number = TCodePage::ParseName(name)) return number;
  throw EZanError("encoding: unknown code page " + value.dump());
}

TJson DumpDataFile(const std::vector<uint8_t>& bytes, std::optional<int> codePage) {
  std::string signature = DataFileSignature(bytes);
  for (const TDataFileKind& kind : DataFileKinds())
    if (signature == kind.Signature) return kind.Dump(bytes, codePage);
  throw EZanError("not a game data file (unknown signature)");
}

// A document that is no object gets an empty format and so ends in the error below.
std::vector<uint8_t> BuildDataFile(const TJson& document, std::optional<int> codePage) {
  std::string format = document.is_object() ? document.value("format", std::string()) : std::string();
  for (const TDataFileKind& kind : DataFileKinds())
    if (format == kind.Format) return kind.Build(document, codePage);
  throw EZanError("format: expected one of database, map_tree, map_unit, save");
}

TCheckResult CheckGameFolder(const std::filesystem::path& folder) {
  TCheckResult result;
  // The file is listed before it is loaded, so a failed one counts as checked too. Returns true
  // only if the load raised nothing.
  auto attempt = [&](const std::string& file, auto&& load) {
    result.CheckedFiles.push_back(file);
    try {
      load();
      return true;
    } catch (const EZanError& e) {
      result.Failures.push_back({file, e.what()});
    } catch (const std::exception& e) {
      // Anything but an EZanError is marked as internal, so the report tells a fault of the data
      // from one of the program.
      result.Failures.push_back({file, std::string("internal error: ") + e.what()});
    }
    return false;
  };
  TGlobalsGuard guard;
  TKyrDataBase db;
  auto warn = [&](const std::string& file, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) result.Warnings.push_back({file, w});
  };
  // A database that fails does not end the check; the tree and the maps are still tried.
  if (attempt(TKyrDataBase::FileName, [&] { db.LoadDataBase(folder); }))
    warn(TKyrDataBase::FileName, db.CountWarnings());
  TKyrMapTree tree;
  // Checking a game must not touch the temporary copies of a game being played.
  tree.TemporaryFolder.clear();
  bool treeLoaded = attempt(MapTreeFileName, [&] { tree.Load(folder); });
  // The map files are known only through the tree, so nothing more can be checked without it.
  if (!treeLoaded) return result;
  // Map ID 0 stands for no start position; any other ID has to be in the tree. Both failures are
  // added to a file already listed as checked.
  if (tree.StartPosition.Party().MapId == 0) {
    result.Failures.push_back({MapTreeFileName, "Create Start Party Position"});
  } else if (!tree.Find(tree.StartPosition.Party().MapId)) {
    result.Failures.push_back({MapTreeFileName, "Invalid Map"});
  }
  for (int32_t i = 0; i < tree.Count(); ++i) {
    const TKyrMapTreeItem* item = tree.Items(i);
    if (item->EntryType != metMap) continue;
    // A new map for each entry keeps the remains of a failed load out of the next one.
    TKyrMap map;
    if (attempt(MapUnitFileName(item->ID), [&] { map.Load(folder, item->ID); }))
      warn(MapUnitFileName(item->ID), map.CountWarnings());
  }
  return result;
}
