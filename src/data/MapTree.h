// The map tree file: every map of the game with its inherited settings, areas and start positions.
#pragma once

#include "data/Catalog.h"
#include "data/SystemRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The map tree's file name inside the game folder and its signature.
inline constexpr const char* MapTreeFileName = "ZAN_RT.kmt";
inline constexpr const char* MapTreeSignature = "KyrMapTree";

// One troop met by random encounter.
class TKyrEncountItem : public TCatalogItem {
public:
  explicit TKyrEncountItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;

  int32_t MonGroupId = 1; // troop ID; Clear sets 1 but the writer leaves out 0
};

class TKyrEncount : public TCatalogList<TKyrEncountItem> {};

// Entry types of the tree.
enum TKyrMapEntryType : uint8_t {
  metRoot = 0, // the game itself (ID 0)
  metMap = 1,
  metArea = 2, // a rectangle inside its parent map with its own encounters
};

// Setting modes: 0 always means "as the parent map".
enum TKyrMapMusicMode : uint8_t { mmInherit = 0, mmKeep = 1, mmPlay = 2 };
enum TKyrMapBackgroundMode : uint8_t { mbInherit = 0, mbTerrain = 1, mbPicture = 2 };
enum TKyrMapPermissionMode : uint8_t { mpInherit = 0, mpAllowed = 1, mpForbidden = 2 };

// The permissions a map can give or take away.
enum class TKyrMapPermission { Teleport, Escape, Save };

// One entry of the map tree (ID = map number; the root, the game itself, is ID 0).
class TKyrMapTreeItem : public TCatalogItem {
public:
  explicit TKyrMapTreeItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;

  int32_t ParentId = 0;
  int32_t Depth = 0; // editor only
  uint8_t EntryType = metRoot;
  int32_t EditorScrollX = 0, EditorScrollY = 0; // editor only
  uint8_t Expanded = 0;                         // editor only
  uint8_t MusicMode = mmInherit;
  TKyrMusic Music;
  uint8_t BackgroundMode = mbInherit;
  std::string BackgroundName;
  uint8_t TeleportMode = mpInherit;
  uint8_t EscapeMode = mpInherit;
  uint8_t SaveMode = mpInherit;
  TKyrEncount Encounters;
  int32_t EncounterSteps = 25;
  // Area rectangle in tiles: left, top, right, bottom (right and bottom exclusive).
  std::array<int32_t, 4> AreaRect{};
  // A flag that is not stored; loading the tree clears it.
  bool Marked = false;

  uint8_t PermissionMode(TKyrMapPermission which) const;
  // True when (x, y) lies inside the area rectangle: left <= x < right and top <= y < bottom.
  bool AreaContains(int32_t x, int32_t y) const;
};

// Where the party or a vehicle starts (map 0: no start position).
struct TKyrStartPoint {
  int32_t MapId = 0, X = 0, Y = 0;
};

// The start positions of the party (index 0) and the three vehicle kinds (1 to 3).
class TKyrMapStartPosition : public TCatalogBaseItem {
public:
  TKyrMapStartPosition() { Clear(); }
  const TCatalogTable& Table() const override;

  std::array<TKyrStartPoint, 4> Points{};
  const TKyrStartPoint& Party() const { return Points[0]; }
  // The start of vehicle kind 1 to 3; a kind outside that range gives no start position.
  TKyrStartPoint Vehicle(int32_t kind) const;
};

// The map tree: the maps in ascending ID order, the editor's tree order, the editor's current map and
// the start positions. Files are read whole into memory and parsed with bounds checks.
class TKyrMapTree : public TCatalogList<TKyrMapTreeItem> {
public:
  TKyrMapTree();

  // The map IDs in the order the editor's tree lists them.
  std::vector<int32_t> TreeOrder;
  // The editor's current map; kept, never used by the player.
  int32_t EditorMapId = 0;
  TKyrMapStartPosition StartPosition;
  // The folder whose temporary map copies a load removes ("ZAN_TEMP" below the system's temporary folder).
  std::filesystem::path TemporaryFolder;

  void Clear() override;

  // Loads "ZAN_RT.kmt" from the game folder (letter case ignored). A missing file raises
  // "File not found: <path>"; a damaged one "Stream read error" or "Invalid Map".
  void Load(const std::filesystem::path& gameFolder);
  void LoadFromFile(const std::filesystem::path& file);
  // Parses a whole file image (signature, list, tree order, editor map, start positions).
  void LoadFileBytes(const uint8_t* data, size_t size);
  void LoadFileBytes(const std::vector<uint8_t>& bytes) { LoadFileBytes(bytes.data(), bytes.size()); }
  // The whole file image as the editor writes it (the player itself never writes the tree).
  std::vector<uint8_t> SaveFileBytes();
  void SaveToFile(const std::filesystem::path& file);

  // Checked lookups; both raise "Invalid Map".
  TKyrMapTreeItem& CheckedGet(int32_t mapId) const { return CheckedFind(mapId, "Invalid Map"); }
  TKyrMapTreeItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Map"); }

  // Inherited settings: starting at the map and going to its parent while the setting is "inherit".
  // Reaching the root (or a parent that is not in the tree) ends the search with nothing. A parent
  // chain that loops is cut after one pass over the tree.
  // The entry whose music mode decides (mode 1 keep or 2 play), or none.
  const TKyrMapTreeItem* MusicSource(int32_t mapId) const;
  // The entry whose battle background mode decides (1 terrain or 2 picture), or none.
  const TKyrMapTreeItem* BackgroundSource(int32_t mapId) const;
  // True for allowed, false for forbidden, none when nothing up to the root decides.
  std::optional<bool> Permission(int32_t mapId, TKyrMapPermission which) const;
  // The troops of random encounters at a position: the map's own list, then the lists of the areas
  // directly below the map whose rectangle contains the position (in tree ID order). Filtering by
  // the terrain under the party is the caller's.
  std::vector<int32_t> EncounterTroops(int32_t mapId, int32_t x, int32_t y) const;

private:
  template <class Pred> const TKyrMapTreeItem* FindUp(int32_t mapId, Pred decides) const;
};

// The map tree of the running game, owned by the main form.
extern TKyrMapTree* KyrMapTree;
