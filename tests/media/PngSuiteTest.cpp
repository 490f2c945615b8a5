// The PNG reader against the standard PNG test images: accepted kinds decode to the reference
// pixels, every other kind is refused with the right message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/FileSystem.h"
#include "media/VitrelPng.h"

namespace {

namespace fs = std::filesystem;

TEST(PngSuiteTest, AgreesWithTheReferencePixels) {
  // The suite is carried in the repository: without it the test fails, it is never skipped.
  const fs::path root = fs::path(ZAN_SOURCE_DIR) / "tests" / "data-files" / "pngsuite";
  ASSERT_TRUE(fs::is_directory(root / "png")) << "no PNG test suite at " << root;
  ASSERT_TRUE(fs::is_directory(root / "json")) << "no reference pixels at " << root;
  int decoded = 0, compared = 0;
  for (const auto& entry : fs::directory_iterator(root / "png")) {
    const fs::path path = entry.path();
    if (path.extension() != ".png") continue;
    const std::string name = path.stem().string();
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    // The kind the file's header declares (damaged files, named x..., may lie about it).
    const bool damaged = name[0] == 'x';
    const bool accepted = !damaged && bytes.size() > 28 && bytes[24] == 8 &&
                          (bytes[25] == 2 || bytes[25] == 3) && bytes[28] == 0;
    TVitrelPng png;
    std::string error;
    try {
      png.LoadFromMemory(bytes.data(), bytes.size());
    } catch (const EZanError& e) {
      error = e.what();
    }
    if (damaged) {
      EXPECT_TRUE(error == "Invalid PNG Image" || error == "Unsupported PNG Image" ||
                  error == "Stream read error")
          << name << ": " << (error.empty() ? "accepted" : error);
      continue;
    }
    if (!accepted) {
      EXPECT_EQ(error, "Unsupported PNG Image") << name;
      continue;
    }
    ASSERT_EQ(error, "") << name;
    ++decoded;
    const fs::path reference = root / "json" / (name + ".json");
    if (!fs::exists(reference)) continue;
    std::ifstream in(reference);
    const nlohmann::json rgba = nlohmann::json::parse(in);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(png.Width()) * png.Height() * 4) << name;
    for (int y = 0; y < png.Height(); ++y)
      for (int x = 0; x < png.Width(); ++x) {
        int r, g, b;
        if (png.Format() == TPixelFormat::Indexed8) {
          const TPaletteEntry& e = png.Palette[png.ScanLine(y)[x]];
          r = e.Red, g = e.Green, b = e.Blue;
        } else {
          const uint8_t* p = png.ScanLine(y) + x * 3;
          b = p[0], g = p[1], r = p[2];
        }
        const size_t at = (static_cast<size_t>(y) * png.Width() + x) * 4;
        ASSERT_EQ(r, rgba[at].get<int>()) << name << " red at " << x << "," << y;
        ASSERT_EQ(g, rgba[at + 1].get<int>()) << name << " green at " << x << "," << y;
        ASSERT_EQ(b, rgba[at + 2].get<int>()) << name << " blue at " << x << "," << y;
      }
    ++compared;
  }
  // Every reference was compared: an accepted kind that fails to decode cannot hide.
  const auto references = std::distance(fs::directory_iterator(root / "json"), fs::directory_iterator());
  EXPECT_GT(decoded, 0);
  EXPECT_EQ(compared, references);
}

} // namespace
