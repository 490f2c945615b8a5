// Movies: the FFmpeg decoder over generated AVI files, the refusal of damaged and absurd ones, and
// playback through the display device on the virtual clock (placement, pausing, mode switches,
// closing, the board given back and the frame schedule started afresh).
#include "media/Movie.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/sdl/FfmpegMovie.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

uint16_t To565(TTestMovieColour c) {
  return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3));
}

struct TDecoded {
  std::vector<TVitrelMoviePicture> Pictures;
  size_t SoundFrames = 0;
  int SoundPeak = 0;
};

TDecoded DecodeAll(IVitrelMovie& movie) {
  TDecoded out;
  for (int guard = 0; guard < 100000; ++guard) {
    TVitrelMoviePicture picture;
    std::vector<int16_t> sound;
    const auto read = movie.Read(picture, sound);
    if (read == IVitrelMovie::TRead::End) break;
    if (read == IVitrelMovie::TRead::Picture) out.Pictures.push_back(std::move(picture));
    out.SoundFrames += sound.size() / 2;
    for (int16_t s : sound) out.SoundPeak = std::max(out.SoundPeak, std::abs(int{s}));
  }
  return out;
}

TEST(FfmpegMovie, DecodesTheGeneratedPicturesAtTheirTimesScaledAndTheSoundTrack) {
  const std::vector<uint8_t> bytes = MakeTestMovie(StandardTestMovie(6, 10, 22050));
  auto movie = OpenFfmpegMovie(bytes.data(), bytes.size(), "test.avi");
  EXPECT_EQ(movie->Info().Width, 64);
  EXPECT_EQ(movie->Info().Height, 48);
  EXPECT_DOUBLE_EQ(movie->Info().FrameRate, 10.0);
  EXPECT_TRUE(movie->Info().HasSound);
  // Twice the size: the white square covers the top-left 32 by 24.
  movie->SetPictureSize(128, 96);
  const TDecoded decoded = DecodeAll(*movie);
  ASSERT_EQ(decoded.Pictures.size(), 6u);
  for (size_t i = 0; i < decoded.Pictures.size(); ++i) {
    const TVitrelMoviePicture& p = decoded.Pictures[i];
    EXPECT_EQ(p.Time, static_cast<int64_t>(i) * 100000) << i;
    ASSERT_EQ(p.Width, 128);
    ASSERT_EQ(p.Height, 96);
    EXPECT_EQ(p.Pixels[10 * 128 + 10], 0xFFFF) << i;
    EXPECT_EQ(p.Pixels[70 * 128 + 100], To565(kTestMovieColours[i % 4])) << i;
  }
  // 0.6 s of sound at the mixer's rate, give or take the resampler's edges.
  EXPECT_NEAR(static_cast<double>(decoded.SoundFrames), 0.6 * MovieSoundRate, 200.0);
  EXPECT_GT(decoded.SoundPeak, 4000);
}

TEST(FfmpegMovie, PicturesShownAtTheirOwnSizeKeepEveryPixelsColour) {
  // Neighbouring pixels of unlike colours (columns of red and blue, a gradient below) must not bleed
  // into each other: each pixel becomes its own colour in 5-6-5, as in a board.
  TTestMovieSpec spec;
  spec.Width = 32;
  spec.Height = 16;
  spec.Frames = 2;
  spec.Pixel = [](int frame, int x, int y) {
    if (y < 8) return x % 2 ? TTestMovieColour{255, 0, 0} : TTestMovieColour{0, 0, 255};
    return TTestMovieColour{static_cast<uint8_t>(x * 8 + frame), static_cast<uint8_t>(y * 13 + x),
                            static_cast<uint8_t>((x ^ y) * 7)};
  };
  const std::vector<uint8_t> bytes = MakeTestMovie(spec);
  auto movie = OpenFfmpegMovie(bytes.data(), bytes.size(), "stripes.avi");
  movie->SetPictureSize(spec.Width, spec.Height);
  const TDecoded decoded = DecodeAll(*movie);
  ASSERT_EQ(decoded.Pictures.size(), 2u);
  for (int frame = 0; frame < 2; ++frame) {
    const TVitrelMoviePicture& p = decoded.Pictures[static_cast<size_t>(frame)];
    ASSERT_EQ(p.Width, spec.Width);
    ASSERT_EQ(p.Height, spec.Height);
    int wrong = 0;
    for (int y = 0; y < spec.Height; ++y)
      for (int x = 0; x < spec.Width; ++x)
        if (p.Pixels[static_cast<size_t>(y * spec.Width + x)] != To565(spec.Pixel(frame, x, y)) &&
            ++wrong <= 3)
          ADD_FAILURE() << "picture " << frame << " pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0) << "picture " << frame;
  }
}

TEST(FfmpegMovie, RefusesWhatIsNoMovieWithItsNameAndAReason) {
  const std::vector<uint8_t> good = MakeTestMovie(StandardTestMovie(2, 10, 0));
  std::vector<uint8_t> huge = good;
  // The width field of the stream's picture header: 100000 pixels.
  const auto strf = std::search(huge.begin(), huge.end(), std::begin("strf"), std::end("strf") - 1);
  ASSERT_NE(strf, huge.end());
  const size_t width = static_cast<size_t>(strf - huge.begin()) + 12;
  huge[width] = 0xA0, huge[width + 1] = 0x86, huge[width + 2] = 0x01, huge[width + 3] = 0;
  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"text",
       std::vector<uint8_t>(std::begin("this is no movie at all"), std::end("this is no movie at all"))},
      {"cut after the header", std::vector<uint8_t>(good.begin(), good.begin() + 24)},
      {"absurd picture size", huge},
  };
  for (const auto& c : cases) {
    try {
      auto movie = OpenFfmpegMovie(c.Bytes.data(), c.Bytes.size(), "bad.avi");
      // A movie that opens must not decode into anything dangerous either.
      movie->SetPictureSize(320, 240);
      DecodeAll(*movie);
      ADD_FAILURE() << c.What << " was accepted";
    } catch (const EVitrelMovieError& error) {
      EXPECT_NE(std::string(error.what()).find("bad.avi"), std::string::npos) << c.What;
      EXPECT_FALSE(error.Reason().empty()) << c.What;
    }
  }
}

TEST(FfmpegMovie, AMovieWhosePicturesCannotBeDecodedStopsWithItsNameWhileReading) {
  // The picture header promises twice the rows each picture holds: the movie opens, and every
  // picture is refused by the decoder.
  TTestMovieSpec spec;
  spec.Width = 16;
  spec.Height = 16;
  spec.Frames = 100;
  spec.Pixel = [](int, int, int) { return TTestMovieColour{10, 20, 30}; };
  std::vector<uint8_t> bytes = MakeTestMovie(spec);
  const auto strf = std::search(bytes.begin(), bytes.end(), std::begin("strf"), std::end("strf") - 1);
  ASSERT_NE(strf, bytes.end());
  bytes[static_cast<size_t>(strf - bytes.begin()) + 16] = 32;
  auto movie = OpenFfmpegMovie(bytes.data(), bytes.size(), "short.avi");
  movie->SetPictureSize(16, 16);
  try {
    DecodeAll(*movie);
    ADD_FAILURE() << "the movie decoded";
  } catch (const EVitrelMovieError& error) {
    // The decoder's own failure, named once: it crossed from the decoder as the movie error it is.
    EXPECT_EQ(std::string(error.what()), "short.avi: " + error.Reason());
    EXPECT_NE(error.Reason().find("cannot be decoded"), std::string::npos) << error.Reason();
  }
}

TEST(FfmpegMovie, OpensOnlyRegularFiles) {
  TTempDir dir;
  EXPECT_THROW(OpenFfmpegMovie((dir.Path() / "missing.avi").string()), EVitrelMovieError);
  EXPECT_THROW(OpenFfmpegMovie(dir.Path().string()), EVitrelMovieError);
  EXPECT_THROW(OpenFfmpegMovie(""), EVitrelMovieError);
  const std::vector<uint8_t> bytes = MakeTestMovie(StandardTestMovie(2, 10, 0));
  const auto path = dir.Path() / "ok.avi";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(DecodeAll(*OpenFfmpegMovie(path.string())).Pictures.size(), 2u);
}

// A display device on the headless back end with the test movie held in memory.
struct TMovieRig {
  explicit TMovieRig(TScreenMode mode = smWindow, bool zoom = true, int frames = 6) {
    auto backend = std::make_unique<THeadlessDisplay>();
    Display = backend.get();
    Draw = std::make_unique<TVitrelDraw>(std::move(backend));
    Draw->SetFrameRate(60);
    Draw->SetMaxLag(20);
    Draw->SetScreenZoom(zoom);
    Draw->SetScreenMode(mode);
    Draw->Start("Movie test");
    Bytes = MakeTestMovie(StandardTestMovie(frames, 10, 22050));
    Draw->SetMoviePlayer(
        [this](const std::string& path) {
          if (path != "intro") throw EVitrelMovieError(path, "File not found");
          return OpenFfmpegMovie(Bytes.data(), Bytes.size(), path);
        },
        &Display->MovieSound());
    Draw->OnFrameWait = [this] {
      ++Frames;
      if (OnFrame) OnFrame(Frames);
    };
  }
  uint16_t BoardAt(int x, int y) { return Draw->Board().ScanLine(y)[x]; }

  THeadlessDisplay* Display;
  std::unique_ptr<TVitrelDraw> Draw;
  std::vector<uint8_t> Bytes;
  int Frames = 0;
  std::function<void(int)> OnFrame;
};

TEST(MoviePlayback, ShowsEachPictureInItsRectangleAtTheMoviesRateAndGivesTheBoardBack) {
  TMovieRig rig;
  rig.Draw->Board().FillRect(rig.Draw->Board().BoundsRect(), 0, 0, 255);
  std::vector<uint16_t> inside, outside;
  std::vector<TRect> placed;
  rig.OnFrame = [&](int) {
    inside.push_back(rig.BoardAt(100 + 50, 60 + 30));
    outside.push_back(rig.BoardAt(10, 10));
    placed.push_back(rig.Draw->MovieOutputRect());
  };
  rig.Draw->PlayMovie("intro", 100, 60, 64, 48);
  // Six pictures at ten a second: 36 frames of the 60-per-second loop, give or take one.
  EXPECT_NEAR(rig.Frames, 36, 1);
  ASSERT_GE(inside.size(), 35u);
  for (int k = 0; k < 6; ++k) {
    // The middle frame of each picture's six.
    EXPECT_EQ(inside[static_cast<size_t>(6 * k + 3)], To565(kTestMovieColours[k % 4])) << k;
  }
  // The white square stands in the rectangle's top-left corner, the board around it stays.
  for (uint16_t pixel : outside) EXPECT_EQ(pixel, To565({0, 0, 255}));
  // The window is zoomed: twice the position and twice the size in the output.
  EXPECT_EQ(placed.front(), (TRect{200, 120, 328, 216}));
  // Afterwards: the board as it was, nothing playing, the schedule fresh, the sound stopped.
  EXPECT_EQ(rig.BoardAt(150, 90), To565({0, 0, 255}));
  EXPECT_FALSE(rig.Draw->MoviePlaying());
  EXPECT_TRUE(rig.Draw->MovieRect().IsEmpty());
  EXPECT_EQ(rig.Draw->FramesInSecond(), 0);
  EXPECT_EQ(rig.Draw->Lag(), 0);
  EXPECT_NEAR(static_cast<double>(rig.Display->MovieSound().FramesTaken()), 0.6 * MovieSoundRate, 200.0);
  EXPECT_GT(rig.Display->MovieSound().Peak(), 4000);
}

TEST(MoviePlayback, IsPlacedAtItsBoardPositionInEveryScreenMode) {
  struct TCase {
    TScreenMode Mode;
    bool Zoom, LowResolution;
    TRect Expected;
  };
  // The full screen is scaled onto the virtual 1280 by 960 screen: 4 times a 320 by 240 output,
  // twice a 640 by 480 one.
  const TCase cases[] = {
      {smWindow, false, true, {10, 20, 74, 68}},          {smWindow, true, true, {20, 40, 148, 136}},
      {smFullScreen, true, true, {40, 80, 296, 272}},     {smFullScreen, true, false, {40, 80, 296, 272}},
      {smFullScreen, false, false, {340, 280, 468, 376}},
  };
  for (const TCase& c : cases) {
    TMovieRig rig(c.Mode, c.Zoom, 1);
    rig.Draw->SetLowResolution(c.LowResolution);
    TRect seen;
    rig.OnFrame = [&](int) { seen = rig.Draw->MovieOutputRect(); };
    rig.Draw->PlayMovie("intro", 10, 20, 64, 48);
    EXPECT_EQ(seen, c.Expected) << c.Mode << c.Zoom << c.LowResolution;
  }
}

TEST(MoviePlayback, PausesWhileTheWindowIsInactiveAndAcrossAModeSwitch) {
  TMovieRig rig;
  int waits = 0;
  bool pausedWhileInactive = false;
  rig.Display->OnWaitMessage = [&] {
    pausedWhileInactive = rig.Display->MovieSound().Paused();
    if (++waits == 50) rig.Display->SetActive(true);
  };
  std::vector<int64_t> times;
  rig.OnFrame = [&](int frame) {
    times.push_back(rig.Draw->MovieTime());
    if (frame == 10) rig.Display->SetActive(false);
    if (frame == 20) rig.Draw->ToggleScreenMode();
  };
  rig.Draw->PlayMovie("intro", 0, 0, 64, 48);
  // 50 waits for a message took half a second of the clock, but not of the movie: it still took
  // about 36 frames (the two frames a pause cut short count less), and it went on in full screen.
  EXPECT_GE(waits, 50);
  EXPECT_TRUE(pausedWhileInactive);

  EXPECT_GE(rig.Frames, 36);
  EXPECT_LE(rig.Frames, 40);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i] - times[i - 1], 40000) << i;
  EXPECT_TRUE(rig.Display->FullScreen());
}

TEST(MoviePlayback, ClosingTheWindowEndsItSilentlyAndAMissingFileRaisesItsError) {
  TMovieRig rig;
  rig.Draw->Board().FillRect(rig.Draw->Board().BoundsRect(), 0, 255, 0);
  rig.OnFrame = [&](int frame) {
    if (frame == 5) rig.Display->QueueClose();
  };
  EXPECT_THROW(rig.Draw->PlayMovie("intro", 0, 0, 64, 48), EVitrelDrawAbort);
  EXPECT_LE(rig.Frames, 6);
  EXPECT_FALSE(rig.Draw->MoviePlaying());
  EXPECT_EQ(rig.BoardAt(5, 5), To565({0, 255, 0}));

  TMovieRig missing;
  EXPECT_THROW(missing.Draw->PlayMovie("gone", 0, 0, 64, 48), EVitrelMovieError);
  EXPECT_EQ(missing.Frames, 0);
}

// A movie whose time stamps are hostile: far in the future, then back in the past.
class TJumpingMovie : public IVitrelMovie {
public:
  const TVitrelMovieInfo& Info() const override { return Info_; }
  void SetPictureSize(int width, int height) override { Width_ = width, Height_ = height; }
  TRead Read(TVitrelMoviePicture& picture, std::vector<int16_t>&) override {
    static const int64_t times[] = {0, 3'600'000'000, 50'000};
    if (Next_ >= 3) return TRead::End;
    picture.Time = times[Next_++];
    picture.Width = Width_, picture.Height = Height_;
    picture.Pixels.assign(static_cast<size_t>(Width_) * Height_, 0x1234);
    return TRead::Picture;
  }
  TVitrelMovieInfo Info_{8, 8, 10.0, false};
  int Width_ = 1, Height_ = 1, Next_ = 0;
};

TEST(MoviePlayback, ADamagedTimeStampCannotHoldTheGameForAnHourNorRunBackwards) {
  TJumpingMovie movie;
  TVitrelMoviePlayback playback(movie, Bounds(-4, -4, 8, 8), nullptr);
  TVitrelBoard board(16, 16);
  int64_t now = 0;
  while (!playback.Finished(now) && now < 60'000'000) {
    if (playback.Advance(now)) playback.Draw(board);
    now += 16667;
  }
  EXPECT_LE(playback.EndTime(), TVitrelMoviePlayback::TimeGapLimit + 200'000);
  EXPECT_EQ(board.ScanLine(0)[0], 0x1234);
  EXPECT_EQ(board.ScanLine(4)[4], 0);
}

} // namespace
