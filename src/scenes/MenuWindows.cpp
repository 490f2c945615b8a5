// The main menu's windows: what each shows and how the equipment page changes and compares.
#include "scenes/MenuWindows.h"

#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "media/MultiInput.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgLookups.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>
#include <string>

namespace {

// Puts a member's 48 x 48 face on the board beside its row.
void DrawFaces(TVitrelBoard& board, const TKyrWindow& window) {
  // Faces go straight on the board, so a window without a sheet must be skipped here or its faces
  // would still appear.
  if (!KyrgPartyInfo || !window.HasSheet()) return;
  for (int m = 0; m < std::min(PartySize(), KyrgPartySize); ++m) {
    TVitrelSheet& face = KyrgPartyInfo->Faces[static_cast<size_t>(m)];
    // A member whose face sheet has no width gets no picture, but the row keeps its place.
    if (face.Width() > 0)
      board.Draw(window.Left + 8, window.Top + MenuMemberRowHeight * m + 8, face, face.BoundsRect());
  }
}

// One row per party member, its text beside the face.
void ShapeMemberRows(TKyrWindow& window, int itemWidth) {
  // The face covers 8 to 56 from the window's left edge, so items and text begin at 64.
  window.MarginLeft = 64;
  window.ItemWidth = itemWidth;
  window.ItemHeight = 48;
  window.RowHeight = MenuMemberRowHeight;
  window.VisibleRows = window.ItemCount = PartySize();
  // Refresh is virtual: this runs the status window's own version, which draws the texts. It
  // therefore comes after the geometry is set.
  window.Refresh();
}

// Here row is the pixel offset of the member's row, not its number: member 2 has row 116, so the
// name stands at 124 and the level at 140.
void DrawNameAndLevel(TKyrWindow& window, const TKyrgPlayerItem& hero, const TKyrVocabulary& words, int row) {
  window.DrawTextAt(64, row + 8, hero.GetName(), NormalTextColor, true);
  window.DrawTextAt(64, row + 24, words.LevelShort, LabelTextColor, true);
  window.DrawTextAt(76, row + 24, Formatted("%2d", hero.Level), NormalTextColor, true);
}

// The hit points over the magic points from x: the labels, the values in their colours, the maxima.
void DrawPoints(TKyrWindow& window, const TKyrgPlayerItem& hero, const TKyrVocabulary& words, int x,
                int row) {
  // The columns follow from characters 6 pixels wide: the label takes 12, the three-digit value
  // 18, and the maximum starts at x + 30. With x = 170 they stand at 170, 182 and 200.
  window.DrawTextAt(x, row + 24, words.HpShort, LabelTextColor, true);
  window.DrawTextAt(x, row + 40, words.MpShort, LabelTextColor, true);
  window.DrawTextAt(x + 12, row + 24, Formatted("%3d", hero.Hp), hero.HpColour(), true);
  window.DrawTextAt(x + 12, row + 40, Formatted("%3d", hero.Mp), hero.MpColour(), true);
  window.DrawTextAt(x + 30, row + 24, Formatted("/%3d", hero.MaxHp()), NormalTextColor, true);
  window.DrawTextAt(x + 30, row + 40, Formatted("/%3d", hero.MaxMp()), NormalTextColor, true);
}

// Each member's row of a status window: the name and level, what `drawMiddle` adds, and the points
// from `pointsX`.
template <class TDrawMiddle> void DrawMemberRows(TKyrWindow& window, int pointsX, TDrawMiddle drawMiddle) {
  const TKyrVocabulary& words = SceneVocabulary();
  for (int m = 0; m < PartySize(); ++m) {
    const TKyrgPlayerItem* hero = PartyMember(m);
    // A place without a member leaves its row blank; the rows below do not move up.
    if (!hero) continue;
    const int row = MenuMemberRowHeight * m;
    DrawNameAndLevel(window, *hero, words, row);
    drawMiddle(*hero, words, row);
    DrawPoints(window, *hero, words, pointsX, row);
  }
}

} // namespace

// The colour is a hint and nothing more: no command is blocked here, so whoever handles the choice
// has to test the same conditions.
void TKyrMenuCommandWindow::DrawItem(int x, int y, int item) {
  const TKyrVocabulary& words = SceneVocabulary();
  const bool party = PartySize() > 0;
  switch (static_cast<TKyrMenuCommand>(item)) {
  case TKyrMenuCommand::Item:
    DrawTextAt(x, y, words.CommandItem, party ? NormalTextColor : DisabledTextColor);
    break;
  case TKyrMenuCommand::Skill:
    DrawTextAt(x, y, words.CommandSkill, party ? NormalTextColor : DisabledTextColor);
    break;
  case TKyrMenuCommand::Equipment:
    DrawTextAt(x, y, words.MenuEquipment, party ? NormalTextColor : DisabledTextColor);
    break;
  case TKyrMenuCommand::Save:
    DrawTextAt(x, y, words.MenuSave, SceneSystem().SaveAllowed ? NormalTextColor : DisabledTextColor);
    break;
  case TKyrMenuCommand::Quit:
    DrawTextAt(x, y, words.MenuQuit, NormalTextColor);
    break;
  default:
    break;
  }
}

void TKyrMenuStatusWindow1::Setup() {
  // The window is opened before its rows are shaped, because shaping ends in Refresh and that
  // draws no texts without a sheet.
  Open(88, 0, 232, 240, false);
  ShapeMemberRows(*this, 160);
}

void TKyrMenuStatusWindow1::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  DrawMemberRows(*this, 170, [this](const TKyrgPlayerItem& hero, const TKyrVocabulary& words, int row) {
    DrawTextAt(152, row + 8, hero.GetTitle(), NormalTextColor, true);
    DrawTextAt(106, row + 24, hero.ConditionName(), hero.ConditionColour(), true);
    DrawTextAt(64, row + 40, words.ExpShort, LabelTextColor, true);
    // At the highest level there is no next threshold to ask for, so dashes fill both numbers.
    // Below it, a hero of level 12 shows the experience held against ExpForLevel(13).
    if (hero.Level >= hero.MaxLevel())
      DrawTextAt(76, row + 40, "------/------", NormalTextColor, true);
    else
      DrawTextAt(76, row + 40, Formatted("%6d/%6d", hero.Experience, hero.ExpForLevel(hero.Level + 1)),
                 NormalTextColor, true);
  });
}

void TKyrMenuStatusWindow1::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  // The faces are not part of the window's sheet, so they are put on the board on each draw, after
  // the window that would otherwise cover them.
  DrawFaces(board, *this);
}

void TKyrMenuStatusWindow2::Setup() {
  NameWindow.Open(0, 0, 136, 32, false);
  NumberWindow.Open(0, 32, 136, 32, false);
  Open(136, 0, 184, 240, false);
  ShapeMemberRows(*this, 112);
}

// Turns the list into one tall item. The 10 is the gap between 48-pixel items set 58 apart: four
// members give 222, one gives 48. Call it after Setup, which sets the height and count back to
// single members.
void TKyrMenuStatusWindow2::CoverParty() {
  ItemHeight = MenuMemberRowHeight * PartySize() - 10;
  ItemCount = 1;
  Index = 0;
}

void TKyrMenuStatusWindow2::FixOnMember(int member) {
  // Moves item 0 down to the member's row: member 2 gives 124. The texts stay put, since
  // DrawMemberRows works out its own positions without the margin.
  MarginTop = MenuMemberRowHeight * member + 8;
  ItemCount = 1;
  Index = 0;
}

void TKyrMenuStatusWindow2::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  DrawMemberRows(*this, 122, [this](const TKyrgPlayerItem& hero, const TKyrVocabulary&, int row) {
    DrawTextAt(64, row + 40, hero.ConditionName(), hero.ConditionColour(), true);
  });
}

void TKyrMenuStatusWindow2::Draw(TVitrelBoard& board) {
  NameWindow.Draw(board);
  NumberWindow.Draw(board);
  TKyrWindow::Draw(board);
  DrawFaces(board, *this);
}

void TKyrMenuStatusWindow2::Release() {
  // The name and number windows are separate windows held as members, so they have to be released
  // along with this one.
  TKyrWindow::Release();
  NameWindow.Release();
  NumberWindow.Release();
}

void TKyrTeleportWindow::Setup() {
  Columns = 2;
  Open(0, 160, 320, 80, false);
  // Entry 0 of the list is left out, so five entries give four rows. An empty list would give -1,
  // which is raised to 0.
  ItemCount = KyrgTeleport ? std::max<int32_t>(0, KyrgTeleport->Count() - 1) : 0;
  Refresh();
  SetFocused(true);
}

// Row 0 shows entry 1. Code that turns a chosen row into a destination has to add the same one.
void TKyrTeleportWindow::DrawItem(int x, int y, int item) {
  if (!KyrgTeleport || item + 1 >= KyrgTeleport->Count()) return;
  const TKyrgTeleportItem& entry = *KyrgTeleport->Items(item + 1);
  const TKyrMapTreeItem* map = KyrMapTree ? KyrMapTree->Find(entry.TargetMap) : nullptr;
  // A map that the tree does not hold is shown by its number.
  DrawTextAt(x, y, map ? map->Name : std::to_string(entry.TargetMap), NormalTextColor);
}

std::array<int32_t, TKyrEquipSubWindow1::Parameters>
TKyrEquipSubWindow1::ValuesOf(const TKyrgPlayerItem& hero) {
  // The order must match the labels in Refresh, which pairs names and values by index alone.
  return {hero.Attack(), hero.Defence(), hero.Spirit(), hero.Agility()};
}

int TKyrEquipSubWindow1::CompareColor(int32_t before, int32_t after) {
  return after > before ? HigherTextColor : after < before ? DisabledTextColor : NormalTextColor;
}

void TKyrEquipSubWindow1::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet()) return;
  const TKyrVocabulary& words = SceneVocabulary();
  // The hero supplies just the name here. The numbers come from Before and After, which the
  // equipment page fills in before it calls Refresh.
  const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
  if (hero) DrawTextAt(8, 8, hero->GetName(), NormalTextColor, true);
  const std::string* labels[Parameters] = {&words.Attack, &words.Defense, &words.Spirit, &words.Agility};
  for (int p = 0; p < Parameters; ++p) {
    const int y = 24 + 16 * p;
    const size_t i = static_cast<size_t>(p);
    DrawTextAt(8, y, *labels[p], LabelTextColor, true);
    DrawTextAt(68, y, Formatted("%3d", Before[i]), NormalTextColor, true);
    DrawTextAt(86, y, "->", LabelTextColor, true);
    // Until a candidate is tried on, the arrow stands with nothing after it.
    if (ShowAfter) DrawTextAt(98, y, Formatted("%3d", After[i]), CompareColor(Before[i], After[i]), true);
  }
}

void TKyrEquipSubWindow2::DrawItem(int x, int y, int item) {
  const TKyrVocabulary& words = SceneVocabulary();
  const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
  const std::string* labels[5] = {&words.SlotWeapon, &words.SlotShield, &words.SlotArmor, &words.SlotHelmet,
                                  &words.SlotAccessory};
  // This test has to come before labels is indexed with item.
  if (item < 0 || item >= 5) return;
  // A hero with two weapons has a weapon in each hand.
  const std::string& label = item == 1 && hero && hero->TwoWeapons() ? words.SlotWeapon : *labels[item];
  DrawTextAt(x, y, label, LabelTextColor);
  // An empty slot, or a hero that is not found, leaves the label by itself.
  if (const TKyrItemItem* record = hero ? hero->EquippedRecord(item) : nullptr)
    DrawTextAt(x + 60, y, record->Name, NormalTextColor);
}

// The hero is looked up by number on each call, so a change of HeroId takes effect at once. The
// result can be null and callers test for it.
TKyrgPlayerItem* TKyrEquipWindow::Hero() const { return KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr; }

void TKyrEquipWindow::Setup(int32_t heroId) {
  HeroId = heroId;
  Slot = 0;
  Build(false);
}

// Lays out the whole page afresh from the hero's present state: on opening, after an item is
// equipped (keeping the slot) and after a switch to another member. Any change to the equipment
// must be finished before this call.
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
  // Slot has to be set before the candidates are counted for it, and has to equal Slots.Index, or
  // UpdateSlots would build the list again.
  Slot = slot;
  BuildCandidates();
}

void TKyrEquipWindow::BuildCandidates() {
  Columns = 2;
  Open(0, 128, 320, 112, false);
  const TKyrgPlayerItem* hero = Hero();
  const TKyrPlayerItem* record = hero ? hero->Record() : nullptr;
  // Fixed equipment gives an empty list, which UpdateSlots answers with the buzzer.
  ItemCount = !hero || (record && record->FixedEquipment) ? 0 : hero->EquippableCount(Slot);
  Refresh();
  // No row has the number -1, so the next focused update sees a changed candidate and previews it.
  LastCandidate_ = -1;
}

// Returns 0 for a missing hero or a row outside the list too, so callers cannot tell those cases
// from the empty row.
int32_t TKyrEquipWindow::CandidateAt(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
  return hero && index >= 0 && index < ItemCount ? hero->EquippableAt(Slot, index) : 0;
}

void TKyrEquipWindow::DrawItem(int x, int y, int item) {
  const TKyrItemItem* record = KyrgItemRecord(CandidateAt(item));
  if (!record || !KyrgPartyInfo) return;
  DrawTextAt(x, y, record->Name, NormalTextColor);
  DrawTextAt(x + 120, y, Formatted(": %2d", KyrgPartyInfo->ItemCount(record->ID)), NormalTextColor);
}

// Remembered_ must already hold this hero's items, as UpdateSlots stores them on decide. Before
// that it is all zeros, and those would overwrite what the hero wears.
void TKyrEquipWindow::RestoreRemembered() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  for (int32_t s = 0; s < 5; ++s) hero->SetEquipmentRaw(s, Remembered_[static_cast<size_t>(s)]);
}

// Tries the candidate on the real hero, reads the parameters and leaves the item on. Restoring
// first makes each comparison start from the equipment worn when the list was entered. Every way
// out of the list must restore it as well.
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
      Slots.Focused ? (hero ? hero->EquippedRecord(Slot) : nullptr) : KyrgItemRecord(CandidateAt(Index));
  Help.SetText(described ? described->Description : std::string());
  Slots.Update();
  if (Focused && Index != LastCandidate_) Preview();
  // One branch runs per update, so the decide press that moves from the slots to the candidates is
  // not taken again as a choice of the first candidate.
  if (Slots.Focused)
    UpdateSlots();
  else if (Focused)
    UpdateCandidates();
}

void TKyrEquipWindow::UpdateSlots() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  // The list is rebuilt before the keys are read, so that decide tests the ItemCount of the slot
  // now under the cursor.
  if (Slots.Index != Slot) {
    Slot = Slots.Index;
    BuildCandidates();
  }
  if (Pressed(ibDecide)) {
    const TKyrPlayerItem* record = hero->Record();
    if ((record && record->FixedEquipment) || ItemCount == 0) {
      SceneSound(TKyrgSoundSlot::Buzzer);
      return;
    }
    SceneSound(TKyrgSoundSlot::Decision);
    // The worn items are stored before the first Preview replaces one of them.
    for (int32_t s = 0; s < 5; ++s) Remembered_[static_cast<size_t>(s)] = hero->EquippedItem(s);
    Slots.SetFocused(false);
    SetIndex(0);
    SetFocused(true);
    Preview();
  } else if (Pressed(ibCancel)) {
    SceneSound(TKyrgSoundSlot::Cancel);
    Release();
  } else if ((Pressed(ibRight) || Pressed(ibLeft)) && PartySize() >= 2) {
    SceneSound(TKyrgSoundSlot::Cursor);
    // Fade may be unset, and calling an empty std::function throws. The page is rebuilt between
    // fading out and fading in.
    if (Fade) Fade(true);
    const int at = hero->PartyIndex();
    const int size = PartySize();
    // Adding size - 1 steps back without a negative remainder: in a party of four, left from 0
    // gives 3 % 4 = 3, and right from 3 gives 0.
    const int next = Pressed(ibRight) ? (at + 1) % size : (at + size - 1) % size;
    if (const TKyrgPlayerItem* other = PartyMember(next)) HeroId = other->ID;
    Build(false);
    if (Fade) Fade(false);
  }
}

void TKyrEquipWindow::UpdateCandidates() {
  TKyrgPlayerItem* hero = Hero();
  if (!hero) return;
  if (Pressed(ibDecide)) {
    SceneSound(TKyrgSoundSlot::Decision);
    // The choice is read while the list is unchanged. The tried-on item then comes off, so that
    // Equip starts from what the hero really wore.
    const int32_t chosen = CandidateAt(Index);
    RestoreRemembered();
    hero->Equip(Slot, chosen);
    Build(true);
  } else if (Pressed(ibCancel)) {
    SceneSound(TKyrgSoundSlot::Cancel);
    // Without this the previewed item would stay on the hero after cancelling.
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
  const TKyrVocabulary& words = SceneVocabulary();
  // Six pixels for each byte of text and 8 on either side: 20 bytes give 136, and the window
  // starts at 92, centred on 160.
  const int questionWidth = 6 * static_cast<int>(words.QuitQuestion.size()) + 16;
  Question.Open(160 - questionWidth / 2, 72, questionWidth, 32, false);
  Question.DrawTextAt(8, 8, words.QuitQuestion, NormalTextColor, true);
  // The longer answer sets the width, so both fit.
  const int choiceWidth = 6 * static_cast<int>(std::max(words.Yes.size(), words.No.size())) + 16;
  Open(160 - choiceWidth / 2, 120, choiceWidth, 48, false);
  ItemCount = 2;
  // Yes is item 0 and no is item 1; the lines are 16 pixels apart.
  DrawTextAt(8, 8, words.Yes, NormalTextColor, true);
  DrawTextAt(8, 24, words.No, NormalTextColor, true);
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
