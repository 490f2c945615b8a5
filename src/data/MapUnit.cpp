// Map units: the record, its layers, the file layout and what loading prepares.
#include "data/MapUnit.h"

#include "base/FileSystem.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

TKyrMap* KyrMap = nullptr;

std::string MapUnitFileName(int32_t mapId) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%.4d.kmu", static_cast<int>(mapId));
  return name;
}

std::filesystem::path DefaultTemporaryMapFolder() {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  return temp / "ZAN_TEMP";
}

void DeleteTemporaryMapCopy(const std::filesystem::path& temporaryFolder, int32_t mapId) {
  if (temporaryFolder.empty()) return; // no temporary folder: nothing to remove (never the current folder)
  std::error_code ec;
  std::filesystem::remove(temporaryFolder / MapUnitFileName(mapId), ec);
}

// ---------------------------------------------------------------------------------------------------
// Layers

void TKyrMapLayer::Reset(int width, int height) {
  Width_ = std::max(width, 0);
  Height_ = std::max(height, 0);
  StoredWidth_ = StoredHeight_ = 0;
  Cells_.clear();
  Cells_.shrink_to_fit();
}

void TKyrMapLayer::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  int keepWidth = std::min(StoredWidth_, width), keepHeight = std::min(StoredHeight_, height);
  if (keepWidth != StoredWidth_ || keepHeight != StoredHeight_) {
    std::vector<uint16_t> kept(size_t(keepWidth) * keepHeight);
    for (int y = 0; y < keepHeight; ++y)
      std::copy_n(Cells_.begin() + size_t(y) * StoredWidth_, keepWidth, kept.begin() + size_t(y) * keepWidth);
    Cells_ = std::move(kept);
    StoredWidth_ = keepWidth;
    StoredHeight_ = keepHeight;
  }
  Width_ = width;
  Height_ = height;
}

namespace {
// Brings a coordinate into 0..size-1 on a wrapping axis (whole sizes added or taken away).
int64_t WrapCoordinate(int64_t v, int64_t size, bool wraps) {
  if (!wraps || size <= 0 || (v >= 0 && v < size)) return v;
  v %= size;
  return v < 0 ? v + size : v;
}
} // namespace

int TKyrMapLayer::Tile(int x, int y) const {
  int64_t wx = WrapCoordinate(x, Width_, WrapX), wy = WrapCoordinate(y, Height_, WrapY);
  if (wx < 0 || wx >= Width_ || wy < 0 || wy >= Height_) return -1;
  return Stored(int(wx), int(wy));
}

void TKyrMapLayer::Materialise() {
  if (StoredWidth_ == Width_ && StoredHeight_ == Height_) return;
  std::vector<uint16_t> cells(size_t(Width_) * Height_, Fill_);
  for (int y = 0; y < StoredHeight_; ++y)
    std::copy_n(Cells_.begin() + size_t(y) * StoredWidth_, StoredWidth_, cells.begin() + size_t(y) * Width_);
  Cells_ = std::move(cells);
  StoredWidth_ = Width_;
  StoredHeight_ = Height_;
}

void TKyrMapLayer::SetTile(int x, int y, uint16_t value) {
  if (x < 0 || x >= Width_ || y < 0 || y >= Height_) return;
  if (x >= StoredWidth_ || y >= StoredHeight_) {
    if (value == Fill_) return;
    Materialise();
  }
  Cells_[size_t(y) * StoredWidth_ + x] = value;
}

bool TKyrMapLayer::AssignBytes(const uint8_t* bytes, size_t length) {
  if (uint64_t(length) != ByteSize()) return false;
  // Tiles lie in the file as little-endian 16-bit values, as they do in memory here.
  Cells_.resize(length / 2);
  if (length) std::memcpy(Cells_.data(), bytes, length);
  StoredWidth_ = Width_;
  StoredHeight_ = Height_;
  return true;
}

void TKyrMapLayer::AppendBytes(std::vector<uint8_t>& out) const { AppendBytes(out, Width_, Height_); }

void TKyrMapLayer::AppendBytes(std::vector<uint8_t>& out, int width, int height) const {
  width = std::max(width, 0);
  height = std::max(height, 0);
  size_t start = out.size();
  out.resize(start + size_t(width) * size_t(height) * 2);
  uint8_t* p = out.data() + start;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint16_t v = x < Width_ && y < Height_ ? Stored(x, y) : Fill_;
      *p++ = uint8_t(v & 0xFF);
      *p++ = uint8_t(v >> 8);
    }
}

std::vector<uint8_t> TKyrMapLayer::Bytes() const {
  std::vector<uint8_t> out;
  AppendBytes(out);
  return out;
}

// ---------------------------------------------------------------------------------------------------
// The map record

TKyrMap::TKyrMap() { Clear(); }

const TCatalogTable& TKyrMap::Table() const {
  using T = TKyrMap;
  static const TCatalogTable table("map_unit",
                                   {
                                       FieldInt<&T::ChipSetId>(1, "chipset", 1),
                                       FieldInt<&T::Width>(2, "width", 20),
                                       FieldInt<&T::Height>(3, "height", 15),
                                       FieldBytes<&T::Wrapping>(11, "wrapping", 0),
                                       FieldFlag<&T::PanoramaEnabled>(31, "panorama", 0),
                                       FieldString<&T::PanoramaName>(32, "panorama_name", "", true),
                                       FieldFlag<&T::PanoramaLoopX>(33, "panorama_loop_x", 0),
                                       FieldFlag<&T::PanoramaLoopY>(34, "panorama_loop_y", 0),
                                       FieldFlag<&T::PanoramaAutoScrollX>(35, "panorama_auto_x", 0),
                                       FieldInt<&T::PanoramaSpeedX>(36, "panorama_speed_x", 0),
                                       FieldFlag<&T::PanoramaAutoScrollY>(37, "panorama_auto_y", 0),
                                       FieldInt<&T::PanoramaSpeedY>(38, "panorama_speed_y", 0),
                                       FieldBuffer<&T::LowerLayerBytes>(71, "lower_layer", 2),
                                       FieldBuffer<&T::UpperLayerBytes>(72, "upper_layer", 2),
                                       FieldList<&T::Events>(81, "events"),
                                       FieldInt<&T::SaveCounter>(91, "save_counter", 0),
                                   });
  return table;
}

void TKyrMap::Clear() {
  TKyrBaseMapUnit::Clear();
  LowerLayer.Reset(Width, Height);
  UpperLayer.Reset(Width, Height);
  LowerLayer.WrapX = LowerLayer.WrapY = UpperLayer.WrapX = UpperLayer.WrapY = false;
  LayerPending_[0] = LayerPending_[1] = false;
}

void TKyrMap::Resize(int32_t width, int32_t height) {
  Width = width;
  Height = height;
  LowerLayer.Reset(width, height);
  UpperLayer.Reset(width, height);
}

void TKyrMap::GetVarData(int32_t id, TCatalogVarData& data, bool reading) {
  if (reading && (id == 71 || id == 72)) {
    // A layer is read at the width and height read so far; an earlier copy of the same chunk is
    // settled first so that repeated chunks act in file order.
    int which = id - 71;
    CommitLayer(which);
    (which == 0 ? LowerLayer : UpperLayer).Resize(Width, Height);
    LayerPending_[which] = true;
  }
  TKyrBaseMapUnit::GetVarData(id, data, reading);
}

void TKyrMap::CommitLayer(int which) {
  if (!LayerPending_[which]) return;
  LayerPending_[which] = false;
  TByteBuffer& bytes = which == 0 ? LowerLayerBytes : UpperLayerBytes;
  (which == 0 ? LowerLayer : UpperLayer).AssignBytes(bytes.Bytes.data(), bytes.Size());
  // The layer holds the tiles now; the file form is rebuilt whenever the map is written.
  bytes.Bytes.clear();
  bytes.Bytes.shrink_to_fit();
}

void TKyrMap::AfterLoad() {
  TKyrBaseMapUnit::AfterLoad();
  CommitLayer(0);
  CommitLayer(1);
  // A layer keeps the size it had when its chunk was read (20 x 15 from Clear without one), even when
  // the size chunks come later.
  LowerLayer.WrapX = UpperLayer.WrapX = LoopsX();
  LowerLayer.WrapY = UpperLayer.WrapY = LoopsY();
}

void TKyrMap::BeforeSave() {
  TKyrBaseMapUnit::BeforeSave();
  // The layers are written at the map's size, as the reader expects them; a layer of another size
  // (from a file without its chunk, or one whose chunk came before the size) is written cut or filled
  // out, and the loaded layer itself is left as it is.
  int width = std::max(Width, 0), height = std::max(Height, 0);
  // A chunk length is a 32-bit number: a bigger layer has no file form.
  if (uint64_t(width) * uint64_t(height) * 2 > uint64_t(CatalogMaxInt))
    throw EZanError("Map layer too large to write");
  LowerLayerBytes.Bytes.clear();
  LowerLayer.AppendBytes(LowerLayerBytes.Bytes, width, height);
  UpperLayerBytes.Bytes.clear();
  UpperLayer.AppendBytes(UpperLayerBytes.Bytes, width, height);
}

void TKyrMap::SaveToStream(TCatalogWriter& writer) {
  if (CountSaves) ++SaveCounter;
  WriteRecord(writer);
}

void TKyrMap::Load(const std::filesystem::path& gameFolder, int32_t mapId) {
  std::string name = MapUnitFileName(mapId);
  auto found = FindPathNoCase(gameFolder, name);
  LoadFromFile(found ? *found : gameFolder / name);
  ID = mapId;
}

void TKyrMap::LoadFromFile(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes = ReadWholeFile(file, MapUnitFileLimit);
  NameFileOnError(file.filename().string(), [&] { LoadFileBytes(bytes); });
}

void TKyrMap::ParseFileBytes(const uint8_t* data, size_t size) {
  Clear();
  TCatalogReader reader(data, size);
  if (ReadVarString(reader) != MapUnitSignature) throw EStreamReadError();
  LoadFromStream(reader);
}

void TKyrMap::LoadFileBytes(const uint8_t* data, size_t size) {
  ParseFileBytes(data, size);
  Prepare();
}

void TKyrMap::Prepare() {
  if (!KyrChipSet) throw EInternalError("a map unit is loaded before the database exists");
  const TKyrChipSetItem& chipSet = KyrChipSet->CheckedGet(ChipSetId);
  if (!Graphics_) return;
  Graphics_->PrepareChipSet(chipSet);
  Graphics_->ClearMarks();
  try {
    for (int32_t e = 0; e < Events.Count(); ++e) {
      const TKyrEventPage& pages = Events.Items(e)->Pages;
      for (int32_t p = 0; p < pages.Count(); ++p)
        if (!pages.Items(p)->GraphicName.empty()) Graphics_->Acquire(pages.Items(p)->GraphicName);
    }
  } catch (...) {
    // Graphics no longer in use are dropped even when one could not be loaded.
    Graphics_->Purge();
    throw;
  }
  Graphics_->Purge();
}

std::vector<uint8_t> TKyrMap::SaveFileBytes() {
  TCatalogWriter writer;
  WriteVarString(writer, MapUnitSignature);
  SaveToStream(writer);
  return std::move(writer.Bytes);
}

void TKyrMap::SaveToFile(const std::filesystem::path& file) {
  // Written beside the file and renamed over it, so a failed write leaves the old file whole.
  WriteFileReplacing(file, SaveFileBytes());
  Modified = false;
}

std::vector<std::string> TKyrMap::CountWarnings() {
  std::vector<std::string> warnings;
  CollectCountWarnings(*this, "map", warnings);
  if (Width < 1 || Height < 1)
    warnings.push_back("map size " + std::to_string(Width) + " x " + std::to_string(Height) +
                       ": a map needs at least one tile each way");
  return warnings;
}
