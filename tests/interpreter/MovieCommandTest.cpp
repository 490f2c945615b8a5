// PlayMovie: the rectangle direct or from variables, the file from the Movie folder, the sound
// library's wave output off during the movie and on again afterwards with the music taken up, and a
// movie that cannot be played left out with one line on stderr while the script goes on.
#include "interpreter/InterpreterFixture.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "support/TempDir.h"

#include <algorithm>

namespace {

// Two pictures a tenth of a second apart.
class TTinyMovie : public IVitrelMovie {
public:
  explicit TTinyMovie(TPoint* size) : Size_(size) {}
  const TVitrelMovieInfo& Info() const override { return Info_; }
  void SetPictureSize(int width, int height) override { *Size_ = TPoint{width, height}; }
  TRead Read(TVitrelMoviePicture& picture, std::vector<int16_t>&) override {
    if (Next_ == 2) return TRead::End;
    picture.Time = 100'000 * Next_++;
    picture.Width = Size_->X, picture.Height = Size_->Y;
    picture.Pixels.assign(static_cast<size_t>(Size_->X) * Size_->Y, 0xF800);
    return TRead::Picture;
  }

private:
  TVitrelMovieInfo Info_{8, 8, 10.0, false};
  TPoint* Size_;
  int Next_ = 0;
};

class MovieCommand : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    GameFolder = Dir.Path().string() + "/";
    Dir.Write("Movie/Intro.avi", "movie bytes");
    auto backend = std::make_unique<THeadlessDisplay>();
    Draw = std::make_unique<TVitrelDraw>(std::move(backend));
    Draw->SetFrameRate(60);
    Draw->SetScreenMode(smWindow);
    Draw->Start("test");
    VitrelDraw = Draw.get();
    Draw->SetMoviePlayer(
        [this](const std::string& path) -> std::unique_ptr<IVitrelMovie> {
          Opened.push_back(path);
          if (path.find("Intro.avi") == std::string::npos) throw EVitrelMovieError(path, "File not found");
          return std::make_unique<TTinyMovie>(&PictureSize);
        },
        nullptr);
    Draw->OnFrameWait = [this] {
      ++Frames;
      Rect = Draw->MovieRect();
      LogDuringMovie = Cadenza.Log();
    };
  }
  void TearDown() override {
    VitrelDraw = nullptr;
    Draw.reset();
    InterpreterFixture::TearDown();
  }
  // The position of the first log line starting with `prefix`, the log's size when none does.
  size_t LogIndex(const std::vector<std::string>& log, const std::string& prefix) const {
    return static_cast<size_t>(
        std::find_if(log.begin(), log.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }) -
        log.begin());
  }

  TTempDir Dir;
  std::unique_ptr<TVitrelDraw> Draw;
  std::vector<std::string> Opened, LogDuringMovie;
  TPoint PictureSize;
  TRect Rect;
  int Frames = 0;
};

TEST_F(MovieCommand, PlaysTheFileFromTheMovieFolderInTheRectangleDirectOrFromVariables) {
  RunScript({L(KyrCmd::PlayMovie, 0, {0, 10, 20, 64, 48}, "intro"), L(Body)});
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], GameFolder + "Movie/Intro.avi");
  EXPECT_EQ(Rect, (TRect{10, 20, 74, 68}));
  EXPECT_EQ(PictureSize, (TPoint{64, 48}));
  // Two pictures of a tenth of a second: about twelve frames, and the script has gone on past it.
  EXPECT_NEAR(Frames, 12, 1);
  EXPECT_FALSE(KyrgScripter->IsRunning());

  KyrgSystem->SetVariable(1, 30);
  KyrgSystem->SetVariable(2, 40);
  KyrgSystem->SetVariable(3, 100);
  KyrgSystem->SetVariable(4, 50);
  RunScript({L(KyrCmd::PlayMovie, 0, {1, 1, 2, 3, 4}, "Intro")});
  EXPECT_EQ(Rect, (TRect{30, 40, 130, 90}));
}

TEST_F(MovieCommand, WaveMusicGivesWayToTheMovieAndEverythingIsTakenUpAgainAfterwards) {
  Dir.Write("Music/Theme.wav", "RIFF....WAVE");
  TKyrMusic theme;
  theme.Name = "Theme";
  theme.FadeIn = 1500;
  KyrgSystem->PlayMusic(theme);
  Cadenza.ClearLog();
  RunScript({L(KyrCmd::PlayMovie, 0, {0, 0, 0, 320, 240}, "intro")});
  // Before the movie: the wave music faded out at once, the wave output off.
  EXPECT_LT(LogIndex(LogDuringMovie, "FadeOutMusic 0"), LogIndex(LogDuringMovie, "TermWave"));
  EXPECT_LT(LogIndex(LogDuringMovie, "TermWave"), LogDuringMovie.size());
  EXPECT_EQ(LogIndex(LogDuringMovie, "InitWave"), LogDuringMovie.size());
  // After it: the wave output on, the system sounds reserved, the music again without its fade-in.
  const std::vector<std::string>& log = Cadenza.Log();
  const size_t init = LogIndex(log, "InitWave");
  ASSERT_LT(init, log.size());
  EXPECT_GT(LogIndex(log, "PlayMusic"), init);
  EXPECT_LT(LogIndex(log, "PlayMusic"), log.size());
  EXPECT_LT(LogIndex(log, "FadeInMusic 0"), log.size());
  EXPECT_EQ(KyrgSystem->CurrentMusic.FadeIn, 0);
  EXPECT_EQ(KyrgSystem->MusicStopped, 0);
}

TEST_F(MovieCommand, AMovieThatCannotBePlayedIsLeftOutWithOneLineAndTheScriptGoesOn) {
  testing::internal::CaptureStderr();
  RunScript({L(KyrCmd::PlayMovie, 0, {0, 0, 0, 320, 240}, "missing"), L(Body)});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("missing"), std::string::npos) << err;
  EXPECT_NE(err.find("File not found"), std::string::npos) << err;
  EXPECT_EQ(Frames, 0);
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_LT(LogIndex(Cadenza.Log(), "InitWave"), Cadenza.Log().size());
}

TEST_F(MovieCommand, ClosingTheWindowDuringTheMovieStillTurnsTheWaveOutputOnAgain) {
  Draw->OnFrameWait = [this] {
    if (++Frames == 3) Draw->Terminate();
  };
  EXPECT_THROW(RunScript({L(KyrCmd::PlayMovie, 0, {0, 0, 0, 320, 240}, "intro")}), EVitrelDrawAbort);
  EXPECT_LT(LogIndex(Cadenza.Log(), "InitWave"), Cadenza.Log().size());
  EXPECT_FALSE(Draw->MoviePlaying());
}

} // namespace
