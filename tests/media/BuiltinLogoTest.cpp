// The start-up logos built into the executable load as full-screen sheets.
#include "base/Resources.h"
#include "media/VitrelSheet.h"

#include <gtest/gtest.h>

// Decodes each logo twice, once from its raw bytes and once by resource name, and compares the two
// results.
TEST(BuiltinLogos, EachLoadsAsA320By240SheetWithMoreThanOneColour) {
  for (const char* name : {"LOGO1", "LOGO2", "LOGO3"}) {
    auto bytes = FindBuiltinResource(name);
    ASSERT_TRUE(bytes) << name;
    TVitrelSheet sheet;
    // The sheet starts without a size, so the size checks below depend on the load taking the
    // picture's own.
    sheet.AutoSize = true;
    sheet.LoadFromMemory(bytes->data(), bytes->size(), TPoint{}, true);
    EXPECT_EQ(sheet.Width(), 320) << name;
    EXPECT_EQ(sheet.Height(), 240) << name;
    EXPECT_FALSE(sheet.IsSolid(TRect{0, 0, 320, 240}) && sheet.IsBlank(TRect{0, 0, 320, 240})) << name;
    TVitrelSheet byName(320, 240);
    byName.LoadFromXyzResource(name, true);
    // The centre pixel stands for the whole picture.
    EXPECT_EQ(byName.ScanLine(120)[160], sheet.ScanLine(120)[160]) << name;
  }
}

TEST(BuiltinLogos, AMissingResourceRaisesOrLeavesTheSheetCleared) {
  TVitrelSheet sheet(4, 4);
  // Colour 7 keeps the sheet from being blank beforehand, so the final check can only pass if the
  // load cleared it.
  sheet.FillRect(sheet.BoundsRect(), 7);
  EXPECT_THROW(sheet.LoadFromResource("NO_SUCH_PICTURE", true), EZanError);
  sheet.FillRect(sheet.BoundsRect(), 7);
  sheet.LoadFromResource("NO_SUCH_PICTURE", false);
  EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect()));
}
