// The main menu: its pages and what each key does on them.
#include "scenes/MenuScene.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/FieldScene.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMap.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>
#include <string>
#include <utility>

// Shows one page at a time: Page selects which windows are updated and drawn, and page changes run
// their fades synchronously inside Update. UsedItem, UsedSkill and ChosenMember carry a choice
// from the page where it is made to the page where it is applied. A positive UsedItem also tells
// the shared skill code that an item pays for the skill instead of the member's MP. Leaving for
// the field or the save scene resets this scene, so its next Update builds the main page again.
// Opening a list or target page does its window work between a fade-out and a fade-in.
TKyrMenuScene* KyrMenuScene = nullptr;

namespace {

IKyrMenuHost* InstalledMenuHost = nullptr;

// Fades between the pages, and the quicker one that leaves for a teleport, an escape or the title.
constexpr double PageFadeStep = 20, QuickFadeStep = 4, ArrivalFadeStep = 2;

} // namespace

// Returns the host installed before, so a caller can put it back later. Installing null leaves no
// host, and MenuHost then throws.
IKyrMenuHost* InstallMenuHost(IKyrMenuHost* host) { return std::exchange(InstalledMenuHost, host); }

// The argument serves only the error text, which names the request that found no host, as in "no
// menu host for OpenSaveScene".
IKyrMenuHost& MenuHost(const char* call) {
  if (!InstalledMenuHost) throw EInternalError(std::string("no menu host for ") + call);
  return *InstalledMenuHost;
}

// ---------------------------------------------------------------------------------------------------
// The scene

TKyrMenuScene::TKyrMenuScene() {
  // The equipment window is handed this scene's own fades, which redraw the whole page in each
  // shown frame. Scenes cannot be copied, so the captured pointer stays valid for the window
  // member.
  EquipWindow.Fade = [this](bool out) {
    if (out)
      FadeOut(PageFadeStep);
    else
      FadeIn(PageFadeStep);
  };
}

// The global is cleared only while it still points here, so destroying one menu scene does not
// unhook another that has taken its place.
TKyrMenuScene::~TKyrMenuScene() {
  if (KyrMenuScene == this) KyrMenuScene = nullptr;
}

// LeaveTo calls this too, so windows are released whenever the menu is left that way. Page,
// ChosenMember, UsedItem, UsedSkill and the remembered list places keep their values.
void TKyrMenuScene::Reset() {
  TKyrScene::Reset();
  ChoosingMember = false;
  for (TKyrWindow* window : std::initializer_list<TKyrWindow*>{&CommandWindow, &GoldWindow, &StatusWindow1,
                                                               &StatusWindow2, &ItemWindow, &SkillWindow,
                                                               &TeleportWindow, &EquipWindow, &EndWindow})
    window->Release();
}

// ChosenMember is a position in the party, not a hero ID. Callers check the result for null.
TKyrgPlayerItem* TKyrMenuScene::ChosenHero() const { return PartyMember(ChosenMember); }

void TKyrMenuScene::FillBoard() { FillWithBackground(SceneDevice().Board()); }

void TKyrMenuScene::Build() {
  Reset();
  ShowBlack();
  Page = TKyrMenuPage::Main;
  // Must be set before the fade: Draw returns at once while it is false, so the fade-in would
  // bring up no menu.
  Initialised = true;
  CommandWindow.OpenAndRefresh(0, 0, 88, 96, false);
  CommandWindow.ItemCount = 5;
  GoldWindow.OpenAndRefresh(0, 208, 88, 32, false);
  StatusWindow1.Setup();
  CommandWindow.SetFocused(true);
  // Build asks the host on each run, so one must be installed before the menu's first update. A
  // positive answer starts the cursor on the save command.
  if (MenuHost("TakeSaveReturn").TakeSaveReturn())
    CommandWindow.SetIndex(static_cast<int>(TKyrMenuCommand::Save));
  FadeIn(PageFadeStep);
}

// Page changes only once the screen is dark, because the fade-out still draws the old page. The
// member status window is set up again since the page being left may have changed the members.
// List windows are released by the callers.
void TKyrMenuScene::BackToMain() {
  FadeOut(PageFadeStep);
  Page = TKyrMenuPage::Main;
  StatusWindow2.Release();
  StatusWindow1.Setup();
  FadeIn(PageFadeStep);
}

// The order matters: the fade-out draws through the old Page, the new windows are built in the
// dark, and the fade-in draws through the new Page. At 20 per frame, each fade over the full range
// takes 5 frames.
void TKyrMenuScene::OpenPage(TKyrMenuPage page) {
  FadeOut(PageFadeStep);
  FillBoard();
  SceneDevice().Present();
  Page = page;
  BuildPage(page);
  FadeIn(PageFadeStep);
}

// The flag is up only during this call, so only a return from a target or teleport page restores
// the cursor. A list opened from the main page keeps the place its Setup gives it.
void TKyrMenuScene::ReturnToList(TKyrMenuPage page) {
  RestoreList_ = true;
  OpenPage(page);
  RestoreList_ = false;
}

// Runs between the two fades of OpenPage. The main page has no case here because Build and
// BackToMain prepare it.
void TKyrMenuScene::BuildPage(TKyrMenuPage page) {
  switch (page) {
  case TKyrMenuPage::ItemList:
    StatusWindow2.Release();
    ItemWindow.Setup(0);
    ReturnToPlace(ItemWindow, ItemPlace);
    break;
  case TKyrMenuPage::ItemTarget:
  case TKyrMenuPage::SkillTarget: {
    if (page == TKyrMenuPage::ItemTarget)
      LeaveList(ItemWindow, ItemPlace);
    else
      LeaveList(SkillWindow, SkillPlace);
    StatusWindow2.Setup();
    const TKyrItemItem* item = KyrgItemRecord(UsedItem);
    const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
    const bool special = item && item->ItemType == itSpecial;
    // UsedSkill may be left over from an earlier choice when the item is not special. After a
    // self-only skill, for example, a medicine still finds that skill in UsedSkill, but this flag
    // is false, so the medicine's own range decides the cursor.
    const bool throughSkill = page == TKyrMenuPage::SkillTarget || special;
    const bool wholeParty =
        throughSkill ? (skill && skill->Scope == ssAllAllies) : (item && item->MedicineForWholeParty());
    const bool onUser = throughSkill && skill && skill->Scope == ssSelf;
    ShapeTargetCursor(wholeParty, onUser);
    if (page == TKyrMenuPage::ItemTarget)
      ShowItemInfo();
    else
      ShowSkillInfo();
    break;
  }
  case TKyrMenuPage::SkillList:
    StatusWindow2.Release();
    if (const TKyrgPlayerItem* hero = ChosenHero()) SkillWindow.Setup(hero->ID);
    ReturnToPlace(SkillWindow, SkillPlace);
    break;
  case TKyrMenuPage::Teleport:
    // This page can be reached from either list, so both are closed. The place noted for the list
    // that was not open does no harm: it is noted afresh before that list is next returned to.
    LeaveList(ItemWindow, ItemPlace);
    LeaveList(SkillWindow, SkillPlace);
    TeleportWindow.Setup();
    break;
  case TKyrMenuPage::Equipment:
    if (const TKyrgPlayerItem* hero = ChosenHero()) EquipWindow.Setup(hero->ID);
    break;
  case TKyrMenuPage::Quit:
    EndWindow.Setup();
    break;
  default:
    break;
  }
}

// Whole party wins over user. With neither set, the cursor is left as the window's Setup made it,
// for choosing one member.
void TKyrMenuScene::ShapeTargetCursor(bool wholeParty, bool onUser) {
  if (wholeParty)
    StatusWindow2.CoverParty();
  else if (onUser)
    StatusWindow2.FixOnMember(ChosenMember);
  StatusWindow2.Refresh();
}

// The place is copied while the list is still open, for ReturnToPlace to use after the list has
// been set up anew.
void TKyrMenuScene::LeaveList(TKyrHelpedListWindow& list, TListPlace& place) {
  place = {list.TopRow, list.Index};
  list.Release();
}

void TKyrMenuScene::ReturnToPlace(TKyrHelpedListWindow& list, const TListPlace& place) {
  // Using up the last item can leave the list empty, and then there is no row to go back to.
  if (RestoreList_ && list.ItemCount > 0) list.RestorePlace(place.TopRow, place.Index);
}

// Called when a target page opens and again after a successful use, so the number follows the new
// state. A null name leaves the name window without text while label and number are still drawn.
// The number's start depends on its width: two digits begin at 116, three at 110.
void TKyrMenuScene::ShowTargetInfo(const std::string* name, const std::string& label, int numberX,
                                   const std::string& number) {
  StatusWindow2.Refresh();
  TKyrWindow& nameWindow = StatusWindow2.NameWindow;
  TKyrWindow& numberWindow = StatusWindow2.NumberWindow;
  nameWindow.Refresh();
  numberWindow.Refresh();
  if (name) nameWindow.DrawTextAt(8, 8, *name, NormalTextColor, true);
  numberWindow.DrawTextAt(8, 8, label, LabelTextColor, true);
  numberWindow.DrawTextAt(numberX, 8, number, NormalTextColor, true);
  StatusWindow2.SetFocused(true);
}

void TKyrMenuScene::ShowItemInfo() {
  const TKyrItemItem* item = KyrgItemRecord(UsedItem);
  const int held = KyrgPartyInfo ? KyrgPartyInfo->ItemCount(UsedItem) : 0;
  ShowTargetInfo(item ? &item->Name : nullptr, SceneVocabulary().PossessedLabel, 116, Formatted("%2d", held));
}

void TKyrMenuScene::ShowSkillInfo() {
  const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
  ShowTargetInfo(skill ? &skill->Name : nullptr, SceneVocabulary().MpCost, 110,
                 Formatted("%3d", skill ? skill->MpCost : 0));
}

// The first call after a reset builds the page, including its fade-in, and then goes straight on
// to handle it. The fade flushes the input, so presses made during it do not act on the new page.
void TKyrMenuScene::Update() {
  if (!Initialised) Build();
  switch (Page) {
  case TKyrMenuPage::Main:
    UpdateMain();
    break;
  case TKyrMenuPage::ItemList:
    UpdateItemList();
    break;
  case TKyrMenuPage::ItemTarget:
    UpdateTarget(&TKyrMenuScene::UseItem, TKyrMenuPage::ItemList);
    break;
  case TKyrMenuPage::SkillList:
    UpdateSkillList();
    break;
  case TKyrMenuPage::SkillTarget:
    UpdateTarget(&TKyrMenuScene::UseSkill, TKyrMenuPage::SkillList);
    break;
  case TKyrMenuPage::Teleport:
    UpdateTeleport();
    break;
  case TKyrMenuPage::Equipment:
    UpdateEquipment();
    break;
  case TKyrMenuPage::Quit:
    UpdateQuit();
    break;
  default:
    break;
  }
}

void TKyrMenuScene::UpdateMain() {
  CommandWindow.Update();
  GoldWindow.Update();
  StatusWindow1.Update();
  TKyrgSystem& system = SceneSystem();
  if (!ChoosingMember) {
    if (Pressed(ibCancel)) {
      SceneSound(TKyrgSoundSlot::Cancel);
      LeaveTo(siField, PageFadeStep);
      // The windows have just been released by LeaveTo, so nothing more may be done with them in
      // this update.
      return;
    }
    if (!Pressed(ibDecide)) return;
    const bool party = PartySize() > 0;
    // Accepted commands return from inside the switch. A refused one breaks out of it and reaches
    // the buzzer below, such as Item with an empty party or Save while saving is not allowed.
    switch (static_cast<TKyrMenuCommand>(CommandWindow.Index)) {
    case TKyrMenuCommand::Item:
      if (!party) break;
      SceneSound(TKyrgSoundSlot::Decision);
      OpenPage(TKyrMenuPage::ItemList);
      return;
    case TKyrMenuCommand::Skill:
    case TKyrMenuCommand::Equipment:
      if (!party) break;
      SceneSound(TKyrgSoundSlot::Decision);
      ChoosingMember = true;
      CommandWindow.SetFocused(false);
      StatusWindow1.SetIndex(0);
      StatusWindow1.SetFocused(true);
      return;
    case TKyrMenuCommand::Save:
      if (!system.SaveAllowed) break;
      SceneSound(TKyrgSoundSlot::Decision);
      LeaveTo(siField, PageFadeStep);
      MenuHost("OpenSaveScene").OpenSaveScene();
      // LeaveTo makes the field the current scene, so the save scene's number has to be written
      // after it or the field would stay current.
      system.SceneId = siSaveFile;
      return;
    case TKyrMenuCommand::Quit:
      SceneSound(TKyrgSoundSlot::Decision);
      OpenPage(TKyrMenuPage::Quit);
      return;
    default:
      return;
    }
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  // Choosing the member for the skill or equipment command.
  const bool decide = Pressed(ibDecide), cancel = Pressed(ibCancel);
  if (!decide && !cancel) return;
  const auto command = static_cast<TKyrMenuCommand>(CommandWindow.Index);
  const int member = StatusWindow1.Index;
  // The choice of a member ends on either key, even when the member is then refused, so after a
  // buzzer the focus is back on the commands. If both keys are pressed together, cancel wins.
  ChoosingMember = false;
  StatusWindow1.SetCursorVisible(false);
  CommandWindow.SetFocused(true);
  if (cancel) {
    SceneSound(TKyrgSoundSlot::Cancel);
    return;
  }
  const TKyrgPlayerItem* hero = PartyMember(member);
  // Only the skill command needs a member who is not restrained; the equipment page opens for the
  // others too.
  if (!hero || (command == TKyrMenuCommand::Skill && !hero->NotRestrained())) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  SceneSound(TKyrgSoundSlot::Decision);
  ChosenMember = member;
  OpenPage(command == TKyrMenuCommand::Skill ? TKyrMenuPage::SkillList : TKyrMenuPage::Equipment);
}

// On true the list is already released and the main page shown, so the caller must return without
// touching the list.
bool TKyrMenuScene::ListCancelled(TKyrWindow& list) {
  if (!Pressed(ibCancel)) return false;
  SceneSound(TKyrgSoundSlot::Cancel);
  list.Release();
  BackToMain();
  return true;
}

void TKyrMenuScene::UpdateItemList() {
  ItemWindow.Update();
  if (ListCancelled(ItemWindow) || !Pressed(ibDecide)) return;
  const int32_t itemId = TKyrItemWindow::ItemAt(ItemWindow.Index);
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  // This check also covers the party pointer for the switch item below, which uses it without
  // asking again.
  if (!item || !KyrgPartyInfo || !KyrgPartyInfo->ItemUsableNow(itemId)) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  UsedItem = itemId;
  SceneSound(TKyrgSoundSlot::Decision);
  switch (item->ItemType) {
  case itMedicine:
  case itBook:
  case itSeed:
    OpenPage(TKyrMenuPage::ItemTarget);
    break;
  case itSpecial: {
    UsedSkill = item->SkillId;
    const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
    // A teleport, escape or switch skill needs no target and acts by its type. A missing skill
    // record goes to the target page, where UseSkill answers with the buzzer.
    if (skill && skill->SkillType != stNormal)
      UseSkillByType();
    else
      OpenPage(TKyrMenuPage::ItemTarget);
    break;
  }
  case itSwitch:
    KyrgPartyInfo->UseItemCharge(itemId);
    TurnOnSwitchAndLeave(item->SwitchId);
    break;
  default:
    break;
  }
}

// The page stays open after a use, so the same item or skill can be applied repeatedly until
// cancel goes back to the list at its remembered place.
void TKyrMenuScene::UpdateTarget(void (TKyrMenuScene::*use)(), TKyrMenuPage list) {
  StatusWindow2.Update();
  if (Pressed(ibDecide)) {
    (this->*use)();
  } else if (Pressed(ibCancel)) {
    SceneSound(TKyrgSoundSlot::Cancel);
    ReturnToList(list);
  }
}

void TKyrMenuScene::UseItem() {
  const TKyrItemItem* item = KyrgItemRecord(UsedItem);
  // Checked on each press because the page stays open: after the last one is used up the count
  // shows 0, and the next decide only buzzes.
  if (!item || !KyrgPartyInfo || KyrgPartyInfo->ItemCount(UsedItem) <= 0) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  if (item->ItemType == itSpecial) {
    // UseSkill pays the item's charge itself through PaySkill, so this returns before the charge
    // below would be taken a second time.
    UseSkill();
    return;
  }
  bool effect = false;
  TKyrgPlayerItem* target = PartyMember(StatusWindow2.Index);
  switch (item->ItemType) {
  case itMedicine:
    if (item->MedicineForWholeParty()) {
      // Each member present takes the medicine, even after one has felt an effect. A single effect
      // is enough to count as a use, and the whole party costs one charge.
      for (int m = 0; m < PartySize(); ++m)
        if (TKyrgPlayerItem* hero = PartyMember(m); hero && hero->TakeMedicine(*item)) effect = true;
    } else {
      effect = target && target->TakeMedicine(*item);
    }
    break;
  case itBook:
    effect = target && target->ReadBook(*item);
    break;
  case itSeed:
    effect = target && target->EatSeed(*item);
    break;
  default:
    break;
  }
  if (!effect) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  SceneSound(TKyrgSoundSlot::Item);
  KyrgPartyInfo->UseItemCharge(UsedItem);
  ShowItemInfo();
}

void TKyrMenuScene::UpdateSkillList() {
  SkillWindow.Update();
  if (ListCancelled(SkillWindow) || !Pressed(ibDecide)) return;
  if (!SkillWindow.Usable(SkillWindow.Index)) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  // Must be cleared before the skill is used. If an earlier item had left 12 here, PaySkill would
  // take a charge of item 12 instead of the member's MP.
  UsedItem = 0;
  UsedSkill = SkillWindow.SkillAt(SkillWindow.Index);
  SceneSound(TKyrgSoundSlot::Decision);
  UseSkillByType();
}

// Exactly one side pays: the item when UsedItem is positive, otherwise the chosen member, whose MP
// cost takes the half-cost trait into account.
void TKyrMenuScene::PaySkill() {
  if (UsedItem > 0) {
    if (KyrgPartyInfo) KyrgPartyInfo->UseItemCharge(UsedItem);
    return;
  }
  const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
  if (TKyrgPlayerItem* user = ChosenHero(); user && skill)
    user->LoseMp(skill->EffectiveMpCost(user->HalfMpCost()));
}

void TKyrMenuScene::TurnOnSwitchAndLeave(int32_t switchId) {
  SceneSystem().SetSwitch(switchId, true);
  // The events are refreshed after the switch is set, so they are judged by its new state before
  // the field returns.
  if (KyrgMap) KyrgMap->Events.RefreshAll();
  LeaveTo(siField, PageFadeStep);
}

// The skill is paid first, then the menu fades out and resets, and only then is the party moved,
// while the screen is dark. A null destination still costs the skill but leaves the party where it
// is. From full brightness, the fade-out at 4 per frame takes 25 frames.
void TKyrMenuScene::TravelBySkill(const TKyrSkillItem& skill, const TKyrgTeleportItem* destination) {
  SceneSystem().PlaySound(skill.Sound);
  PaySkill();
  LeaveTo(siField, QuickFadeStep);
  if (destination) TKyrgTeleport::TeleportTo(*destination);
  ArriveOnField();
}

// The fade runs through the field scene so that its picture, not the menu's, comes in. MarkBuilt
// then keeps the field's next update from building and fading in a second time. Refreshing first
// lets automatic events hold their start request when the map appears.
void TKyrMenuScene::ArriveOnField() {
  if (!KyrFieldScene) return;
  KyrFieldScene->RefreshMap();
  KyrFieldScene->FadeIn(ArrivalFadeStep);
  KyrFieldScene->MarkBuilt();
}

// Shared by the skill list and by special items whose skill is not a normal one. The callers set
// UsedItem first, since it decides who pays.
void TKyrMenuScene::UseSkillByType() {
  const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
  if (!skill) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  switch (skill->SkillType) {
  case stNormal:
    OpenPage(TKyrMenuPage::SkillTarget);
    break;
  case stTeleport:
    OpenPage(TKyrMenuPage::Teleport);
    break;
  case stEscape:
    TravelBySkill(*skill, KyrgTeleport ? &KyrgTeleport->EscapePoint() : nullptr);
    break;
  case stSwitch:
    SceneSystem().PlaySound(skill->Sound);
    PaySkill();
    TurnOnSwitchAndLeave(skill->SwitchId);
    break;
  default:
    break;
  }
}

// Finds who uses the skill, applies it by its scope, and pays only if at least one target was
// affected. A refusal at any stage sounds the buzzer and costs nothing.
void TKyrMenuScene::UseSkill() {
  const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
  TKyrgPlayerItem* user = nullptr;
  if (UsedItem > 0) {
    const TKyrItemItem* item = KyrgItemRecord(UsedItem);
    const auto suits = [item](const TKyrgPlayerItem* hero) {
      return hero && item && item->HeroAllowed(hero->ID) && hero->NotRestrained();
    };
    if (skill && skill->Scope == ssSelf) {
      // The cursor stands on the member chosen on the main page: that member uses it on himself.
      if (TKyrgPlayerItem* chosen = ChosenHero(); suits(chosen)) user = chosen;
    } else {
      // The strongest member the item suits who can act uses it (the first of equal levels).
      for (int m = 0; m < PartySize(); ++m)
        if (TKyrgPlayerItem* hero = PartyMember(m); suits(hero) && (!user || hero->Level > user->Level))
          user = hero;
    }
  } else {
    user = ChosenHero();
    // Asked again at every press, because the page stays open after a use that may have left the
    // member unable to repeat it.
    if (user && !user->CanUseSkill(UsedSkill)) user = nullptr;
  }
  if (!skill || !user) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  bool effect = false;
  switch (skill->Scope) {
  case ssSelf:
    effect = user->ReceiveSkill(*user, *skill);
    break;
  case ssOneAlly:
    if (TKyrgPlayerItem* target = PartyMember(StatusWindow2.Index))
      effect = target->ReceiveSkill(*user, *skill);
    break;
  case ssAllAllies:
    // ReceiveSkill is called for every member found, not just until the first effect, and the
    // whole party costs one payment.
    for (int m = 0; m < PartySize(); ++m)
      if (TKyrgPlayerItem* target = PartyMember(m); target && target->ReceiveSkill(*user, *skill))
        effect = true;
    break;
  default:
    break;
  }
  if (!effect) {
    SceneSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  // The animation is not played here; only its first timing with a sound is heard. Without an
  // animation or such a timing, the skill works silently.
  if (const TKyrAnimationItem* animation = KyrAnimation ? KyrAnimation->Find(skill->AnimationId) : nullptr)
    for (int32_t i = 0; i < animation->Timings.Count(); ++i)
      if (const TKyrAnimationTimingItem* timing = animation->Timings.Items(i); !timing->Sound.IsOff()) {
        SceneSystem().PlaySound(timing->Sound);
        break;
      }
  PaySkill();
  if (UsedItem > 0)
    ShowItemInfo();
  else
    ShowSkillInfo();
}

void TKyrMenuScene::UpdateTeleport() {
  TeleportWindow.Update();
  if (Pressed(ibDecide)) {
    const TKyrSkillItem* skill = KyrgSkillRecord(UsedSkill);
    // Row 0 of the window stands for entry 1, so entry 0 cannot be chosen here. With a count of 4,
    // rows 0 to 2 lead to entries 1 to 3, while row 3 gives 4 >= 4 and buzzes.
    if (!KyrgTeleport || TeleportWindow.Index + 1 >= KyrgTeleport->Count() || !skill) {
      SceneSound(TKyrgSoundSlot::Buzzer);
      return;
    }
    // Chosen before the menu's reset closes the list.
    TravelBySkill(*skill, KyrgTeleport->Items(TeleportWindow.Index + 1));
  } else if (Pressed(ibCancel)) {
    SceneSound(TKyrgSoundSlot::Cancel);
    TeleportWindow.Release();
    // UsedItem tells which list led here: positive for a special item, 0 for a skill picked from
    // the member's list.
    ReturnToList(UsedItem > 0 ? TKyrMenuPage::ItemList : TKyrMenuPage::SkillList);
  }
}

void TKyrMenuScene::UpdateEquipment() {
  EquipWindow.Update();
  // The equipment window handles its own keys, and the loss of its sheet is the sign that the page
  // is finished.
  if (!EquipWindow.HasSheet()) BackToMain();
}

void TKyrMenuScene::UpdateQuit() {
  EndWindow.Update();
  if (Pressed(ibDecide)) {
    SceneSound(TKyrgSoundSlot::Decision);
    // Entry 1 goes back to the main page; any other entry ends the game.
    if (EndWindow.Index == 1) {
      EndWindow.Release();
      BackToMain();
      return;
    }
    SceneSystem().FadeOutMusic(400);
    FadeOut(QuickFadeStep);
    // The signal unwinds out of the update instead of naming a next scene, the same way the
    // game-over scene returns to the title.
    throw EVitrelDrawReset();
  }
  if (Pressed(ibCancel)) {
    SceneSound(TKyrgSoundSlot::Cancel);
    EndWindow.Release();
    BackToMain();
  }
}

void TKyrMenuScene::Draw() {
  // After a reset the board is left as it is, so the black board shown by LeaveTo is not painted
  // over.
  if (!Initialised) return;
  FillBoard();
  TVitrelBoard& board = SceneDevice().Board();
  switch (Page) {
  case TKyrMenuPage::Main:
    CommandWindow.Draw(board);
    GoldWindow.Draw(board);
    StatusWindow1.Draw(board);
    break;
  case TKyrMenuPage::ItemList:
    ItemWindow.Draw(board);
    break;
  case TKyrMenuPage::ItemTarget:
  case TKyrMenuPage::SkillTarget:
    StatusWindow2.Draw(board);
    break;
  case TKyrMenuPage::SkillList:
    SkillWindow.Draw(board);
    break;
  case TKyrMenuPage::Teleport:
    TeleportWindow.Draw(board);
    break;
  case TKyrMenuPage::Equipment:
    EquipWindow.Draw(board);
    break;
  case TKyrMenuPage::Quit:
    EndWindow.Draw(board);
    break;
  default:
    break;
  }
}
