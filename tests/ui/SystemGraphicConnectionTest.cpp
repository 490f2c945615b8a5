// Tests of the system graphic kept in step by the game-system state: the database's choice after a
// reset, an event's override, and the errors of a missing graphic.
#include "graphics/GR_System.h"

#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "ui/WindowTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8-bit BMP of 160 by 80 pixels, every pixel `index`, whose palette entry `index` is `colour`.
std::vector<uint8_t> SolidBmp(uint8_t index, TBmpColour colour) {
  std::array<TBmpColour, 256> palette{};
  palette[index] = colour;
  return MakeIndexedBmp(160, 80, palette, [=](int, int) { return index; });
}

class SystemGraphicConnection : public WindowRig {
protected:
  void SetUp() override {
    WindowRig::SetUp();
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
    Root.Write("System/Blue.bmp", SolidBmp(5, {0, 0, 255}));
    Root.Write("System/Red.bmp", SolidBmp(7, {255, 0, 0}));
  }
  void TearDown() override {
    ResetGameEnvironment();
    WindowRig::TearDown();
  }
  TTempDir Root;
};

TEST_F(SystemGraphicConnection, OverrideLoadsTheGraphicWithItsModeAndFont) {
  System->SetSystemGraphic("Blue", 1, 1);
  EXPECT_EQ(0x0000FFu, Graphic->BackgroundColor());
  EXPECT_TRUE(Graphic->TileWallpaper);
  EXPECT_EQ("Tenmin", Graphic->GlyphFontName());
  System->SetSystemGraphic("Red", 0, 0);
  EXPECT_EQ(0xFF0000u, Graphic->BackgroundColor());
  EXPECT_FALSE(Graphic->TileWallpaper);
  EXPECT_EQ("Tengoth", Graphic->GlyphFontName());
  // Windows opened now carry the new graphic's palette and wallpaper.
  TKyrWindow window;
  window.Open(0, 0, 64, 32, false);
  EXPECT_EQ(7, window.Composite.ScanLine(16)[32]);
  EXPECT_EQ(Graphic->Sheet.Palette[7], window.Composite.Palette[7]);
}

TEST_F(SystemGraphicConnection, MissingGraphicRaisesTheLoadersError) {
  EXPECT_THROW(System->SetSystemGraphic("Nowhere", 0, 0), EZanError);
  EXPECT_THROW(System->SetSystemGraphic("../System/Blue", 0, 0), EZanError);
}

} // namespace
