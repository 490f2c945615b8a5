// The field scene's rules that need no running game: the rows an opaque message window hides, the
// transfer request, the reset and the zoom centre outside the field.
#include "scenes/FieldScene.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldScene, AnOpaqueMessageWindowHidesTheRowsBehindIt) {
  struct TCase {
    int Position, RowTop;
    bool Hidden;
  };
  const TCase cases[] = {
      {0, -16, true},  {0, 64, true},  {0, 65, false}, {0, 80, false},  // top: rows starting at y <= 64
      {1, 79, false},  {1, 80, true},  {1, 144, true}, {1, 145, false}, // middle: 80 to 144
      {2, 159, false}, {2, 160, true}, {2, 239, true}, {2, 0, false},   // bottom: y >= 160
      {3, 100, false},                                                  // no such position
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TKyrFieldScene::RowHiddenByMessage(c.Position, c.RowTop), c.Hidden)
        << "position " << c.Position << " row " << c.RowTop;
}

TEST(FieldScene, ATransferRequestIsKeptUntilTheResetDropsIt) {
  TKyrFieldScene field;
  field.RequestTransfer(3, 7, 9);
  EXPECT_TRUE(field.TransferPending);
  EXPECT_EQ(field.TransferMap, 3);
  EXPECT_EQ(field.TransferX, 7);
  EXPECT_EQ(field.TransferY, 9);
  field.Initialised = true;
  field.ForceDraw = true;
  field.Reset();
  EXPECT_FALSE(field.TransferPending);
  EXPECT_EQ(field.TransferMap, 0);
  EXPECT_FALSE(field.Initialised);
  EXPECT_FALSE(field.ForceDraw);
  // Without a game on the field the zoom centres on the middle of the screen.
  EXPECT_EQ(field.ZoomCentre(), (TPoint{160, 120}));
}

} // namespace
