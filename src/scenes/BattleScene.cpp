// The battle scene: its start, the command input, the action phase, the troop's battle events and the
// end of the battle.
#include "scenes/BattleScene.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "graphics/GR_System.h"
#include "interpreter/KyrInterpreter.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/DebugScene.h"
#include "scenes/FieldScene.h"
#include "scenes/SceneHelpers.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgBattleScripter.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <cmath>

// Runs a battle as a state machine that Update advances by one frame or one step per call. The
// first Update builds the battle from Setup. After that Phase selects party commands, hero
// commands or actions, and Choice tells which window a hero's command is waiting on. Choices are
// written straight into each hero's Action, which the action phase then carries out unit by unit,
// with battle events and the check for a winner before each one. Messages, slides and event
// scripts run their own frames inside a call through RunFrame or FrameUpdate, so one Update can
// last many frames. EndBattle sets the next scene and leaves by throwing EKyrBattleEnd, which
// unwinds these nested loops to Update.
TKyrBattleScene* KyrBattleScene = nullptr;

namespace {

// The windows' places before and after the slide that brings in the hero commands.
constexpr int PartyCommandLeft = 0, StatusLeft = 76, HeroCommandLeft = 320, SlideSteps = 9, SlideStep = 8;
constexpr int BackdropWidth = 320, BackdropHeight = 160;
constexpr TPoint TimerTopLeft{4, 140};

// Turns a missing troop into an internal error, so callers can use the reference without a test of
// their own. Code that may run without a troop, such as FrameUpdate and Draw, tests KyrgMonster
// itself instead.
TKyrgMonster& Troop() {
  if (!KyrgMonster) throw EInternalError("the battle ran without the troop");
  return *KyrgMonster;
}

// Called when a battle is built and when it ends, so that a flash still fading on one side does
// not carry over to the other.
void ClearScreenFlash() {
  if (!KyrgScreen) return;
  KyrgScreen->FlashLevel = 0;
  KyrgScreen->FlashFrames = 0;
}

} // namespace

TKyrBattleScene::TKyrBattleScene() = default;

// Ignored until Build has set Initialised: before that, Build takes the backdrop from Setup and
// would replace this one.
void TKyrBattleScene::CommandBackdrop(const std::string& name) {
  if (Initialised) SetBackdrop(name);
}

// Does not return when it takes effect, because EndBattle throws. The Ending_ test keeps a second
// end from starting while the first still runs its closing frames.
void TKyrBattleScene::CommandAbort() {
  if (Initialised && !Ending_) EndBattle(brAborted);
}

// The global is cleared only if it still points here, so destroying an old scene does not drop a
// newer one.
TKyrBattleScene::~TKyrBattleScene() {
  if (KyrBattleScene == this) KyrBattleScene = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// State

void TKyrBattleScene::Reset() {
  TKyrScene::Reset();
  ResetState();
  Ending_ = false;
  // The byte lives in the calling script's frame: a battle reset writes it no more.
  ResultTarget = {};
}

// Leaves Setup and Ending_ alone on purpose. Build calls this first and then reads Setup,
// EndBattle still reads Setup.DefeatContinues after it, and Ending_ must stay set for the frames
// EndBattle runs afterwards.
void TKyrBattleScene::ResetState() {
  Initialised = false;
  Phase = bpPartyCommand;
  Choice = chCommand;
  Backdrop.SetSize(0, 0);
  for (TKyrWindow* window : Windows()) window->Release();
  Actions.MessageLine = 0;
  CurrentHero = 0;
  CurrentHeroUnit = nullptr;
  ItemTopRow = ItemCursor = 0;
  EscapeChance = 0;
  ActionOrder.clear();
  if (KyrgMonster) KyrgMonster->Clear();
  if (KyrgBattleScripter) KyrgBattleScripter->Clear();
}

// An empty name leaves the backdrop at size 0, which Draw takes as no backdrop and shows the
// cleared board. The name is kept in Setup even then.
void TKyrBattleScene::SetBackdrop(const std::string& name) {
  Setup.BackdropName = name;
  Backdrop.SetSize(0, 0);
  if (name.empty()) return;
  TVitrelSheet picture;
  picture.AutoSize = true;
  picture.LoadFromFile(FindResourceFile(name, BackdropFolder, ImageExtensions), false);
  // The backdrop fills the upper 320 by 160 of the screen; a smaller picture leaves black around it.
  Backdrop.SetSize(BackdropWidth, BackdropHeight);
  Backdrop.Clear();
  Backdrop.Palette = picture.Palette;
  Backdrop.Draw(0, 0, picture, picture.BoundsRect());
  Backdrop.UpdateColors();
}

// Update, drawing and release all go through this list, so a window left out of it would be
// neither drawn nor released with the others.
std::array<TKyrWindow*, 8> TKyrBattleScene::Windows() {
  // In drawing order: the choices over the status and commands, the message lines over all.
  return {&StatusWindow, &PartyCommandWindow, &HeroCommandWindow, &SkillWindow,
          &ItemWindow,   &TargetStatusWindow, &MonsterWindow,     &MessageWindow};
}

// May give null, for want of a party or of a hero at that position, so callers test the result
// before using it.
TKyrgPlayerItem* TKyrBattleScene::Member(int32_t position) const {
  return KyrgPartyInfo ? KyrgPartyInfo->Member(position) : nullptr;
}

bool TKyrBattleScene::PartyCanBeCommanded() const {
  if (!KyrgPartyInfo) return false;
  for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i)
    if (const TKyrgPlayerItem* hero = Member(i); hero && hero->CanBeCommanded()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The stage

void TKyrBattleScene::Pause(int32_t minimum, int32_t maximum) {
  // The frame runs before the key test, so with Pause(30, 90) a held key ends the wait after 31
  // frames at the earliest, and without a key it lasts 90. With equal bounds, as in Pause(4, 4), i
  // never reaches minimum and the keys cannot shorten it.
  for (int32_t i = 0; i < maximum; ++i) {
    RunFrame();
    if (i >= minimum && (Held() & (ibDecide | ibShift))) break;
  }
  while (Held() & ibCancel) RunFrame();
  // Input gathered during the wait is dropped, so the key that cut a message short does not also
  // choose a command.
  FlushInput();
}

void TKyrBattleScene::SetMessageLine(int32_t line, const std::string& text) {
  MessageWindow.SetLine(line, text);
}

void TKyrBattleScene::ClearMessageLines(int32_t from) { MessageWindow.ClearFrom(from); }

void TKyrBattleScene::ClearMessageWindow() { MessageWindow.ClearLines(); }

// One frame of everything that moves, without polling input or waiting: callers do both around it.
// It can throw EKyrBattleEnd, from the timer below or from a script that aborts the battle, so
// code after a call to it or to RunFrame may not be reached.
void TKyrBattleScene::FrameUpdate() {
  if (KyrgScreen) KyrgScreen->Update();
  if (KyrgMonster) {
    KyrgMonster->UpdateEffects();
    KyrgMonster->UpdateGroup();
  }
  for (TKyrWindow* window : Windows()) window->Update();
  if (KyrMessageWindow) KyrMessageWindow->Update();
  // The event script advances here, a frame at a time, so it also goes on during pauses and
  // slides.
  if (KyrgBattleScripter) RunBattle(*KyrgBattleScripter);
  // Without the Ending_ test a timer at zero would call EndBattle again from the frames that
  // EndBattle itself runs.
  if (KyrgPartyInfo && KyrgPartyInfo->TimerRunning && KyrgPartyInfo->TimerInBattle && !Ending_) {
    KyrgPartyInfo->TickTimer();
    if (KyrgPartyInfo->TimerSeconds() == 0) EndBattle(brAborted);
  }
  if (IsTestPlay && MultiInput && MultiInput->IsKeyHeld(VK_F9) && !Ending_) OpenDebugInBattle();
}

void TKyrBattleScene::RunFrame() {
  if (MultiInput) MultiInput->Poll();
  FrameUpdate();
  WaitOneFrame();
}

// Blocks inside FrameUpdate with a loop of its own. FrameUpdate is not called meanwhile, so the
// battle's timer, effects and script stand still.
void TKyrBattleScene::OpenDebugInBattle() {
  if (!KyrDebugScene) return;
  TKyrgSystem& system = SceneSystem();
  TVitrelDraw& device = SceneDevice();
  system.SceneId = siDebug;
  // The debug screen runs inside the battle until it is left; it comes back to the battle.
  while (system.SceneId == siDebug) {
    if (MultiInput) MultiInput->Poll();
    KyrDebugScene->Update();
    // Update may just have left the debug screen, so the scene is tested again before drawing it.
    if (system.SceneId == siDebug && FrameIsDrawn()) {
      KyrDebugScene->Draw();
      device.Present();
    }
    device.WaitFrame();
  }
  system.SceneId = siBattle;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TKyrBattleScene::Draw() {
  TVitrelBoard& board = SceneDevice().Board();
  board.Clear();
  const int shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  if (Backdrop.Width() > 0) {
    if (KyrgScreen) KyrgScreen->ApplyScreenColor(Backdrop);
    board.Draw(shakeX, shakeY, Backdrop, Backdrop.BoundsRect());
  }
  if (KyrgMonster) KyrgMonster->Draw(board);
  if (KyrgScreen) KyrgScreen->DrawWeather(board);
  for (TKyrWindow* window : Windows()) window->Draw(board);
  if (KyrMessageWindow) KyrMessageWindow->Draw(board);
  if (KyrgPartyInfo && KyrgPartyInfo->TimerRunning && KyrgPartyInfo->TimerInBattle &&
      KyrgPartyInfo->TimerVisible)
    if (TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem))
      graphic->DrawTimer(board, TimerTopLeft.X, TimerTopLeft.Y, KyrgPartyInfo->TimerFrames);
}

// ---------------------------------------------------------------------------------------------------
// Update

void TKyrBattleScene::Update() {
  // The handler is the one place where Ending_ goes back to false after an end. By then SceneId
  // already names the next scene, so nothing else is left to do.
  try {
    if (!Initialised) {
      Build();
      return;
    }
    FrameUpdate();
    switch (Phase) {
    case bpPartyCommand:
      UpdatePartyCommand();
      break;
    case bpHeroCommand:
      UpdateHeroCommand();
      break;
    default:
      ActionStep();
      break;
    }
  } catch (const EKyrBattleEnd&) {
    Ending_ = false;
  }
}

// Does the whole opening in one call, from loading the troop to the first turn's events. The next
// Update finds Initialised set and goes on with the phase that StartTurn chose.
void TKyrBattleScene::Build() {
  ResetState();
  TKyrgSystem& system = SceneSystem();
  SetBackdrop(Setup.BackdropName);
  Troop().SetUpTroop(Setup.TroopId);
  SceneParty().ResetTurns();
  ClearScreenFlash();
  // Needs the troop set up above, as its average agility enters the chance.
  EscapeChance =
      TKyrBattleActions::StartingEscapeChance(Troop().AverageAgility(), SceneParty().AverageAgility());
  // Set before the first frames are shown, since backdrop and abort commands from the first turn's
  // events are ignored without it.
  Initialised = true;
  MessageWindow.ClearLines();
  ShowScreen(system.Transition(TKyrgTransitionSlot::BattleStartShow));
  if (KyrMessagePool) KyrMessagePool->Clear();
  ShowAppearance();
  if (Setup.FirstStrike) {
    MessageWindow.ClearLines();
    MessageWindow.SetLine(0, KyrgWords().Preemptive);
    Pause(30, 90);
  }
  MessageWindow.Release();
  StartTurn();
}

void TKyrBattleScene::ShowAppearance() {
  if (!KyrMessagePool) return;
  TKyrgMonster& troop = Troop();
  for (int32_t i = 0; i < troop.Count(); ++i)
    if (const TKyrgMonsterItem* monster = troop.Items(i); monster && monster->Present)
      KyrMessagePool->Push(monster->GetName() + KyrgWords().MonsterAppears);
  for (int line = 0; KyrMessagePool->Count() > 0; line = (line + 1) % TKyrBattleMessageWindow::LineCount) {
    const std::string text = KyrMessagePool->Pop();
    if (line == 0) {
      MessageWindow.ClearLines();
      Pause(4, 4);
    }
    MessageWindow.SetLine(line, text);
    const bool lastOfPage = line == TKyrBattleMessageWindow::LineCount - 1 || KyrMessagePool->Count() == 0;
    if (lastOfPage)
      Pause(30, 90);
    else
      Pause(8, 8);
  }
}

// ---------------------------------------------------------------------------------------------------
// Turns and commands

void TKyrBattleScene::StartTurn() {
  RunBattleEvents();
  MessageWindow.Release();
  if (!PartyCanBeCommanded()) {
    for (int32_t i = 0; KyrgPartyInfo && i < KyrgPartyInfo->MemberTotal(); ++i)
      if (TKyrgPlayerItem* hero = Member(i)) {
        const TKyrPlayerItem* record = hero->Record();
        hero->Action.Kind =
            record && record->AutoBattle ? TKyrgUnitActItem::akAuto : TKyrgUnitActItem::akNone;
      }
    BeginActionPhase();
    return;
  }
  ShowPartyCommand();
}

// Escape is only greyed here and can still be selected; UpdatePartyCommand refuses it with the
// buzzer.
void TKyrBattleScene::ShowPartyCommand() {
  const TKyrVocabulary& words = KyrgWords();
  StatusWindow.Setup(StatusLeft);
  StatusWindow.SetCursorVisible(false);
  PartyCommandWindow.Setup(
      PartyCommandLeft, {{words.CommandFight, 0},
                         {words.CommandAuto, 0},
                         {words.CommandEscape, Setup.EscapeAllowed ? NormalTextColor : DisabledTextColor}});
  HeroCommandWindow.Release();
  Phase = bpPartyCommand;
  Choice = chCommand;
}

void TKyrBattleScene::UpdatePartyCommand() {
  if (!(Pressed() & ibDecide)) return;
  TKyrgSystem& system = SceneSystem();
  switch (PartyCommandWindow.Index) {
  case 0:
    system.PlaySystemSound(TKyrgSoundSlot::Decision);
    PartyCommandWindow.SetFocused(false);
    // NextHero steps forward before it looks, so -1 makes it begin at position 0.
    CurrentHero = -1;
    NextHero();
    // NextHero goes straight to the action phase when no hero takes commands, and then there is no
    // hero window to slide in.
    if (Phase == bpHeroCommand) SlideWindows(true);
    break;
  case 1:
    system.PlaySystemSound(TKyrgSoundSlot::Decision);
    for (int32_t i = 0; KyrgPartyInfo && i < KyrgPartyInfo->MemberTotal(); ++i)
      if (TKyrgPlayerItem* hero = Member(i)) hero->Action.Kind = TKyrgUnitActItem::akAuto;
    BeginActionPhase();
    break;
  default:
    if (Setup.EscapeAllowed) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      TryEscape();
    } else {
      system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
    }
    break;
  }
}

void TKyrBattleScene::SlideWindows(bool left) {
  // Left: the party commands go out, the status moves to the screen's edge and the hero commands come
  // in; right is the same backwards. One step of 8 pixels a frame.
  for (int step = 0; step < SlideSteps; ++step) {
    // Going left the offset runs 12, 20 and so on to 76, which brings the status from 76 to 0 and
    // the hero commands from 320 to 244. Going right it runs 64, 56 and so on to 0. The extra 4
    // pixels fall in the step next to the party command position, so both ways take nine frames.
    const int offset = left ? 4 + SlideStep * (step + 1) : SlideStep * (SlideSteps - 1 - step);
    PartyCommandWindow.Left = PartyCommandLeft - offset;
    StatusWindow.Left = StatusLeft - offset;
    HeroCommandWindow.Left = HeroCommandLeft - offset;
    RunFrame();
  }
}

// Moves on to the next hero who takes commands, settling the action of each one passed over, and
// begins the action phase once the party is through. Empty positions are skipped.
void TKyrBattleScene::NextHero() {
  for (;;) {
    ++CurrentHero;
    if (!KyrgPartyInfo || CurrentHero >= KyrgPartyInfo->MemberTotal()) {
      BeginActionPhase();
      return;
    }
    TKyrgPlayerItem* hero = Member(CurrentHero);
    if (!hero) continue;
    if (hero->CanBeCommanded()) {
      CommandHero();
      return;
    }
    const TKyrPlayerItem* record = hero->Record();
    hero->Action.Kind = record && record->AutoBattle ? TKyrgUnitActItem::akAuto : TKyrgUnitActItem::akNone;
  }
}

// Looks backwards for a hero who takes commands and reopens the menu for that one. The actions
// chosen so far stay in place until they are chosen anew.
void TKyrBattleScene::PreviousHero() {
  for (int32_t i = CurrentHero - 1; i >= 0; --i)
    if (const TKyrgPlayerItem* hero = Member(i); hero && hero->CanBeCommanded()) {
      CurrentHero = i;
      CommandHero();
      return;
    }
  // Back before the first hero: the party commands again, and the turn starts over.
  HeroCommandWindow.SetFocused(false);
  SlideWindows(false);
  // Goes through StartTurn rather than ShowPartyCommand, so the battle events and the check for an
  // end run again here.
  StartTurn();
}

// CurrentHero must be the position of an existing hero, which both callers have checked; the unit
// is used below without a null test.
void TKyrBattleScene::CommandHero() {
  CurrentHeroUnit = Member(CurrentHero);
  const TKyrVocabulary& words = KyrgWords();
  ReleaseChoiceWindows();
  StatusWindow.SetIndex(CurrentHero);
  StatusWindow.SetCursorVisible(true);
  // For the first hero the window has been released and starts at 320, outside the picture, ready
  // for the slide. For later heroes it already stands at 244 and must keep that place, or it would
  // jump out of sight.
  const int left = HeroCommandWindow.HasSheet() ? HeroCommandWindow.Left : HeroCommandLeft;
  HeroCommandWindow.Setup(left, {{words.CommandAttack, 0},
                                 {CurrentHeroUnit->SkillCommandName(), 0},
                                 {words.CommandDefend, 0},
                                 {words.CommandItem, 0}});
  Phase = bpHeroCommand;
  Choice = chCommand;
}

void TKyrBattleScene::ReleaseChoiceWindows() {
  SkillWindow.Release();
  ItemWindow.Release();
  MonsterWindow.Release();
  TargetStatusWindow.Release();
}

// Plays the sound that fits the answer and hands the answer back, so a refused choice leaves its
// window open as it was.
bool TKyrBattleScene::Accepted(bool usable) {
  SceneSound(usable ? TKyrgSoundSlot::Decision : TKyrgSoundSlot::Buzzer);
  return usable;
}

void TKyrBattleScene::CancelChoice() {
  SceneSound(TKyrgSoundSlot::Cancel);
  BackToHeroCommand();
}

void TKyrBattleScene::BackToHeroCommand() {
  ReleaseChoiceWindows();
  HeroCommandWindow.SetFocused(true);
  Choice = chCommand;
}

void TKyrBattleScene::ChoiceMade() {
  ReleaseChoiceWindows();
  NextHero();
}

// Fills in the current hero's Action as the player goes through the windows. A cancelled choice
// may leave its Kind behind, but the next decision on the command menu overwrites it.
void TKyrBattleScene::UpdateHeroCommand() {
  TKyrgPlayerItem* hero = CurrentHeroUnit;
  if (!hero) return;
  TKyrgSystem& system = SceneSystem();
  TKyrgUnitActItem& action = hero->Action;
  const uint16_t pressed = Pressed();
  const bool decide = pressed & ibDecide, cancel = pressed & ibCancel;
  switch (Choice) {
  case chCommand:
    if (decide) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      HeroCommandWindow.SetFocused(false);
      switch (HeroCommandWindow.Index) {
      case 0:
        action.Kind = TKyrgUnitActItem::akBasic;
        action.Basic = TKyrgUnitActItem::baAttack;
        if (hero->AttacksAll()) {
          action.Scope = TKyrgUnitActItem::asAllMonsters;
          ChoiceMade();
        } else {
          MonsterWindow.Setup();
          Choice = chMonster;
        }
        break;
      case 1:
        action.Kind = TKyrgUnitActItem::akSkill;
        SkillWindow.Setup(hero->ID);
        // Row and skill come from the hero's own Action, so each hero's skill list reopens where
        // that hero left it.
        SkillWindow.SetTopRow(action.SkillTopRow);
        SkillWindow.SelectSkill(action.SkillId);
        Choice = chSkill;
        break;
      case 2:
        action.Kind = TKyrgUnitActItem::akBasic;
        action.Basic = TKyrgUnitActItem::baDefend;
        ChoiceMade();
        break;
      default:
        action.Kind = TKyrgUnitActItem::akItem;
        ItemWindow.Setup(hero->ID);
        // Unlike the skill list, the item list's place belongs to the scene: the next hero finds
        // the cursor where the previous one left it, until ResetState clears it.
        ItemWindow.SetTopRow(ItemTopRow);
        ItemWindow.SetIndex(ItemCursor);
        Choice = chItem;
        break;
      }
    } else if (cancel) {
      system.PlaySystemSound(TKyrgSoundSlot::Cancel);
      PreviousHero();
    }
    break;
  case chMonster:
    // A negative position means no monster is selected, and the decision is then ignored.
    if (decide && MonsterWindow.SelectedPosition() >= 0) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      action.Scope = TKyrgUnitActItem::asOneMonster;
      action.TargetIndex = MonsterWindow.SelectedPosition();
      ChoiceMade();
    } else if (cancel) {
      CancelChoice();
    }
    break;
  case chSkill:
    if (decide) {
      // Stored before the skill is tested, so the place in the list is remembered even for a
      // refused skill.
      action.SkillTopRow = SkillWindow.TopRow;
      action.SkillId = SkillWindow.SkillAt(SkillWindow.Index);
      if (Accepted(hero->CanUseSkill(action.SkillId))) ChooseSkillTarget(action.SkillId, false);
    } else if (cancel) {
      CancelChoice();
    }
    break;
  case chItem:
    if (decide) {
      ItemTopRow = ItemWindow.TopRow;
      ItemCursor = ItemWindow.Index;
      action.ItemId = TKyrItemWindow::ItemAt(ItemWindow.Index);
      if (Accepted(hero->CanUseItem(action.ItemId))) {
        const TKyrItemItem* item = KyrgItemRecord(action.ItemId);
        if (item && item->ItemType == itMedicine) {
          ChooseTarget(item->MedicineForWholeParty() ? ssAllAllies : ssOneAlly, true);
        } else if (item && item->ItemType == itSpecial) {
          // A special item works through a skill, so the target is asked for by that skill's scope
          // while Kind stays akItem.
          action.SkillId = item->SkillId;
          ChooseSkillTarget(item->SkillId, true);
        } else {
          ChooseTarget(-1, true);
        }
      }
    } else if (cancel) {
      CancelChoice();
    }
    break;
  case chAllyForSkill:
  case chAllyForItem:
    if (decide) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      action.Scope = TKyrgUnitActItem::asOneHero;
      action.TargetIndex = TargetStatusWindow.Index;
      ChoiceMade();
    } else if (cancel) {
      system.PlaySystemSound(TKyrgSoundSlot::Cancel);
      // The list underneath was only unfocused, not released, so a cancel goes back to it rather
      // than to the command menu.
      TargetStatusWindow.Release();
      if (Choice == chAllyForSkill) {
        SkillWindow.SetFocused(true);
        Choice = chSkill;
      } else {
        ItemWindow.SetFocused(true);
        Choice = chItem;
      }
    }
    break;
  }
}

// Skills that are not of the normal type, or have no record, pass -1 and so need no target.
void TKyrBattleScene::ChooseSkillTarget(int32_t skillId, bool forItem) {
  const TKyrSkillItem* skill = KyrgSkillRecord(skillId);
  ChooseTarget(skill && skill->SkillType == stNormal ? skill->Scope : -1, forItem);
}

// Either settles the target at once and moves to the next hero, or opens a window and returns,
// leaving ChoiceMade to UpdateHeroCommand.
void TKyrBattleScene::ChooseTarget(int skillScope, bool forItem) {
  TKyrgUnitActItem& action = CurrentHeroUnit->Action;
  switch (skillScope) {
  case ssOneEnemy:
    // The lists are released, not just unfocused, which is why a cancel in the monster window
    // leads back to the command menu.
    SkillWindow.Release();
    ItemWindow.Release();
    MonsterWindow.Setup();
    Choice = chMonster;
    return;
  case ssAllEnemies:
    action.Scope = TKyrgUnitActItem::asAllMonsters;
    break;
  case ssSelf:
    action.Scope = TKyrgUnitActItem::asOneHero;
    // Hero targets are party positions, not hero IDs: here the current hero's, elsewhere the row
    // of the target status window.
    action.TargetIndex = CurrentHero;
    break;
  case ssOneAlly:
    SkillWindow.SetFocused(false);
    ItemWindow.SetFocused(false);
    TargetStatusWindow.Setup(0);
    TargetStatusWindow.SetIndex(0);
    TargetStatusWindow.SetFocused(true);
    Choice = forItem ? chAllyForItem : chAllyForSkill;
    return;
  case ssAllAllies:
    action.Scope = TKyrgUnitActItem::asAllHeroes;
    break;
  default:
    action.Scope = TKyrgUnitActItem::asNone;
    break;
  }
  ChoiceMade();
}

void TKyrBattleScene::HideCommandWindows() {
  for (TKyrWindow* window : Windows())
    if (window != &MessageWindow) window->Release();
}

void TKyrBattleScene::TryEscape() {
  // A failed attempt leaves the turn to the monsters alone.
  if (Actions.AttemptEscape(EscapeChance)) EndBattle(brEscape);
  BeginActionPhase();
}

// ---------------------------------------------------------------------------------------------------
// Action phase

void TKyrBattleScene::BeginActionPhase() {
  SceneParty().CountTurn();
  TKyrgMonster& troop = Troop();
  // After a first strike the monsters' actions are reset instead of chosen for this turn.
  // ActionStep clears the flag when the turn is over, so it covers one turn.
  if (Setup.FirstStrike) {
    for (int32_t i = 0; i < troop.Count(); ++i) troop.Items(i)->Action.Reset();
  } else {
    troop.ChooseActions();
  }
  HideCommandWindows();
  MessageWindow.ClearLines();
  ActionOrder = BattleActionOrder(SceneParty(), troop);
  // Gives every event page a new chance to run. The marks are not cleared at StartTurn, so a page
  // that ran during the actions does not run again at the start of the following turn.
  if (KyrgBattleScripter) KyrgBattleScripter->PageDone.fill(false);
  Phase = bpActions;
}

// One unit acts per call. The events are checked before each unit and once more after the last,
// when the order is empty, before the next turn starts.
void TKyrBattleScene::ActionStep() {
  RunBattleEvents();
  if (!ActionOrder.empty()) {
    TKyrgUnitItem* unit = ActionOrder.front();
    ActionOrder.erase(ActionOrder.begin());
    Actions.Execute(*unit);
    return;
  }
  Setup.FirstStrike = false;
  StartTurn();
}

// ---------------------------------------------------------------------------------------------------
// Battle events

bool TKyrBattleScene::StartNextPage() {
  if (!KyrgBattleScripter || !KyrMonGroup) return false;
  const TKyrMonGroupItem* troop = KyrMonGroup->Find(Setup.TroopId);
  if (!troop) return false;
  TKyrgBattleScripter& scripter = *KyrgBattleScripter;
  for (int32_t i = 0; i < troop->Pages.Count(); ++i) {
    const TKyrBattleEventPageItem& page = *troop->Pages.Items(i);
    // Only pages 1 to 100 have a mark of having run; a page past them would start again and again.
    if (page.ID < 1 || page.ID > static_cast<int32_t>(scripter.PageDone.size())) continue;
    bool& done = scripter.PageDone[static_cast<size_t>(page.ID - 1)];
    if (done || !TroopPageConditionsHold(page.Trigger)) continue;
    scripter.Push(page.Script, 0);
    done = true;
    return true;
  }
  return false;
}

// Runs pages one after another until none qualifies. The conditions are tested afresh after each
// page, so one page can set off another, even one earlier in the list.
void TKyrBattleScene::RunBattleEvents() {
  CheckEnd();
  MessageWindow.ClearLines();
  TKyrgSystem& system = SceneSystem();
  for (;;) {
    while (KyrgBattleScripter && KyrgBattleScripter->IsRunning()) {
      if (MultiInput) MultiInput->Poll();
      FrameUpdate();
      // A script that finishes within this frame costs no wait, so short pages add no visible
      // delay.
      if (KyrgBattleScripter->IsRunning()) WaitOneFrame();
    }
    if (system.SceneId == siGameOver) {
      // A game over from a battle event: the battle is left at once and the map does not come back.
      ResetState();
      throw EKyrBattleEnd();
    }
    CheckEnd();
    if (!StartNextPage()) return;
  }
}

// Returns only while both sides can go on, as Defeat and Victory leave by EndBattle's exception.
// Defeat is tested first, so if both sides fall together the party has lost. A party without
// members counts as defeated, a troop without monsters as beaten.
void TKyrBattleScene::CheckEnd() {
  bool defeated = true;
  for (int32_t i = 0; KyrgPartyInfo && i < KyrgPartyInfo->MemberTotal(); ++i)
    if (const TKyrgPlayerItem* hero = Member(i); hero && !hero->IsOutOfAction()) defeated = false;
  if (defeated) Defeat();
  const TKyrgMonster& troop = Troop();
  for (int32_t i = 0; i < troop.Count(); ++i)
    if (troop.Items(i)->IsAlive()) return;
  Victory();
}

// ---------------------------------------------------------------------------------------------------
// The end

void TKyrBattleScene::ShowPoolInWindow() {
  if (!KyrMessagePool || !KyrMessageWindow) return;
  TKyrMessageWindow& window = *KyrMessageWindow;
  while (KyrMessagePool->Count() > 0) {
    SceneSystem().EventMessage = 0;
    window.StartPage();
    window.AddPoolPage(*KyrMessagePool);
    if (window.LineCount() > 0)
      while (window.HasSheet()) RunFrame();
  }
  window.Release();
}

void TKyrBattleScene::Victory() {
  TKyrgSystem& system = SceneSystem();
  const TKyrVocabulary& words = KyrgWords();
  system.PlayMusic(system.SystemMusic(msVictory));
  MessageWindow.Release();
  if (KyrMessageWindow) KyrMessageWindow->StartPage();
  const TKyrBattleRewards rewards = CollectBattleRewards(Troop());
  if (KyrMessagePool) {
    TKyrMessagePool& pool = *KyrMessagePool;
    pool.Clear();
    pool.Push(words.Victory + "\\|");
    if (rewards.Exp > 0) pool.Push(Formatted("%d\x01%s\\.", rewards.Exp, words.ExpGained.c_str()));
    if (rewards.Gold > 0)
      pool.Push(Formatted("%s\x01%d%s%s\\.", words.GoldGainedBefore.c_str(), rewards.Gold,
                          words.Currency.c_str(), words.GoldGainedAfter.c_str()));
    for (int32_t item : rewards.Drops) {
      const TKyrItemItem* record = KyrgItemRecord(item);
      pool.Push((record ? record->Name : std::string()) + words.ItemFound + "\\.");
    }
  }
  ShowPoolInWindow();
  TKyrgPartyInfo& party = SceneParty();
  // Rewards are handed out after their messages have been read. Heroes with no HP left gain no
  // experience, and the second ShowPoolInWindow shows whatever has entered the pool meanwhile.
  for (int32_t i = 0; i < party.MemberTotal(); ++i)
    if (TKyrgPlayerItem* hero = Member(i); hero && hero->Hp > 0) hero->GainExp(rewards.Exp, true);
  party.GainGold(rewards.Gold);
  for (int32_t item : rewards.Drops) party.AddItems(item, 1);
  ShowPoolInWindow();
  MessageWindow.ClearLines();
  EndBattle(brVictory);
}

// Plays the game over music even when the battle's setup lets the story go on after a defeat;
// EndBattle makes that distinction.
void TKyrBattleScene::Defeat() {
  TKyrgSystem& system = SceneSystem();
  system.PlayMusic(system.SystemMusic(msGameOver));
  MessageWindow.Release();
  if (KyrMessageWindow) {
    TKyrMessageWindow& window = *KyrMessageWindow;
    window.StartPage();
    window.AddLine(KyrgWords().Defeat);
    while (window.HasSheet()) RunFrame();
    window.Release();
  }
  MessageWindow.ClearLines();
  EndBattle(brDefeat);
}

// Never returns normally: both ways out throw. The order matters, as each step below uses what the
// next ones clear or replace.
void TKyrBattleScene::EndBattle(TKyrBattleResult result) {
  Ending_ = true;
  TKyrgSystem& system = SceneSystem();
  // The target is emptied right after delivery, so the result is written once and the script's
  // byte is not touched later.
  ResultTarget.Deliver(result);
  ResultTarget = {};
  if (KyrgPlayer)
    for (int32_t i = 0; i < KyrgPlayer->Count(); ++i) KyrgPlayer->Items(i)->EndBattle();
  // The screen is erased while troop and windows still exist; resetting first would make them
  // vanish before the transition.
  EraseScreen(system.Transition(TKyrgTransitionSlot::BattleEndErase));
  ResetState();
  ClearScreenFlash();
  // A battle test has no map to go back to, so any result leads to the game over scene.
  if (IsBattleTest) {
    Pause(30, 30);
    system.SceneId = siGameOver;
    throw EKyrBattleEnd();
  }
  // A defeat returns to the map only with DefeatContinues. An aborted battle also comes this way
  // and raises the battle count but none of the three result counts.
  if (result != brDefeat || Setup.DefeatContinues) {
    TKyrgPartyInfo& party = SceneParty();
    party.CountBattle();
    if (result == brVictory) party.CountVictory();
    if (result == brEscape) party.CountEscape();
    if (result == brDefeat) party.CountDefeat();
    if (KyrgMap) KyrgMap->Events.RefreshAll();
    system.SceneId = siField;
    TKyrMusic music;
    music.Assign(system.BattleReturnMusic);
    // The fade is removed from a local copy, so the stored return music keeps its own setting.
    music.FadeIn = 0;
    system.PlayMusic(music);
    if (KyrFieldScene) {
      if (!ScreenWasHidden) KyrFieldScene->ShowScreen(system.Transition(TKyrgTransitionSlot::BattleEndShow));
      KyrFieldScene->MarkBuilt();
    }
  } else {
    system.SceneId = siGameOver;
  }
  throw EKyrBattleEnd();
}
