// The cell index of the map events: kept in step through walks, jumps and placings within field
// frames, caught up with positions written directly, and answering in list order.
#include "MapFixture.h"

#include "base/Random.h"
#include "world/KyrgEventCells.h"

namespace {

class EventCells : public MapFixture {
protected:
  // An event whose one page walks at random at the highest speed and frequency, or follows a route.
  TKyrgEventItem& AddWalker(int32_t id, int32_t x, int32_t y, const TKyrMoveRoute* route = nullptr) {
    TKyrgEventItem& event = AddEvent(id, x, y);
    TKyrEventPageItem& page = Map.Events.CheckedGet(id).Pages.Get(1);
    page.GraphicName = "People";
    page.MoveSpeed = 6;
    page.MoveFrequency = 8;
    page.MoveType = route ? emCustomRoute : emRandom;
    if (route) page.Route = *route;
    event.Definition = &Map.Events.CheckedGet(id);
    event.RefreshPage();
    return event;
  }

  // What a walk over all events answers for a tile.
  static int32_t ScannedEventAt(int32_t x, int32_t y) {
    int32_t id = 0;
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i)
      if (KyrgMap->Events.At(i).X == x && KyrgMap->Events.At(i).Y == y) id = KyrgMap->Events.At(i).ID;
    return id;
  }
  static int32_t ScannedTileEventAt(int32_t x, int32_t y) {
    int32_t tile = 0;
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      const TKyrgEventItem& event = KyrgMap->Events.At(i);
      if (event.X == x && event.Y == y && TKyrgMap::TileOfTileEvent(event, 0))
        tile = TKyrgMap::TileOfTileEvent(event, 0);
    }
    return tile;
  }
};

TEST_F(EventCells, StayInStepWithWalksJumpsAndPlacingsOnFixedAndLoopingMaps) {
  for (const uint8_t wrapping : {uint8_t(mwNone), uint8_t(mwBoth)}) {
    SCOPED_TRACE(wrapping == mwNone ? "fixed map" : "looping map");
    MakeMap(12, 9, wrapping);
    SeedRandom(21);
    // Jumps over two tiles and back, so events land on cells they did not walk to.
    const TKyrMoveRoute hop = Route({24, 1, 1, 25, 24, 3, 3, 25}, true, true);
    for (int32_t id = 1; id <= 40; ++id) {
      TKyrgEventItem& event = AddWalker(id, id % 12, id / 12, id % 5 == 0 ? &hop : nullptr);
      // Some show tiles, so the tile-event answers change as they walk.
      if (id % 3 == 0) event.GraphicName.clear(), event.Layer = 0, event.GraphicIndex = id;
    }
    for (int32_t frame = 0; frame < 300; ++frame) {
      {
        const TKyrgMap::TFrame scope(*KyrgMap);
        Frame();
        // Placings, as the set-location command makes them, some off the map.
        if (frame % 25 == 0) {
          TKyrgEventItem& placed = KyrgMap->Events.At(frame % 40);
          placed.MoveTo(1, frame % 7 == 0 ? -3 : frame % 12, frame % 9);
        }
        if (frame % 40 == 7) KyrgMap->Events.At(frame % 40).Active = 0;
        ASSERT_TRUE(KyrgMap->EventCellsMatch()) << "frame " << frame;
      }
      if (frame % 50 != 0) continue;
      for (int32_t y = -1; y <= 9; ++y)
        for (int32_t x = -3; x <= 12; ++x) {
          ASSERT_EQ(KyrgMap->EventIdAt(x, y), ScannedEventAt(x, y)) << x << "," << y;
          ASSERT_EQ(KyrgMap->TileEventAt(x, y, 0), ScannedTileEventAt(x, y)) << x << "," << y;
        }
    }
  }
}

TEST_F(EventCells, EventsSharingACellAnswerInListOrderWhateverOrderTheyArrivedIn) {
  // Events 1, 3 and 5 come to (4, 4) in the order 5, 1, 3; the last in list order still answers.
  for (int32_t id = 1; id <= 5; ++id) {
    TKyrgEventItem& event = AddEvent(id, id, 0, 0);
    event.Through = 1;
  }
  const TKyrgMap::TFrame scope(*KyrgMap);
  for (int32_t id : {5, 1, 3}) KyrgMap->Events.CheckedGet(id).MoveTo(1, 4, 4);
  EXPECT_EQ(KyrgMap->EventIdAt(4, 4), 5);
  std::vector<int32_t> order;
  KyrgMap->ForEachEventAt(4, 4, [&](const TKyrgEventItem& event) { order.push_back(event.ID); });
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 5}));
  // Leaving takes an event out of the middle of the cell.
  KyrgMap->Events.CheckedGet(3).MoveTo(1, 0, 0);
  KyrgMap->Events.CheckedGet(5).MoveTo(1, 9, 9);
  EXPECT_EQ(KyrgMap->EventIdAt(4, 4), 1);
  EXPECT_EQ(KyrgMap->EventIdAt(0, 0), 3);
  EXPECT_TRUE(KyrgMap->EventCellsMatch());
}

TEST_F(EventCells, PositionsWrittenDirectlyAndNewListsAreCaughtUpOutsideAFrame) {
  TKyrgEventItem& event = AddEvent(1, 2, 2);
  EXPECT_EQ(KyrgMap->EventIdAt(2, 2), 1);
  // As a load or a test writes it, without a move.
  event.X = 7;
  EXPECT_EQ(KyrgMap->EventIdAt(2, 2), 0);
  EXPECT_EQ(KyrgMap->EventIdAt(7, 2), 1);
  // A fresh list whose event may sit in the old one's memory, on another tile.
  KyrgMap->Events.Clear();
  AddEvent(1, 3, 3);
  EXPECT_EQ(KyrgMap->EventIdAt(7, 2), 0);
  EXPECT_EQ(KyrgMap->EventIdAt(3, 3), 1);
  // A new map size files the events again.
  MakeMap(30, 30);
  AddEvent(2, 25, 25);
  EXPECT_EQ(KyrgMap->EventIdAt(25, 25), 2);
  EXPECT_TRUE(KyrgMap->EventCellsMatch());
}

// A damaged map of 2^31 - 1 by 2^31 - 1 tiles gets no grid of that size: its events are filed by
// their cells all the same and answer as on any map.
TEST_F(EventCells, AMapLargerThanAnyRealOneFilesItsEventsWithoutAGrid) {
  Map.Clear();
  Map.ID = 1;
  Map.Resize(2147483647, 2147483647);
  KyrgMap->Clear();
  KyrgMap->ChipSet = Chip;
  AddEvent(1, 5, 5);
  AddEvent(2, 2000000000, 7);
  AddEvent(3, 5, 5);
  EXPECT_EQ(KyrgMap->EventIdAt(5, 5), 3);
  EXPECT_EQ(KyrgMap->EventIdAt(2000000000, 7), 2);
  EXPECT_EQ(KyrgMap->EventIdAt(6, 5), 0);
  KyrgMap->Events.CheckedGet(2).X = 9;
  EXPECT_EQ(KyrgMap->EventIdAt(9, 7), 2);
  EXPECT_TRUE(KyrgMap->EventCellsMatch());
}

TEST_F(EventCells, AListOfAnotherLengthWithinAFrameIsFiledAfreshAndALoadFilesItsEvents) {
  AddEvent(1, 2, 2);
  AddEvent(2, 3, 3);
  const TKyrgMap::TFrame frame(*KyrgMap);
  // Replaced behind the frame's back (as only a load does): the index does not answer for the old list.
  KyrgMap->Events.Clear();
  AddEvent(5, 2, 2);
  EXPECT_EQ(KyrgMap->EventIdAt(2, 2), 5);
  EXPECT_EQ(KyrgMap->EventIdAt(3, 3), 0);
  // The map state read back from its chunks, events elsewhere.
  KyrgMap->Events.CheckedGet(5).X = 9;
  const std::vector<uint8_t> bytes = KyrgMap->SaveToBytes();
  KyrgMap->LoadFromBytes(bytes);
  EXPECT_EQ(KyrgMap->EventIdAt(9, 2), 5);
  EXPECT_EQ(KyrgMap->EventIdAt(2, 2), 0);
  EXPECT_TRUE(KyrgMap->EventCellsMatch());
}

} // namespace
