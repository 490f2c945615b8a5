// The item and skill windows: their lists, colours, help lines and the skill window's hero line.
#include "ui/ItemWindows.h"

#include "data/DataBaseObj.h"
#include "ui/WindowHelpers.h"
#include "world/KyrgLookups.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgUnit.h"

#include <string>

// ---------------------------------------------------------------------------------------------------
// The list under its help line

void TKyrHelpedListWindow::OpenList(int menuTop, int menuHeight, int itemCount) {
  Columns = 2;
  Help.OpenAndRefresh(0, 0, 320, 32, false);
  if (KyrgSceneIs(siMenu))
    Open(0, menuTop, 320, menuHeight, false);
  else
    Open(0, BattleTop, 320, BattleHeight, false);
  // The count must stand before Refresh and ShowHelp: SkillAt checks indexes against ItemCount, so
  // a count of 0 would leave the skill entries blank.
  ItemCount = itemCount;
  SetFocused(true);
  Refresh();
  ShowHelp();
}

// The base moves the cursor first, so the help line follows in the same frame. Once the base has
// released the window, IsOpen is false and the freed help line is left alone.
void TKyrHelpedListWindow::Update() {
  TKyrWindow::Update();
  if (IsOpen()) ShowHelp();
}

void TKyrHelpedListWindow::ShowHelp() { Help.SetText(Description(Index)); }

void TKyrHelpedListWindow::RestorePlace(int topRow, int index) {
  // TopRow is set without scrolling, so Refresh must redraw the rows before SetIndex places the
  // cursor relative to them.
  TopRow = topRow;
  Refresh();
  SetIndex(index);
  ShowHelp();
}

void TKyrHelpedListWindow::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  Help.Draw(board);
}

// Being virtual, this also runs when the base releases itself after its closing animation: the
// help line goes with the list.
void TKyrHelpedListWindow::Release() {
  TKyrWindow::Release();
  Help.Release();
}

// ---------------------------------------------------------------------------------------------------
// Item window

void TKyrItemWindow::Setup(int32_t heroId) {
  // Set before OpenList, which already draws entries: Usable reads HeroId to choose their colour.
  HeroId = heroId;
  OpenList(MenuTop, MenuHeight, KyrgPartyInfo ? KyrgPartyInfo->ItemTotal() : 0);
}

int32_t TKyrItemWindow::ItemAt(int32_t index) {
  // The bound is the party's current total, not ItemCount, so the answer does not depend on when
  // the list was opened.
  return KyrgPartyInfo && index >= 0 && index < KyrgPartyInfo->ItemTotal() ? KyrgPartyInfo->ItemIdAt(index)
                                                                           : 0;
}

bool TKyrItemWindow::Usable(int32_t index) const {
  const int32_t itemId = ItemAt(index);
  if (itemId <= 0 || !KyrgPartyInfo) return false;
  // A hero number that finds no hero makes every item unusable; it does not fall back to the
  // party's rule.
  if (HeroId > 0) {
    const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
    return hero && hero->CanUseItem(itemId);
  }
  return KyrgPartyInfo->ItemUsableNow(itemId);
}

void TKyrItemWindow::DrawItem(int x, int y, int item) {
  const int32_t itemId = ItemAt(item);
  const TKyrItemItem* record = KyrgItemRecord(itemId);
  if (!record) return;
  const int color = Usable(item) ? NormalTextColor : DisabledTextColor;
  DrawTextAt(x, y, record->Name, color);
  // Padding keeps the counts aligned: 5 gives ":  5", 12 gives ": 12".
  DrawTextAt(x + 120, y, Formatted(": %2d", KyrgPartyInfo->ItemCountAt(item)), color);
}

std::string TKyrItemWindow::Description(int32_t index) const {
  const int32_t itemId = ItemAt(index);
  const TKyrItemItem* record = KyrgItemRecord(itemId);
  return record ? record->Description : std::string();
}

// ---------------------------------------------------------------------------------------------------
// Skill window

TKyrgPlayerItem* TKyrSkillWindow::Hero() const { return KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr; }

void TKyrSkillWindow::Setup(int32_t heroId) {
  HeroId = heroId;
  if (KyrgSceneIs(siMenu)) {
    // Takes pixel rows 32 to 63, between the help line and the list at MenuTop 64.
    HeroLine.OpenAndRefresh(0, 32, 320, 32, false);
    FillHeroLine();
  }
  const TKyrgPlayerItem* hero = Hero();
  OpenList(MenuTop, MenuHeight, hero ? hero->SkillTotal() : 0);
}

void TKyrSkillWindow::FillHeroLine() {
  const TKyrgPlayerItem* hero = Hero();
  const TKyrVocabulary* words = KyrVocabulary;
  if (!hero || !words) return;
  // Drawn as immediate text because no Refresh follows to bring it into the composite. Setup is
  // the only caller, so later changes to the hero need another Setup to show.
  HeroLine.DrawTextAt(8, 8, hero->GetName(), NormalTextColor, true);
  HeroLine.DrawTextAt(88, 8, words->LevelShort, LabelTextColor, true);
  HeroLine.DrawTextAt(100, 8, Formatted("%2d", hero->Level), NormalTextColor, true);
  HeroLine.DrawTextAt(132, 8, hero->ConditionName(), hero->ConditionColour(), true);
  // Half-width characters are 6 pixels wide: the label has 12 pixels up to 204, three digits take
  // 18 up to 222, and the maximum follows. Magic points repeat this 66 pixels further right.
  HeroLine.DrawTextAt(192, 8, words->HpShort, LabelTextColor, true);
  HeroLine.DrawTextAt(258, 8, words->MpShort, LabelTextColor, true);
  HeroLine.DrawTextAt(204, 8, Formatted("%3d", hero->Hp), hero->HpColour(), true);
  HeroLine.DrawTextAt(270, 8, Formatted("%3d", hero->Mp), hero->MpColour(), true);
  HeroLine.DrawTextAt(222, 8, Formatted("/%3d", hero->MaxHp()), NormalTextColor, true);
  HeroLine.DrawTextAt(288, 8, Formatted("/%3d", hero->MaxMp()), NormalTextColor, true);
}

int32_t TKyrSkillWindow::SkillAt(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
  // Bounded by the count taken in Setup, so every index gives 0 before the list is opened.
  return hero && index >= 0 && index < ItemCount ? hero->SkillAt(index) : 0;
}

bool TKyrSkillWindow::Usable(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
  const int32_t skillId = SkillAt(index);
  return hero && skillId > 0 && hero->CanUseSkill(skillId);
}

int32_t TKyrSkillWindow::CostAt(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
  const int32_t skillId = SkillAt(index);
  const TKyrSkillItem* skill = KyrgSkillRecord(skillId);
  // A missing hero or entry also gives 0, so 0 alone does not prove a free skill.
  return hero && skill ? skill->EffectiveMpCost(hero->HalfMpCost()) : 0;
}

// Call after Setup, which fills ItemCount. The first match wins, and an unknown skill leaves the
// cursor in place. The help line catches up in the next Update of the open list.
void TKyrSkillWindow::SelectSkill(int32_t skillId) {
  for (int32_t i = 0; i < ItemCount; ++i)
    if (SkillAt(i) == skillId) {
      SetIndex(i);
      return;
    }
}

void TKyrSkillWindow::DrawItem(int x, int y, int item) {
  const int32_t skillId = SkillAt(item);
  const TKyrSkillItem* skill = KyrgSkillRecord(skillId);
  if (!skill) return;
  const int color = Usable(item) ? NormalTextColor : DisabledTextColor;
  DrawTextAt(x, y, skill->Name, color);
  DrawTextAt(x + 120, y, Formatted("-%3d", CostAt(item)), color);
}

std::string TKyrSkillWindow::Description(int32_t index) const {
  const int32_t skillId = SkillAt(index);
  const TKyrSkillItem* skill = KyrgSkillRecord(skillId);
  return skill ? skill->Description : std::string();
}

void TKyrSkillWindow::Draw(TVitrelBoard& board) {
  TKyrHelpedListWindow::Draw(board);
  HeroLine.Draw(board);
}

void TKyrSkillWindow::Release() {
  TKyrHelpedListWindow::Release();
  // Draw does not check the scene, so a hero line kept from the menu would still appear over a
  // later list.
  HeroLine.Release();
}
