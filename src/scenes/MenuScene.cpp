// The main menu: its windows, its pages and what each key does on them.
#include "scenes/MenuScene.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/FieldScene.h"
#include "world/KyrgMap.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>
#include <cstdio>
#include <string>

TKyrMenuScene* KyrMenuScene = nullptr;

namespace {

constexpr int NormalColor = 0, LabelColor = 1, HigherColor = 2, DisabledColor = 3;
// Fades between the pages, and the quicker one that leaves for a teleport, an escape or the title.
constexpr double PageFadeStep = 20, QuickFadeStep = 4, ArrivalFadeStep = 2;

TVitrelDraw& Device() {
  if (!VitrelDraw) throw EInternalError("the menu ran without a display device");
  return *VitrelDraw;
}

TKyrgSystem& System() {
  if (!KyrgSystem) throw EInternalError("the menu ran without the game state");
  return *KyrgSystem;
}

const TKyrVocabulary& Words() {
  if (!KyrVocabulary) throw EInternalError("the menu ran without a database");
  return *KyrVocabulary;
}

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Format2(const char* format, int a, int b) {
  char text[40];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

int PartySize() { return KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0; }

TKyrgPlayerItem* Member(int index) { return KyrgPartyInfo ? KyrgPartyInfo->Member(index) : nullptr; }

bool Pressed(uint16_t button) { return MultiInput && MultiInput->IsPressed(button); }

void Sound(int slot) { System().PlaySystemSound(slot); }

const TKyrItemItem* ItemRecord(int32_t id) { return id > 0 && KyrItem ? KyrItem->Find(id) : nullptr; }
const TKyrSkillItem* SkillRecord(int32_t id) { return id > 0 && KyrSkill ? KyrSkill->Find(id) : nullptr; }

// Puts a member's 48 x 48 face on the board beside its row.
void DrawFaces(TVitrelBoard& board, const TKyrWindow& window) {
  if (!KyrgPartyInfo || !window.HasSheet()) return;
  for (int m = 0; m < std::min(PartySize(), KyrgPartySize); ++m) {
    TVitrelSheet& face = KyrgPartyInfo->Faces[static_cast<size_t>(m)];
    if (face.Width() > 0)
      board.Draw(window.Left + 8, window.Top + MenuMemberRowHeight * m + 8, face, face.BoundsRect());
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Windows

void TKyrMenuCommandWindow::DrawItem(int x, int y, int item) {
  const TKyrVocabulary& words = Words();
  const bool party = PartySize() > 0;
  switch (item) {
  case mcItem:
    DrawTextAt(x, y, words.CommandItem, party ? NormalColor : DisabledColor);
    break;
  case mcSkill:
    DrawTextAt(x, y, words.CommandSkill, party ? NormalColor : DisabledColor);
    break;
  case mcEquipment:
    DrawTextAt(x, y, words.MenuEquipment, party ? NormalColor : DisabledColor);
    break;
  case mcSave:
    DrawTextAt(x, y, words.MenuSave, System().SaveAllowed ? NormalColor : DisabledColor);
    break;
  case mcQuit:
    DrawTextAt(x, y, words.MenuQuit, NormalColor);
    break;
  default:
    break;
  }
}

void TKyrMenuStatusWindow1::Setup() {
  Open(88, 0, 232, 240, false);
  MarginLeft = 64;
  ItemWidth = 160;
  ItemHeight = 48;
  RowHeight = MenuMemberRowHeight;
  VisibleRows = ItemCount = PartySize();
  Refresh();
}

void TKyrMenuStatusWindow1::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  const TKyrVocabulary& words = Words();
  for (int m = 0; m < PartySize(); ++m) {
    const TKyrgPlayerItem* hero = Member(m);
    if (!hero) continue;
    const int row = MenuMemberRowHeight * m;
    DrawTextAt(64, row + 8, hero->GetName(), NormalColor, true);
    DrawTextAt(152, row + 8, hero->GetTitle(), NormalColor, true);
    DrawTextAt(64, row + 24, words.LevelShort, LabelColor, true);
    DrawTextAt(76, row + 24, Format("%2d", hero->Level), NormalColor, true);
    DrawTextAt(106, row + 24, hero->ConditionName(), hero->ConditionColour(), true);
    DrawTextAt(64, row + 40, words.ExpShort, LabelColor, true);
    if (hero->Level >= hero->MaxLevel())
      DrawTextAt(76, row + 40, "------/------", NormalColor, true);
    else
      DrawTextAt(76, row + 40, Format2("%6d/%6d", hero->Experience, hero->ExpForLevel(hero->Level + 1)),
                 NormalColor, true);
    DrawTextAt(170, row + 24, words.HpShort, LabelColor, true);
    DrawTextAt(170, row + 40, words.MpShort, LabelColor, true);
    DrawTextAt(182, row + 24, Format("%3d", hero->Hp), hero->HpColour(), true);
    DrawTextAt(182, row + 40, Format("%3d", hero->Mp), hero->MpColour(), true);
    DrawTextAt(200, row + 24, Format("/%3d", hero->MaxHp()), NormalColor, true);
    DrawTextAt(200, row + 40, Format("/%3d", hero->MaxMp()), NormalColor, true);
  }
}

void TKyrMenuStatusWindow1::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  DrawFaces(board, *this);
}

void TKyrMenuStatusWindow2::Setup() {
  NameWindow.Open(0, 0, 136, 32, false);
  NumberWindow.Open(0, 32, 136, 32, false);
  Open(136, 0, 184, 240, false);
  MarginLeft = 64;
  ItemWidth = 112;
  ItemHeight = 48;
  RowHeight = MenuMemberRowHeight;
  VisibleRows = ItemCount = PartySize();
  Refresh();
}

void TKyrMenuStatusWindow2::CoverParty() {
  ItemHeight = MenuMemberRowHeight * PartySize() - 10;
  ItemCount = 1;
  Index = 0;
}

void TKyrMenuStatusWindow2::FixOnMember(int member) {
  MarginTop = MenuMemberRowHeight * member + 8;
  ItemCount = 1;
  Index = 0;
}

void TKyrMenuStatusWindow2::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  const TKyrVocabulary& words = Words();
  for (int m = 0; m < PartySize(); ++m) {
    const TKyrgPlayerItem* hero = Member(m);
    if (!hero) continue;
    const int row = MenuMemberRowHeight * m;
    DrawTextAt(64, row + 8, hero->GetName(), NormalColor, true);
    DrawTextAt(64, row + 24, words.LevelShort, LabelColor, true);
    DrawTextAt(76, row + 24, Format("%2d", hero->Level), NormalColor, true);
    DrawTextAt(64, row + 40, hero->ConditionName(), hero->ConditionColour(), true);
    DrawTextAt(122, row + 24, words.HpShort, LabelColor, true);
    DrawTextAt(122, row + 40, words.MpShort, LabelColor, true);
    DrawTextAt(134, row + 24, Format("%3d", hero->Hp), hero->HpColour(), true);
    DrawTextAt(134, row + 40, Format("%3d", hero->Mp), hero->MpColour(), true);
    DrawTextAt(152, row + 24, Format("/%3d", hero->MaxHp()), NormalColor, true);
    DrawTextAt(152, row + 40, Format("/%3d", hero->MaxMp()), NormalColor, true);
  }
}

void TKyrMenuStatusWindow2::Draw(TVitrelBoard& board) {
  NameWindow.Draw(board);
  NumberWindow.Draw(board);
  TKyrWindow::Draw(board);
  DrawFaces(board, *this);
}

void TKyrMenuStatusWindow2::Release() {
  TKyrWindow::Release();
  NameWindow.Release();
  NumberWindow.Release();
}

void TKyrTeleportWindow::Setup() {
  Columns = 2;
  Open(0, 160, 320, 80, false);
  ItemCount = KyrgTeleport ? std::max<int32_t>(0, KyrgTeleport->Count() - 1) : 0;
  Refresh();
  SetFocused(true);
}

void TKyrTeleportWindow::DrawItem(int x, int y, int item) {
  if (!KyrgTeleport || item + 1 >= KyrgTeleport->Count()) return;
  const TKyrgTeleportItem& entry = *KyrgTeleport->Items(item + 1);
  const TKyrMapTreeItem* map = KyrMapTree ? KyrMapTree->Find(entry.TargetMap) : nullptr;
  DrawTextAt(x, y, map ? map->Name : std::to_string(entry.TargetMap), NormalColor);
}

std::array<int32_t, TKyrEquipSubWindow1::Parameters>
TKyrEquipSubWindow1::ValuesOf(const TKyrgPlayerItem& hero) {
  return {hero.Attack(), hero.Defence(), hero.Spirit(), hero.Agility()};
}

int TKyrEquipSubWindow1::CompareColor(int32_t before, int32_t after) {
  return after > before ? HigherColor : after < before ? DisabledColor : NormalColor;
}

void TKyrEquipSubWindow1::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  const TKyrVocabulary& words = Words();
  const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
  if (hero) DrawTextAt(8, 8, hero->GetName(), NormalColor, true);
  const std::string* labels[Parameters] = {&words.Attack, &words.Defense, &words.Spirit, &words.Agility};
  for (int p = 0; p < Parameters; ++p) {
    const int y = 24 + 16 * p;
    const size_t i = static_cast<size_t>(p);
    DrawTextAt(8, y, *labels[p], LabelColor, true);
    DrawTextAt(68, y, Format("%3d", Before[i]), NormalColor, true);
    DrawTextAt(86, y, "->", LabelColor, true);
    if (ShowAfter) DrawTextAt(98, y, Format("%3d", After[i]), CompareColor(Before[i], After[i]), true);
  }
}

void TKyrEquipSubWindow2::DrawItem(int x, int y, int item) {
  const TKyrVocabulary& words = Words();
  const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
  const std::string* labels[5] = {&words.SlotWeapon, &words.SlotShield, &words.SlotArmor, &words.SlotHelmet,
                                  &words.SlotAccessory};
  if (item < 0 || item >= 5) return;
  // A hero with two weapons has a weapon in each hand.
  const std::string& label = item == 1 && hero && hero->TwoWeapons() ? words.SlotWeapon : *labels[item];
  DrawTextAt(x, y, label, LabelColor);
  if (const TKyrItemItem* record = hero ? hero->EquippedRecord(item) : nullptr)
    DrawTextAt(x + 60, y, record->Name, NormalColor);
}

TKyrgPlayerItem* TKyrEquipWindow::Hero() const { return KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr; }

void TKyrEquipWindow::Setup(int32_t heroId) {
  HeroId = heroId;
  Slot = 0;
  Build(false);
}

void TKyrEquipWindow::Build(bool keepSlot) {
  const int slot = keepSlot ? Slot : 0;
  Help.OpenAndRefresh(0, 0, 320, 32, false);
  Params.HeroId = HeroId;
  Params.Open(0, 32, 124, 96, false);
  if (const TKyrgPlayerItem* hero = Hero())
    Params.Before = Params.After = TKyrEquipSubWindow1::ValuesOf(*hero);
  Params.ShowAfter = false;
  Params.Refresh();
  Slots.HeroId = HeroId;
  Slots.Open(124, 32, 196, 96, false);
  Slots.ItemCount = 5;
  Slots.Refresh();
  Slots.SetIndex(slot);
  Slots.SetFocused(true);
  Slot = slot;
  BuildCandidates();
}

void TKyrEquipWindow::BuildCandidates() {
  Columns = 2;
  Open(0, 128, 320, 112, false);
  const TKyrgPlayerItem* hero = Hero();
  const TKyrPlayerItem* record = hero ? hero->Record() : nullptr;
  ItemCount = !hero || (record && record->FixedEquipment) ? 0 : hero->EquippableCount(Slot);
  Refresh();
  LastCandidate_ = -1;
}

int32_t TKyrEquipWindow::CandidateAt(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
  return hero && index >= 0 && index < ItemCount ? hero->EquippableAt(Slot, index) : 0;
}

void TKyrEquipWindow::DrawItem(int x, int y, int item) {
  const TKyrItemItem* record = ItemRecord(CandidateAt(item));
  if (!record || !KyrgPartyInfo) return;
  DrawTextAt(x, y, record->Name, NormalColor);
  DrawTextAt(x + 120, y, Format(": %2d", KyrgPartyInfo->ItemCount(record->ID)), NormalColor);
}

void TKyrEquipWindow::RestoreRemembered() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  for (int32_t s = 0; s < 5; ++s) hero->SetEquipmentRaw(s, Remembered_[static_cast<size_t>(s)]);
}

void TKyrEquipWindow::Preview() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  RestoreRemembered();
  hero->SetEquipmentRaw(Slot, CandidateAt(Index));
  Params.After = TKyrEquipSubWindow1::ValuesOf(*hero);
  Params.ShowAfter = true;
  Params.Refresh();
  LastCandidate_ = Index;
}

void TKyrEquipWindow::Update() {
  if (!HasSheet()) return;
  TKyrWindow::Update();
  const TKyrgPlayerItem* hero = Hero();
  const TKyrItemItem* described =
      Slots.Focused ? (hero ? hero->EquippedRecord(Slot) : nullptr) : ItemRecord(CandidateAt(Index));
  Help.SetText(described ? described->Description : std::string());
  Slots.Update();
  if (Focused && Index != LastCandidate_) Preview();
  if (Slots.Focused)
    UpdateSlots();
  else if (Focused)
    UpdateCandidates();
}

void TKyrEquipWindow::UpdateSlots() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  if (Slots.Index != Slot) {
    Slot = Slots.Index;
    BuildCandidates();
  }
  if (Pressed(ibDecide)) {
    const TKyrPlayerItem* record = hero->Record();
    if ((record && record->FixedEquipment) || ItemCount == 0) {
      Sound(ssBuzzer);
      return;
    }
    Sound(ssDecision);
    for (int32_t s = 0; s < 5; ++s) Remembered_[static_cast<size_t>(s)] = hero->EquippedItem(s);
    Slots.SetFocused(false);
    SetIndex(0);
    SetFocused(true);
    Preview();
  } else if (Pressed(ibCancel)) {
    Sound(ssCancel);
    Release();
  } else if ((Pressed(ibRight) || Pressed(ibLeft)) && PartySize() >= 2) {
    Sound(ssCursor);
    if (Fade) Fade(true);
    const int at = hero->PartyIndex();
    const int size = PartySize();
    const int next = Pressed(ibRight) ? (at + 1) % size : (at + size - 1) % size;
    if (const TKyrgPlayerItem* other = Member(next)) HeroId = other->ID;
    Build(false);
    if (Fade) Fade(false);
  }
}

void TKyrEquipWindow::UpdateCandidates() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  if (Pressed(ibDecide)) {
    Sound(ssDecision);
    const int32_t chosen = CandidateAt(Index);
    RestoreRemembered();
    hero->Equip(Slot, chosen);
    Build(true);
  } else if (Pressed(ibCancel)) {
    Sound(ssCancel);
    RestoreRemembered();
    SetCursorVisible(false);
    Slots.SetFocused(true);
    BuildCandidates();
    Params.ShowAfter = false;
    Params.Refresh();
  }
}

void TKyrEquipWindow::Draw(TVitrelBoard& board) {
  Help.Draw(board);
  Params.Draw(board);
  Slots.Draw(board);
  TKyrWindow::Draw(board);
}

void TKyrEquipWindow::Release() {
  TKyrWindow::Release();
  Help.Release();
  Params.Release();
  Slots.Release();
}

void TKyrEndWindow::Setup() {
  const TKyrVocabulary& words = Words();
  const int questionWidth = 6 * static_cast<int>(words.QuitQuestion.size()) + 16;
  Question.Open(160 - questionWidth / 2, 72, questionWidth, 32, false);
  Question.DrawTextAt(8, 8, words.QuitQuestion, NormalColor, true);
  const int choiceWidth = 6 * static_cast<int>(std::max(words.Yes.size(), words.No.size())) + 16;
  Open(160 - choiceWidth / 2, 120, choiceWidth, 48, false);
  ItemCount = 2;
  DrawTextAt(8, 8, words.Yes, NormalColor, true);
  DrawTextAt(8, 24, words.No, NormalColor, true);
  SetFocused(true);
}

void TKyrEndWindow::Draw(TVitrelBoard& board) {
  Question.Draw(board);
  TKyrWindow::Draw(board);
}

void TKyrEndWindow::Release() {
  TKyrWindow::Release();
  Question.Release();
}

// ---------------------------------------------------------------------------------------------------
// The scene

TKyrMenuScene::TKyrMenuScene() {
  EquipWindow.Fade = [this](bool out) {
    if (out)
      FadeOut(PageFadeStep);
    else
      FadeIn(PageFadeStep);
  };
}

TKyrMenuScene::~TKyrMenuScene() {
  if (KyrMenuScene == this) KyrMenuScene = nullptr;
}

void TKyrMenuScene::Reset() {
  TKyrScene::Reset();
  Initialised = false;
  ChoosingMember = false;
  for (TKyrWindow* window : std::initializer_list<TKyrWindow*>{&CommandWindow, &GoldWindow, &StatusWindow1,
                                                               &StatusWindow2, &ItemWindow, &SkillWindow,
                                                               &TeleportWindow, &EquipWindow, &EndWindow})
    window->Release();
}

TKyrgPlayerItem* TKyrMenuScene::ChosenHero() const { return Member(ChosenMember); }

void TKyrMenuScene::FillBoard() {
  TVitrelBoard& board = Device().Board();
  const TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem);
  const uint32_t colour = graphic ? graphic->BackgroundColor() : 0;
  board.FillRect(board.BoundsRect(), static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                 static_cast<uint8_t>(colour));
}

void TKyrMenuScene::Start() {
  Reset();
  Device().Board().Clear();
  Device().Present();
  Page = mpMain;
  Initialised = true;
  CommandWindow.OpenAndRefresh(0, 0, 88, 96, false);
  CommandWindow.ItemCount = 5;
  GoldWindow.OpenAndRefresh(0, 208, 88, 32, false);
  StatusWindow1.Setup();
  CommandWindow.SetFocused(true);
  if (TakeSaveReturn && TakeSaveReturn()) CommandWindow.SetIndex(mcSave);
  FadeIn(PageFadeStep);
}

void TKyrMenuScene::Leave(double step) {
  FadeOut(step);
  Device().Board().Clear();
  Device().Present();
  Reset();
  System().SceneId = siField;
}

void TKyrMenuScene::BackToMain() {
  FadeOut(PageFadeStep);
  Page = mpMain;
  StatusWindow2.Release();
  StatusWindow1.Setup();
  FadeIn(PageFadeStep);
}

void TKyrMenuScene::OpenPage(int page) {
  FadeOut(PageFadeStep);
  FillBoard();
  Device().Present();
  Page = page;
  BuildPage(page);
  FadeIn(PageFadeStep);
}

void TKyrMenuScene::ReturnToList(int page) {
  RestoreList_ = true;
  OpenPage(page);
  RestoreList_ = false;
}

void TKyrMenuScene::BuildPage(int page) {
  switch (page) {
  case mpItemList:
    StatusWindow2.Release();
    ItemWindow.Setup(0);
    if (RestoreList_ && ItemWindow.ItemCount > 0) {
      ItemWindow.TopRow = ItemTopRow;
      ItemWindow.Refresh();
      ItemWindow.SetIndex(ItemIndex);
      ItemWindow.ShowHelp();
    }
    break;
  case mpItemTarget:
  case mpSkillTarget: {
    if (page == mpItemTarget) {
      ItemTopRow = ItemWindow.TopRow;
      ItemIndex = ItemWindow.Index;
      ItemWindow.Release();
    } else {
      SkillTopRow = SkillWindow.TopRow;
      SkillIndex = SkillWindow.Index;
      SkillWindow.Release();
    }
    StatusWindow2.Setup();
    const TKyrItemItem* item = ItemRecord(UsedItem);
    const TKyrSkillItem* skill = SkillRecord(UsedSkill);
    const bool special = item && item->ItemType == itSpecial;
    const bool throughSkill = page == mpSkillTarget || special;
    const bool wholeParty = throughSkill ? (skill && skill->Scope == ssAllAllies)
                                         : (item && item->ItemType == itMedicine && item->MedicineScope == 1);
    const bool onUser = throughSkill && skill && skill->Scope == ssSelf;
    ShapeTargetCursor(wholeParty, onUser);
    if (page == mpItemTarget)
      ShowItemInfo();
    else
      ShowSkillInfo();
    break;
  }
  case mpSkillList:
    StatusWindow2.Release();
    if (const TKyrgPlayerItem* hero = ChosenHero()) SkillWindow.Setup(hero->ID);
    if (RestoreList_ && SkillWindow.ItemCount > 0) {
      SkillWindow.TopRow = SkillTopRow;
      SkillWindow.Refresh();
      SkillWindow.SetIndex(SkillIndex);
      SkillWindow.ShowHelp();
    }
    break;
  case mpTeleport:
    ItemTopRow = ItemWindow.TopRow;
    ItemIndex = ItemWindow.Index;
    SkillTopRow = SkillWindow.TopRow;
    SkillIndex = SkillWindow.Index;
    ItemWindow.Release();
    SkillWindow.Release();
    TeleportWindow.Setup();
    break;
  case mpEquipment:
    if (const TKyrgPlayerItem* hero = ChosenHero()) EquipWindow.Setup(hero->ID);
    break;
  case mpQuit:
    EndWindow.Setup();
    break;
  default:
    break;
  }
}

void TKyrMenuScene::ShapeTargetCursor(bool wholeParty, bool onUser) {
  if (wholeParty)
    StatusWindow2.CoverParty();
  else if (onUser)
    StatusWindow2.FixOnMember(ChosenMember);
  StatusWindow2.Refresh();
}

void TKyrMenuScene::ShowItemInfo() {
  StatusWindow2.Refresh();
  TKyrWindow& name = StatusWindow2.NameWindow;
  TKyrWindow& number = StatusWindow2.NumberWindow;
  name.Refresh();
  number.Refresh();
  if (const TKyrItemItem* item = ItemRecord(UsedItem)) name.DrawTextAt(8, 8, item->Name, NormalColor, true);
  number.DrawTextAt(8, 8, Words().PossessedLabel, LabelColor, true);
  const int held = KyrgPartyInfo ? KyrgPartyInfo->ItemCount(UsedItem) : 0;
  number.DrawTextAt(116, 8, Format("%2d", held), NormalColor, true);
  StatusWindow2.SetFocused(true);
}

void TKyrMenuScene::ShowSkillInfo() {
  StatusWindow2.Refresh();
  TKyrWindow& name = StatusWindow2.NameWindow;
  TKyrWindow& number = StatusWindow2.NumberWindow;
  name.Refresh();
  number.Refresh();
  const TKyrSkillItem* skill = SkillRecord(UsedSkill);
  if (skill) name.DrawTextAt(8, 8, skill->Name, NormalColor, true);
  number.DrawTextAt(8, 8, Words().MpCost, LabelColor, true);
  number.DrawTextAt(110, 8, Format("%3d", skill ? skill->MpCost : 0), NormalColor, true);
  StatusWindow2.SetFocused(true);
}

void TKyrMenuScene::Update() {
  if (!Initialised) Start();
  switch (Page) {
  case mpMain:
    UpdateMain();
    break;
  case mpItemList:
    UpdateItemList();
    break;
  case mpItemTarget:
    UpdateItemTarget();
    break;
  case mpSkillList:
    UpdateSkillList();
    break;
  case mpSkillTarget:
    UpdateSkillTarget();
    break;
  case mpTeleport:
    UpdateTeleport();
    break;
  case mpEquipment:
    UpdateEquipment();
    break;
  case mpQuit:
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
  TKyrgSystem& system = System();
  if (!ChoosingMember) {
    if (Pressed(ibCancel)) {
      Sound(ssCancel);
      Leave(PageFadeStep);
      return;
    }
    if (!Pressed(ibDecide)) return;
    const bool party = PartySize() > 0;
    switch (CommandWindow.Index) {
    case mcItem:
      if (!party) break;
      Sound(ssDecision);
      OpenPage(mpItemList);
      return;
    case mcSkill:
    case mcEquipment:
      if (!party) break;
      Sound(ssDecision);
      ChoosingMember = true;
      CommandWindow.SetFocused(false);
      StatusWindow1.SetIndex(0);
      StatusWindow1.SetFocused(true);
      return;
    case mcSave:
      if (!system.SaveAllowed) break;
      Sound(ssDecision);
      Leave(PageFadeStep);
      if (OpenSaveScene) OpenSaveScene();
      system.SceneId = siSaveFile;
      return;
    case mcQuit:
      Sound(ssDecision);
      OpenPage(mpQuit);
      return;
    default:
      return;
    }
    Sound(ssBuzzer);
    return;
  }
  // Choosing the member for the skill or equipment command.
  const bool decide = Pressed(ibDecide), cancel = Pressed(ibCancel);
  if (!decide && !cancel) return;
  const int command = CommandWindow.Index;
  const int member = StatusWindow1.Index;
  ChoosingMember = false;
  StatusWindow1.SetCursorVisible(false);
  CommandWindow.SetFocused(true);
  if (cancel) {
    Sound(ssCancel);
    return;
  }
  const TKyrgPlayerItem* hero = Member(member);
  if (!hero || (command == mcSkill && !hero->NotRestrained())) {
    Sound(ssBuzzer);
    return;
  }
  Sound(ssDecision);
  ChosenMember = member;
  OpenPage(command == mcSkill ? mpSkillList : mpEquipment);
}

void TKyrMenuScene::UpdateItemList() {
  ItemWindow.Update();
  if (Pressed(ibCancel)) {
    Sound(ssCancel);
    ItemWindow.Release();
    BackToMain();
    return;
  }
  if (!Pressed(ibDecide)) return;
  const int32_t itemId = TKyrItemWindow::ItemAt(ItemWindow.Index);
  const TKyrItemItem* item = ItemRecord(itemId);
  if (!item || !KyrgPartyInfo || !KyrgPartyInfo->ItemUsableNow(itemId)) {
    Sound(ssBuzzer);
    return;
  }
  UsedItem = itemId;
  Sound(ssDecision);
  switch (item->ItemType) {
  case itMedicine:
  case itBook:
  case itSeed:
    OpenPage(mpItemTarget);
    break;
  case itSpecial: {
    UsedSkill = item->SkillId;
    const TKyrSkillItem* skill = SkillRecord(UsedSkill);
    if (skill && skill->SkillType != stNormal)
      UseSkillByType();
    else
      OpenPage(mpItemTarget);
    break;
  }
  case itSwitch:
    KyrgPartyInfo->UseItemCharge(itemId);
    System().SetSwitch(item->SwitchId, true);
    if (KyrgMap) KyrgMap->Events.RefreshAll();
    Leave(PageFadeStep);
    break;
  default:
    break;
  }
}

void TKyrMenuScene::UpdateItemTarget() {
  StatusWindow2.Update();
  if (Pressed(ibDecide)) {
    UseItem();
  } else if (Pressed(ibCancel)) {
    Sound(ssCancel);
    ReturnToList(mpItemList);
  }
}

void TKyrMenuScene::UseItem() {
  const TKyrItemItem* item = ItemRecord(UsedItem);
  if (!item || !KyrgPartyInfo || KyrgPartyInfo->ItemCount(UsedItem) <= 0) {
    Sound(ssBuzzer);
    return;
  }
  if (item->ItemType == itSpecial) {
    UseSkill();
    return;
  }
  bool effect = false;
  TKyrgPlayerItem* target = Member(StatusWindow2.Index);
  switch (item->ItemType) {
  case itMedicine:
    if (item->MedicineScope == 1) {
      for (int m = 0; m < PartySize(); ++m)
        if (TKyrgPlayerItem* hero = Member(m); hero && hero->TakeMedicine(*item)) effect = true;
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
    Sound(ssBuzzer);
    return;
  }
  Sound(ssItem);
  KyrgPartyInfo->UseItemCharge(UsedItem);
  ShowItemInfo();
}

void TKyrMenuScene::UpdateSkillList() {
  SkillWindow.Update();
  if (Pressed(ibCancel)) {
    Sound(ssCancel);
    SkillWindow.Release();
    BackToMain();
    return;
  }
  if (!Pressed(ibDecide)) return;
  if (!SkillWindow.Usable(SkillWindow.Index)) {
    Sound(ssBuzzer);
    return;
  }
  UsedItem = 0;
  UsedSkill = SkillWindow.SkillAt(SkillWindow.Index);
  Sound(ssDecision);
  UseSkillByType();
}

void TKyrMenuScene::PaySkill() {
  if (UsedItem > 0) {
    if (KyrgPartyInfo) KyrgPartyInfo->UseItemCharge(UsedItem);
    return;
  }
  const TKyrSkillItem* skill = SkillRecord(UsedSkill);
  if (TKyrgPlayerItem* user = ChosenHero(); user && skill)
    user->LoseMp(skill->EffectiveMpCost(user->HalfMpCost()));
}

void TKyrMenuScene::ArriveOnField() {
  if (!KyrFieldScene) return;
  KyrFieldScene->RefreshMap();
  KyrFieldScene->FadeIn(ArrivalFadeStep);
  KyrFieldScene->Initialised = true;
}

void TKyrMenuScene::UseSkillByType() {
  const TKyrSkillItem* skill = SkillRecord(UsedSkill);
  if (!skill) {
    Sound(ssBuzzer);
    return;
  }
  switch (skill->SkillType) {
  case stNormal:
    OpenPage(mpSkillTarget);
    break;
  case stTeleport:
    OpenPage(mpTeleport);
    break;
  case stEscape:
    System().PlaySound(skill->Sound);
    PaySkill();
    Leave(QuickFadeStep);
    if (KyrgTeleport) TKyrgTeleport::TeleportTo(KyrgTeleport->EscapePoint());
    ArriveOnField();
    break;
  case stSwitch:
    System().PlaySound(skill->Sound);
    PaySkill();
    System().SetSwitch(skill->SwitchId, true);
    if (KyrgMap) KyrgMap->Events.RefreshAll();
    Leave(PageFadeStep);
    break;
  default:
    break;
  }
}

void TKyrMenuScene::UpdateSkillTarget() {
  StatusWindow2.Update();
  if (Pressed(ibDecide)) {
    UseSkill();
  } else if (Pressed(ibCancel)) {
    Sound(ssCancel);
    ReturnToList(mpSkillList);
  }
}

void TKyrMenuScene::UseSkill() {
  const TKyrSkillItem* skill = SkillRecord(UsedSkill);
  TKyrgPlayerItem* user = nullptr;
  if (UsedItem > 0) {
    const TKyrItemItem* item = ItemRecord(UsedItem);
    const auto suits = [item](const TKyrgPlayerItem* hero) {
      return hero && item && item->HeroAllowed(hero->ID) && hero->NotRestrained();
    };
    if (skill && skill->Scope == ssSelf) {
      // The cursor stands on the member chosen on the main page: that member uses it on himself.
      if (TKyrgPlayerItem* chosen = ChosenHero(); suits(chosen)) user = chosen;
    } else {
      // The strongest member the item suits who can act uses it (the first of equal levels).
      for (int m = 0; m < PartySize(); ++m)
        if (TKyrgPlayerItem* hero = Member(m); suits(hero) && (!user || hero->Level > user->Level))
          user = hero;
    }
  } else {
    user = ChosenHero();
    if (user && !user->CanUseSkill(UsedSkill)) user = nullptr;
  }
  if (!skill || !user) {
    Sound(ssBuzzer);
    return;
  }
  bool effect = false;
  switch (skill->Scope) {
  case ssSelf:
    effect = user->ReceiveSkill(*user, *skill);
    break;
  case ssOneAlly:
    if (TKyrgPlayerItem* target = Member(StatusWindow2.Index)) effect = target->ReceiveSkill(*user, *skill);
    break;
  case ssAllAllies:
    for (int m = 0; m < PartySize(); ++m)
      if (TKyrgPlayerItem* target = Member(m); target && target->ReceiveSkill(*user, *skill)) effect = true;
    break;
  default:
    break;
  }
  if (!effect) {
    Sound(ssBuzzer);
    return;
  }
  if (const TKyrAnimationItem* animation = KyrAnimation ? KyrAnimation->Find(skill->AnimationId) : nullptr)
    for (int32_t i = 0; i < animation->Timings.Count(); ++i)
      if (const TKyrAnimationTimingItem* timing = animation->Timings.Items(i); !timing->Sound.IsOff()) {
        System().PlaySound(timing->Sound);
        break;
      }
  if (UsedItem > 0) {
    if (KyrgPartyInfo) KyrgPartyInfo->UseItemCharge(UsedItem);
    ShowItemInfo();
  } else {
    user->LoseMp(skill->EffectiveMpCost(user->HalfMpCost()));
    ShowSkillInfo();
  }
}

void TKyrMenuScene::UpdateTeleport() {
  TeleportWindow.Update();
  if (Pressed(ibDecide)) {
    const TKyrSkillItem* skill = SkillRecord(UsedSkill);
    if (!KyrgTeleport || TeleportWindow.Index + 1 >= KyrgTeleport->Count() || !skill) {
      Sound(ssBuzzer);
      return;
    }
    System().PlaySound(skill->Sound);
    PaySkill();
    const int destination = TeleportWindow.Index + 1;
    Leave(QuickFadeStep);
    TKyrgTeleport::TeleportTo(*KyrgTeleport->Items(destination));
    ArriveOnField();
  } else if (Pressed(ibCancel)) {
    Sound(ssCancel);
    TeleportWindow.Release();
    ReturnToList(UsedItem > 0 ? mpItemList : mpSkillList);
  }
}

void TKyrMenuScene::UpdateEquipment() {
  EquipWindow.Update();
  if (!EquipWindow.HasSheet()) BackToMain();
}

void TKyrMenuScene::UpdateQuit() {
  EndWindow.Update();
  if (Pressed(ibDecide)) {
    Sound(ssDecision);
    if (EndWindow.Index == 1) {
      EndWindow.Release();
      BackToMain();
      return;
    }
    System().FadeOutMusic(400);
    FadeOut(QuickFadeStep);
    throw EVitrelDrawReset();
  }
  if (Pressed(ibCancel)) {
    Sound(ssCancel);
    EndWindow.Release();
    BackToMain();
  }
}

void TKyrMenuScene::Draw() {
  if (!Initialised) return;
  FillBoard();
  TVitrelBoard& board = Device().Board();
  switch (Page) {
  case mpMain:
    CommandWindow.Draw(board);
    GoldWindow.Draw(board);
    StatusWindow1.Draw(board);
    break;
  case mpItemList:
    ItemWindow.Draw(board);
    break;
  case mpItemTarget:
  case mpSkillTarget:
    StatusWindow2.Draw(board);
    break;
  case mpSkillList:
    SkillWindow.Draw(board);
    break;
  case mpTeleport:
    TeleportWindow.Draw(board);
    break;
  case mpEquipment:
    EquipWindow.Draw(board);
    break;
  case mpQuit:
    EndWindow.Draw(board);
    break;
  default:
    break;
  }
}
