// What medicine, books, seeds and healing skills do to a hero when they are used from the main menu.
#include "world/KyrgPlayer.h"

#include "data/DataBaseObj.h"

#include <algorithm>
#include <cstdint>

namespace {

// The conditions of the set that the hero has are removed; true when there was one.
template <class THasStatus> bool CureConditions(TKyrgPlayerItem& hero, THasStatus inSet) {
  bool cured = false;
  for (int32_t c = 1; c <= hero.ConditionTotal(); ++c)
    if (hero.HasCondition(c) && inSet(c)) {
      hero.RemoveCondition(c);
      cured = true;
    }
  return cured;
}

int32_t Percent(int32_t maximum, int32_t percent) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(maximum) * percent / 100, INT32_MIN, INT32_MAX));
}

int32_t Sum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

} // namespace

bool TKyrgPlayerItem::TakeMedicine(const TKyrItemItem& item) {
  if (!item.HeroAllowed(ID)) return false;
  if (item.KnockedOutOnly && Hp != 0) return false;
  const bool wasDown = Hp == 0;
  const int32_t hpValue = Sum(Percent(MaxHp(), item.HpRecoveryRate), item.HpRecovery);
  const int32_t mpValue = Sum(Percent(MaxMp(), item.MpRecoveryRate), item.MpRecovery);
  bool effect = false;
  // A knocked-out hero gains nothing from this first step (RecoverHp leaves the fallen alone).
  if ((item.HpRecoveryRate > 0 || item.HpRecovery > 0) && RecoverHp(std::max(hpValue, 0)) != 0) effect = true;
  if ((item.MpRecoveryRate > 0 || item.MpRecovery > 0) && RecoverMp(std::max(mpValue, 0)) != 0) effect = true;
  if (CureConditions(*this, [&item](int32_t c) { return item.HasStatus(c); })) effect = true;
  // Revived with 1 hit point: the rest of the healing value follows.
  if (wasDown && Hp > 0) RecoverHp(std::max(0, hpValue - 1));
  return effect;
}

bool TKyrgPlayerItem::ReadBook(const TKyrItemItem& item) {
  if (!item.HeroAllowed(ID) || Hp <= 0 || KnowsSkill(item.SkillId)) return false;
  if (!KyrSkill || !KyrSkill->Find(item.SkillId)) return false;
  LearnSkill(item.SkillId);
  return KnowsSkill(item.SkillId);
}

bool TKyrgPlayerItem::EatSeed(const TKyrItemItem& item) {
  if (!item.HeroAllowed(ID) || Hp <= 0) return false;
  const int32_t amounts[] = {item.SeedMaxHp,   item.SeedMaxMp,  item.SeedAttack,
                             item.SeedDefence, item.SeedSpirit, item.SeedAgility};
  for (int32_t statistic = static_cast<int32_t>(TKyrgStatistic::MaxHp);
       statistic <= static_cast<int32_t>(TKyrgStatistic::Agility); ++statistic)
    ChangeBonus(static_cast<TKyrgStatistic>(statistic), amounts[statistic]);
  return true;
}

bool TKyrgPlayerItem::ReceiveSkill(const TKyrgUnitItem& user, const TKyrSkillItem& skill) {
  const bool wasDown = Hp == 0;
  const int32_t value = std::max(0, user.SkillEffect(skill, *this));
  bool effect = false;
  if (skill.AffectsHp && RecoverHp(value) != 0) effect = true;
  if (skill.AffectsMp && RecoverMp(value) > 0) effect = true;
  if (CureConditions(*this, [&skill](int32_t c) { return skill.HasStatus(c); })) effect = true;
  if (wasDown && Hp > 0) {
    // Revived with 1 hit point: a healing skill adds its value, any other its value as a percent.
    const int32_t rest = skill.AffectsHp ? value - 1 : Percent(MaxHp(), value) - 1;
    RecoverHp(std::max(0, rest));
  }
  return effect;
}
