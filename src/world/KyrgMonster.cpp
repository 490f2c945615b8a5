// The battle troop: its set-up from the troop record, what a monster answers as a unit, the choice of
// its action from the record's action list, transformation, the visual counters, the draw order and
// the battle animation over the group.
#include "world/KyrgMonster.h"

#include "base/Errors.h"
#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "graphics/AnimationGraphic.h"
#include "media/VitrelSheet.h"
#include "world/KyrgLookups.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <cmath>

// Runs the monster side of a battle, from building the troop to picking actions and drawing.
// SetUpTroop fills the catalog with units whose statistics are read live from the monster record,
// so a change of MonsterId changes them all at once. ChooseActions then has each unit weigh its
// record's action list and leave the result in its Action. UpdateEffects and UpdateGroup advance
// counters for blink, fade, flash and animation, and Draw turns those counters into opacity, zoom
// and frames. Code here also reaches the troop through the global pointer below, which may be
// null.
TKyrgMonster* KyrgMonster = nullptr;

namespace {
// These helpers answer 0 or null while the party or troop object does not exist, so loops over
// them simply do not run.
int32_t PartySize() { return KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0; }
const TKyrgUnitItem* PartyMember(int32_t index) {
  return KyrgPartyInfo ? KyrgPartyInfo->Member(index) : nullptr;
}
int32_t TroopSize() { return KyrgMonster ? KyrgMonster->Count() : 0; }

// A percentage of a maximum; a maximum of 0 counts as 0 percent.
int64_t Percent(int32_t value, int32_t maximum) { return maximum > 0 ? int64_t(value) * 100 / maximum : 0; }

// The number of UpdateGroup calls that a plain attack, which has no animation record, takes before
// it counts as finished.
constexpr int32_t PlainAttackFrames = 20;
} // namespace

// ---------------------------------------------------------------------------------------------------
// One monster

TKyrgMonsterItem::TKyrgMonsterItem(int32_t id) : TKyrgUnitItem(id) { Clear(); }
TKyrgMonsterItem::~TKyrgMonsterItem() = default;

void TKyrgMonsterItem::Clear() {
  TKyrgUnitItem::Clear();
  MonsterId = X = Y = 0;
  Sheet.reset();
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = DamageBlink = DeathFade = Vanish = 0;
}

// Gives null when the database is not loaded, the id is 0 or less, or the record is absent. The
// statistic getters rely on this to answer a default instead of throwing.
const TKyrMonsterItem* TKyrgMonsterItem::FindRecord() const {
  return KyrMonster && MonsterId > 0 ? KyrMonster->Find(MonsterId) : nullptr;
}

// The strict counterpart of FindRecord, for callers that cannot go on without a record.
const TKyrMonsterItem& TKyrgMonsterItem::Record() const {
  const TKyrMonsterItem* record = FindRecord();
  if (!record) throw EZanError("Invalid Monster Chara");
  return *record;
}

// The new sheet is built in a local pointer and moved into place last, so an exception while
// loading leaves the old picture untouched. A record without a graphic name still gets a sheet,
// with no image loaded, and Draw skips sheets without width or height.
void TKyrgMonsterItem::LoadGraphic() {
  const TKyrMonsterItem& record = Record();
  auto sheet = std::make_unique<TVitrelSheet>();
  sheet->AutoSize = true;
  sheet->Transparent = true;
  if (!record.GraphicName.empty())
    sheet->LoadFromFile(FindResourceFile(record.GraphicName, MonsterFolder, ImageExtensions), true);
  sheet->RotateHue(record.Hue);
  Sheet = std::move(sheet);
}

void TKyrgMonsterItem::SetMonster(int32_t monsterId) {
  if (!KyrMonster) throw EZanError("Invalid Monster Chara");
  // The record is looked up before anything is cleared, so that an error in the lookup leaves the
  // unit as it was.
  const TKyrMonsterItem& record = KyrMonster->CheckedGet(monsterId);
  // Only the unit part is cleared here. X, Y and the visual counters keep their values, and
  // SetUpTroop writes the position afterwards.
  TKyrgUnitItem::Clear();
  MonsterId = monsterId;
  Hp = record.MaxHp;
  Mp = record.MaxMp;
  LoadGraphic();
}

// Changes the monster in the middle of a battle. Unlike SetMonster it does not clear the unit, so
// whatever Clear would reset carries over to the new form.
void TKyrgMonsterItem::Transform(int32_t monsterId) {
  if (!KyrMonster) throw EZanError("Invalid Monster Chara");
  const TKyrMonsterItem& record = KyrMonster->CheckedGet(monsterId);
  MonsterId = monsterId;
  // Hit points are cut to the new maximum but never refilled: 80 becomes 50 under a maximum of 50,
  // while 30 stays 30.
  Hp = std::min(Hp, record.MaxHp);
  // Magic points are refilled up to the new maximum, and kept when above it.
  Mp = std::max(Mp, record.MaxMp);
  LoadGraphic();
  // A flash with all colours equal that fades over 20 calls of UpdateEffects covers the change of
  // picture.
  Flash(31, 31, 31, 31, 20);
}

// Starts a flash and replaces a running one. With 0 frames the flash lasts only until the next
// UpdateEffects, which takes its whole strength away.
void TKyrgMonsterItem::Flash(int32_t red, int32_t green, int32_t blue, double strength, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

std::string TKyrgMonsterItem::GetName() const {
  const TKyrMonsterItem* record = FindRecord();
  return record ? record->Name : std::string();
}

// MaxHp and the getters after it read the record at every call and fall back to 0 without one, so
// a unit with no monster set can still be asked.
int32_t TKyrgMonsterItem::MaxHp() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->MaxHp : 0;
}
int32_t TKyrgMonsterItem::MaxMp() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->MaxMp : 0;
}
int32_t TKyrgMonsterItem::BaseAttack() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->Attack : 0;
}
int32_t TKyrgMonsterItem::BaseDefence() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->Defence : 0;
}
int32_t TKyrgMonsterItem::BaseSpirit() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->Spirit : 0;
}
int32_t TKyrgMonsterItem::BaseAgility() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->Agility : 0;
}
int32_t TKyrgMonsterItem::AttributeRank(int32_t attributeId) const {
  const TKyrMonsterItem* r = FindRecord();
  // Without a record the attribute rank is RankC, whereas the condition rank below falls back to
  // RankB.
  return r ? r->AttribRank(attributeId) : RankC;
}
int32_t TKyrgMonsterItem::ConditionRank(int32_t conditionId) const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->StatusRank(conditionId) : RankB;
}
// The record holds the rate as "one in so many" and the result is a percentage: a rate of 30 gives
// about 3.33, and a disabled critical gives 0.
double TKyrgMonsterItem::CriticalRate() const {
  const TKyrMonsterItem* r = FindRecord();
  // A chance of 1 in less than one is a critical hit every time.
  return r && r->CriticalEnabled ? 100.0 / std::max(1, r->CriticalRate) : 0.0;
}
int32_t TKyrgMonsterItem::HitRate() const {
  const TKyrMonsterItem* r = FindRecord();
  return r ? r->HitRate() : 90;
}

// ---------------------------------------------------------------------------------------------------
// The choice of the action

bool TKyrgMonsterItem::SkillHelps(const TKyrSkillItem& skill, const TKyrgUnitItem& unit) {
  // SkillAffects is the first gate. The tests after it only narrow its answer for a standing ally,
  // since a skill may count as affecting a unit that is already at full health.
  if (!unit.SkillAffects(skill)) return false;
  if (skill.SkillType != stNormal || !skill.TargetsAllies() || unit.Hp <= 0) return true;
  // A standing ally: healing helps only the hurt, restoring magic only one that lacks some; every
  // other effect counts as SkillAffects says.
  if (skill.AffectsAttack || skill.AffectsDefence || skill.AffectsSpirit || skill.AffectsAgility) return true;
  // Condition ids start at 1. One condition that the unit has and the skill also names is enough.
  for (int32_t c = 1; c <= unit.ConditionTotal(); ++c)
    if (unit.HasCondition(c) && skill.HasStatus(c)) return true;
  if (skill.ChangesResistance) return true;
  return (skill.AffectsHp && unit.Hp < unit.MaxHp()) || (skill.AffectsMp && unit.Mp < unit.MaxMp());
}

// Tells whether an action may be used now. A condition whose source object is missing counts as
// not met, and so does an unknown condition type.
bool TKyrgMonsterItem::ActionConditionHolds(const TKyrMonsterActItem& action) const {
  bool holds = false;
  switch (action.Condition) {
  case mcAlways:
    holds = true;
    break;
  case mcSwitch:
    holds = KyrgSystem && KyrgSystem->GetSwitch(action.ConditionSwitch);
    break;
  case mcTurn:
    holds = KyrgPartyInfo && KyrgPartyInfo->TurnConditionMet(action.Param1, action.Param2);
    break;
  case mcMonsters:
    holds = KyrgMonster && action.InRange(KyrgMonster->AliveCount());
    break;
  case mcHp:
    // The range is compared with a whole percentage rounded down: 45 of 120 hit points is 37.
    holds = action.InRange(Percent(Hp, MaxHp()));
    break;
  case mcMp:
    holds = action.InRange(Percent(Mp, MaxMp()));
    break;
  case mcPartyLevel:
    holds = KyrgPartyInfo && action.InRange(KyrgPartyInfo->AverageLevel());
    break;
  case mcExhaustion:
    holds = KyrgPartyInfo && action.InRange(KyrgPartyInfo->PartyCondition());
    break;
  default:
    holds = false;
    break;
  }
  // A skill must also be usable by this monster at this moment, so an action whose condition holds
  // can still drop out here.
  if (holds && action.Kind == TKyrMonsterActKind::Skill) holds = CanUseSkill(action.SkillId);
  return holds;
}

// Returns one weight per action, in list order, so that an index into the result is also an index
// into the record's actions. The result is empty without a record. The first pass finds the best
// rating among the actions whose condition holds, and the second turns ratings into chances.
std::vector<int32_t> TKyrgMonsterItem::ActionWeights() const {
  std::vector<int32_t> weights;
  const TKyrMonsterItem* record = FindRecord();
  if (!record) return weights;
  const TKyrMonsterAct& actions = record->Actions;
  int32_t best = 0;
  for (int32_t i = 0; i < actions.Count(); ++i) {
    const TKyrMonsterActItem& action = *actions.Items(i);
    weights.push_back(ActionConditionHolds(action) ? action.Rating : 0);
    best = std::max(best, weights.back());
  }
  if (best <= 0) {
    // Nothing is rated above 0, so the weights are levelled to 0; this also removes negative
    // ratings, which would upset the sum in ChooseAction.
    std::fill(weights.begin(), weights.end(), 0);
    return weights;
  }
  // With ratings 50, 45 and 40 the best is 50, and the weights become 10, 5 and 0. The best rating
  // is fixed before the usefulness test below, so dropping a skill there does not raise the
  // others.
  for (int32_t i = 0; i < actions.Count(); ++i) {
    int32_t& weight = weights[static_cast<size_t>(i)];
    // Only actions rated within 9 of the best keep a chance; the best gets 10.
    weight = weight > 0 ? static_cast<int32_t>(std::max<int64_t>(0, int64_t(weight) + 10 - best)) : 0;
    const TKyrMonsterActItem& action = *actions.Items(i);
    if (weight == 0 || action.Kind != TKyrMonsterActKind::Skill) continue;
    const TKyrSkillItem* skill = KyrgSkillRecord(action.SkillId);
    if (!skill || skill->SkillType != stNormal) continue;
    // A skill for its own side keeps its chance only when it would do something.
    bool useful = true;
    if (skill->Scope == ssSelf) {
      useful = SkillHelps(*skill, *this);
    } else if (skill->TargetsAllies()) {
      useful = false;
      // One ally that would benefit is enough to keep the skill; which ally receives it is drawn
      // later, in TakeAction.
      for (int32_t m = 0; m < TroopSize() && !useful; ++m)
        if (const TKyrgMonsterItem* ally = KyrgMonster->Items(m)) useful = SkillHelps(*skill, *ally);
    }
    if (!useful) weight = 0;
  }
  return weights;
}

// Fills in a complete basic attack, including Basic. A caller that wants another basic act must
// set that field again afterwards.
void TKyrgMonsterItem::AttackRandomHero() {
  using A = TKyrgUnitActItem;
  Action.Kind = A::akBasic;
  Action.Basic = A::baAttack;
  Action.Scope = A::asOneHero;
  Action.TargetIndex = RandomLivingHero();
}

int32_t TKyrgMonsterItem::RandomLivingHero() {
  // Whether a hero is alive is settled before the draw, because the loop below repeats until it
  // hits a living one and would otherwise never end with the whole party down.
  bool anyAlive = false;
  for (int32_t i = 0; i < PartySize() && !anyAlive; ++i)
    if (const TKyrgUnitItem* hero = PartyMember(i)) anyAlive = hero->IsAlive();
  for (;;) {
    const int32_t drawn = Random(PartySize());
    const TKyrgUnitItem* hero = PartyMember(drawn);
    // With nobody alive the first draw is returned as it is, so the result is not proof of a
    // living target.
    if (!anyAlive || (hero && hero->IsAlive())) return drawn;
  }
}

// Copies a chosen entry of the record into Action and draws its targets. It relies on ChooseAction
// having reset Action, since fields that an entry does not concern are left alone.
void TKyrgMonsterItem::TakeAction(const TKyrMonsterActItem& entry) {
  using A = TKyrgUnitActItem;
  switch (entry.Kind) {
  case TKyrMonsterActKind::Basic:
    Action.Kind = A::akBasic;
    // The record's basic acts carry the same numbers as a unit's.
    Action.Basic = static_cast<uint8_t>(entry.Basic);
    if (entry.Basic == TKyrMonsterBasicAct::Attack || entry.Basic == TKyrMonsterBasicAct::DoubleAttack) {
      AttackRandomHero();
      // AttackRandomHero has just written a plain attack, so the act is put back; without this a
      // double attack would become a single one.
      Action.Basic = static_cast<uint8_t>(entry.Basic);
    } else if (entry.Basic == TKyrMonsterBasicAct::SelfDestruct) {
      Action.Scope = A::asAllHeroes;
    }
    break;
  case TKyrMonsterActKind::Skill: {
    Action.Kind = A::akSkill;
    Action.SkillId = entry.SkillId;
    const TKyrSkillItem* skill = KyrgSkillRecord(entry.SkillId);
    // Other kinds of skill get no scope or target here, but the switch settings at the end still
    // apply.
    if (!skill || skill->SkillType != stNormal) break;
    switch (skill->Scope) {
    case ssOneEnemy:
      Action.Scope = A::asOneHero;
      Action.TargetIndex = RandomLivingHero();
      break;
    case ssAllEnemies:
      Action.Scope = A::asAllHeroes;
      break;
    case ssSelf:
      Action.Scope = A::asOneMonster;
      Action.TargetIndex = TroopIndex();
      break;
    case ssOneAlly: {
      Action.Scope = A::asOneMonster;
      // Position 0 stands when none of the 100 draws finds an ally that the skill would help. The
      // limit keeps the loop finite even if no such ally exists.
      Action.TargetIndex = 0;
      for (int32_t draw = 0; draw < 100; ++draw) {
        const int32_t position = Random(TroopSize());
        const TKyrgMonsterItem* ally = KyrgMonster ? KyrgMonster->Items(position) : nullptr;
        if (ally && SkillHelps(*skill, *ally)) {
          Action.TargetIndex = position;
          break;
        }
      }
      break;
    }
    default:
      Action.Scope = A::asAllMonsters;
      break;
    }
    break;
  }
  case TKyrMonsterActKind::Transform:
    Action.Kind = A::akTransform;
    Action.TransformId = entry.TransformInto;
    break;
  default:
    break;
  }
  // The switches are only noted in Action here, whatever the kind of the entry; nothing is
  // switched yet.
  if (entry.SetsSwitchOn) Action.SwitchOn = entry.SwitchOnId;
  if (entry.SetsSwitchOff) Action.SwitchOff = entry.SwitchOffId;
}

// The order of the tests sets their priority: a restrained unit keeps the reset action, then
// berserk or charged forces an attack on a hero, then confusion turns the attack on the own troop,
// and only after that is the action list consulted.
void TKyrgMonsterItem::ChooseAction() {
  using A = TKyrgUnitActItem;
  Action.Reset();
  if (!NotRestrained()) return;
  if (IsBerserk() || Charged) {
    AttackRandomHero();
    return;
  }
  if (IsConfused()) {
    Action.Kind = A::akBasic;
    Action.Basic = A::baAttack;
    Action.Scope = A::asOneMonster;
    // The draw covers the whole troop, so a confused monster can pick itself.
    Action.TargetIndex = Random(TroopSize());
    return;
  }
  const std::vector<int32_t> weights = ActionWeights();
  int64_t sum = 0;
  for (int32_t weight : weights) sum += weight;
  // No action has a chance, so the reset action stands.
  if (sum <= 0) return;
  const int64_t drawn = Random(static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
  int64_t before = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    // Walks the running total: with weights 10, 5 and 0, a draw of 0 to 9 takes the first entry
    // and 10 to 14 the second. An entry of weight 0 adds no room and cannot be hit. The record is
    // known to exist here, because without one the weights would be empty.
    if (drawn < before + weights[i]) {
      TakeAction(*FindRecord()->Actions.Items(static_cast<int32_t>(i)));
      return;
    }
    before += weights[i];
  }
}

// ---------------------------------------------------------------------------------------------------
// The troop

TKyrgMonster::TKyrgMonster() : AnimationGraphic(std::make_unique<TKyrAnimationGraphic>()) {}
TKyrgMonster::~TKyrgMonster() = default;

void TKyrgMonster::Clear() {
  TCatalog::Clear();
  TroopId = AnimationId = AnimationTarget = AnimationFrame = 0;
  AnimationRunning = false;
  // The graphic is detached from its animation together with the ids, so no frame of the previous
  // battle's animation is left to draw.
  AnimationGraphic->SetAnimation(nullptr);
}

// Rebuilds the troop from its record. The record is fetched before Clear, so an error in that
// lookup leaves the current troop standing.
void TKyrgMonster::SetUpTroop(int32_t troopId) {
  if (!KyrMonGroup) throw EZanError("Invalid Monsters Group");
  constexpr int32_t kFarOff = 1 << 20;
  const TKyrMonGroupItem& troop = KyrMonGroup->CheckedGet(troopId);
  Clear();
  TroopId = troopId;
  for (int32_t i = 0; i < troop.Members.Count(); ++i) {
    const TKyrMonGroupMonsterItem& member = *troop.Members.Items(i);
    // Units are fetched by an id that starts at 1, while Items counts positions from 0; member i
    // has id i + 1 and position i.
    TKyrgMonsterItem& monster = Get(i + 1);
    monster.SetMonster(member.MonsterId);
    // Positions are pixels of the 320 x 240 battle field; a damaged troop's far-off ones are kept far
    // off, but small enough that drawing and ordering never overflow.
    monster.X = Clamp(member.X, -kFarOff, kFarOff);
    monster.Y = Clamp(member.Y, -kFarOff, kFarOff);
    // Position and presence are written after SetMonster, because that call clears the unit part
    // first.
    monster.Present = member.Hidden ? 0 : 1;
  }
}

// Starts an animation from its beginning. A target of 0 or more is a troop position and -1 means
// the whole troop. An id of 0 or less stands for a plain attack with a sound and a pause.
void TKyrgMonster::PlayAnimation(int32_t animationId, int32_t target) {
  const TKyrAnimationItem* animation = nullptr;
  if (animationId > 0) {
    if (!KyrAnimation) throw EZanError("Invalid Name Of Battle Animations");
    // Looked up before any field changes, so an error here does not disturb the animation in
    // progress.
    animation = &KyrAnimation->CheckedGet(animationId);
  }
  AnimationId = animation ? animationId : 0;
  AnimationTarget = target;
  AnimationFrame = 0;
  AnimationRunning = true;
  AnimationGraphic->SetAnimation(animation);
}

int32_t TKyrgMonster::AliveCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->IsAlive()) ++count;
  return count;
}

// The sum takes in each unit of the troop, fallen or not, and the result is at least 1 even for an
// empty troop.
int32_t TKyrgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) sum += Items(i)->Agility();
  return static_cast<int32_t>(std::max<int64_t>(1, sum / Count()));
}

void TKyrgMonster::ChooseActions() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->ChooseAction();
}

void TKyrgMonster::UpdateEffects() {
  for (int32_t i = 0; i < Count(); ++i) {
    TKyrgMonsterItem& m = *Items(i);
    if (m.FlashFrames > 0) --m.FlashFrames;
    // The frame count is lowered first, so this fades evenly to exactly 0: strength 31 with 20
    // frames goes to 31 - 31 / 20 = 29.45, then 27.9, and the last step divides by 1 and removes
    // the rest.
    m.FlashStrength -= m.FlashStrength / (m.FlashFrames + 1);
    if (m.DamageBlink > 0) --m.DamageBlink;
    if (m.DeathFade > 0) --m.DeathFade;
    if (m.Vanish > 0) --m.Vanish;
  }
}

// The length is counted in UpdateGroup calls, two for each frame of the animation. An animation
// that cannot be found has length 0 and ends at the next update.
int32_t TKyrgMonster::AnimationLength() const {
  if (AnimationId <= 0) return PlainAttackFrames;
  const TKyrAnimationItem* animation = KyrAnimation ? KyrAnimation->Find(AnimationId) : nullptr;
  int64_t length = animation ? int64_t(animation->Frames.Count()) * 2 : 0;
  // For target -2 the length is also held to the frames that the graphic itself reports.
  if (AnimationTarget == -2) length = std::min<int64_t>(length, int64_t(AnimationGraphic->FrameCount()) * 2);
  return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}

// One step of the running animation. The counter goes up before it is used, so the first call
// works with 1; an animation of 4 frames has length 8, shows its effects in calls 1 to 7 and stops
// in call 8.
void TKyrgMonster::UpdateGroup() {
  if (!AnimationRunning) return;
  ++AnimationFrame;
  const int32_t length = AnimationLength();
  if (AnimationId <= 0) {
    // A monster's plain attack: its sound, then a pause.
    if (AnimationFrame == 1 && KyrgSystem) KyrgSystem->PlaySystemSound(TKyrgSoundSlot::MonsterAttack);
  } else if (AnimationFrame < length) {
    const int frame = AnimationFrame / 2;
    // Frames without a flash leave the flashes that are running alone.
    const TKyrAnimationFlashEntry screen = AnimationGraphic->ScreenFlash(frame);
    if (screen.Level > 0 && KyrgScreen)
      KyrgScreen->Flash(screen.Red, screen.Green, screen.Blue, screen.Level, 0);
    const TKyrAnimationFlashEntry target = AnimationGraphic->TargetFlash(frame);
    if (target.Level > 0)
      for (int32_t i = 0; i < Count(); ++i)
        if (AnimationTarget == -1 || AnimationTarget == i)
          Items(i)->Flash(target.Red, target.Green, target.Blue, target.Level, 0);
    // Each frame spans two counter values, and only the odd one plays, so a frame's sounds start
    // once.
    if (AnimationFrame % 2 == 1) AnimationGraphic->PlayFrameSounds(frame);
  }
  if (AnimationFrame >= length) AnimationRunning = false;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

std::vector<int32_t> TKyrgMonster::DrawOrder() const {
  struct TMonsterOrder {
    int32_t Position;
    int64_t Key;
  };
  std::vector<TMonsterOrder> order;
  for (int32_t i = 0; i < Count(); ++i) {
    const TKyrgMonsterItem& m = *Items(i);
    // Fallen or absent monsters stay in the order while they are still fading or vanishing.
    if (!m.IsAlive() && m.DeathFade <= 0 && m.Vanish <= 0) continue;
    const int32_t height = m.Sheet ? m.Sheet->Height() : 0;
    // The key is the lower edge of the picture: Y 100 with height 48 gives 124, so monsters
    // further down are drawn later and cover those behind. The extra 1000 brings a vanishing
    // monster to the front.
    order.push_back({i, int64_t(height) / 2 + m.Y + (m.Vanish > 0 ? 1000 : 0)});
  }
  std::sort(order.begin(), order.end(), [](const TMonsterOrder& a, const TMonsterOrder& b) {
    // On equal keys the higher position is drawn first, which leaves the lower one on top and
    // keeps the order the same from frame to frame.
    return a.Key != b.Key ? a.Key < b.Key : a.Position > b.Position;
  });
  std::vector<int32_t> positions;
  for (const TMonsterOrder& entry : order) positions.push_back(entry.Position);
  return positions;
}

bool TKyrgMonster::Shows(const TKyrgMonsterItem& monster) {
  if (monster.Hp <= 0 && monster.DeathFade <= 0) return false;
  // While DamageBlink counts down, the picture is hidden for five counts and shown for five: 9 to
  // 5 hide it, 4 to 0 show it. At rest the counter is 0, which shows it.
  return monster.DamageBlink % 10 <= 4;
}

int32_t TKyrgMonster::DrawOpacity(const TKyrgMonsterItem& monster) {
  // The death fade takes precedence over vanishing. A DeathFade of 20 gives 140 and a Vanish of 10
  // gives 120; large counters exceed 255 and are clamped below.
  int32_t opacity = monster.DeathFade > 0 ? 7 * monster.DeathFade
                    : monster.Vanish > 0  ? 12 * monster.Vanish
                                          : 255;
  opacity = std::clamp(opacity, 0, 255);
  const TKyrMonsterItem* record = monster.FindRecord();
  // The see-through look scales whatever the fade has left, so full opacity becomes 160 and 140
  // becomes 87.
  if (record && record->Transparent) opacity = opacity * 160 / 255;
  return opacity;
}

double TKyrgMonster::DrawZoom(const TKyrgMonsterItem& monster) {
  // The picture grows as Vanish runs down: 20 gives 1.0, 10 gives 1.5 and 1 gives 1.95. At 0 the
  // zoom is 1.0 again.
  return monster.Vanish > 0 ? (20.0 - monster.Vanish) / 20.0 + 1.0 : 1.0;
}

void TKyrgMonster::Draw(TVitrelBoard& board) {
  const std::vector<int32_t> order = DrawOrder();
  const int shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  std::vector<const TKyrgMonsterItem*> drawn;
  for (int32_t position : order) {
    TKyrgMonsterItem& m = *Items(position);
    if (!Shows(m)) continue;
    // Noted before the sheet is checked, so a monster without a picture still receives an
    // animation aimed at the whole troop.
    drawn.push_back(&m);
    if (!m.Sheet || m.Sheet->Width() <= 0 || m.Sheet->Height() <= 0) continue;
    TVitrelSheet& sheet = *m.Sheet;
    // Opacity and flash are set anew at each drawing, before the screen colour is applied to the
    // same sheet.
    sheet.Opacity = DrawOpacity(m);
    sheet.ObjectColor.SetFlash(m.FlashRed, m.FlashGreen, m.FlashBlue,
                               static_cast<int>(Clamp<int64_t>(RoundHalfEven(m.FlashStrength), 0, 32)));
    if (KyrgScreen) KyrgScreen->ApplyScreenColor(sheet);
    if (sheet.Opacity <= 0) continue;
    board.DrawZoom(double(m.X) + shakeX, double(m.Y) + shakeY, sheet, sheet.BoundsRect(), sheet.Width() / 2,
                   sheet.Height() / 2, DrawZoom(m));
  }

  // Targets below -1 are not drawn over the troop.
  if (AnimationId <= 0 || AnimationTarget < -1) return;
  const TKyrAnimationItem* animation = AnimationGraphic->Animation();
  if (!animation) return;
  const int frame = AnimationFrame / 2;
  // A screen animation is drawn once at a fixed point, however many monsters it is aimed at.
  if (animation->Placement == apScreen) {
    AnimationGraphic->DrawFrame(board, 160, 80, frame);
    return;
  }
  auto drawOn = [&](const TKyrgMonsterItem& m) {
    const int height = m.Sheet ? m.Sheet->Height() : 0;
    // Y is the middle of the picture, so the anchors lie half a height away: for Y 120 and height
    // 60 the top is 90 and the bottom 150.
    const int y = animation->Anchor == aaTop      ? m.Y - height / 2
                  : animation->Anchor == aaBottom ? m.Y + height / 2
                                                  : m.Y;
    AnimationGraphic->DrawFrame(board, m.X, y, frame);
  };
  if (AnimationTarget == -1) {
    // The whole-troop case covers just the monsters that passed Shows in this drawing, whereas a
    // single target gets its frame even while it is blinked out.
    for (const TKyrgMonsterItem* m : drawn) drawOn(*m);
  } else if (const TKyrgMonsterItem* target = Items(AnimationTarget)) {
    drawOn(*target);
  }
}
