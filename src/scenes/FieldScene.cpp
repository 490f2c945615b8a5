// The field scene: the frame order of map exploration, transfers, the layered drawing of the map and
// the battle start, inn and game-over sequences.
#include "scenes/FieldScene.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/ChipSetRecords.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/MapGraphics.h"
#include "interpreter/KyrInterpreter.h"
#include "media/Cadenza.h"
#include "media/InputSource.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/BattleScene.h"
#include "scenes/SceneHelpers.h"
#include "ui/GameWindows.h"
#include "ui/MessageWindow.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPicture.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <algorithm>

// Runs map exploration frame by frame and leads from it into battles, inn stays and the game over.
// Update lets events, characters, windows and screen effects act, then the foreground interpreter,
// and after that carries out a transfer, which RequestTransfer only notes. Leaving goes through
// the system's SceneId: when Update finds it is no longer siField, it fades out and clears
// Initialised, so the next Update builds the scene again with a fade in. Draw paints from back to
// front, with the characters between two passes of tiles. MessagePosition links the two halves,
// deciding which tile rows are skipped and where the timer stands.
TKyrFieldScene* KyrFieldScene = nullptr;

namespace {

// The view: cells -1 to 20 across and -1 to 15 down.
constexpr int FirstViewCell = -1, LastViewColumn = 20, LastViewRow = 15;

// The inn waits at most this long for its music.
constexpr int InnMusicFrames = 600;

} // namespace

TKyrFieldScene::TKyrFieldScene() { InstallInterpreter(); }

void TKyrFieldScene::HideScreen(int32_t transition) {
  // A screen that is already black is left alone, so no transition plays on it.
  if (SceneDevice().Board().Brightness > 0) EraseScreen(transition);
}

void TKyrFieldScene::StartCommandBattle(const TKyrBattleRequest& request) {
  // HandOverBattle returns quietly without a battle scene, which would lose the command's setup
  // and its result target, so this case is stopped first.
  if (!KyrBattleScene) throw EInternalError("a battle command ran without the battle scene");
  HandOverBattle(request.Setup, request.ResultTarget);
  BeginBattle();
}

TKyrFieldScene::~TKyrFieldScene() {
  if (KyrFieldScene == this) KyrFieldScene = nullptr;
}

// Both pointers name the same window. Detaching with null leaves MessagePosition at its last
// value, which Draw goes on using for the timer.
void TKyrFieldScene::AttachMessageWindow(TKyrMessageWindow* window) {
  MessageWindow = Message_ = window;
  if (window) MessagePosition = window->Position;
}

bool TKyrFieldScene::MessageWindowShown() const { return MessageWindow && MessageWindow->HasSheet(); }

void TKyrFieldScene::StartBattle(const TKyrgBattleSetup& setup) {
  // The empty slot means that no script waits for the outcome. It also replaces the target an
  // earlier command battle may have left.
  HandOverBattle(setup, TKyrgResultSlot());
  BeginBattle();
}

void TKyrFieldScene::HandOverBattle(const TKyrgBattleSetup& setup, const TKyrgResultSlot& resultTarget) {
  if (!KyrBattleScene) return;
  KyrBattleScene->Setup = setup;
  KyrBattleScene->ResultTarget = resultTarget;
}

void TKyrFieldScene::Reset() {
  TKyrScene::Reset();
  TransferPending = false;
  TransferMap = TransferX = TransferY = 0;
  ForceDraw = false;
}

TPoint TKyrFieldScene::ZoomCentre() const {
  // The party is the centre only while the field is the current scene, so SceneId must still be
  // siField when a transition out of the map asks for it.
  if (KyrgSystem && KyrgSystem->SceneId == siField && KyrgParty)
    return TPoint{KyrgParty->ScreenX(), KyrgParty->ScreenY()};
  return TKyrScene::ZoomCentre();
}

// Nothing moves yet. If several requests come before PerformTransfer runs, the last one wins.
void TKyrFieldScene::RequestTransfer(int32_t mapId, int32_t x, int32_t y) {
  TransferMap = mapId;
  TransferX = x;
  TransferY = y;
  TransferPending = true;
}

// ---------------------------------------------------------------------------------------------------
// Update

void TKyrFieldScene::Build() {
  FadeIn(10);
  Initialised = true;
}

void TKyrFieldScene::Update() {
  TKyrgSystem& system = SceneSystem();
  if (!Initialised) Build();
  // A message that did not follow in the frame the page was dismissed unfolds afresh.
  if (Message_ && Message_->CloseState > 0) Message_->KeepOpen = false;
  if (!KyrgMap) throw EInternalError("the field scene ran without the map state");
  TKyrgMap& map = *KyrgMap;
  const TKyrgMap::TFrame frame(map);
  // Cleared in a pass of its own before anything acts. Clearing inside the update loop would wipe
  // marks set earlier in the same frame.
  for (int32_t i = 0; i < map.CharacterCount(); ++i)
    if (TKyrgCharacter* character = map.CharacterAt(i)) character->UpdatedThisFrame = 0;
  if (KyrgCommonEvent) KyrgCommonEvent->RunAllParallel();
  // The list is read again at every index: a character's update may take a vehicle to another map.
  for (int32_t i = 0; i < map.CharacterCount(); ++i)
    if (TKyrgCharacter* character = map.CharacterAt(i)) character->Update();
  if (MessageWindow) MessageWindow->Update();
  if (KyrgPartyInfo) KyrgPartyInfo->TickTimer();
  if (KyrgScreen) KyrgScreen->Update();
  if (KyrgPicture) KyrgPicture->UpdateAll();
  if (KyrgScripter) RunForeground(*KyrgScripter);
  // Copied after the interpreter's turn, so that a position changed there already counts when this
  // frame is drawn.
  if (Message_) MessagePosition = Message_->Position;
  if (KyrgPanorama) KyrgPanorama->Update();
  // Comes after the events and the interpreter, so a transfer they request is carried out in the
  // same frame.
  PerformTransfer();
  // The frame in which the folding window reaches zero height is always drawn.
  if (MessageWindow && MessageWindow->CloseState == 7) ForceDraw = true;
  // Clearing Initialised makes the return to the map go through Build and its fade in. The debug
  // key is tested only in the other branch, so opening the debug scene neither fades out here nor
  // clears Initialised.
  if (system.SceneId != siField) {
    FadeOut(10);
    Initialised = false;
  } else if (IsTestPlay && MultiInput && MultiInput->IsKeyHeld(VK_F9)) {
    system.SceneId = siDebug;
  }
}

void TKyrFieldScene::CloseMessageWindow() {
  if (MessageWindow) MessageWindow->Release();
}

void TKyrFieldScene::PerformTransfer() {
  // While the party is disembarking the request stays pending and is tried again in the next
  // frame.
  if (!TransferPending || !KyrgParty || KyrgParty->Disembarking) return;
  TKyrgSystem& system = SceneSystem();
  TVitrelBoard& board = SceneDevice().Board();
  CloseMessageWindow();
  // Remembered before the erase below, because afterwards a screen that was black from the start
  // can't be told from one blackened here.
  const bool erased = board.Brightness <= 0;
  const int eraseType = system.Transition(TKyrgTransitionSlot::MapErase);
  if (!erased && eraseType != KeepScreenTransition) {
    KyrgParty->ResetPattern();
    EraseScreen(eraseType);
  }
  // A transfer may ask for another while it is performed (an arrival that moves on at once).
  while (TransferPending) {
    // Cleared before the move, so that a request made by MoveTo or by the events in RefreshMap
    // sets it again and the loop goes round once more.
    TransferPending = false;
    const int32_t oldMap = KyrgParty->MapId;
    KyrgParty->MoveTo(TransferMap, TransferX, TransferY);
    // A transfer within the same map keeps the flash, the animation and the pictures.
    if (KyrgParty->MapId != oldMap) {
      // The screen flash and a database animation on the map end; every picture is erased.
      if (KyrgScreen) {
        KyrgScreen->FlashLevel = 0;
        KyrgScreen->FlashFrames = 0;
        KyrgScreen->AnimationPlaying = 0;
      }
      if (KyrgPicture) KyrgPicture->EraseAll();
    }
    if (board.Brightness <= 0) KyrgParty->ResetPattern();
    // The events of the place just reached get one run before the screen is shown, so their first
    // changes are already in the picture.
    RefreshMap();
    SceneDevice().ProcessMessages();
  }
  // A screen that was black stays black until an event shows it.
  if (erased) return;
  ShowScreen(system.Transition(TKyrgTransitionSlot::MapShow));
}

void TKyrFieldScene::RefreshMap() {
  if (!KyrgMap) return;
  TKyrgEvent& events = KyrgMap->Events;
  // The events' marks are cleared again because this run is an extra one, possibly within a frame
  // that has already updated them.
  for (int32_t i = 0; i < events.Count(); ++i) events.Items(i)->UpdatedThisFrame = 0;
  if (KyrgCommonEvent) KyrgCommonEvent->RunAllParallel();
  for (int32_t i = 0; i < events.Count(); ++i) events.Items(i)->Update();
}

// ---------------------------------------------------------------------------------------------------
// Battle, inn and game over

void TKyrFieldScene::BeginBattle() {
  TKyrgSystem& system = SceneSystem();
  CloseMessageWindow();
  if (system.Transition(TKyrgTransitionSlot::MapErase) != KeepScreenTransition && KyrgParty)
    KyrgParty->ResetPattern();
  WaitOneFrame();
  // Saved before the battle music starts, since CurrentMusic is what PlayMusic is about to
  // replace.
  system.BattleReturnMusic.Assign(system.CurrentMusic);
  CadenzaStopSound();
  system.PlaySystemSound(TKyrgSoundSlot::BattleStart);
  system.PlayMusic(system.SystemMusic(msBattle));
  system.FaceName.clear();
  system.LoadFace();
  // Read before the erase, which would make every start look hidden. On a hidden screen the flash
  // is left out, and the battle scene is told through ScreenWasHidden.
  const bool hidden = SceneDevice().Board().Brightness == 0;
  if (KyrBattleScene) KyrBattleScene->ScreenWasHidden = hidden;
  if (!hidden) Flash();
  EraseScreen(system.Transition(TKyrgTransitionSlot::BattleStartErase));
  // Set last: ZoomCentre gives the party's position only while SceneId is siField, so the flash
  // and the erase above still run as part of the field.
  system.SceneId = siBattle;
}

void TKyrFieldScene::InnStay() {
  TKyrgSystem& system = SceneSystem();
  TKyrMusic remembered;
  // A copy taken before the fade and the inn music, to be played again at the end.
  remembered.Assign(system.CurrentMusic);
  system.FadeOutMusic(800);
  CloseMessageWindow();
  if (KyrgParty) KyrgParty->ResetPattern();
  FadeOut(3);
  system.PlayMusic(system.SystemMusic(msInn));
  if (KyrgPartyInfo)
    for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i)
      if (TKyrgPlayerItem* member = KyrgPartyInfo->Member(i)) member->RecoverAll();
  TVitrelDraw& device = SceneDevice();
  // Waits for the inn music to end, but not for music that loops, which would never end, and for
  // no more than InnMusicFrames. Update isn't called here, so the map's events stand still
  // meanwhile.
  for (int i = 0; i < InnMusicFrames && CadenzaGetMusicPlaying() && !CadenzaGetMusicLooping(); ++i) {
    device.Present();
    device.WaitFrame();
  }
  system.PlayMusic(remembered);
  FadeIn(3);
}

void TKyrFieldScene::CheckGameOver() {
  // An empty party is no defeat. Otherwise a single living member is enough to go on.
  if (!KyrgPartyInfo || KyrgPartyInfo->MemberTotal() == 0) return;
  for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i) {
    const TKyrgPlayerItem* member = KyrgPartyInfo->Member(i);
    if (member && member->IsAlive()) return;
  }
  TKyrgSystem& system = SceneSystem();
  if (system.SceneId == siField) {
    CloseMessageWindow();
    // These frames run while SceneId is still siField. With siGameOver set first, Update would
    // take its leaving branch, fade out and clear Initialised.
    while (MessageWindow && MessageWindow->HasSheet()) {
      Update();
      WaitOneFrame();
    }
  }
  system.PlayMusic(system.SystemMusic(msGameOver));
  system.SceneId = siGameOver;
  FadeOut(3);
}

// ---------------------------------------------------------------------------------------------------
// Drawing

bool TKyrFieldScene::RowHiddenByMessage(int position, int rowTop) {
  // A row counts as hidden only if all its 16 pixels lie in the window's band. For position 1,
  // tops from 80 to 144 fill the pixels 80 to 159; a top of 145 would reach pixel 160 and has to
  // be drawn.
  switch (position) {
  case 0:
    return rowTop <= 64;
  case 1:
    return rowTop >= 80 && rowTop <= 144;
  case 2:
    return rowTop >= 160;
  default:
    return false;
  }
}

bool TKyrFieldScene::MessageCovers(int rowTop) const {
  // Rows may be skipped only behind an opaque, open window; otherwise the gap would show.
  return MessageWindow && MessageWindow->IsOpaqueOpen() && RowHiddenByMessage(MessagePosition, rowTop);
}

void TKyrFieldScene::CollectCharacters() {
  // The lists are filled anew for each drawing, as the screen positions change with the camera and
  // the characters' steps.
  Below_.clear();
  Same_.clear();
  Above_.clear();
  const TKyrgMap& map = *KyrgMap;
  auto entry = [](TKyrgCharacter& c, bool party) {
    return TDrawnCharacter{&c, c.Layer, c.ScreenX(), c.ScreenY(), party};
  };
  for (int32_t i = 0; i < map.Events.Count(); ++i) {
    TKyrgEventItem& event = map.Events.At(i);
    if (!event.Active) continue;
    // The on-screen test of a map event, with its position worked out once.
    const TDrawnCharacter drawn = entry(event, false);
    // The margin of 32 pixels round the 320 by 240 view keeps characters whose feet are outside
    // while part of their picture may still be visible.
    if (drawn.ScreenX < -32 || drawn.ScreenX > 352 || drawn.ScreenY < -32 || drawn.ScreenY > 272) continue;
    auto& list = event.Layer == 0 ? Below_ : event.Layer == 1 ? Same_ : Above_;
    list.push_back(drawn);
  }
  if (KyrgParty) {
    if (KyrgParty->IsOnScreen()) Same_.push_back(entry(*KyrgParty, true));
    for (TKyrgVehicleKind kind : VehicleKinds) {
      TKyrgShip* vehicle = KyrgVehicle(kind);
      if (!vehicle || vehicle->MapId != KyrgParty->MapId || !vehicle->IsOnScreen()) continue;
      // A flying airship is drawn above everything else.
      if (vehicle->IsAirship() && vehicle->Flying) continue;
      Same_.push_back(entry(*vehicle, false));
    }
  }
  auto order = [](const TDrawnCharacter& a, const TDrawnCharacter& b) {
    if (a.Layer != b.Layer) return a.Layer < b.Layer;
    if (a.ScreenY != b.ScreenY) return a.ScreenY < b.ScreenY;
    // At equal height the party sorts last and is drawn over the others: with an event and the
    // party both at ScreenY 120, the event comes first.
    if (a.Party != b.Party) return b.Party;
    return a.ScreenX < b.ScreenX;
  };
  // Stable, so entries equal in every key keep the order they were collected in and do not swap
  // from frame to frame.
  for (auto* list : {&Below_, &Same_, &Above_}) std::stable_sort(list->begin(), list->end(), order);
}

void TKyrFieldScene::PrepareCells(int firstColumn, int firstRow) {
  const TKyrgMap& map = *KyrgMap;
  const TKyrChipSetItem* record = map.ChipSet;
  for (int i = FirstViewCell; i <= LastViewRow; ++i)
    for (int j = FirstViewCell; j <= LastViewColumn; ++j) {
      // The added ones shift row and column -1 to index 0. DrawTiles uses the same formula, so the
      // two must change together.
      TViewCell& cell = Cells_[static_cast<size_t>((i + 1) * ViewColumns + j + 1)];
      const int32_t mapX = firstColumn + j, mapY = firstRow + i;
      cell.Inside = map.IsInside(mapX, mapY);
      // The other fields of a cell outside the map keep old values, so Inside has to be tested
      // before they are read.
      if (!cell.Inside) continue;
      cell.Lower = map.LowerTile(mapX, mapY);
      cell.Upper = map.UpperTile(mapX, mapY);
      // Negative tile numbers are kept out of the flag lookup and never count as above.
      cell.LowerAbove = record && cell.Lower >= 0 && (record->LowerFlagsOfTile(cell.Lower) & psAbove);
      cell.UpperAbove = record && cell.Upper >= 0 && (record->UpperFlagsOfTile(cell.Upper) & psAbove);
    }
}

void TKyrFieldScene::DrawTiles(bool upperPass, int offsetX, int offsetY) {
  TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap);
  if (!graphics || !KyrgMap->ChipSet) return;
  TKyrChipSetGraphic& chipSet = graphics->ChipSet;
  TVitrelBoard& board = SceneDevice().Board();
  const int32_t frame = KyrgSystem ? KyrgSystem->FrameCount : 0;
  const int shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  for (int i = FirstViewCell; i <= LastViewRow; ++i) {
    const int y = 16 * i - offsetY;
    // Only the lower pass skips hidden rows; the upper pass draws them all.
    if (!upperPass && MessageCovers(y)) continue;
    for (int j = FirstViewCell; j <= LastViewColumn; ++j) {
      const TViewCell& cell = Cells_[static_cast<size_t>((i + 1) * ViewColumns + j + 1)];
      if (!cell.Inside) continue;
      const int x = 16 * j - offsetX;
      // The two passes complement each other: a tile marked as above is passed as -1 in the lower
      // pass and drawn in the upper one, so neither layer is drawn twice.
      if (upperPass) {
        if (cell.LowerAbove || cell.UpperAbove)
          chipSet.DrawCell(board, x, y, cell.LowerAbove ? cell.Lower : -1, cell.UpperAbove ? cell.Upper : -1,
                           frame);
        continue;
      }
      // The panorama goes in first, so that it shows through the gaps of a lower tile that is not
      // solid.
      if (cell.Lower >= 0 && KyrgPanorama && !chipSet.IsSolidTile(cell.Lower))
        KyrgPanorama->DrawCell(board, x, y, shakeX, shakeY);
      chipSet.DrawCell(board, x, y, cell.LowerAbove ? -1 : cell.Lower, cell.UpperAbove ? -1 : cell.Upper,
                       frame);
    }
  }
}

void TKyrFieldScene::Draw() {
  ForceDraw = false;
  TVitrelBoard& board = SceneDevice().Board();
  board.Clear();
  // While the loaded map is not the one the party is on, the frame stays cleared rather than
  // showing the wrong map.
  if (!KyrgMap || !KyrgParty || !KyrMap || KyrMap->ID == 0 || KyrMap->ID != KyrgParty->MapId) return;
  CollectCharacters();

  // The view's first cell and pixel offset, the shake included; both truncate toward zero.
  const int shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  // The camera counts sixteenths of a pixel, so 256 units make a cell. CameraX 1000 without shake
  // gives column 3 and offset 62 % 16 = 14, which is pixel 62. A shake can turn the value
  // negative: -80 gives column 0 and offset -5, and the view's column -1 fills the strip at the
  // left.
  const int64_t vx = int64_t(KyrgMap->CameraX) - 16 * int64_t(shakeX),
                vy = int64_t(KyrgMap->CameraY) - 16 * int64_t(shakeY);
  const int firstColumn = static_cast<int>(vx / 256), firstRow = static_cast<int>(vy / 256);
  const int offsetX = static_cast<int>((vx / 16) % 16), offsetY = static_cast<int>((vy / 16) % 16);

  // The tiles and the panorama take the screen's current tone and flash.
  if (KyrgScreen) {
    if (TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap))
      KyrgScreen->ApplyScreenColor(graphics->ChipSet.Sheet);
    if (KyrgPanorama) KyrgScreen->ApplyScreenColor(KyrgPanorama->Sheet);
  }

  const TCellsSource source{
      firstColumn,         firstRow,           KyrMap, KyrgMap->ChipSet, KyrgMap->TileRevision(),
      KyrgMap->LowerSubst, KyrgMap->UpperSubst};
  // The cells are worked out again only when one of these inputs changes; scrolling within a cell
  // changes just the offsets. Anything new that PrepareCells reads has to join this key, or old
  // tiles stay on screen.
  if (CellsSource_ != source) {
    PrepareCells(firstColumn, firstRow);
    CellsSource_ = source;
  }
  DrawTiles(false, offsetX, offsetY);
  for (const TDrawnCharacter& c : Below_) c.Character->Draw(board);
  // The same level row by row: a character belongs to the row whose bottom its feet are on or
  // above, down to the bottom's 16th pixel. While the view stands between rows, feet can be below
  // the last row's bottom with the head still on screen: those belong to the last row.
  for (int row = -1; row <= 16; ++row) {
    // The rows' ranges join without overlap, so no character is drawn twice. With offsetY 0 and
    // feet at 120, row 7 takes it: its bottom is 128, and 120 lies above 112.
    const int bottom = 16 * row - offsetY + 16;
    for (const TDrawnCharacter& c : Same_)
      if (c.ScreenY > bottom - 16 && (c.ScreenY <= bottom || row == 16)) c.Character->Draw(board);
  }
  DrawTiles(true, offsetX, offsetY);
  for (const TDrawnCharacter& c : Above_) c.Character->Draw(board);
  // CollectCharacters left the flying airship out, so it is drawn here, over the upper tiles.
  if (KyrgAirship && KyrgAirship->Flying && KyrgAirship->MapId == KyrgParty->MapId &&
      KyrgAirship->IsOnScreen())
    KyrgAirship->Draw(board);
  if (KyrgScreen) {
    KyrgScreen->DrawWeather(board);
    KyrgScreen->DrawAnimation(board);
  }
  // Pictures cover the weather and the animation, and the message window covers the pictures.
  if (KyrgPicture) KyrgPicture->DrawAll(board);
  if (MessageWindow) MessageWindow->Draw(board);
  if (KyrgPartyInfo && KyrgPartyInfo->TimerVisible)
    if (TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem)) {
      // The timer moves to the bottom when the message position is the top one, so the two do not
      // overlap.
      const TPoint at = MessagePosition == 0 ? TimerBottomLeft : TimerTopLeft;
      graphic->DrawTimer(board, at.X, at.Y, KyrgPartyInfo->TimerFrames);
    }
}
