// Movies in the headless player: an automatic event plays a generated movie in a rectangle of the
// screen, the screenshots show its pictures on the virtual clock, the script goes on only after
// the movie's end, and a damaged or missing movie is left out with one line on stderr.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "host/GameRun.h"
#include "support/TestMovie.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

TRgb Rgb(TTestMovieColour c) { return TRgb{c.R, c.G, c.B}; }

// The movie stands at (96, 40), scaled to 128 by 96; the white square of each picture is its top
// left 32 by 24.
constexpr int MovieLeft = 96, MovieTop = 40, MovieWidth = 128, MovieHeight = 96;
constexpr int FirstShot = 70, LastShot = 240;

class MovieRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    Game.AddMap(1);
    TKyrCommonEventItem& show = db.CommonEvent->Get(1);
    show.Trigger = TKyrCommonEventItem::TriggerAuto;
    TGameBuilder::SetScript(
        show, {
                  L(KyrCmd::PlayMovie, 0, {0, MovieLeft, MovieTop, MovieWidth, MovieHeight}, "intro"),
                  L(10110, 0, {}, "After the movie."),
                  L(12210, 0),
                  L(11410, 1, {10}),
                  L(22210, 0),
              });
  }
  TPlayerResult Run(uint64_t frames, bool shots = false) {
    std::vector<uint64_t> taken;
    for (int frame = FirstShot; shots && frame <= LastShot; ++frame)
      taken.push_back(static_cast<uint64_t>(frame));
    return Play(frames, "70 decide\n", taken);
  }

  // The first frame whose screenshot shows the movie's first picture.
  int MovieStart() {
    for (int frame = FirstShot; frame <= LastShot; ++frame) {
      const TScreenshot shot = ReadScreenshot(Shot(frame));
      if (shot.Width && shot.At(MovieLeft + 64, MovieTop + 64) == Rgb(kTestMovieColours[0])) return frame;
    }
    return -1;
  }

  size_t StderrLines(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
  }
};

TEST_F(MovieRun, ThePicturesShowInTheirRectangleAtTheMoviesRateAndTheScriptWaitsForTheEnd) {
  Dir.Write("game/Movie/intro.avi", MakeTestMovie(StandardTestMovie(6, 10, 22050)));
  auto r = Run(LastShot + 1, true);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr, "");
  const int start = MovieStart();
  ASSERT_GT(start, 0) << "the movie never showed";
  // Three pictures, each in the middle of its six frames of the 60-per-second loop.
  for (int picture = 0; picture < 3; ++picture) {
    const TScreenshot shot = ReadScreenshot(Shot(start + 6 * picture + 3));
    ASSERT_EQ(shot.Width, 320);
    EXPECT_EQ(shot.At(MovieLeft + 64, MovieTop + 64), Rgb(kTestMovieColours[picture])) << picture;
    EXPECT_EQ(shot.At(MovieLeft + 8, MovieTop + 8), (TRgb{255, 255, 255})) << picture;
    EXPECT_EQ(shot.At(MovieLeft + MovieWidth - 1, MovieTop + MovieHeight - 1),
              Rgb(kTestMovieColours[picture]));
    // Nothing of the movie outside its rectangle.
    EXPECT_NE(shot.At(MovieLeft - 1, MovieTop + 64), Rgb(kTestMovieColours[picture]));
    EXPECT_NE(shot.At(MovieLeft + 64, MovieTop + MovieHeight), Rgb(kTestMovieColours[picture]));
  }
  // Still playing at its last picture: the message has not come yet.
  auto during = Run(static_cast<uint64_t>(start + 33));
  ASSERT_EQ(during.ExitStatus, 0) << during.Stderr;
  EXPECT_TRUE(during.State["message"].is_null()) << during.State["message"];
  // Closing the player in the middle of the movie ends it silently.
  EXPECT_EQ(during.Stderr, "");
  EXPECT_TRUE(during.State["error"].is_null()) << during.State["error"];
  // After its 36 frames the script goes on.
  auto after = Run(static_cast<uint64_t>(start + 60));
  ASSERT_EQ(after.ExitStatus, 0) << after.Stderr;
  EXPECT_EQ(after.State["message"], nlohmann::json::parse(R"(["After the movie."])"));
}

TEST_F(MovieRun, ADamagedOrMissingMovieIsLeftOutWithOneLineAndTheGameGoesOn) {
  std::vector<uint8_t> damaged = MakeTestMovie(StandardTestMovie(6, 10, 0));
  damaged.resize(40);
  const struct {
    const char* What;
    bool Write;
  } cases[] = {{"damaged", true}, {"missing", false}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(Folder() / "Movie");
    if (c.Write) Dir.Write("game/Movie/intro.avi", damaged);
    auto r = Run(200);
    ASSERT_EQ(r.ExitStatus, 0) << c.What << r.Stderr;
    EXPECT_EQ(StderrLines(r.Stderr), 1u) << c.What << r.Stderr;
    EXPECT_NE(r.Stderr.find("intro"), std::string::npos) << c.What << r.Stderr;
    EXPECT_EQ(r.State["message"], nlohmann::json::parse(R"(["After the movie."])")) << c.What;
  }
}

// An automatic event that asks for the movie on every frame: a damaged one (refused by the decoder
// the first time, then known) is skipped on the same frames as a missing one, each time with its
// line, the same line every time.
// A damaged movie is refused like a missing one however often a script asks for it, and either is
// said once: an automatic event asking thousands of times a frame fills no terminal.
TEST_F(MovieRun, AMovieAskedForOnEveryFrameIsSkippedEveryTimeAndSaidOnceAsAMissingOneIs) {
  TGameBuilder::SetScript(
      Game.DataBase().CommonEvent->Get(1),
      {L(KyrCmd::PlayMovie, 0, {0, MovieLeft, MovieTop, MovieWidth, MovieHeight}, "intro"),
       L(KyrCmd::SetVariables, 0, {0, 1, 1, 1, 0, 1})});
  std::vector<uint8_t> damaged = MakeTestMovie(StandardTestMovie(6, 10, 0));
  damaged.resize(40);
  std::map<bool, std::vector<std::string>> lines;
  for (const bool write : {false, true}) {
    std::filesystem::remove_all(Folder() / "Movie");
    if (write) Dir.Write("game/Movie/intro.avi", damaged);
    auto r = Run(180);
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    std::istringstream in(r.Stderr);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines[write].push_back(line);
    ASSERT_EQ(lines[write].size(), 1u) << r.Stderr;
    EXPECT_NE(lines[write].front().find("movie \"intro\" skipped ("), std::string::npos) << r.Stderr;
    // The script went on after every skip (its count of asks is variable 1): asked again and again.
    ASSERT_FALSE(r.State["variables"].empty());
    EXPECT_GT(r.State["variables"][0].get<int64_t>(), 180);
  }
  EXPECT_NE(lines[true].front(), lines[false].front());
}

} // namespace
