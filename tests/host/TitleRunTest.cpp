// The title scene end to end in the headless player: logos once per normal run, the title picture
// and its music, the command window with and without "HideTitle", continue with and without a
// save, and the three commands.
#include "data/DataBaseObj.h"
#include "data/SaveData.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "host/StateDump.h"
#include "media/VitrelPng.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/TitleScene.h"
#include "support/IndexedBmp.h"
#include "support/SaveFiles.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using TBytes = std::vector<uint8_t>;

// Palette indexes of the test pictures, with colours that survive the 5-6-5 board unchanged.
enum : uint8_t { Red = 1, Navy = 2, Green = 3, White = 4, Yellow = 5 };
constexpr TRgb kPalette[] = {{0, 0, 0},   {255, 0, 0},     {0, 0, 255},
                             {0, 255, 0}, {255, 255, 255}, {255, 255, 0}};

// An uncompressed 8-bit bottom-up BMP of the picture given by a function of (x, y), in the palette above.
TBytes MakeBmp(int width, int height, const std::function<uint8_t(int, int)>& pixel) {
  std::array<TBmpColour, 256> palette{};
  for (size_t i = 0; i < std::size(kPalette); ++i) palette[i] = {kPalette[i].R, kPalette[i].G, kPalette[i].B};
  return MakeIndexedBmp(width, height, palette, pixel);
}

// A system graphic of our own: navy wallpaper and frame, an invisible cursor, a green
// background colour, no text shadow, text colour 0 white and colour 3 yellow.
uint8_t SystemPixel(int x, int y) {
  if (y < 32) return x < 64 ? Navy : 0;
  if (y == 32 && x == 0) return Green;
  if (y >= 48 && y < 64 && x < 16) return White;
  if (y >= 48 && y < 64 && x >= 48 && x < 64) return Yellow;
  return 0;
}

constexpr TRgb kRed{255, 0, 0}, kNavy{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255},
    kYellow{255, 255, 0}, kBlack{0, 0, 0};

// A game with a red title picture, title music, our system graphic, three command texts and a
// start position on map 1 at (4, 5).
class TitleRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    // "Shut Down" is the longest command: the window is 16 + 6 * 9 = 70 wide.
    db.System->TitlePicture = "Opening";
    db.System->TitleMusic.Name = "TitleTheme";
    db.System->DecisionSound.Name = "Decide";
    db.System->BuzzerSound.Name = "Buzz";
    Game.AddMap(1);
    Game.Files["Title/Opening.bmp"] = MakeBmp(320, 240, [](int, int) { return Red; });
    Game.Files["System/Frame.bmp"] = MakeBmp(160, 80, SystemPixel);
  }

  // A headless run of the binary with the positional arguments, an input script and screenshots
  // taken at the given frames.
  TPlayerResult Run(uint64_t frames, std::vector<std::string> positional, const std::string& script = "",
                    std::vector<uint64_t> shots = {}) {
    return Play(frames, script, shots, positional);
  }
};

} // namespace

TEST_F(TitleRun, TestPlayShowsTheTitleAtOnceAndANormalRunShowsTheLogosFirst) {
  // Test play: the title picture has faded in by frame 60 (set-up starts in frame 21, 34 frames).
  auto r = Run(70, {"TestPlay"}, "", {60});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(Screenshot(60).At(0, 0), kRed);
  EXPECT_EQ(r.State["music"], "TitleTheme");

  // A normal run: 10 black frames, then three logos of 100 frames each, then the title.
  r = Run(400, {}, "", {60, 200, 390});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  for (uint64_t frame : {60u, 200u}) {
    const TScreenshot logo = Screenshot(frame);
    EXPECT_EQ(logo.Count(kRed), 0) << "frame " << frame;
    EXPECT_LT(logo.Count(kBlack), 320 * 240) << "frame " << frame;
  }
  EXPECT_EQ(Screenshot(390).At(0, 0), kRed);
  EXPECT_EQ(r.State["scene"], siTitle);
}

TEST_F(TitleRun, LogosShowOncePerRunAndNotAfterAReset) {
  // F12 in frame 400 (the title is up): one frame with the key down, 20 more, then the title
  // fades in again at once, from frame 422 to 455, without a logo.
  auto r = Run(470, {}, "400 f12\n", {430, 465});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const TScreenshot fading = Screenshot(430);
  EXPECT_EQ(fading.Count(kBlack) + fading.Count(fading.At(0, 0)), 320 * 240) << "only the dimmed title";
  EXPECT_NE(fading.At(0, 0), kBlack);
  EXPECT_EQ(Screenshot(465).At(0, 0), kRed);
}

TEST_F(TitleRun, HoldingDecideCutsTheLogoHoldsShort) {
  // Each logo still fades in (10 frames), holds 20 frames and fades out (10 frames): 40 instead
  // of 100 frames, so the title is up by frame 200.
  auto r = Run(230, {}, "1-150 decide\n", {200});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(Screenshot(200).At(0, 0), kRed);
  EXPECT_EQ(r.State["scene"], siTitle);
}

TEST_F(TitleRun, HideTitleShowsTheWindowAtY88OverTheBackgroundWithoutMusic) {
  auto r = Run(60, {"TestPlay", "HideTitle"}, "", {50});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const TScreenshot shot = Screenshot(50);
  EXPECT_EQ(shot.At(0, 0), kGreen); // the system graphic's background colour, no picture
  EXPECT_EQ(shot.Count(kRed), 0);
  // The window: 70 wide from x 125, 64 high from y 88.
  EXPECT_EQ(shot.At(125, 88), kNavy);
  EXPECT_EQ(shot.At(194, 151), kNavy);
  EXPECT_EQ(shot.At(124, 88), kGreen);
  EXPECT_EQ(shot.At(125, 87), kGreen);
  EXPECT_EQ(shot.At(125, 152), kGreen);
  EXPECT_TRUE(r.State["music"].is_null());
}

TEST_F(TitleRun, WithoutASaveContinueIsGreyedOutAndWithOneItIsNot) {
  // The continue item's text lies in rows 172 to 186 of the window at y 148.
  auto r = Run(80, {"TestPlay"}, "", {75});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  TScreenshot shot = Screenshot(75);
  EXPECT_EQ(shot.At(125, 148), kNavy);
  EXPECT_GT(shot.Count(kWhite, 156, 170), 0) << "new game in colour 0";
  EXPECT_GT(shot.Count(kYellow, 172, 188), 0) << "continue in colour 3";
  EXPECT_EQ(shot.Count(kWhite, 172, 188), 0);

  // A save with a time of 0 holds no game; the one in slot 15 does.
  Game.Write(Folder());
  TGameBuilder::WriteBytes(Folder() / SaveFileName(3), HeaderOnlySave(0));
  TGameBuilder::WriteBytes(Folder() / SaveFileName(15), HeaderOnlySave(45000.5));
  r = Run(80, {"TestPlay"}, "", {75});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  shot = Screenshot(75);
  EXPECT_EQ(shot.Count(kYellow, 172, 188), 0);
  EXPECT_GT(shot.Count(kWhite, 172, 188), 0);
}

TEST_F(TitleRun, ContinueWithASaveLeavesForTheSaveAndLoadScene) {
  Game.Write(Folder());
  TGameBuilder::WriteBytes(Folder() / SaveFileName(1), HeaderOnlySave(45000.5));
  auto r = Run(150, {"TestPlay"}, "70 down\n80 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siSaveFile);
}

TEST_F(TitleRun, NewGameReachesTheStartPosition) {
  TKyrDataBase& db = Game.DataBase();
  db.Player->Get(2);
  db.Player->Get(3);
  db.System->StartPartySize = 2;
  db.System->StartParty.SetU16(0, 3);
  db.System->StartParty.SetU16(1, 1);
  TKyrMapTreeItem& map = Game.MapTree().CheckedGet(1);
  map.MusicMode = mmPlay;
  map.Music.Name = "FieldTheme";
  auto r = Run(200, {"TestPlay"}, "70 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["map"], 1);
  EXPECT_EQ(r.State["x"], 4);
  EXPECT_EQ(r.State["y"], 5);
  EXPECT_EQ(r.State["direction"], 2);
  EXPECT_EQ(r.State["party"], nlohmann::json::parse("[3, 1]"));
  EXPECT_EQ(r.State["gold"], 0);
  EXPECT_EQ(r.State["items"], nlohmann::json::object());
  EXPECT_EQ(r.State["switches"], nlohmann::json::array());
  // Decide in frame 70: 5 frames of fade-out and 64 of waiting (frames 70 to 138), then the new
  // game resets the frame counter, the field fades in over 34 frames (139 to 172) and the loop
  // turns once in each of frames 173 to 200.
  EXPECT_EQ(r.State["frame_count"], 28);
  EXPECT_TRUE(r.State["error"].is_null());
  // The title music was faded out and stopped; the start map plays its own.
  EXPECT_EQ(r.State["music"], "FieldTheme");
}

TEST_F(TitleRun, NewGameWithoutAStartMapEndsWithItsError) {
  Game.SetStart(0, 4, 5);
  auto r = Run(300, {"TestPlay"}, "70 decide\n");
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(r.State["error"], "Create Start Party Position");
  EXPECT_NE(r.Stderr.find("Create Start Party Position"), std::string::npos) << r.Stderr;
}

TEST_F(TitleRun, ShutDownEndsTheProgramAfterItsFade) {
  // Down twice to shut down, decide in frame 90: 25 frames of fade-out, then the program ends.
  auto r = Run(1000, {"TestPlay"}, "70 down\n75 down\n90 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_TRUE(r.State["error"].is_null());
  EXPECT_GE(r.State["frame"].get<int>(), 90 + 25);
  EXPECT_LT(r.State["frame"].get<int>(), 130);
}

// The same player in this process, for what only the sound back end's log shows.
class TitleForm : public TitleRun {
protected:
  // Runs a headless form until `frames` with test play and the script.
  void RunForm(uint64_t frames, const std::string& script) {
    Form_ = MakeForm(frames, script);
    Status_ = Form_->Run();
  }
  std::vector<std::string> SoundLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : Form_->RecordingSound()->Log())
      if (line.rfind("PlaySoundEx", 0) == 0) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<TFormKyrGameMain> Form_;
  int Status_ = -1;
};

TEST_F(TitleForm, ContinueWithoutASaveBuzzesAndStays) {
  RunForm(120, "70 down\n80 decide\n");
  EXPECT_EQ(Status_, 0) << Form_->ErrorMessage();
  ASSERT_NE(KyrTitleScene, nullptr);
  EXPECT_FALSE(KyrTitleScene->ContinueEnabled);
  EXPECT_EQ(KyrTitleScene->CommandWindow.Index, tcContinue);
  EXPECT_TRUE(KyrTitleScene->Initialised);
  EXPECT_EQ(KyrgSystem->SceneId, siTitle);
  const auto sounds = SoundLines();
  ASSERT_FALSE(sounds.empty());
  EXPECT_NE(sounds.back().find("Buzz"), std::string::npos) << sounds.back();
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                          [](const std::string& s) { return s.find("Decide") != std::string::npos; }),
            0);
}

TEST_F(TitleForm, NewGamePlaysTheDecisionSoundAndFadesTheMusicOut) {
  RunForm(200, "70 decide\n");
  EXPECT_EQ(Status_, 0) << Form_->ErrorMessage();
  const auto& log = Form_->RecordingSound()->Log();
  auto find = [&](const std::string& start) {
    return std::find_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
  };
  const auto decision = find("PlaySoundEx");
  const auto fade = find("FadeOutMusic 800");
  ASSERT_NE(decision, log.end());
  ASSERT_NE(fade, log.end());
  EXPECT_NE(decision->find("Decide"), std::string::npos);
  EXPECT_LT(decision, fade);
  EXPECT_NE(std::find_if(fade, log.end(), [](const std::string& s) { return s.rfind("StopMusic", 0) == 0; }),
            log.end());
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  // Leaving reset the title: the next showing is not a first one.
  EXPECT_FALSE(KyrTitleScene->Initialised);
  EXPECT_FALSE(KyrTitleScene->FirstShow);
}

TEST_F(TitleForm, TheStateFileReportsThePartyTheSwitchesAndTheMusic) {
  Game.DataBase().Item->Get(7);
  RunForm(80, "");
  ASSERT_EQ(Status_, 0) << Form_->ErrorMessage();
  nlohmann::json state = StateJson(Form_.get(), "");
  EXPECT_EQ(state["music"], "TitleTheme");
  EXPECT_EQ(state["scene"], siTitle);
  KyrgPartyInfo->GainGold(1234);
  KyrgPartyInfo->AddItems(7, 3);
  KyrgPartyInfo->AddItems(1, 120); // clamped to 99
  KyrgSystem->SetSwitch(3, true);
  KyrgSystem->SetVariable(2, -45);
  KyrgParty->MoveTo(1, 6, 9);
  KyrgSystem->FadeOutMusic(100);
  state = StateJson(Form_.get(), "");
  EXPECT_EQ(state["gold"], 1234);
  EXPECT_EQ(state["items"], nlohmann::json::parse(R"({"1": 99, "7": 3})"));
  EXPECT_EQ(state["switches"], nlohmann::json::parse("[false, false, true]"));
  EXPECT_EQ(state["variables"], nlohmann::json::parse("[0, -45]"));
  EXPECT_EQ(state["map"], 1);
  EXPECT_EQ(state["x"], 6);
  EXPECT_EQ(state["y"], 9);
  EXPECT_TRUE(state["music"].is_null()) << "faded out";
  KyrgSystem->PlayMusic(TKyrMusic{});
  EXPECT_TRUE(StateJson(Form_.get(), "")["music"].is_null()) << "no music";

  // A loaded game may claim far more switches and variables than its file carries: the state lists
  // what the store holds.
  KyrgSystem->SwitchCount = 5000000;
  KyrgSystem->VariableCount = 5000000;
  state = StateJson(Form_.get(), "");
  EXPECT_EQ(state["switches"], nlohmann::json::parse("[false, false, true]"));
  EXPECT_EQ(state["variables"], nlohmann::json::parse("[0, -45]"));
}
