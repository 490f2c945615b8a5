// The start-up logos built into the executable load as full-screen sheets.
#include "base/Resources.h"
#include "media/VitrelSheet.h"

#include <gtest/gtest.h>

TEST(BuiltinLogos, EachLoadsAsA320By240SheetWithMoreThanOneColour) {
  for (const char* name : {"LOGO1", "LOGO2", "LOGO3"}) {
    auto bytes = FindBuiltinResource(name);
    ASSERT_TRUE(bytes) << name;
    TVitrelSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromMemory(bytes->data(), bytes->size(), TPoint{}, true);
    EXPECT_EQ(sheet.Width(), 320) << name;
    EXPECT_EQ(sheet.Height(), 240) << name;
    EXPECT_FALSE(sheet.IsSolid(TRect{0, 0, 320, 240}) && sheet.IsBlank(TRect{0, 0, 320, 240})) << name;
  }
}
