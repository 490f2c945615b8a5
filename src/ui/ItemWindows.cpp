// The item and skill windows: their lists, colours, help lines and the skill window's hero line.
#include "ui/ItemWindows.h"

#include "data/DataBaseObj.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgUnit.h"

#include <cstdio>
#include <string>

namespace {

constexpr int UsableColor = 0, UnusableColor = 3, LabelColor = 1;

std::string Format(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const TKyrVocabulary* Words() { return KyrVocabulary; }

} // namespace

// ---------------------------------------------------------------------------------------------------
// Item window

void TKyrItemWindow::Setup(int32_t heroId) {
  HeroId = heroId;
  Columns = 2;
  Help.OpenAndRefresh(0, 0, 320, 32, false);
  if (KyrgSceneIs(siMenu))
    Open(0, MenuTop, 320, MenuHeight, false);
  else
    Open(0, BattleTop, 320, BattleHeight, false);
  ItemCount = KyrgPartyInfo ? KyrgPartyInfo->ItemTotal() : 0;
  SetFocused(true);
  Refresh();
  ShowHelp();
}

int32_t TKyrItemWindow::ItemAt(int32_t index) {
  return KyrgPartyInfo && index >= 0 && index < KyrgPartyInfo->ItemTotal() ? KyrgPartyInfo->ItemIdAt(index)
                                                                           : 0;
}

bool TKyrItemWindow::Usable(int32_t index) const {
  const int32_t itemId = ItemAt(index);
  if (itemId <= 0 || !KyrgPartyInfo) return false;
  if (HeroId > 0) {
    const TKyrgPlayerItem* hero = KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr;
    return hero && hero->CanUseItem(itemId);
  }
  return KyrgPartyInfo->ItemUsableNow(itemId);
}

void TKyrItemWindow::DrawItem(int x, int y, int item) {
  const int32_t itemId = ItemAt(item);
  const TKyrItemItem* record = itemId > 0 && KyrItem ? KyrItem->Find(itemId) : nullptr;
  if (!record) return;
  const int color = Usable(item) ? UsableColor : UnusableColor;
  DrawTextAt(x, y, record->Name, color);
  DrawTextAt(x + 120, y, Format(": %2d", KyrgPartyInfo->ItemCountAt(item)), color);
}

void TKyrItemWindow::Update() {
  TKyrWindow::Update();
  if (IsOpen()) ShowHelp();
}

void TKyrItemWindow::ShowHelp() {
  const int32_t itemId = ItemAt(Index);
  const TKyrItemItem* record = itemId > 0 && KyrItem ? KyrItem->Find(itemId) : nullptr;
  Help.SetText(record ? record->Description : std::string());
}

void TKyrItemWindow::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  Help.Draw(board);
}

void TKyrItemWindow::Release() {
  TKyrWindow::Release();
  Help.Release();
}

// ---------------------------------------------------------------------------------------------------
// Skill window

TKyrgPlayerItem* TKyrSkillWindow::Hero() const { return KyrgPlayer ? KyrgPlayer->Find(HeroId) : nullptr; }

void TKyrSkillWindow::Setup(int32_t heroId) {
  HeroId = heroId;
  Columns = 2;
  Help.OpenAndRefresh(0, 0, 320, 32, false);
  if (KyrgSceneIs(siMenu)) {
    HeroLine.OpenAndRefresh(0, 32, 320, 32, false);
    FillHeroLine();
    Open(0, MenuTop, 320, MenuHeight, false);
  } else {
    Open(0, BattleTop, 320, BattleHeight, false);
  }
  const TKyrgPlayerItem* hero = Hero();
  ItemCount = hero ? hero->SkillTotal() : 0;
  SetFocused(true);
  Refresh();
  ShowHelp();
}

void TKyrSkillWindow::FillHeroLine() {
  const TKyrgPlayerItem* hero = Hero();
  const TKyrVocabulary* words = Words();
  if (!hero || !words) return;
  HeroLine.DrawTextAt(8, 8, hero->GetName(), 0, true);
  HeroLine.DrawTextAt(88, 8, words->LevelShort, LabelColor, true);
  HeroLine.DrawTextAt(100, 8, Format("%2d", hero->Level), 0, true);
  HeroLine.DrawTextAt(132, 8, hero->ConditionName(), hero->ConditionColour(), true);
  HeroLine.DrawTextAt(192, 8, words->HpShort, LabelColor, true);
  HeroLine.DrawTextAt(258, 8, words->MpShort, LabelColor, true);
  HeroLine.DrawTextAt(204, 8, Format("%3d", hero->Hp), hero->HpColour(), true);
  HeroLine.DrawTextAt(270, 8, Format("%3d", hero->Mp), hero->MpColour(), true);
  HeroLine.DrawTextAt(222, 8, Format("/%3d", hero->MaxHp()), 0, true);
  HeroLine.DrawTextAt(288, 8, Format("/%3d", hero->MaxMp()), 0, true);
}

int32_t TKyrSkillWindow::SkillAt(int32_t index) const {
  const TKyrgPlayerItem* hero = Hero();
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
  const TKyrSkillItem* skill = skillId > 0 && KyrSkill ? KyrSkill->Find(skillId) : nullptr;
  return hero && skill ? skill->EffectiveMpCost(hero->HalfMpCost()) : 0;
}

void TKyrSkillWindow::SelectSkill(int32_t skillId) {
  for (int32_t i = 0; i < ItemCount; ++i)
    if (SkillAt(i) == skillId) {
      SetIndex(i);
      return;
    }
}

void TKyrSkillWindow::DrawItem(int x, int y, int item) {
  const int32_t skillId = SkillAt(item);
  const TKyrSkillItem* skill = skillId > 0 && KyrSkill ? KyrSkill->Find(skillId) : nullptr;
  if (!skill) return;
  const int color = Usable(item) ? UsableColor : UnusableColor;
  DrawTextAt(x, y, skill->Name, color);
  DrawTextAt(x + 120, y, Format("-%3d", CostAt(item)), color);
}

void TKyrSkillWindow::Update() {
  TKyrWindow::Update();
  if (IsOpen()) ShowHelp();
}

void TKyrSkillWindow::ShowHelp() {
  const int32_t skillId = SkillAt(Index);
  const TKyrSkillItem* skill = skillId > 0 && KyrSkill ? KyrSkill->Find(skillId) : nullptr;
  Help.SetText(skill ? skill->Description : std::string());
}

void TKyrSkillWindow::Draw(TVitrelBoard& board) {
  TKyrWindow::Draw(board);
  Help.Draw(board);
  HeroLine.Draw(board);
}

void TKyrSkillWindow::Release() {
  TKyrWindow::Release();
  Help.Release();
  HeroLine.Release();
}
