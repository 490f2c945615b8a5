// The small game of the hero tests with a battle on top: monsters, a troop, battle animations, the
// battle terms and sounds, and the battle scene current.
#pragma once

#include "media/Cadenza.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "world/HeroWorld.h"
#include "world/KyrgMonster.h"

#include <string>
#include <tuple>

// Monster IDs.
enum : int32_t {
  mnSlime = 1, // 60 HP, 20 MP, attack 40, defence 20, agility 30
  mnBat = 2,   // 30 HP, 5 MP, agility 60, criticals 1 in 4, misses often
  mnGolem = 3, // 200 HP, 20 MP (the form a slime turns into)
  mnImp = 4,   // 40 HP, 10 MP, casts skills
};

// Battle skill IDs added to the hero game.
enum : int32_t {
  skDrain = 11,   // one enemy, absorbs HP, base 30, no variance
  skSap = 12,     // one enemy, absorbs MP, base 10, no variance
  skMend = 13,    // one ally (monsters' heal), base 40
  skToxin = 14,   // one enemy, poisons, success 100
  skNever = 15,   // one enemy, HP, success rate 0, failure message 1
  skDodge = 16,   // one enemy, HP, evadable (failure message 3)
  skWither = 17,  // one enemy, lowers attack and MP by 500
  skBless = 18,   // one ally, raises MP and attack by 500
  skSoften = 19,  // one enemy, lowers the fire resistance
  skAlarm = 20,   // switch 5, usable in battle
  skRevive = 21,  // one ally, cures the knock-out, affects HP, base 30
  skLift = 22,    // one ally, cures the knock-out, base 50 (percent of maximum HP)
  skRestore = 23, // one ally, MP, base 10
};

// Battle item IDs added to the hero game.
enum : int32_t {
  itmElixir = 17,  // medicine, 50 % HP + 10, 30 MP, cures poison
  itmFeather = 18, // medicine for the knocked out only, 25 % HP
  itmWand = 19,    // special, casts Drain with the skill's message, 2 charges
  itmOrb = 20,     // special, casts Fire with the item's message
  itmGong = 21,    // switch item, switch 6
};

class MonsterWorld : public HeroWorld {
protected:
  void SetUp() override {
    HeroWorld::SetUp();
    CadenzaBind(&Cadenza);
    BuildBattle();
    Restart();
    SetScene(siBattle);
  }
  void TearDown() override {
    CadenzaBind(nullptr);
    HeroWorld::TearDown();
  }

  void BuildBattle() {
    TKyrDataBase& db = *DataBase;
    TKyrVocabulary& w = *db.Vocabulary;
    w.NormalAttack = " attacks";
    w.CriticalOnMonster = "Critical!";
    w.CriticalOnHero = "A painful blow!";
    w.MonsterDefends = " defends";
    w.MonsterObserves = " watches";
    w.MonsterCharges = " charges";
    w.MonsterSelfDestructs = " explodes";
    w.MonsterEscapes = " flees";
    w.MonsterTransforms = " transforms";
    w.MonsterDamaged = " damage";
    w.MonsterUndamaged = " is unharmed";
    w.HeroDamaged = " hurt";
    w.HeroUndamaged = " is unscathed";
    w.SkillFailureA = " resists";
    w.SkillFailureB = " is unaffected";
    w.SkillFailureC = " shrugs it off";
    w.SkillFailureD = " dodges";
    w.ItemUsed = " used";
    w.Recovered = " back";
    w.ParameterRaised = " up";
    w.ParameterLowered = " down";
    w.DrainedFromMonster = " drained";
    w.DrainedFromHero = " sapped";
    w.ResistanceRaised = " guarded";
    w.ResistanceLowered = " exposed";
    w.EscapeSuccess = "Got away";
    w.EscapeFailure = "Blocked";
    w.HpWord = "HP";
    w.MpWord = "MP";
    w.Attack = "Atk";
    w.Defense = "Def";
    w.Spirit = "Spi";
    w.Agility = "Agi";

    TKyrSystem& system = *db.System;
    auto sound = [](TKyrSound& s, const char* name) {
      s.Name = name;
      s.Volume = 100;
      s.Tempo = 100;
      s.Balance = 50;
    };
    sound(system.EscapeSound, "Escape");
    sound(system.MonsterAttackSound, "EnemyAttack");
    sound(system.MonsterDamageSound, "EnemyHurt");
    sound(system.HeroDamageSound, "HeroHurt");
    sound(system.EvadeSound, "Evade");
    sound(system.MonsterDefeatSound, "EnemyDown");
    sound(system.ItemSound, "Item");

    TKyrStatusItem& dead = db.Status->Get(cnDead);
    dead.HeroMessage = " falls";
    dead.MonsterMessage = " is defeated";
    TKyrStatusItem& poison = db.Status->Get(cnPoison);
    poison.Chances = {100, 80, 60, 30, 0};
    poison.HeroMessage = " is poisoned";
    poison.MonsterMessage = " reels from poison";
    poison.AlreadyMessage = " is already poisoned";
    poison.TurnMessage = " suffers";
    poison.RecoveryMessage = " is cured";
    poison.HpLossRate = 10;
    poison.HpLoss = 2;
    TKyrStatusItem& sleep = db.Status->Get(cnSleep);
    sleep.RecoveryMessage = " wakes up";
    sleep.HitWearOffChance = 100;
    sleep.WearOffTurns = 1;
    sleep.Chances = {100, 100, 100, 100, 100};
    sleep.MonsterMessage = " falls asleep";

    auto monster = [&](int32_t id, const char* name, int32_t hp, int32_t mp) -> TKyrMonsterItem& {
      TKyrMonsterItem& m = db.Monster->Get(id);
      m.Name = name;
      m.MaxHp = hp;
      m.MaxMp = mp;
      return m;
    };
    TKyrMonsterItem& slime = monster(mnSlime, "Slime", 60, 20);
    slime.Attack = 40;
    slime.Defence = 20;
    slime.Agility = 30;
    TKyrMonsterItem& bat = monster(mnBat, "Bat", 30, 5);
    bat.Agility = 60;
    bat.CriticalEnabled = 1;
    bat.CriticalRate = 4;
    bat.MissesOften = 1;
    monster(mnGolem, "Golem", 200, 20);
    TKyrMonsterItem& imp = monster(mnImp, "Imp", 40, 10);
    imp.Spirit = 20;

    TKyrMonGroupItem& troop = db.MonGroup->Get(1);
    troop.Name = "Pair";
    for (auto [id, x, y] : {std::tuple{mnSlime, 100, 80}, std::tuple{mnBat, 200, 80}}) {
      TKyrMonGroupMonsterItem& member = troop.Members.AddNew();
      member.MonsterId = id;
      member.X = x;
      member.Y = y;
    }

    // Animations of two frames without a picture (IDs of the skills and weapons of the game).
    for (int32_t id = 1; id <= 10; ++id) {
      TKyrAnimationItem& animation = db.Animation->Get(id);
      animation.Frames.Clear();
      animation.Frames.AddNew();
      animation.Frames.AddNew();
    }

    auto skill = [&](int32_t id, const char* name, uint8_t scope) -> TKyrSkillItem& {
      TKyrSkillItem& s = db.Skill->Get(id);
      s.Name = name;
      s.Scope = scope;
      s.UseMessage1 = std::string(" casts ") + name;
      s.Variance = 0;
      s.SpiritInfluence = 0;
      s.AnimationId = 2;
      return s;
    };
    TKyrSkillItem& drain = skill(skDrain, "Drain", ssOneEnemy);
    drain.AffectsHp = drain.Absorbs = drain.IgnoresDefence = 1;
    drain.BaseEffect = 30;
    TKyrSkillItem& sap = skill(skSap, "Sap", ssOneEnemy);
    sap.AffectsMp = sap.Absorbs = sap.IgnoresDefence = 1;
    sap.BaseEffect = 10;
    TKyrSkillItem& mend = skill(skMend, "Mend", ssOneAlly);
    mend.AffectsHp = 1;
    mend.BaseEffect = 40;
    skill(skToxin, "Toxin", ssOneEnemy).SetStatus(cnPoison, true);
    TKyrSkillItem& never = skill(skNever, "Never", ssOneEnemy);
    never.AffectsHp = 1;
    never.BaseEffect = 10;
    never.SuccessRate = 0;
    never.FailureMessage = 1;
    TKyrSkillItem& dodge = skill(skDodge, "Dodge", ssOneEnemy);
    dodge.AffectsHp = dodge.IgnoresDefence = 1;
    dodge.BaseEffect = 10;
    dodge.SuccessRate = 90;
    dodge.FailureMessage = 3;
    TKyrSkillItem& wither = skill(skWither, "Wither", ssOneEnemy);
    wither.AffectsMp = wither.AffectsAttack = wither.IgnoresDefence = 1;
    wither.BaseEffect = 500;
    TKyrSkillItem& bless = skill(skBless, "Bless", ssOneAlly);
    bless.AffectsMp = bless.AffectsAttack = 1;
    bless.BaseEffect = 500;
    TKyrSkillItem& soften = skill(skSoften, "Soften", ssOneEnemy);
    soften.ChangesResistance = 1;
    soften.SetAttrib(atFire, true);
    TKyrSkillItem& alarm = skill(skAlarm, "Alarm", ssSelf);
    alarm.SkillType = stSwitch;
    alarm.SwitchId = 5;
    alarm.BattleUsable = 1;
    alarm.Sound.Name = "Bell";
    TKyrSkillItem& revive = skill(skRevive, "Revive", ssOneAlly);
    revive.AffectsHp = 1;
    revive.BaseEffect = 30;
    revive.SetStatus(cnDead, true);
    TKyrSkillItem& lift = skill(skLift, "Lift", ssOneAlly);
    lift.BaseEffect = 50;
    lift.SetStatus(cnDead, true);
    TKyrSkillItem& restore = skill(skRestore, "Restore", ssOneAlly);
    restore.AffectsMp = 1;
    restore.BaseEffect = 10;

    auto item = [&](int32_t id, const char* name, uint8_t type) -> TKyrItemItem& {
      TKyrItemItem& i = db.Item->Get(id);
      i.Name = name;
      i.ItemType = type;
      return i;
    };
    TKyrItemItem& elixir = item(itmElixir, "Elixir", itMedicine);
    elixir.HpRecoveryRate = 50;
    elixir.HpRecovery = 10;
    elixir.MpRecovery = 30;
    elixir.SetStatus(cnPoison, true);
    TKyrItemItem& feather = item(itmFeather, "Feather", itMedicine);
    feather.KnockedOutOnly = 1;
    feather.HpRecoveryRate = 25;
    feather.SetStatus(cnDead, true);
    TKyrItemItem& wand = item(itmWand, "Wand", itSpecial);
    wand.SkillId = skDrain;
    wand.SpecialMessage = 1;
    wand.Uses = 2;
    item(itmOrb, "Orb", itSpecial).SkillId = skFire;
    item(itmGong, "Gong", itSwitch).SwitchId = 6;
  }

  // The battle of troop 1 set up (a slime at position 0, a bat at position 1).
  void SetUpTroop() { KyrgMonster->SetUpTroop(1); }
  TKyrgMonsterItem& Monster(int32_t position) { return KyrgMonster->CheckedIndex(position); }
  // A monster action list of its own for a test: (kind, basic or skill, rating) entries.
  TKyrMonsterActItem& AddAction(int32_t monsterId, TKyrMonsterActKind kind, int32_t what, int32_t rating) {
    TKyrMonsterActItem& action = DataBase->Monster->CheckedGet(monsterId).Actions.AddNew();
    action.Kind = kind;
    if (kind == TKyrMonsterActKind::Skill)
      action.SkillId = what;
    else if (kind == TKyrMonsterActKind::Transform)
      action.TransformInto = what;
    else
      action.Basic = static_cast<TKyrMonsterBasicAct>(what);
    action.Rating = rating;
    return action;
  }
  TKyrMonsterActItem& AddAction(int32_t monsterId, TKyrMonsterActKind kind, TKyrMonsterBasicAct basic,
                                int32_t rating) {
    return AddAction(monsterId, kind, static_cast<int32_t>(basic), rating);
  }

  TRecordingCadenza Cadenza;
};
