// The save and load scene: building the slot windows from the save headers, the scrolling list,
// saving, loading and carrying a loaded game into the field scene, and the drawing.
#include "scenes/SaveFileScene.h"

#include "base/Errors.h"
#include "base/TerminalText.h"
#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/FieldScene.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgMap.h"
#include "world/KyrgSaveHeader.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>

TKyrSaveFileScene* KyrSaveFileScene = nullptr;

namespace {

TKyrgSaveData& SaveData() {
  if (!KyrgSaveData) throw EInternalError("the save and load scene ran without the save-data container");
  return *KyrgSaveData;
}

// Cell numbers beyond this name no cell of any face file.
constexpr int32_t MaxFaceIndex = 0xFFFFFF;

// The frames of the music's fade before a loaded game starts, then of silence.

// The operating system's reason for the failure just reported, when it left one.
std::string SystemReason(int error) {
  if (error == 0) return std::string();
  return std::string(" (") + std::strerror(error) + ")";
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Slot window

void TKyrSaveFileWindow::Build(int slot, bool saveMode) {
  Slot = slot;
  SaveMode = saveMode;
  Open(0, 0, TKyrScene::ScreenWidth, TKyrSaveFileScene::SlotHeight, false);
  ItemCount = 1;
  // The cursor covers the label: the word, a 3-pixel space and two digits.
  ItemWidth = 6 * static_cast<int>(VocabularyText(&TKyrVocabulary::FileLabel).size()) + 15;

  SaveTime = 0;
  LeaderName.clear();
  LeaderLevel = LeaderHp = 0;
  std::array<std::string, FaceCount> faceNames;
  std::array<int32_t, FaceCount> faceIndexes{};
  if (KyrgSaveData && KyrgSaveHeader && KyrgSaveData->ReadSaveHeader(slot)) {
    const TKyrgSaveHeader& header = *KyrgSaveHeader;
    // A stamp that is not a positive number holds no game.
    SaveTime = header.SaveTime > 0 ? header.SaveTime : 0;
    LeaderName = header.LeaderName;
    LeaderLevel = header.LeaderLevel;
    LeaderHp = header.LeaderHp;
    for (int i = 0; i < FaceCount; ++i) {
      faceNames[static_cast<size_t>(i)] = header.FaceName(i);
      faceIndexes[static_cast<size_t>(i)] = header.FaceIndex(i);
    }
  }
  Refresh();

  for (TVitrelSheet& face : Faces) {
    face.SetSize(FaceSize, FaceSize);
    face.Transparent = true;
    face.Clear();
  }
  if (!HoldsSave()) return;
  for (size_t i = 0; i < Faces.size(); ++i) {
    const std::string& name = faceNames[i];
    const int32_t index = faceIndexes[i];
    if (name.empty() || index < 0 || index > MaxFaceIndex) continue;
    // A face file the game lacks, or one that cannot be read, leaves the square empty.
    const TPoint origin{FaceSize * (index % 4), FaceSize * (index / 4)};
    Faces[i].LoadFromFile(FindResourceFile(name, FaceSetFolder, ImageExtensions), origin, false);
    Faces[i].Transparent = true;
  }
}

void TKyrSaveFileWindow::DrawItem(int x, int y, int item) {
  if (item != 0) return;
  const std::string label =
      VocabularyText(&TKyrVocabulary::FileLabel) + '\x01' + Formatted("%2d", static_cast<int32_t>(Slot));
  DrawTextAt(x, y, label, HoldsSave() || SaveMode ? LabelColor : EmptyLabelColor);
}

void TKyrSaveFileWindow::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet() || !HoldsSave()) return;
  DrawTextAt(8, 24, LeaderName, 0, true);
  DrawTextAt(8, 40, VocabularyText(&TKyrVocabulary::LevelShort), 1, true);
  DrawTextAt(20, 40, Formatted("%2d", LeaderLevel), 0, true);
  DrawTextAt(50, 40, VocabularyText(&TKyrVocabulary::HpShort), 1, true);
  DrawTextAt(62, 40, Formatted("%3d", LeaderHp), 0, true);
}

void TKyrSaveFileWindow::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  if (!IsOpen()) return;
  for (size_t i = 0; i < Faces.size(); ++i) {
    TVitrelSheet& face = Faces[i];
    if (face.Width() > 0) board.Draw(Left + 96 + 56 * static_cast<int>(i), Top + 8, face, face.BoundsRect());
  }
}

// ---------------------------------------------------------------------------------------------------
// Scene

TKyrSaveFileScene::TKyrSaveFileScene() = default;

TKyrSaveFileScene::~TKyrSaveFileScene() {
  if (KyrSaveFileScene == this) KyrSaveFileScene = nullptr;
}

void TKyrSaveFileScene::Reset() {
  TKyrScene::Reset();
  HelpWindow.Release();
  SaveMode = false;
  ReturnToMenu = false;
  CursorSlot = TopSlot = 1;
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TKyrSaveFileScene::OpenForSaving(bool fromMenu) {
  SaveMode = true;
  ReturnToMenu = fromMenu;
  SceneSystem().SceneId = siSaveFile;
}

void TKyrSaveFileScene::OpenForLoading() {
  SaveMode = false;
  SceneSystem().SceneId = siSaveFile;
}

int TKyrSaveFileScene::NewestSlot() const {
  int newest = 1;
  double newestTime = 0;
  for (const TKyrSaveFileWindow& window : SlotWindows)
    if (window.SaveTime > newestTime) {
      newest = window.Slot;
      newestTime = window.SaveTime;
    }
  return newest;
}

void TKyrSaveFileScene::Build() {
  ShowBlack();
  Initialised = true;
  HelpWindow.Open(0, 0, ScreenWidth, 32, false);
  HelpWindow.SetText(VocabularyText(SaveMode ? &TKyrVocabulary::SavePrompt : &TKyrVocabulary::LoadPrompt));
  for (int slot = 1; slot <= SlotCount; ++slot) SlotWindow(slot).Build(slot, SaveMode);
  // A loaded game may carry any number here.
  CursorSlot = SaveMode ? std::clamp<int32_t>(SceneSystem().LastSaveSlot, 1, SlotCount) : NewestSlot();
  TopSlot = std::max(1, CursorSlot - (VisibleSlots - 1));
  ScrollOffset = 0;
  SlotWindow(CursorSlot).SetFocused(true);
  FrameCounter = 0;
  FadeIn(20);
}

void TKyrSaveFileScene::Update() {
  if (!Initialised) Build();
  HelpWindow.Update();
  for (TKyrSaveFileWindow& window : SlotWindows) window.Update();
  FrameCounter += 1;
  ScrollOffset =
      ScrollOffset < 0 ? std::min(ScrollOffset + ScrollStep, 0) : std::max(ScrollOffset - ScrollStep, 0);
  // Input waits while the list scrolls.
  if (ScrollOffset != 0 || !MultiInput) return;
  const uint16_t repeated = MultiInput->Repeated();
  if ((repeated & ibDown) != 0 && CursorSlot < SlotCount) {
    MoveCursor(CursorSlot + 1);
    if (CursorSlot - VisibleSlots >= TopSlot) {
      TopSlot += 1;
      ScrollOffset = -SlotHeight;
    }
  }
  if ((repeated & ibUp) != 0 && CursorSlot > 1) {
    MoveCursor(CursorSlot - 1);
    if (CursorSlot < TopSlot) {
      TopSlot -= 1;
      ScrollOffset = SlotHeight;
    }
  }
  if (MultiInput->IsPressed(ibDecide))
    Decide();
  else if (MultiInput->IsPressed(ibCancel))
    Cancel();
}

void TKyrSaveFileScene::MoveCursor(int to) {
  SceneSystem().PlaySystemSound(TKyrgSoundSlot::Cursor);
  // One cursor on the list: the slot left behind shows none.
  SlotWindow(CursorSlot).SetCursorVisible(false);
  CursorSlot = to;
  SlotWindow(CursorSlot).SetFocused(true);
}

void TKyrSaveFileScene::Decide() {
  if (SaveMode)
    SaveIntoCursorSlot();
  else if (SlotWindow(CursorSlot).HoldsSave())
    LoadFromCursorSlot();
  else
    SceneSystem().PlaySystemSound(TKyrgSoundSlot::Buzzer);
}

void TKyrSaveFileScene::Cancel() {
  TKyrgSystem& system = SceneSystem();
  system.PlaySystemSound(TKyrgSoundSlot::Cancel);
  Leave();
  system.SceneId = SaveMode ? (ReturnToMenu ? siMenu : siField) : siTitle;
}

void TKyrSaveFileScene::SaveIntoCursorSlot() {
  TKyrgSystem& system = SceneSystem();
  // The file records the slot and the count of saves, so both change before it is written; a save
  // that fails leaves them as they were.
  const int32_t lastSlot = system.LastSaveSlot, saveCount = system.SaveCount;
  system.LastSaveSlot = CursorSlot;
  if (system.SaveCount < std::numeric_limits<int32_t>::max()) system.SaveCount += 1;
  errno = 0;
  try {
    SaveData().SaveGame(CursorSlot);
  } catch (const EAbort&) {
    throw;
  } catch (const EVitrelDrawReset&) {
    throw;
  } catch (const std::runtime_error& error) {
    // A save folder that cannot be created or written must not end the game in progress: the
    // player hears the buzzer and may choose another slot or cancel.
    const int reason = errno;
    system.LastSaveSlot = lastSlot;
    system.SaveCount = saveCount;
    std::cerr << "zanplayer: the game was not saved as " << SaveFileName(CursorSlot) << ": "
              << TerminalText(error.what()) << SystemReason(reason) << "\n";
    system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  Leave();
  system.SceneId = ReturnToMenu ? siMenu : siField;
}

void TKyrSaveFileScene::LoadFromCursorSlot() {
  TKyrgSystem& system = SceneSystem();
  TKyrgSaveData& saveData = SaveData();
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  system.FadeOutMusic(800);
  Leave();
  WaitOutMusicFade();
  const int slot = CursorSlot;
  std::string failure;
  try {
    if (!saveData.LoadGame(slot)) failure = "its file is gone";
  } catch (const EAbort&) {
    throw;
  } catch (const EVitrelDrawReset&) {
    throw;
  } catch (const std::runtime_error& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    // A file whose header reads but whose game does not must not end the program: whatever part
    // of it was read is dropped, and the list comes back for another choice.
    std::cerr << "zanplayer: the game in slot " << slot << " (" << SaveFileName(slot)
              << ") could not be loaded: " << TerminalText(failure) << "\n";
    saveData.ResetGameState();
    system.SceneId = siSaveFile;
    system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  system.SceneId = siField;
  // The loaded game's music starts again at once, at full volume.
  system.CurrentMusic.FadeIn = 0;
  system.PlayMusic(system.CurrentMusic, true);
  if (KyrgMap) KyrgMap->Events.RefreshAll();
  if (!KyrFieldScene) throw EInternalError("a game was loaded without the field scene");
  KyrFieldScene->FadeIn(3);
}

void TKyrSaveFileScene::Leave() {
  FadeToBlack(20);
  Initialised = false;
  HelpWindow.Release();
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TKyrSaveFileScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  // Under the windows the screen has the background colour (the windows cover it all but the
  // bands below).
  FillWithBackground(board, board.BoundsRect());
  for (int slot = 1; slot <= SlotCount; ++slot) {
    TKyrSaveFileWindow& window = SlotWindow(slot);
    window.Left = 0;
    window.Top = ListTop + (slot - TopSlot) * SlotHeight - ScrollOffset;
    // Slots far off the list are not drawn; the bands hide the ones that only peek out.
    if (window.Top >= ScreenHeight || window.Top + SlotHeight <= 0) continue;
    window.Draw(board);
  }
  HelpWindow.Draw(board);
  FillWithBackground(board, TRect{0, 32, ScreenWidth, ListTop});
  FillWithBackground(board, TRect{0, ScreenHeight - 8, ScreenWidth, ScreenHeight});
  if ((FrameCounter / 20) % 2 == 0) {
    TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem);
    if (!graphic) return;
    if (TopSlot > 1) graphic->DrawUpArrow(board, 152, 32);
    if (TopSlot < SlotCount - VisibleSlots + 1) graphic->DrawDownArrow(board, 152, ScreenHeight - 8);
  }
}
