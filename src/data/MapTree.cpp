// The map tree file: its records, the file layout, inherited settings and encounter areas.
#include "data/MapTree.h"

#include "base/FileSystem.h"
#include "data/MapUnit.h"

// Starts out null, so it must be assigned before anything reads through it.
TKyrMapTree* KyrMapTree = nullptr;

const TCatalogTable& TKyrEncountItem::Table() const {
  using T = TKyrEncountItem;
  // Built on the first call and then shared by every record of this type, so the table must hold
  // nothing that belongs to a single record.
  static const TCatalogTable table("encounter", {
                                                    FieldInt<&T::MonGroupId>(1, "troop", 1, 0),
                                                });
  return table;
}

const TCatalogTable& TKyrMapTreeItem::Table() const {
  using T = TKyrMapTreeItem;
  static const TCatalogTable table("map_tree_item",
                                   {
                                       FieldString<&T::Name>(1, "name", "", true),
                                       FieldInt<&T::ParentId>(2, "parent", 0),
                                       FieldInt<&T::Depth>(3, "depth", 0),
                                       FieldBytes<&T::EntryType>(4, "type", 0),
                                       FieldInt<&T::EditorScrollX>(5, "editor_scroll_x", 0),
                                       FieldInt<&T::EditorScrollY>(6, "editor_scroll_y", 0),
                                       FieldFlag<&T::Expanded>(7, "expanded", 0),
                                       FieldBytes<&T::MusicMode>(11, "music_mode", 0),
                                       FieldRecord<&T::Music>(12, "music"),
                                       FieldBytes<&T::BackgroundMode>(21, "background_mode", 0),
                                       FieldString<&T::BackgroundName>(22, "background", "", true),
                                       FieldBytes<&T::TeleportMode>(31, "teleport", 0),
                                       FieldBytes<&T::EscapeMode>(32, "escape", 0),
                                       FieldBytes<&T::SaveMode>(33, "save", 0),
                                       FieldList<&T::Encounters>(41, "encounters"),
                                       FieldInt<&T::EncounterSteps>(44, "encounter_steps", 25),
                                       FieldBytes<&T::AreaRect>(51, "area", 0),
                                   });
  return table;
}

uint8_t TKyrMapTreeItem::PermissionMode(TKyrMapPermission which) const {
  switch (which) {
  case TKyrMapPermission::Teleport:
    return TeleportMode;
  case TKyrMapPermission::Escape:
    return EscapeMode;
  case TKyrMapPermission::Save:
    return SaveMode;
  }
  // Only a value outside the three enumerators gets here. Reading it as inherit makes FindUp climb
  // on, so Permission ends with no answer instead of a made-up one.
  return mpInherit;
}

bool TKyrMapTreeItem::AreaContains(int32_t x, int32_t y) const {
  // The rectangle is left, top, right, bottom, with the right and bottom edges outside. For {2, 3,
  // 5, 6} the tile (4, 5) is inside and (5, 5) is not; equal left and right edges contain nothing.
  return AreaRect[0] <= x && x < AreaRect[2] && AreaRect[1] <= y && y < AreaRect[3];
}

const TCatalogTable& TKyrMapStartPosition::Table() const {
  using T = TKyrMapStartPosition;
  using P = TKyrStartPoint;
  // Points holds the party at index 0, then boat, ship and airship at 1 to 3. Field numbers are
  // the index times ten plus 1 to 3, and Vehicle relies on the same index order.
  static const TCatalogTable table("start_position",
                                   {
                                       FieldInt<&T::Points, 0, &P::MapId>(1, "party_map", 0),
                                       FieldInt<&T::Points, 0, &P::X>(2, "party_x", 0),
                                       FieldInt<&T::Points, 0, &P::Y>(3, "party_y", 0),
                                       FieldInt<&T::Points, 1, &P::MapId>(11, "boat_map", 0),
                                       FieldInt<&T::Points, 1, &P::X>(12, "boat_x", 0),
                                       FieldInt<&T::Points, 1, &P::Y>(13, "boat_y", 0),
                                       FieldInt<&T::Points, 2, &P::MapId>(21, "ship_map", 0),
                                       FieldInt<&T::Points, 2, &P::X>(22, "ship_x", 0),
                                       FieldInt<&T::Points, 2, &P::Y>(23, "ship_y", 0),
                                       FieldInt<&T::Points, 3, &P::MapId>(31, "airship_map", 0),
                                       FieldInt<&T::Points, 3, &P::X>(32, "airship_x", 0),
                                       FieldInt<&T::Points, 3, &P::Y>(33, "airship_y", 0),
                                   });
  return table;
}

TKyrStartPoint TKyrMapStartPosition::Vehicle(int32_t kind) const {
  // Index 0 is the party's own start, so it is refused here like any number past 3.
  if (kind < 1 || kind > 3) return {};
  return Points[static_cast<size_t>(kind)];
}

TKyrMapTree::TKyrMapTree() : TemporaryFolder(DefaultTemporaryMapFolder()) {}

void TKyrMapTree::Clear() {
  // The qualified call runs the base version; an unqualified one would call this method again
  // without end. TemporaryFolder is left as it is.
  TCatalogList<TKyrMapTreeItem>::Clear();
  TreeOrder.clear();
  EditorMapId = 0;
  StartPosition.Clear();
}

void TKyrMapTree::Load(const std::filesystem::path& gameFolder) {
  auto found = FindPathNoCase(gameFolder, MapTreeFileName);
  LoadFromFile(found ? *found : gameFolder / MapTreeFileName);
}

void TKyrMapTree::LoadFromFile(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes = ReadWholeFile(file, MapTreeFileLimit);
  NameFileOnError(file.filename().string(), [&] { LoadFileBytes(bytes); });
}

void TKyrMapTree::LoadFileBytes(const uint8_t* data, size_t size) {
  // Copies of maps that an earlier run of the tree left in the temporary folder are stale now.
  TreeOrder.clear();
  // This uses the IDs of the records still held from the previous load, so it has to run before
  // LoadFromStream reads the new ones.
  for (int32_t i = 0; i < Count(); ++i) {
    TKyrMapTreeItem* item = Items(i);
    DeleteTemporaryMapCopy(TemporaryFolder, item->ID);
    item->Marked = false;
  }
  TCatalogReader reader(data, size);
  if (ReadVarString(reader) != MapTreeSignature) throw EStreamReadError();
  LoadFromStream(reader);
  int32_t count = ReadVarInt(reader);
  // Each ID takes at least one byte, so a count beyond the data is cut off before memory is taken.
  if (count > 0) TreeOrder.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining()));
  // A negative count skips both the reserve and this loop, leaving the order empty.
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = ReadVarInt(reader);
    // Called only for its check that the ID belongs to a record, which is why the records are read
    // before the order.
    CheckedGet(id);
    TreeOrder.push_back(id);
  }
  EditorMapId = ReadVarInt(reader);
  StartPosition.LoadFromStream(reader);
}

// Writes the parts in exactly the order LoadFileBytes reads them; a change to one needs the same
// change in the other.
std::vector<uint8_t> TKyrMapTree::SaveFileBytes() {
  TCatalogWriter writer;
  WriteVarString(writer, MapTreeSignature);
  SaveToStream(writer);
  WriteVarInt(writer, static_cast<int32_t>(TreeOrder.size()));
  for (int32_t id : TreeOrder) WriteVarInt(writer, id);
  WriteVarInt(writer, EditorMapId);
  StartPosition.SaveToStream(writer);
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // buffer would be copied.
  return std::move(writer.Bytes);
}

void TKyrMapTree::SaveToFile(const std::filesystem::path& file) {
  // Written beside the file and renamed over it, so a failed write leaves the old file whole.
  WriteFileReplacing(file, SaveFileBytes());
}

// Returns the nearest record, starting with the map itself, that the predicate accepts. If map 7
// inherits and its parent 3 does not, the result is record 3.
template <class Pred> const TKyrMapTreeItem* TKyrMapTree::FindUp(int32_t mapId, Pred decides) const {
  const TKyrMapTreeItem* item = &CheckedGet(mapId);
  // A damaged tree may make a parent chain loop; no chain is longer than the tree.
  for (int32_t steps = 0; item && steps <= Count(); ++steps) {
    // Tested before the predicate, so settings stored on the root never decide anything.
    if (item->ID == 0 || item->EntryType == metRoot) return nullptr;
    if (decides(*item)) return item;
    // A parent ID without a record gives null, which ends the loop.
    item = Find(item->ParentId);
  }
  return nullptr;
}

const TKyrMapTreeItem* TKyrMapTree::MusicSource(int32_t mapId) const {
  return FindUp(mapId, [](const TKyrMapTreeItem& item) { return item.MusicMode != mmInherit; });
}

const TKyrMapTreeItem* TKyrMapTree::BackgroundSource(int32_t mapId) const {
  return FindUp(mapId, [](const TKyrMapTreeItem& item) { return item.BackgroundMode != mbInherit; });
}

std::optional<bool> TKyrMapTree::Permission(int32_t mapId, TKyrMapPermission which) const {
  const TKyrMapTreeItem* item = FindUp(
      mapId, [which](const TKyrMapTreeItem& entry) { return entry.PermissionMode(which) != mpInherit; });
  // No value means that nothing below the root decided, which callers must tell apart from a
  // refusal.
  if (!item) return std::nullopt;
  return item->PermissionMode(which) == mpAllowed;
}

std::vector<int32_t> TKyrMapTree::EncounterTroops(int32_t mapId, int32_t x, int32_t y) const {
  std::vector<int32_t> troops;
  const TKyrMapTreeItem& map = CheckedGet(mapId);
  for (int32_t i = 0; i < map.Encounters.Count(); ++i) troops.push_back(map.Encounters.Items(i)->MonGroupId);
  for (int32_t i = 0; i < Count(); ++i) {
    const TKyrMapTreeItem* area = Items(i);
    // Only areas directly under this map count. Overlapping areas all contribute and repeats are
    // kept: map troops 1, 2 and a matching area with 2, 5 give 1, 2, 2, 5.
    if (area->EntryType != metArea || area->ParentId != mapId || !area->AreaContains(x, y)) continue;
    for (int32_t j = 0; j < area->Encounters.Count(); ++j)
      troops.push_back(area->Encounters.Items(j)->MonGroupId);
  }
  return troops;
}
