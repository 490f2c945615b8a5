// Tests of map units: file names, layers read at the size read so far, wrapping, loading and graphics.
#include "data/MapUnit.h"
#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "support/ChunkWriter.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The record is appended raw, without a length, directly after the signature.
std::vector<uint8_t> MapFile(const TChunkWriter& record) {
  TChunkWriter w;
  w.Text(MapUnitSignature).Raw(record.Bytes);
  return w.Bytes;
}

// Gives cells with consecutive numbers, low byte first, so a tile's value reveals which cell it
// was read from: first + y * width + x. With first 5000 and width 30, tile 29,19 is 5000 + 570 +
// 29 = 5599.
std::vector<uint8_t> LayerBytes(size_t cells, uint16_t first) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < cells; ++i) {
    uint16_t v = static_cast<uint16_t>(first + i);
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

// Records what loading a map asks of the graphics.
class TFakeGraphics : public TKyrMapGraphics {
public:
  // The log belongs to the test and is held by reference, so it must outlive the map that owns
  // this object.
  explicit TFakeGraphics(std::vector<std::string>& log, std::string failOn = "") : Log(log), FailOn(failOn) {}
  void PrepareChipSet(const TKyrChipSetItem& chipSet) override {
    Log.push_back("chipset " + std::to_string(chipSet.ID));
  }
  void ClearMarks() override { Log.push_back("clear"); }
  void Acquire(const std::string& name) override {
    // Logged before the possible throw, so a failed request still shows up in the log.
    Log.push_back("acquire " + name);
    if (name == FailOn) throw EZanError("cannot load " + name);
  }
  void Purge() override { Log.push_back("purge"); }
  std::vector<std::string>& Log;
  std::string FailOn;
};

} // namespace

TEST(MapUnitName, FourOrMoreDigits) {
  const std::pair<int32_t, const char*> cases[] = {{1, "Map0001.kmu"},
                                                   {7, "Map0007.kmu"},
                                                   {9999, "Map9999.kmu"},
                                                   {12345, "Map12345.kmu"},
                                                   {0, "Map0000.kmu"}};
  // Four is a minimum width: short numbers are padded with zeros, and 12345 keeps all its digits.
  for (const auto& [id, name] : cases) EXPECT_EQ(MapUnitFileName(id), name);
}

TEST(MapUnitFile, SignatureAndEmptyRecordGiveTheDefaultMap) {
  std::vector<uint8_t> file = MapFile(TChunkWriter().End());
  TKyrMap map;
  map.ParseFileBytes(file.data(), file.size());
  EXPECT_EQ(map.ChipSetId, 1);
  EXPECT_EQ(map.Width, 20);
  EXPECT_EQ(map.Height, 15);
  EXPECT_EQ(map.LowerLayer.Width(), 20);
  EXPECT_EQ(map.UpperLayer.Height(), 15);
  // Without layer chunks both layers hold their fill, 0 below and 10000 above. Outside the map the
  // answer is -1, which neither fill can be mistaken for.
  EXPECT_EQ(map.LowerTile(19, 14), 0);
  EXPECT_EQ(map.UpperTile(0, 0), 10000);
  EXPECT_EQ(map.LowerTile(20, 0), -1);
  EXPECT_EQ(map.Events.Count(), 0);
}

TEST(MapUnitFile, LayerIsTakenOnlyAtExactlyWidthTimesHeightTimesTwoBytes) {
  // A 30 x 20 layer needs 1200 bytes. The lengths are one byte short, exact, one byte over, half
  // and empty.
  for (size_t length : {1199u, 1200u, 1201u, 600u, 0u}) {
    TChunkWriter exact;
    std::vector<uint8_t> payload = LayerBytes(600, 5000);
    // The full payload is cut or padded to the tested length, so its beginning is valid tile data
    // in each case but the empty one.
    payload.resize(length, 0x13);
    exact.IntChunk(2, 30).IntChunk(3, 20).Chunk(71, payload).End();
    TKyrMap map;
    std::vector<uint8_t> file = MapFile(exact);
    map.ParseFileBytes(file.data(), file.size());
    // The layer takes the new size even when its bytes are refused.
    EXPECT_EQ(map.LowerLayer.Width(), 30);
    EXPECT_EQ(map.LowerLayer.Height(), 20);
    if (length == 1200) {
      EXPECT_EQ(map.LowerTile(0, 0), 5000);
      EXPECT_EQ(map.LowerTile(29, 19), 5599);
    } else {
      // Nothing of a refused chunk is used. At 1199 bytes the first tile could have been read, yet
      // it stays at the fill.
      EXPECT_EQ(map.LowerTile(0, 0), 0) << length;
      EXPECT_EQ(map.LowerTile(29, 19), 0) << length;
    }
    // Without its chunk the upper layer keeps the 20 x 15 of Clear.
    EXPECT_EQ(map.UpperLayer.Width(), 20);
    EXPECT_EQ(map.UpperLayer.Height(), 15);
    EXPECT_EQ(map.UpperTile(19, 14), 10000);
    EXPECT_EQ(map.UpperTile(29, 19), -1);
  }
}

TEST(MapUnitFile, LayerIsResizedOnlyWhenItsChunkIsRead) {
  TChunkWriter record;
  // The 20 x 15 default size applies to a layer that comes before the size chunks, and the later size
  // does not enlarge it.
  record.Chunk(72, LayerBytes(300, 10001)).IntChunk(2, 25).IntChunk(3, 16).End();
  std::vector<uint8_t> file = MapFile(record);
  TKyrMap map;
  map.ParseFileBytes(file.data(), file.size());
  EXPECT_EQ(map.Width, 25);
  EXPECT_EQ(map.UpperLayer.Width(), 20);
  EXPECT_EQ(map.UpperLayer.Height(), 15);
  EXPECT_EQ(map.UpperTile(0, 0), 10001);
  // The row length is 20, the width in force when the chunk was read: 10001 + 19 ends the first
  // row and 10001 + 20 starts the second. Width 25 would have put 10021 at 20,0.
  EXPECT_EQ(map.UpperTile(19, 0), 10020);
  EXPECT_EQ(map.UpperTile(0, 1), 10021);
  EXPECT_EQ(map.UpperTile(20, 0), -1);
  EXPECT_EQ(map.UpperTile(0, 15), -1);
  // The lower layer had no chunk: it keeps the 20 x 15 of Clear.
  EXPECT_EQ(map.LowerLayer.Width(), 20);
  EXPECT_EQ(map.LowerTile(19, 14), 0);
  // Written, the layers take the map's size: the tiles they hold and the fill around them.
  TKyrMap copy;
  // Counting is switched off so that writing does not change the save counter.
  copy.CountSaves = false;
  map.CountSaves = false;
  std::vector<uint8_t> written = map.SaveFileBytes();
  copy.ParseFileBytes(written.data(), written.size());
  EXPECT_EQ(copy.UpperLayer.Width(), 25);
  EXPECT_EQ(copy.UpperLayer.Height(), 16);
  // Column 19 is the last one the loaded layer had, and column 20 is padding added for the wider
  // map, so it holds the upper fill.
  EXPECT_EQ(copy.UpperTile(19, 0), 10020);
  EXPECT_EQ(copy.UpperTile(20, 0), 10000);
  EXPECT_EQ(copy.LowerLayer.Width(), 25);
  EXPECT_EQ(copy.LowerTile(24, 15), 0);
  EXPECT_EQ(map.UpperLayer.Width(), 20); // writing left the loaded layer as it was

  // A layer chunk after the size chunks is read at that size; a repeated layer chunk of the wrong
  // length resizes the layer again and leaves the first one's tiles where they overlap.
  TChunkWriter twice;
  twice.Chunk(71, LayerBytes(300, 5000)).IntChunk(2, 10).Chunk(71, {1, 2, 3}).End();
  file = MapFile(twice);
  // Parsing starts again from the defaults. Had the map kept its 25 x 16 from before, a layer
  // would need 800 bytes and the first chunk's 600 would be refused.
  map.ParseFileBytes(file.data(), file.size());
  EXPECT_EQ(map.LowerLayer.Width(), 10);
  EXPECT_EQ(map.LowerLayer.Height(), 15);
  EXPECT_EQ(map.LowerTile(9, 0), 5009);
  // The value is 5020 and not 5010: the tiles were laid out in rows of 20 before the width became
  // 10, and the resize cut each row without moving tiles to other rows.
  EXPECT_EQ(map.LowerTile(0, 1), 5020);
  EXPECT_EQ(map.LowerTile(10, 0), -1);
  EXPECT_EQ(map.UpperLayer.Width(), 20);
}

TEST(MapUnitFile, HugeOrNegativeSizesCostNoMemoryAndStayConsistent) {
  TChunkWriter record;
  // The product is 10^12 cells, too many to allocate and too large for 32 bits. The four bytes do
  // not match it, so the layer can answer with its fill without storing cells.
  record.IntChunk(2, 1000000).IntChunk(3, 1000000).Chunk(71, {1, 2, 3, 4}).End();
  std::vector<uint8_t> file = MapFile(record);
  TKyrMap map;
  map.ParseFileBytes(file.data(), file.size());
  EXPECT_EQ(map.LowerLayer.Width(), 1000000);
  EXPECT_EQ(map.LowerTile(999999, 999999), 0);
  EXPECT_EQ(map.UpperLayer.Width(), 20); // no chunk 72: the layer of Clear
  EXPECT_EQ(map.UpperTile(500000, 3), -1);
  EXPECT_EQ(map.LowerTile(1000000, 0), -1);

  TChunkWriter negative;
  // Two negative sizes multiply to a positive 300 cells, and the payload has exactly the 600 bytes
  // for that. A check of the product alone would accept it, but the layer must end up with width 0
  // and no tiles.
  negative.IntChunk(2, -20).IntChunk(3, -15).Chunk(71, LayerBytes(300, 1)).End();
  file = MapFile(negative);
  map.ParseFileBytes(file.data(), file.size());
  EXPECT_EQ(map.LowerLayer.Width(), 0);
  EXPECT_EQ(map.LowerTile(0, 0), -1);
  EXPECT_EQ(map.LowerTile(-1, -1), -1);
}

TEST(MapUnitLayer, WrappingLookups) {
  struct Case {
    uint8_t Wrapping;
    int X, Y, Expected; // tiles are 5000 + y * 20 + x on a 20 x 15 map
  };
  // A wrapped coordinate is the remainder brought into range, also for negative input: -41 on
  // width 20 becomes 19, and in row 2 that is 5000 + 40 + 19 = 5059. The two int limits give
  // columns 7 and 12 and show that the calculation does not overflow. An axis that does not wrap
  // gives -1 outside its range.
  const Case cases[] = {
      {mwHorizontal, -1, 0, 5019},   {mwHorizontal, 41, 0, 5001},
      {mwHorizontal, -41, 2, 5059},  {mwHorizontal, 0, 15, -1},
      {mwHorizontal, 0, -1, -1},     {mwNone, -1, 0, -1},
      {mwNone, 41, 0, -1},           {mwNone, 19, 14, 5299},
      {mwVertical, 0, -1, 5280},     {mwVertical, 0, 31, 5020},
      {mwVertical, 20, 0, -1},       {mwBoth, -1, -1, 5299},
      {mwBoth, 2147483647, 0, 5007}, {mwBoth, -2147483647 - 1, 0, 5012},
  };
  for (const Case& c : cases) {
    TChunkWriter record;
    // There are no size chunks, so the 300 cells fit the default 20 x 15.
    record.Chunk(11, {c.Wrapping}).Chunk(71, LayerBytes(300, 5000)).End();
    std::vector<uint8_t> file = MapFile(record);
    TKyrMap map;
    map.ParseFileBytes(file.data(), file.size());
    EXPECT_EQ(map.LowerTile(c.X, c.Y), c.Expected) << int(c.Wrapping) << " at " << c.X << "," << c.Y;
    // The upper layer follows the same wrapping. It has no chunk, so each position that resolves
    // holds the fill.
    EXPECT_EQ(map.UpperTile(c.X, c.Y), c.Expected < 0 ? -1 : 10000);
  }
}

TEST(MapUnitLayer, SetTileAndResizeKeepTheOverlap) {
  // The constructor argument is the fill, used for new cells on Reset and whenever Resize grows
  // the layer.
  TKyrMapLayer layer(7);
  layer.Reset(3, 2);
  layer.SetTile(2, 1, 42);
  layer.SetTile(3, 0, 9); // outside: ignored
  EXPECT_EQ(layer.Tile(2, 1), 42);
  layer.Resize(5, 5);
  EXPECT_EQ(layer.Tile(2, 1), 42);
  EXPECT_EQ(layer.Tile(4, 4), 7);
  // Only columns 0 and 1 remain, so the 42 in column 2 is lost for good.
  layer.Resize(2, 2);
  EXPECT_EQ(layer.Tile(2, 1), -1);
  layer.Resize(3, 2);
  EXPECT_EQ(layer.Tile(2, 1), 7); // a cell cut off and grown back holds the fill
  // Six cells of two bytes each, low byte first, row by row.
  EXPECT_EQ(layer.Bytes(), (std::vector<uint8_t>{7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0}));
}

TEST(MapUnitFile, WriteReadWriteIsByteIdenticalAndCountsSaves) {
  TKyrMap map;
  map.Resize(4, 3);
  map.ChipSetId = 2;
  map.Wrapping = mwBoth;
  map.PanoramaEnabled = 1;
  map.PanoramaName = "Sky";
  map.PanoramaSpeedX = -3;
  map.LowerLayer.SetTile(3, 2, 5143);
  map.UpperLayer.SetTile(0, 0, 10143);
  map.Events.AddNew().Pages.Get(1).GraphicName = "Hero";
  map.SaveCounter = 4;
  std::vector<uint8_t> first = map.SaveFileBytes();
  // The counter goes up before it is written: the file already holds 5, which the map read back
  // confirms.
  EXPECT_EQ(map.SaveCounter, 5);
  TKyrMap back;
  back.ParseFileBytes(first.data(), first.size());
  EXPECT_EQ(back.SaveCounter, 5);
  EXPECT_EQ(back.LowerTile(3, 2), 5143);
  // With both axes wrapping on a 4 x 3 map, -4,-3 is the same tile as 0,0.
  EXPECT_EQ(back.UpperTile(-4, -3), 10143);
  EXPECT_EQ(back.PanoramaSpeedX, -3);
  // With counting on, this save would write 6 and the bytes would differ from the first file.
  back.CountSaves = false;
  EXPECT_EQ(back.SaveFileBytes(), first);
}

// A map file written in place of a link replaces the link: the file it pointed at stays as it was.
TEST(MapUnitFile, SavingOverALinkReplacesTheLinkNotItsTarget) {
  TTempDir dir;
  const std::filesystem::path target = dir.Write("elsewhere.bin", std::string("keep me"));
  const std::filesystem::path file = dir.Path() / "Map0001.kmu";
  std::filesystem::create_symlink(target, file);
  TKyrMap map;
  map.Resize(3, 2);
  map.SaveToFile(file);
  // is_symlink looks at the entry itself and does not follow it, so this tells a new regular file
  // from a link that was written through.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadWholeFile(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  TKyrMap back;
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  back.ParseFileBytes(bytes.data(), bytes.size());
  EXPECT_EQ(back.Width, 3);
  // No temporary file may stay beside the map after a successful save.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Map0001.kmu.tmp"));
}

TEST(MapUnitFile, DamagedFilesGiveReadErrorsNeverCrashes) {
  TKyrMap map;
  map.Resize(3, 3);
  map.LowerLayer.SetTile(1, 1, 5001);
  map.Events.AddNew().Name = "Door";
  std::vector<uint8_t> good = map.SaveFileBytes();
  // The buffer still holds the whole file behind the cut. A reader that ignored the given size
  // would find valid data there and not throw. The map is reused after each failure.
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_THROW(map.ParseFileBytes(good.data(), cut), EStreamReadError) << cut;
  std::vector<uint8_t> wrong = good;
  // One byte of the opening signature changes and everything after it stays valid.
  wrong[1] = 'k';
  EXPECT_THROW(map.ParseFileBytes(wrong.data(), wrong.size()), EStreamReadError);
}

TEST(MapUnitLoad, LoadsByIdIgnoringCaseAndNamesMissingFiles) {
  // Loading looks up the map's chipset in the global database, so one has to exist. The guard is
  // declared first and therefore destroyed last, after the database is gone.
  TDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  TTempDir dir;
  TKyrMap source;
  source.Resize(5, 4);
  dir.Write("map0003.KMU", source.SaveFileBytes());
  TKyrMap map;
  map.Load(dir.Path(), 3);
  // The source map was never given this number, so it comes from the argument of Load.
  EXPECT_EQ(map.ID, 3);
  EXPECT_EQ(map.Width, 5);
  try {
    map.Load(dir.Path(), 4);
    FAIL() << "no error";
  } catch (const EZanError& e) {
    EXPECT_NE(std::string(e.what()).find("Map0004.kmu"), std::string::npos) << e.what();
  }
}

TEST(MapUnitLoad, UnknownChipSetRaisesInvalidChipSetName) {
  TDataBaseGlobalsGuard guard;
  TKyrDataBase db; // one chipset, ID 1
  TKyrMap source;
  // Saving accepts an unknown chipset, and so does ParseFileBytes, which the round trip above uses
  // with chipset 2 and no database. Only LoadFileBytes checks the ID.
  source.ChipSetId = 2;
  std::vector<uint8_t> file = source.SaveFileBytes();
  TKyrMap map;
  try {
    map.LoadFileBytes(file);
    FAIL() << "no error";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid ChipSet Name");
  }
}

TEST(MapUnitLoad, PreparesChipSetAndEveryPageGraphicInOrderAndPurgesEvenOnFailure) {
  TDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  TKyrMap source;
  TKyrEventItem& a = source.Events.AddNew();
  a.Pages.Get(1).GraphicName = "Guard";
  // A page without a graphic must cause no request, so the log goes from Guard straight to Chest.
  a.Pages.Get(2).GraphicName = "";
  a.Pages.Get(3).GraphicName = "Chest";
  source.Events.AddNew().Pages.Get(1).GraphicName = "Cat";
  std::vector<uint8_t> file = source.SaveFileBytes();

  std::vector<std::string> log;
  TKyrMap map;
  // The map takes ownership of the graphics. The log is declared before the map, so it is still
  // there when the map and its graphics are destroyed.
  map.SetGraphics(std::make_unique<TFakeGraphics>(log));
  map.LoadFileBytes(file);
  // The marks are cleared before the first request and the purge follows the last one. Events come
  // in list order, and within an event the pages do.
  EXPECT_EQ(log, (std::vector<std::string>{"chipset 1", "clear", "acquire Guard", "acquire Chest",
                                           "acquire Cat", "purge"}));

  log.clear();
  map.SetGraphics(std::make_unique<TFakeGraphics>(log, "Chest"));
  // The failure at Chest ends the requests, so Cat is never asked for. The purge still runs, and
  // the exception still reaches the caller.
  EXPECT_THROW(map.LoadFileBytes(file), EZanError);
  EXPECT_EQ(log, (std::vector<std::string>{"chipset 1", "clear", "acquire Guard", "acquire Chest", "purge"}));
}

TEST(MapUnitTemporary, DeletesOnlyTheNamedCopy) {
  TTempDir dir;
  dir.Write("Map0002.kmu", std::string("x"));
  dir.Write("Map0003.kmu", std::string("y"));
  DeleteTemporaryMapCopy(dir.Path(), 2);
  // Deleting a copy that does not exist does nothing, so callers need not check first.
  DeleteTemporaryMapCopy(dir.Path(), 5); // missing: no error
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Map0002.kmu"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Map0003.kmu"));
  EXPECT_EQ(DefaultTemporaryMapFolder().filename(), "ZAN_TEMP");
}
