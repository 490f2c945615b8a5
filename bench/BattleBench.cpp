// One battle turn of four heroes against eight monsters: the monsters choose their actions, every
// unit rolls its speed and acts in order (attacks, skills, heals, with their pauses run as frame
// updates of the troop), without drawing. Reported as turns per second.
#include "base/Random.h"
#include "battle/KyrBattleActions.h"
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The stage of a battle nobody watches: each pause runs its shortest number of frame updates.
class TSilentStage : public IKyrBattleStage {
public:
  // Stands in for the on-screen wait: the troop's effect and group updates run back to back with
  // no delay, so their cost counts towards the turn. The range is treated as exclusive at the low
  // end: Pause(4, 10) runs 5 updates, Pause(6, 6) runs 6, and a maximum of zero or less runs none
  // when the minimum is not below it.
  void Pause(int32_t minimum, int32_t maximum) override {
    const int32_t frames = minimum < maximum ? minimum + 1 : maximum;
    for (int32_t f = 0; f < frames; ++f) {
      KyrgMonster->UpdateEffects();
      KyrgMonster->UpdateGroup();
    }
    Frames += frames;
  }
  // Only the length of the text in bytes is added up; a total of zero after the run means no
  // message text was ever shown.
  void SetMessageLine(int32_t, const std::string& text) override {
    Characters += static_cast<int64_t>(text.size());
  }
  void ClearMessageLines(int32_t) override {}
  void ClearMessageWindow() override {}
  bool FirstStrike() const override { return false; }
  int64_t Frames = 0;
  int64_t Characters = 0;
};

// Fills in only the records the turn needs. The ids tie them together: the monster's skill actions
// name skills 1 and 2, and skill 1 refers to status 2.
void BuildBattleGame(TKyrDataBase& db) {
  db.Vocabulary->NormalAttack = " attacks";
  db.Vocabulary->MonsterDamaged = " damage";
  db.Vocabulary->HeroDamaged = " damage";
  TKyrAnimationItem& animation = db.Animation->Get(1);
  animation.Frames.Clear();
  for (int i = 0; i < 8; ++i) animation.Frames.AddNew();
  db.Status->Get(1).Name = "Dead";
  TKyrStatusItem& poison = db.Status->Get(2);
  poison.Name = "Poison";
  poison.HpLoss = 1;
  poison.Chances = {100, 80, 60, 30, 0};

  TKyrSkillItem& bolt = db.Skill->Get(1);
  bolt.Name = "Bolt";
  bolt.BaseEffect = 20;
  bolt.AffectsHp = 1;
  bolt.SetStatus(2, true);
  TKyrSkillItem& heal = db.Skill->Get(2);
  heal.Name = "Heal";
  heal.Scope = ssOneAlly;
  heal.BaseEffect = 30;
  heal.AffectsHp = 1;

  // Hero ids start at 1 but party slots at 0, so hero 1 goes to index 0 and hero 4 to index 3.
  for (int32_t id = 1; id <= 4; ++id) {
    TKyrPlayerItem& hero = db.Player->Get(id);
    hero.Name = "Hero" + std::to_string(id);
    hero.InitialLevel = 10;
    db.System->StartParty.SetU16(static_cast<size_t>(id - 1), static_cast<uint16_t>(id));
  }
  // Must match the four members that the benchmark loop fetches and dereferences by index.
  db.System->StartPartySize = 4;

  TKyrMonsterItem& monster = db.Monster->Get(1);
  monster.Name = "Ogre";
  monster.MaxHp = 5000;
  monster.MaxMp = 100;
  monster.Attack = 60;
  for (auto [kind, what, rating] :
       {std::tuple{TKyrMonsterActKind::Skill, 1, 50}, std::tuple{TKyrMonsterActKind::Skill, 2, 48},
        std::tuple{TKyrMonsterActKind::Basic, 0, 45}}) {
    TKyrMonsterActItem& action = monster.Actions.AddNew();
    action.Kind = kind;
    // The basic action has no skill, so its 0 in the table is never stored.
    if (kind == TKyrMonsterActKind::Skill) action.SkillId = what;
    action.Rating = rating;
  }
  TKyrMonGroupItem& troop = db.MonGroup->Get(1);
  // Eight members, x running from 40 to 250 in steps of 30; the heroes' Random(8) targets rely on
  // this count.
  for (int32_t i = 0; i < 8; ++i) {
    TKyrMonGroupMonsterItem& member = troop.Members.AddNew();
    member.X = 40 + 30 * i;
    member.Y = 80;
  }
}

void BM_BattleTurn(benchmark::State& state) {
  ResetGameEnvironment();
  TKyrDataBase database;
  BuildBattleGame(database);
  auto save = std::make_unique<TKyrgSaveData>();
  KyrgSystem->SceneId = 2;
  KyrgMonster->SetUpTroop(1);
  // A fixed seed, set after the troop is in place, starts the timed turns from the same random
  // sequence in each run.
  SeedRandom(7);
  TSilentStage stage;
  TKyrBattleActions actions(stage);
  // Kept outside the loop because clear() retains the capacity, so later turns need not allocate
  // for the twelve pointers.
  std::vector<TKyrgUnitItem*> order;
  int64_t turns = 0;
  for (auto _ : state) {
    // Everyone back on their feet, so that every turn is a full one.
    for (int32_t i = 0; i < 4; ++i) KyrgPartyInfo->Member(i)->RecoverAll();
    for (int32_t i = 0; i < KyrgMonster->Count(); ++i) KyrgMonster->Items(i)->RecoverAll();
    KyrgPartyInfo->CountTurn();
    KyrgMonster->ChooseActions();
    order.clear();
    for (int32_t i = 0; i < 4; ++i) {
      TKyrgPlayerItem& hero = *KyrgPartyInfo->Member(i);
      hero.Action.Reset();
      hero.Action.Kind = TKyrgUnitActItem::akBasic;
      hero.Action.Scope = TKyrgUnitActItem::asOneMonster;
      hero.Action.TargetIndex = Random(8);
      order.push_back(&hero);
    }
    for (int32_t i = 0; i < KyrgMonster->Count(); ++i) order.push_back(KyrgMonster->Items(i));
    // All speeds are rolled before sorting, since the comparison needs values that stay fixed
    // while std::sort runs.
    for (TKyrgUnitItem* unit : order) unit->RollSpeed();
    // Fastest first; units with equal speed come in no guaranteed order.
    std::sort(order.begin(), order.end(),
              [](const TKyrgUnitItem* a, const TKyrgUnitItem* b) { return a->Speed > b->Speed; });
    for (TKyrgUnitItem* unit : order) actions.Execute(*unit);
    ++turns;
  }
  // Guards against timing turns in which nothing happened: both a pause and some message text must
  // have occurred.
  if (stage.Frames == 0 || stage.Characters == 0) state.SkipWithError("the turns showed nothing");
  state.counters["turns_per_second"] =
      benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
  // The max avoids dividing by zero if the loop never ran; 3000 frames over 10 turns would give
  // 300.
  state.counters["frames_per_turn"] = benchmark::Counter(static_cast<double>(stage.Frames) /
                                                         static_cast<double>(std::max<int64_t>(1, turns)));
  save.reset();
  ResetGameEnvironment();
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond);

} // namespace
