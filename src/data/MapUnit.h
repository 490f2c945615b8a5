// Map units: one file per map with its size, chipset, panorama settings, two tile layers and events.
#pragma once

#include "data/Catalog.h"
#include "data/EventRecords.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TKyrChipSetItem;

inline constexpr const char* MapUnitSignature = "KyrMapUnit";
// The fill of a lower layer (tile 0, water) and of an upper layer (10000, the empty upper tile).
inline constexpr uint16_t LowerLayerFill = 0;
inline constexpr uint16_t UpperLayerFill = 10000;

// The file name of a map: "Map%.4d.kmu" (four or more digits: Map0007.kmu, Map12345.kmu).
std::string MapUnitFileName(int32_t mapId);
// "ZAN_TEMP" below the system's temporary folder.
std::filesystem::path DefaultTemporaryMapFolder();
// Removes the temporary copy of a map ("Map%.4d.kmu" in the folder); a missing file is no error.
void DeleteTemporaryMapCopy(const std::filesystem::path& temporaryFolder, int32_t mapId);

// A tile layer of a map unit: width x height 16-bit tile numbers, row-major, with wrapping lookups.
// Only the area that a file (or code) actually filled is held in memory; every cell outside it holds
// the layer's fill value. A damaged file that announces a huge size therefore costs no memory.
class TKyrMapLayer {
public:
  explicit TKyrMapLayer(uint16_t fill) : Fill_(fill) {}

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  uint16_t Fill() const { return Fill_; }
  bool WrapX = false; // the layer repeats horizontally
  bool WrapY = false; // the layer repeats vertically

  // Makes the layer width x height of the fill value (negative sizes count as 0).
  void Reset(int width, int height);
  // Changes the size, keeping the tiles of the overlapping area; new cells get the fill value.
  void Resize(int width, int height);
  // The tile at (x, y), brought into range on a wrapping axis; -1 when still outside the layer.
  int Tile(int x, int y) const;
  // Stores a tile inside the layer (no wrapping); a position outside is ignored.
  void SetTile(int x, int y, uint16_t value);
  // The byte size of the layer in a file: width x height x 2.
  uint64_t ByteSize() const { return uint64_t(Width_) * uint64_t(Height_) * 2; }
  // Takes the tiles from little-endian file bytes; accepted only when the length equals ByteSize(),
  // otherwise the layer is left as it is. Returns whether it was accepted.
  bool AssignBytes(const uint8_t* bytes, size_t length);
  // The tiles as little-endian file bytes, ByteSize() long.
  std::vector<uint8_t> Bytes() const;
  void AppendBytes(std::vector<uint8_t>& out) const;
  // The tiles of the area width x height from the top left: cells outside the layer give the fill.
  void AppendBytes(std::vector<uint8_t>& out, int width, int height) const;

private:
  uint16_t Stored(int x, int y) const {
    return x < StoredWidth_ && y < StoredHeight_ ? Cells_[size_t(y) * StoredWidth_ + x] : Fill_;
  }
  void Materialise();

  uint16_t Fill_;
  int Width_ = 0, Height_ = 0;
  int StoredWidth_ = 0, StoredHeight_ = 0; // the held area, at the top left, inside width x height
  std::vector<uint16_t> Cells_;            // StoredWidth_ x StoredHeight_, row-major
};

// What a loaded map prepares for drawing: the tile renderer for its chipset and the character
// graphic cache. The graphics subsystem supplies the implementation; without one, loading a map
// prepares nothing to draw (the data tools and data tests run that way).
class TKyrMapGraphics {
public:
  virtual ~TKyrMapGraphics() = default;
  // Gives the tile renderer the map's chipset.
  virtual void PrepareChipSet(const TKyrChipSetItem& chipSet) = 0;
  // The sprite cache: unmark every graphic, mark (loading if needed) the ones in use, drop the rest.
  virtual void ClearMarks() = 0;
  virtual void Acquire(const std::string& fileName) = 0;
  virtual void Purge() = 0;
};

// The common base of map units (an item whose ID is the map number, set after loading, never stored).
class TKyrBaseMapUnit : public TCatalogItem {
public:
  explicit TKyrBaseMapUnit(int32_t id = 0) : TCatalogItem(id) {}
};

// Wrapping modes of a map (chunk 11).
enum TKyrMapWrapping : uint8_t { mwNone = 0, mwVertical = 1, mwHorizontal = 2, mwBoth = 3 };

// One map unit. A layer is resized only when its chunk is read, to the width and height read before
// it, and keeps that size: a map without layer chunks keeps the 20 x 15 layers of Clear, and size
// chunks after a layer do not resize it. A layer chunk of any other length than width x height x 2 is
// ignored and the layer keeps its fill. Writing puts the layers at the map's size into their chunks.
class TKyrMap : public TKyrBaseMapUnit {
public:
  TKyrMap();
  const TCatalogTable& Table() const override;
  void Clear() override;
  void GetVarData(int32_t id, TCatalogVarData& data, bool reading) override;
  // Writing increments SaveCounter first, as saving a map does; a tool that rewrites a file
  // unchanged turns CountSaves off.
  void SaveToStream(TCatalogWriter& writer) override;

  int32_t ChipSetId = 1;
  int32_t Width = 20, Height = 15;
  uint8_t Wrapping = mwNone;
  uint8_t PanoramaEnabled = 0;
  std::string PanoramaName;
  uint8_t PanoramaLoopX = 0, PanoramaLoopY = 0;
  uint8_t PanoramaAutoScrollX = 0;
  int32_t PanoramaSpeedX = 0; // signed; the panorama state uses its square with its sign
  uint8_t PanoramaAutoScrollY = 0;
  int32_t PanoramaSpeedY = 0;
  TKyrMapLayer LowerLayer{LowerLayerFill};
  TKyrMapLayer UpperLayer{UpperLayerFill};
  TKyrEvent Events;
  int32_t SaveCounter = 0;
  bool CountSaves = true;
  // Not stored: cleared by SaveToFile.
  bool Modified = false;

  // The layers' file forms (chunks 71 and 72). Reading fills them and the layers take them over;
  // writing refreshes them from the layers.
  TByteBuffer LowerLayerBytes, UpperLayerBytes;

  bool LoopsX() const { return Wrapping == mwHorizontal || Wrapping == mwBoth; }
  bool LoopsY() const { return Wrapping == mwVertical || Wrapping == mwBoth; }
  // Tiles with wrapping; -1 outside a non-wrapping map.
  int LowerTile(int x, int y) const { return LowerLayer.Tile(x, y); }
  int UpperTile(int x, int y) const { return UpperLayer.Tile(x, y); }
  // Makes the map width x height with both layers all fill.
  void Resize(int32_t width, int32_t height);

  // Loads "Map%.4d.kmu" of the game folder (letter case ignored) and sets ID. A missing file raises
  // "File not found: <path>", a damaged one "Stream read error", an unknown chipset "Invalid ChipSet Name".
  void Load(const std::filesystem::path& gameFolder, int32_t mapId);
  void LoadFromFile(const std::filesystem::path& file);
  // Parses a whole file image and prepares the map (wrap flags, chipset, character graphics).
  void LoadFileBytes(const uint8_t* data, size_t size);
  void LoadFileBytes(const std::vector<uint8_t>& bytes) { LoadFileBytes(bytes.data(), bytes.size()); }
  // Parses a file image only: no chipset lookup, no graphics.
  void ParseFileBytes(const uint8_t* data, size_t size);
  // The file image: signature and record.
  std::vector<uint8_t> SaveFileBytes();
  void SaveToFile(const std::filesystem::path& file);

  // Counts that say more than the map's records hold (see CollectCountWarnings) and a size below one
  // tile: what the data tool's check reports as warnings.
  std::vector<std::string> CountWarnings();

  void SetGraphics(std::unique_ptr<TKyrMapGraphics> graphics) { Graphics_ = std::move(graphics); }
  TKyrMapGraphics* Graphics() const { return Graphics_.get(); }

protected:
  void AfterLoad() override;
  void BeforeSave() override;

private:
  // Gives a layer the bytes of its chunk, read at the size the layer had when the chunk began.
  void CommitLayer(int which);
  void Prepare();

  bool LayerPending_[2] = {false, false};
  std::unique_ptr<TKyrMapGraphics> Graphics_;
};

// The map unit in use, owned by the main form.
extern TKyrMap* KyrMap;
