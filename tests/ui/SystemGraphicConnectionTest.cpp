// Tests of the system graphic kept in step by the game-system state: the database's choice after a
// reset, an event's override, and the errors of a missing graphic.
#include "graphics/GR_System.h"

#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "support/TempDir.h"
#include "ui/WindowTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8-bit BMP of 160 by 80 pixels, every pixel `index`, whose palette entry `index` is `rgb`.
std::vector<uint8_t> SolidBmp(uint8_t index, uint32_t rgb) {
  std::vector<uint8_t> b;
  const auto u16 = [&](uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  const auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const int w = 160, h = 80;
  const uint32_t offset = 14 + 40 + 1024;
  b.push_back('B');
  b.push_back('M');
  for (uint32_t v : {offset + w * h, 0u, offset, 40u, uint32_t(w), uint32_t(h)}) u32(v);
  u16(1);
  u16(8);
  for (uint32_t v : {0u, uint32_t(w * h), 2835u, 2835u, 256u, 0u}) u32(v);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i == index ? rgb : 0;
    b.push_back(c & 0xFF);
    b.push_back((c >> 8) & 0xFF);
    b.push_back((c >> 16) & 0xFF);
    b.push_back(0);
  }
  b.insert(b.end(), static_cast<size_t>(w * h), index);
  return b;
}

class SystemGraphicConnection : public WindowRig {
protected:
  void SetUp() override {
    WindowRig::SetUp();
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
    Root.Write("System/Blue.bmp", SolidBmp(5, 0x0000FF));
    Root.Write("System/Red.bmp", SolidBmp(7, 0xFF0000));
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
