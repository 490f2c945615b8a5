// The title scene: logos, title picture and music, the command window and its three commands.
#include "scenes/TitleScene.h"

#include "base/Errors.h"
#include "base/Resources.h"
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/FieldScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgSaveHeader.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

TKyrTitleScene* KyrTitleScene = nullptr;

namespace {

std::array<const std::string*, 3> CommandTexts(const TKyrVocabulary& vocabulary) {
  return {&vocabulary.TitleNewGame, &vocabulary.TitleContinue, &vocabulary.TitleShutdown};
}

// The slots a game can be saved in.
constexpr int FirstSaveSlot = 1, LastSaveSlot = 15;

IKyrTitleHost* InstalledTitleHost = nullptr;

} // namespace

IKyrTitleHost* InstallTitleHost(IKyrTitleHost* host) { return std::exchange(InstalledTitleHost, host); }

IKyrTitleHost& TitleHost(const char* call) {
  if (!InstalledTitleHost) throw EInternalError(std::string("no title host for ") + call);
  return *InstalledTitleHost;
}

void TKyrTitleCommandWindow::DrawItem(int x, int y, int item) {
  if (item < tcNewGame || item > tcShutDown) return;
  const std::string& text = *CommandTexts(SceneVocabulary())[static_cast<size_t>(item)];
  const bool greyed = item == tcContinue && !ContinueEnabled;
  DrawTextAt(x, y, text, greyed ? DisabledTextColor : NormalTextColor, false);
}

TKyrTitleScene::TKyrTitleScene() = default;

TKyrTitleScene::~TKyrTitleScene() {
  if (KyrTitleScene == this) KyrTitleScene = nullptr;
}

void TKyrTitleScene::Reset() {
  TKyrScene::Reset();
  FirstShow = true;
  Picture.FreeImage();
  CommandWindow.Release();
}

int TKyrTitleScene::CommandWindowWidth(const TKyrVocabulary& vocabulary) {
  size_t longest = 0;
  for (const std::string* text : CommandTexts(vocabulary)) longest = std::max(longest, text->size());
  // Texts are code-page-932 bytes: a full-width character counts as two half-width ones.
  return static_cast<int>(16 + 6 * longest);
}

bool TKyrTitleScene::AnySavedGame() {
  if (!KyrgSaveData || !KyrgSaveHeader) return false;
  for (int slot = FirstSaveSlot; slot <= LastSaveSlot; ++slot)
    if (KyrgSaveData->ReadSaveHeader(slot) && KyrgSaveHeader->SaveTime > 0) return true;
  return false;
}

void TKyrTitleScene::ShowLogo(std::string_view name) {
  TVitrelDraw& device = SceneDevice();
  const auto bytes = FindBuiltinResource(name);
  if (!bytes) throw EInternalError("the built-in logo " + std::string(name) + " is missing");
  Picture.LoadFromMemory(bytes->data(), bytes->size(), TPoint{0, 0}, true);
  FadeIn(10);
  // Loading and fading must not count as lag in the hold that follows.
  device.ResetTiming();
  for (int i = 0; i < 20; ++i) WaitOneFrame();
  for (int i = 0; i < 60; ++i) {
    // The decide key held down cuts the rest of the hold short.
    if (MultiInput) {
      MultiInput->Poll();
      if (MultiInput->IsHeld(ibDecide)) break;
    }
    WaitOneFrame();
  }
  FlushInput();
  FadeOut(10);
}

void TKyrTitleScene::Build() {
  Initialised = true;
  Picture.SetSize(ScreenWidth, ScreenHeight);
  if (FirstShow && LogoPending) {
    for (int i = 0; i < 10; ++i) WaitOneFrame();
    for (const char* logo : {"LOGO1", "LOGO2", "LOGO3"}) ShowLogo(logo);
    // Once per run: a reset to the title does not show them again.
    LogoPending = false;
  }
  ContinueEnabled = AnySavedGame();
  const std::string& pictureName = KyrSystem ? KyrSystem->TitlePicture : std::string();
  Picture.LoadFromFile(FindResourceFile(pictureName, TitleFolder, ImageExtensions), true);
  if (ShowTitle && KyrgSystem) KyrgSystem->PlayMusic(KyrgSystem->SystemMusic(msTitle));

  const int width = CommandWindowWidth(SceneVocabulary());
  const int left = ScreenWidth / 2 - width / 2;
  // The title picture alone fades in slowly, before the window appears.
  if (ShowTitle && FirstShow) FadeIn(3);
  CommandWindow.ContinueEnabled = ContinueEnabled;
  if (ShowTitle)
    CommandWindow.Open(left, WindowTopWithTitle, width, WindowHeight, FirstShow);
  else
    CommandWindow.Open(left, WindowTopWithoutTitle, width, WindowHeight, false);
  CommandWindow.Refresh();
  CommandWindow.SetFocused(true);
  // Back from the save and load screen (or any later showing) the cursor waits on continue.
  if (!FirstShow) CommandWindow.SetIndex(tcContinue);
  FadeIn(20);
}

void TKyrTitleScene::Update() {
  if (!Initialised) Build();
  CommandWindow.Update();
  if (!CommandWindow.IsOpen() || !Pressed(ibDecide)) return;
  switch (CommandWindow.Index) {
  case tcNewGame:
    NewGame();
    break;
  case tcContinue:
    Continue();
    break;
  case tcShutDown:
    ShutDown();
    break;
  default:
    break;
  }
}

void TKyrTitleScene::Leave() {
  FadeToBlack(20);
  Reset();
  FirstShow = false;
}

void TKyrTitleScene::NewGame() {
  TKyrgSystem& system = SceneSystem();
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  system.FadeOutMusic(800);
  Leave();
  WaitOutMusicFade();
  system.SceneId = siField;
  if (!KyrgSaveData) throw EInternalError("the title scene ran without the save-data container");
  if (!KyrFieldScene) throw EInternalError("the title scene started a game without the field scene");
  // The screen is black, so the transfer to the start position keeps it black until the field
  // scene fades in.
  KyrgSaveData->NewGame([](int32_t mapId, int32_t x, int32_t y) {
    KyrFieldScene->RequestTransfer(mapId, x, y);
    KyrFieldScene->PerformTransfer();
  });
  KyrFieldScene->FadeIn(3);
}

void TKyrTitleScene::Continue() {
  TKyrgSystem& system = SceneSystem();
  if (!ContinueEnabled) {
    system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  Leave();
  // The save and load scene lists the slots for loading.
  if (KyrSaveFileScene)
    KyrSaveFileScene->OpenForLoading();
  else
    system.SceneId = siSaveFile;
}

void TKyrTitleScene::ShutDown() {
  TKyrgSystem& system = SceneSystem();
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  system.FadeOutMusic(400);
  FadeOut(4);
  // Closing the main form ends the program at the next frame wait.
  TitleHost("ShutDown").ShutDown();
}

void TKyrTitleScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  FillWithBackground(board);
  if ((LogoPending || ShowTitle) && Picture.Width() > 0) board.Draw(0, 0, Picture, Picture.BoundsRect());
  CommandWindow.Draw();
}
