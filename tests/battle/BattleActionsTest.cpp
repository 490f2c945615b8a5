// Tests of whole battle actions on a recording stage: the turn's checks and upkeep, attacks with
// their messages, sounds and animations, skills on enemies and allies, conditions, items, and the
// monsters' own actions; and the edge cases of the actions, one table row each.
#include "battle/BattleWorld.h"

#include <functional>
#include <ostream>

namespace {

using A = TKyrgUnitActItem;

// Common ground of the action tests. A test fills a unit's Action with Act, fixes the random draws
// with TQueuedDraws and calls Execute, then compares what the stage recorded and how the units
// changed. Queued draws are used first, in order; the number given to the constructor answers
// those after them. SkillOn goes straight to the skill step instead, without the checks and upkeep
// of a turn.
class BattleActionsTest : public BattleTroopWorld {
protected:
  // Looked up at each call rather than kept, so a test can go on using it after Restart.
  TKyrgPlayerItem& Alex() { return Hero(hrAlex); }
  TKyrgPlayerItem& Bea() { return Hero(hrBea); }

  // Gives the unit a fresh action. The meaning of what depends on the kind: a skill, an item, a
  // basic action or a monster to become. Because of the Reset, fields not covered here, such as
  // the switches, are set after this call.
  static void Act(TKyrgUnitItem& unit, uint8_t kind, uint8_t scope, int32_t target, int32_t what = 0) {
    unit.Action.Reset();
    unit.Action.Kind = kind;
    unit.Action.Scope = scope;
    unit.Action.TargetIndex = target;
    if (kind == A::akSkill) unit.Action.SkillId = what;
    if (kind == A::akItem) unit.Action.ItemId = what;
    if (kind == A::akBasic) unit.Action.Basic = static_cast<uint8_t>(what);
    if (kind == A::akTransform) unit.Action.TransformId = what;
  }
  // A skill of the user on one target, the action's message line set as after the opening message.
  void SkillOn(TKyrgUnitItem& user, int32_t skillId, TKyrgUnitItem& target) {
    Actions.MessageLine = 1;
    // The user's Action is not filled in here; a caller that wants a scope or target there sets
    // them beforehand, as the revive row does.
    Actions.SkillOnTarget(user, DataBase->Skill->CheckedGet(skillId), target);
  }
};

// ---------------------------------------------------------------------------------------------------
// The turn

TEST_F(BattleActionsTest, AHerosAttackShowsItsAnimationThenTheDamage) {
  Act(Alex(), A::akBasic, A::asOneMonster, 0, A::baAttack);
  // The two pushed values answer the miss and critical draws; the 0 answers the rest. So the
  // damage spread is at its lowest and the poison, with a chance of 30 x 80 / 100 = 24 %, takes
  // hold.
  TQueuedDraws draws(0);
  draws.Push(9999); // no miss
  draws.Push(9999); // no critical
  Actions.Execute(Alex());
  // 25 / 2 - 20 / 4 = 7, spread 2 at its lowest: 6; the sword poisons with 30 % x rank B's 80 %.
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Alex attacks",
                                                       "Slime  \x01"
                                                       "6\x01 damage",
                                                       "Slime reels from poison"}));
  // Stops the test here if too little was recorded, as the lines below index into the events.
  ASSERT_GE(Stage.Events.size(), 3u);
  EXPECT_EQ(Stage.Events[0], "window");
  EXPECT_EQ(Stage.Events[1], "pause 4 4");
  EXPECT_EQ(Stage.Events[2], "line 0: Alex attacks");
  // The id stays set after the animation has ended, so it tells which one was played last.
  EXPECT_EQ(KyrgMonster->AnimationId, 7) << "the sword's animation on the slime";
  EXPECT_EQ(KyrgMonster->AnimationTarget, 0);
  EXPECT_FALSE(KyrgMonster->AnimationRunning) << "waited until it ended";
  // 60 - 6 = 54.
  EXPECT_EQ(Slime().Hp, 54);
  EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"EnemyHurt"});
  EXPECT_TRUE(Slime().HasCondition(cnPoison));
}

TEST_F(BattleActionsTest, TwoWeaponsPlayBothAnimationsAndTheWeaponsCostMp) {
  Act(Bea(), A::akBasic, A::asOneMonster, 1, A::baAttack);
  Bea().Mp = 10;
  TQueuedDraws draws(9999); // every draw at its highest: no miss, no critical, no poison
  Actions.Execute(Bea());
  // Only the last animation's id is kept, so 8 shows that the dagger's came second.
  EXPECT_EQ(KyrgMonster->AnimationId, 8) << "the dagger's animation after the sword's";
  EXPECT_EQ(Bea().Mp, 8) << "the dagger takes 2 MP an attack";
  EXPECT_EQ(Stage.Written().front(), "Bea attacks");
  EXPECT_LT(Bat().Hp, 30);
  EXPECT_FALSE(Bat().HasCondition(cnPoison));
}

TEST_F(BattleActionsTest, AMonstersAttackFlashesItPlaysTheAttackSoundAndHurtsTheHero) {
  Act(Slime(), A::akBasic, A::asOneHero, 0, A::baAttack);
  TQueuedDraws draws(0);
  // Only the miss draw needs a value: the other draws at 0 still give no critical hit here.
  draws.Push(9999);
  Actions.Execute(Slime());
  // 40 / 2 - 30 / 4 = 13 with whole-number division; the spread is 13 x 4 / 10 = 5, and at its
  // lowest 5 / 2 = 2 comes off: 11. The literal is split after \x01 because a hex escape takes in
  // every hex digit that follows, and the digits of the number would become part of it.
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime attacks", "Alex  \x01"
                                                                        "11\x01 hurt"}));
  EXPECT_EQ(Stage.Sounds(), (std::vector<std::string>{"EnemyAttack", "HeroHurt"}));
  EXPECT_EQ(Alex().Hp, 29);
  EXPECT_EQ(Slime().FlashRed, 31) << "the monster flashed white before acting";
}

TEST_F(BattleActionsTest, TurnsThatCanNoLongerHappenAreSkipped) {
  struct TRow {
    const char* name;
    std::function<TKyrgUnitItem&()> arrange;
  };
  // Each arrange runs on a freshly set up battle, changes the one thing that rules the turn out
  // and returns the unit whose turn it is.
  const std::vector<TRow> rows = {
      {"a monster in the party's first strike",
       [&]() -> TKyrgUnitItem& {
         Stage.FirstStrikeTurn = true;
         Act(Slime(), A::akBasic, A::asOneHero, 0, A::baAttack);
         return Slime();
       }},
      {"a hero who left the party",
       [&]() -> TKyrgUnitItem& {
         Act(Hero(hrCid), A::akBasic, A::asOneMonster, 0, A::baAttack);
         return Hero(hrCid);
       }},
      {"a skill without the MP",
       [&]() -> TKyrgUnitItem& {
         Alex().Mp = 0;
         Act(Alex(), A::akSkill, A::asOneHero, 0, skHeal);
         return Alex();
       }},
      {"an item the party no longer has",
       [&]() -> TKyrgUnitItem& {
         Act(Alex(), A::akItem, A::asOneHero, 0, itmPotion);
         return Alex();
       }},
      {"a target past the party's end",
       [&]() -> TKyrgUnitItem& {
         // The party is Alex at 0 and Bea at 1, so 2 is the first index past its end.
         Act(Slime(), A::akBasic, A::asOneHero, 2, A::baAttack);
         return Slime();
       }},
      {"a knocked-out hero's action, even where the knock-out does not restrain",
       [&]() -> TKyrgUnitItem& {
         // With the restriction lifted, only the knock-out itself can stop her action.
         DataBase->Status->CheckedGet(cnDead).Restriction = srNone;
         Bea().AddCondition(cnDead);
         Act(Bea(), A::akBasic, A::asOneMonster, 0, A::baAttack);
         return Bea();
       }},
      {"a monster that ran away",
       [&]() -> TKyrgUnitItem& {
         Slime().Present = 0;
         Act(Slime(), A::akBasic, A::asOneHero, 0, A::baAttack);
         return Slime();
       }},
      {"a monster's heal on a monster it cannot help",
       [&]() -> TKyrgUnitItem& {
         // A monster's asOneMonster names its own side: the bat tries to mend the fallen slime.
         Slime().Hp = 0;
         Act(Bat(), A::akSkill, A::asOneMonster, 0, skMend);
         return Bat();
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    SetScene(siBattle);
    SetUpTroop();
    // The flag and the restriction below are changed by single rows, so both are put back before
    // each row.
    Stage.FirstStrikeTurn = false;
    DataBase->Status->CheckedGet(cnDead).Restriction = srCannotAct;
    TKyrgUnitItem& unit = row.arrange();
    // Drops what setting up and arranging recorded, so that the check sees the turn alone.
    Stage.Forget();
    Actions.Execute(unit);
    // Events also holds windows, pauses and sounds, so a skipped turn leaves no trace at all, not
    // just no message.
    EXPECT_TRUE(Stage.Events.empty());
  }
}

TEST_F(BattleActionsTest, ConditionsTakeTheirTollAtTheStartOfTheTurnOrWearOff) {
  // Poison: 10 % of 40 plus 2 each turn, with its message; the action follows.
  Alex().AddCondition(cnPoison);
  // Defending costs no HP, so the loss below is the poison's alone.
  Act(Alex(), A::akBasic, A::asNone, 0, A::baDefend);
  Actions.Execute(Alex());
  EXPECT_EQ(Alex().Hp, 34);
  // A condition starts at a count of 1 and the upkeep of this turn raises it to 2.
  EXPECT_EQ(Alex().ConditionTurns(cnPoison), 2);
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Alex suffers", "Alex defends"}));

  // Poison never kills.
  Alex().Hp = 3;
  // The toll would be 40 / 10 + 2 = 6, more than the 3 HP left; it stops at 1. The defend action
  // is still set and simply runs again.
  Stage.Forget();
  Actions.Execute(Alex());
  EXPECT_EQ(Alex().Hp, 1);

  // Sleep wears off after its turn with chance 50: a draw of 49 wakes the slime, 50 does not.
  for (int draw : {50, 49}) {
    SCOPED_TRACE(draw);
    Slime().AddCondition(cnSleep);
    // Puts the sleep past the turns it must hold, so that the chance to wear off is drawn.
    Slime().SetConditionTurns(cnSleep, 2);
    Stage.Forget();
    TQueuedDraws draws;
    draws.Push(draw);
    Actions.Execute(Slime());
    // A chance is met when the draw is below it: 49 < 50 wakes, 50 does not.
    EXPECT_EQ(Slime().HasCondition(cnSleep), draw == 50);
    EXPECT_EQ(Stage.Written(),
              draw == 49 ? std::vector<std::string>{"Slime wakes up"} : std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(Slime().FlashStrength, 0) << "a monster with nothing to do does not flash";
    // After the draw of 50 the slime still sleeps; the next pass must begin with a new sleep.
    Slime().RemoveCondition(cnSleep);
  }
}

TEST_F(BattleActionsTest, ADownedHeroGetsTheUpkeepAloneAndRisesWhenTheKnockOutWearsOff) {
  // A knock-out that holds one turn, then wears off with chance 100.
  TKyrStatusItem& dead = DataBase->Status->CheckedGet(cnDead);
  // The fields set here make the knock-out hold for exactly one turn of upkeep, each turn with its
  // own message to tell them apart.
  dead.Restriction = srCannotAct;
  dead.WearOffTurns = 1;
  dead.WearOffChance = 100;
  dead.TurnMessage = " lies still";
  dead.RecoveryMessage = " gets up";
  // Kept to show that the attack on the slime is not carried out in either turn.
  const int32_t slimeHp = Slime().Hp;
  Bea().AddCondition(cnDead);
  // The attack she chose before she fell is not carried out.
  Act(Bea(), A::akBasic, A::asOneMonster, 0, A::baAttack);
  Stage.Forget();
  // The count is still within WearOffTurns, so only the turn message is shown.
  Actions.Execute(Bea());
  EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Bea lies still"});
  EXPECT_TRUE(Bea().HasCondition(cnDead));
  EXPECT_EQ(Slime().Hp, slimeHp);

  Stage.Forget();
  // The second turn is past the one it must hold, and a chance of 100 lifts it whatever is drawn.
  // The old attack is still in her Action, yet rising takes the whole turn.
  Actions.Execute(Bea());
  EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Bea gets up"});
  EXPECT_FALSE(Bea().HasCondition(cnDead));
  // The knock-out had put her HP at 0; a hero who gets up needs at least 1 to be standing.
  EXPECT_EQ(Bea().Hp, 1);
  EXPECT_EQ(Slime().Hp, slimeHp);

  // A knocked-out monster stays down, and one that ran away keeps its poison untouched.
  Slime().AddCondition(cnDead);
  // At 5 turns, with a chance of 100, a hero would get up; this shows that monsters are left out
  // of that upkeep.
  Slime().SetConditionTurns(cnDead, 5);
  Bat().Present = 0;
  Bat().AddCondition(cnPoison);
  const int32_t batHp = Bat().Hp;
  for (TKyrgMonsterItem* monster : {&Slime(), &Bat()}) {
    SCOPED_TRACE(monster->GetName());
    Act(*monster, A::akBasic, A::asOneHero, 0, A::baAttack);
    Stage.Forget();
    Actions.Execute(*monster);
    EXPECT_TRUE(Stage.Events.empty());
  }
  EXPECT_TRUE(Slime().HasCondition(cnDead));
  EXPECT_EQ(Slime().Hp, 0);
  EXPECT_EQ(Bat().Hp, batHp);
  // Still the 1 that AddCondition gave it: the upkeep did not count this turn.
  EXPECT_EQ(Bat().ConditionTurns(cnPoison), 1);
}

TEST_F(BattleActionsTest, AFallenTargetGivesWayToTheFirstLivingOneAndSwitchesFollowTheAction) {
  Slime().Hp = 0;
  Act(Alex(), A::akBasic, A::asOneMonster, 0, A::baAttack);
  // Set after Act, which resets the whole action.
  Alex().Action.SwitchOn = 3;
  Alex().Action.SwitchOff = 4;
  // Switch 4 has to be on beforehand, or the check that it is turned off would prove nothing.
  KyrgSystem->SetSwitch(4, true);
  TQueuedDraws draws(0);
  draws.Push(9999);
  draws.Push(9999);
  Actions.Execute(Alex());
  // The new target is written back into the action itself, not just used for this one hit.
  EXPECT_EQ(Alex().Action.TargetIndex, 1);
  EXPECT_LT(Bat().Hp, 30);
  EXPECT_TRUE(KyrgSystem->GetSwitch(3));
  EXPECT_FALSE(KyrgSystem->GetSwitch(4));

  // With nobody left the attack does not happen at all.
  Bat().Hp = 0;
  // The action now points at the bat, the last one standing, so once it falls there is no one to
  // move on to.
  Stage.Forget();
  Actions.Execute(Alex());
  EXPECT_EQ(Stage.Written(), std::vector<std::string>{});
}

TEST_F(BattleActionsTest, TwoHitsForDoubleAttacksAndAHitMayWakeTheTarget) {
  Act(Slime(), A::akBasic, A::asOneHero, 1, A::baDoubleAttack);
  TQueuedDraws draws(0);
  draws.Push(9999);
  // Four more draws lie between the miss draws of the two hits. They would be 0 anyway, but must
  // be queued to bring the next 9999 to the second hit's miss draw.
  for (int i = 0; i < 4; ++i) draws.Push(0);
  draws.Push(9999);
  Actions.Execute(Slime());
  // 20 - 3 = 17 on Bea, spread 6 at its lowest: 14, twice.
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime attacks",
                                                       "Bea  \x01"
                                                       "14\x01 hurt",
                                                       "Bea  \x01"
                                                       "14\x01 hurt"}));

  // A sleeping monster that is hit wakes (recovery by damage) and says so below the damage.
  Slime().AddCondition(cnSleep);
  Stage.Forget();
  Actions.MessageLine = 1;
  // Answers the draw that decides whether the hit wakes the slime. The 5 points of damage are
  // written as given, since the spread is applied before DealDamage.
  draws.Push(0);
  EXPECT_TRUE(Actions.DealDamage(Slime(), 5, 100, 10));
  EXPECT_FALSE(Slime().HasCondition(cnSleep));
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime  \x01"
                                                       "5\x01 damage",
                                                       "Slime wakes up"}));
  EXPECT_EQ(Stage.Lines[2], "Slime wakes up");
}

TEST_F(BattleActionsTest, AHitThatKnocksOutShowsItAndTheMonsterFades) {
  Actions.MessageLine = 1;
  TQueuedDraws draws(0);
  // The amount is cut to 999 before it is shown, not to the 60 HP the slime has left; its HP stop
  // at 0.
  EXPECT_TRUE(Actions.DealDamage(Slime(), 5000, 100, 10));
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime  \x01"
                                                       "999\x01 damage",
                                                       "Slime is defeated"}));
  EXPECT_EQ(Stage.Sounds(), (std::vector<std::string>{"EnemyHurt", "EnemyDown"}));
  EXPECT_EQ(Slime().Hp, 0);
  EXPECT_TRUE(Slime().HasCondition(cnDead));
  // Only the presence of this pause matters, so it is looked for anywhere among the events.
  EXPECT_TRUE(std::find(Stage.Events.begin(), Stage.Events.end(), "pause 36 40") != Stage.Events.end());
}

TEST_F(BattleActionsTest, TheMonstersOwnActions) {
  struct TRow {
    const char* name;
    uint8_t kind;
    int32_t what;
    std::vector<std::string> written;
    std::function<void()> check;
  };
  // The checks reach the slime through the fixture when they run, after the action, so they see
  // the battle of their own row and not the one in which the table was built.
  const std::vector<TRow> rows = {
      {"defend", A::akBasic, A::baDefend, {"Slime defends"}, [] {}},
      {"observe", A::akBasic, A::baObserve, {"Slime watches"}, [] {}},
      {"charge", A::akBasic, A::baCharge, {"Slime charges"}, [&] { EXPECT_EQ(Slime().Charged, 1); }},
      {"run away",
       A::akBasic,
       A::baRunAway,
       {"Slime flees"},
       [&] {
         EXPECT_EQ(Slime().Present, 0);
         EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"Escape"});
       }},
      {"transform",
       A::akTransform,
       mnGolem,
       {"Slime transforms"},
       [&] {
         // The same unit keeps its place in the troop and only takes on another monster's data.
         EXPECT_EQ(Slime().MonsterId, mnGolem);
         EXPECT_EQ(Slime().Mp, 20);
       }},
      // 40 - 30 / 2 = 25 on Alex and 40 - 15 / 2 = 33 on Bea, each spread at its lowest.
      {"self-destruct",
       A::akBasic,
       A::baSelfDestruct,
       {"Slime explodes",
        "Alex  \x01"
        "20\x01 hurt",
        "Bea  \x01"
        "27\x01 hurt"},
       [&] {
         EXPECT_EQ(Slime().Present, 0);
         EXPECT_FALSE(Slime().IsAlive());
         EXPECT_EQ(Stage.Sounds(), (std::vector<std::string>{"EnemyDown", "HeroHurt", "HeroHurt"}));
         // The spread of 25 is 25 x 4 / 10 = 10, half of it off: 20. For Bea 33 x 4 / 10 = 13, and
         // 13 / 2 = 6 off: 27.
         EXPECT_EQ(Alex().Hp, 20);
         EXPECT_EQ(Bea().Hp, Bea().MaxHp() - 27);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    SetScene(siBattle);
    SetUpTroop();
    // Starting from 5 makes the 20 MP checked in the transform row a change made by the action.
    Slime().Mp = 5;
    // Self-destruction needs the whole party as its scope to have anyone to hurt; the other
    // actions take no target.
    Act(Slime(), row.kind, row.what == A::baSelfDestruct ? A::asAllHeroes : A::asNone, 0, row.what);
    Stage.Forget();
    TQueuedDraws draws(0);
    Actions.Execute(Slime());
    EXPECT_EQ(Stage.Written(), row.written);
    row.check();
  }
}

// ---------------------------------------------------------------------------------------------------
// Skills

TEST_F(BattleActionsTest, ASkillOnAnEnemyShowsItsMessagesAnimationAndDamage) {
  // A reference into the database, so the changes below apply to the skill the action looks up by
  // its id.
  TKyrSkillItem& strike = DataBase->Skill->CheckedGet(skStrike);
  strike.UseMessage1 = " swings";
  strike.UseMessage2 = "A mighty blow!";
  strike.MpCost = 3;
  strike.AnimationId = 5;
  Alex().Mp = 10;
  Act(Alex(), A::akSkill, A::asOneMonster, 1, skStrike);
  // With no values queued each draw is 0. In whole numbers the damage is 20 + 12 - 2 = 30, exactly
  // the bat's HP, which is why the defeat message follows.
  TQueuedDraws draws(0);
  Actions.Execute(Alex());
  // 20 + 25 x 10 / 20 - 10 x 10 / 40 = 30 on the bat.
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Alex swings", "A mighty blow!",
                                                       "Bat  \x01"
                                                       "30\x01 damage",
                                                       "Bat is defeated"}));
  EXPECT_EQ(Stage.Lines[2], "Bat  \x01"
                            "30\x01 damage")
      << "below the second message";
  EXPECT_EQ(Alex().Mp, 8) << "3 MP halved by the mail, rounded up";
  EXPECT_EQ(KyrgMonster->AnimationId, 5);
  EXPECT_EQ(KyrgMonster->AnimationTarget, 1);
}

TEST_F(BattleActionsTest, SkillsDrainHitAndMagicPoints) {
  // Leaves room for just the 30 HP drained: 10 + 30 = 40, his maximum.
  Alex().Hp = 10;
  TQueuedDraws draws(0);
  SkillOn(Alex(), skDrain, Slime());
  EXPECT_EQ(Slime().Hp, 30);
  EXPECT_EQ(Alex().Hp, 40);
  // Sapping takes 10 of the slime's 20 MP even though Alex, already full, can't gain them.
  SkillOn(Alex(), skSap, Slime());
  EXPECT_EQ(Slime().Mp, 10);
  EXPECT_EQ(Alex().Mp, 40) << "already full";
  Alex().Mp = 0;
  SkillOn(Alex(), skSap, Slime());
  EXPECT_EQ(Alex().Mp, 10);
  EXPECT_EQ(Slime().Mp, 0);
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime  HP ?\x01"
                                                       "30\x01 drained",
                                                       "Slime  MP ?\x01"
                                                       "10\x01 drained",
                                                       "Slime  MP ?\x01"
                                                       "10\x01 drained"}));
  // A drain that kills, and one on a hero.
  Stage.Forget();
  // Takes the slime's last 30 HP. It then acts as the user in the next call although it has
  // fallen: Bea loses HP all the same and the message has the wording for heroes.
  SkillOn(Alex(), skDrain, Slime());
  SkillOn(Slime(), skDrain, Bea());
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime  HP ?\x01"
                                                       "30\x01 drained",
                                                       "Slime is defeated",
                                                       "Bea  HP ?\x01"
                                                       "30\x01 sapped"}));
  EXPECT_EQ(Slime().Hp, 0) << "a fallen user gains nothing";
}

// Like other chances, this one holds when the draw is below it. Rank B stands for 80 %, so 79 is
// the last draw that poisons. The guard takes 40 % off rank C's 60: 60 x 60 / 100 = 36, so 35
// poisons and 36 does not.
TEST_F(BattleActionsTest, AConditionTakesHoldByTheTargetsRankAndArmour) {
  struct TRow {
    const char* name;
    bool onHero;
    uint8_t rank;
    int draw;
    bool holds;
  };
  const std::vector<TRow> rows = {
      {"rank A always", false, RankA, 99, true},
      {"rank B at 79 of 80", false, RankB, 79, true},
      {"rank B at 80 of 80", false, RankB, 80, false},
      {"rank E never", false, RankE, 0, false},
      {"a hero of rank C with a 40 % guard: 36", true, RankC, 35, true},
      {"the guard holds at 36", true, RankC, 36, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    SetScene(siBattle);
    // Done before SetUpTroop, so the slime is built with this rank. In the hero rows the slime is
    // the user, and Alex's rank is the one he already has.
    DataBase->Monster->CheckedGet(mnSlime).SetStatusRank(cnPoison, row.rank);
    SetUpTroop();
    Stage.Forget();
    TQueuedDraws draws;
    draws.Push(row.draw);
    // One branch is cast to the common base because a hero and a monster reference have no common
    // type by themselves, and the conditional would not compile.
    TKyrgUnitItem& target = row.onHero ? static_cast<TKyrgUnitItem&>(Alex()) : Slime();
    SkillOn(row.onHero ? static_cast<TKyrgUnitItem&>(Slime()) : Alex(), skToxin, target);
    EXPECT_EQ(target.HasCondition(cnPoison), row.holds);
    const std::string name = row.onHero ? "Alex" : "Slime";
    EXPECT_EQ(Stage.Written(),
              std::vector<std::string>{row.holds ? name + (row.onHero ? " is poisoned" : " reels from poison")
                                                 : name + " resists"});
  }
  // Once poisoned, the same again says so and counts as done.
  Stage.Forget();
  TQueuedDraws draws(0);
  // The first call takes hold at a draw of 0; the second finds the poison in place.
  SkillOn(Alex(), skToxin, Slime());
  SkillOn(Alex(), skToxin, Slime());
  EXPECT_EQ(Stage.Written().back(), "Slime is already poisoned");
}

TEST_F(BattleActionsTest, CuresStatisticChangesAndResistances) {
  // A cure on every ally.
  Bea().AddCondition(cnPoison);
  // One action, but each hero gets a result of their own, as the two messages below show.
  Act(Alex(), A::akSkill, A::asAllHeroes, 0, skCure);
  TQueuedDraws draws(0);
  Actions.Execute(Alex());
  EXPECT_FALSE(Bea().HasCondition(cnPoison));
  EXPECT_TRUE(Stage.Wrote("Bea is cured"));
  EXPECT_TRUE(Stage.Wrote("Alex resists")) << "Alex had nothing to cure";

  // Lowering stops at half the base (40 / 2 = 20) and MP at 0; a second time does nothing.
  Stage.Forget();
  SkillOn(Alex(), skWither, Slime());
  // The slime starts at 40 attack and 20 MP, so both fall by 20. When neither can go lower, the
  // second call counts as a failure and says so.
  EXPECT_EQ(Slime().Attack(), 20);
  EXPECT_EQ(Slime().Mp, 0);
  SkillOn(Alex(), skWither, Slime());
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime  MP- \x01"
                                                       "20\x01 down",
                                                       "Slime  Atk- \x01"
                                                       "20\x01 down",
                                                       "Slime resists"}));
  // Raising stops at the base (25): double attack at most; MP is shown even when full.
  Stage.Forget();
  SkillOn(Alex(), skBless, Alex());
  // 25 + 25 = 50.
  EXPECT_EQ(Alex().Attack(), 50);
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Alex  MP- \x01"
                                                       "0\x01 back",
                                                       "Alex  Atk- \x01"
                                                       "25\x01 up"}));

  // Resistance lowered once, then refused.
  Stage.Forget();
  SkillOn(Alex(), skSoften, Slime());
  EXPECT_EQ(Slime().EffectiveAttributeRank(atFire), RankB);
  // The rank moves only once from its base, however often the skill is used.
  SkillOn(Alex(), skSoften, Slime());
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Slime--Fire exposed", "Slime resists"}));
}

TEST_F(BattleActionsTest, ASwitchSkillPlaysItsSoundAndTurnsItsSwitchOn) {
  // The skill has no target, so neither the heroes nor the monsters take part.
  Act(Alex(), A::akSkill, A::asNone, 0, skAlarm);
  Actions.Execute(Alex());
  EXPECT_TRUE(KyrgSystem->GetSwitch(5));
  EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"Bell"});
  EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Alex casts Alarm"});
}

TEST_F(BattleActionsTest, AnEvadableSkillLosesByTheTargetsEvasion) {
  // 90 % success; against the bat's agility 60 to Alex's 23 the miss is 10 x 1.80 = 18.04: 82 %.
  EXPECT_EQ(TKyrBattleActions::SkillSuccessRate(Alex(), DataBase->Skill->CheckedGet(skDodge), Bat()), 82);
  EXPECT_EQ(TKyrBattleActions::SkillSuccessRate(Alex(), DataBase->Skill->CheckedGet(skNever), Bat()), 0);
  Bat().AddCondition(cnSleep);
  // A target that cannot act cannot evade, so even the skill's own 10 % miss is gone.
  EXPECT_EQ(TKyrBattleActions::SkillSuccessRate(Alex(), DataBase->Skill->CheckedGet(skDodge), Bat()), 100);
  // Asleep, the bat would be hit whatever the draw.
  Bat().RemoveCondition(cnSleep);
  TQueuedDraws draws;
  // The lowest draw that fails at 82 %: 81 would still hit.
  draws.Push(82);
  SkillOn(Alex(), skDodge, Bat());
  EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Bat dodges"});
  EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"Evade"});
}

// ---------------------------------------------------------------------------------------------------
// Items

TEST_F(BattleActionsTest, ItemsUseTheirChargesUntilTheyAreGone) {
  TKyrSkillItem& drain = DataBase->Skill->CheckedGet(skDrain);
  // Gives the skill a cost, so that the unchanged MP below show that casting it from an item is
  // free.
  drain.MpCost = 5;
  KyrgPartyInfo->AddItems(itmWand, 1);
  TQueuedDraws draws(0);
  // The wand holds two charges: after the first use it is still there, the second uses it up, and
  // the third finds none. The slime has fallen by then, but the bat still stands, so the missing
  // wand is what stops the turn.
  for (int use = 1; use <= 3; ++use) {
    SCOPED_TRACE(use);
    Act(Alex(), A::akItem, A::asOneMonster, 0, itmWand);
    Stage.Forget();
    Actions.Execute(Alex());
    if (use <= 2) {
      EXPECT_EQ(Stage.Written().front(), "Alex casts Drain") << "the skill's message";
      EXPECT_EQ(Alex().Mp, 40) << "an item costs no MP";
    } else {
      EXPECT_TRUE(Stage.Events.empty()) << "used up after two charges";
    }
    EXPECT_EQ(KyrgPartyInfo->HasItem(itmWand), use < 2);
  }
  // Two drains of 30 from 60 HP.
  EXPECT_EQ(Slime().Hp, 0);

  // An item with its own message casting a skill on every monster.
  Restart();
  SetScene(siBattle);
  SetUpTroop();
  KyrgPartyInfo->AddItems(itmOrb, 2);
  Act(Alex(), A::akItem, A::asAllMonsters, 0, itmOrb);
  Stage.Forget();
  Actions.Execute(Alex());
  EXPECT_EQ(Stage.Written().front(), "Alex  Orb used");
  EXPECT_LT(Slime().Hp, 60);
  EXPECT_LT(Bat().Hp, 30);
  // Hitting two monsters is still one use: one of the two orbs is left.
  EXPECT_EQ(KyrgPartyInfo->ItemCount(itmOrb), 1);
}

TEST_F(BattleActionsTest, MedicineHealsRestoresCuresAndRevives) {
  KyrgPartyInfo->AddItems(itmElixir, 1);
  Bea().Hp = 5;
  Bea().Mp = 0;
  Bea().AddCondition(cnPoison);
  Act(Alex(), A::akItem, A::asOneHero, 1, itmElixir);
  Actions.Execute(Alex());
  // The elixir gives half of the maximum of 40 plus a fixed 10, so the message says 30.
  EXPECT_EQ(Bea().Hp, 5 + 40 / 2 + 10);
  EXPECT_EQ(Bea().Mp, 30);
  EXPECT_FALSE(Bea().HasCondition(cnPoison));
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Alex  Elixir used",
                                                       "Bea  HP- \x01"
                                                       "30\x01 back",
                                                       "Bea  MP- \x01"
                                                       "30\x01 back",
                                                       "Bea is cured"}));
  EXPECT_EQ(Stage.Sounds().front(), "Item");
  EXPECT_EQ(KyrgPartyInfo->ItemCount(itmElixir), 0);

  // A feather only for the fallen: it revives with a quarter of the maximum, and passes the standing.
  KyrgPartyInfo->AddItems(itmFeather, 2);
  // Puts her HP at 0, so the 10 below comes from the feather alone: 40 / 4.
  Bea().AddCondition(cnDead);
  Act(Alex(), A::akItem, A::asAllHeroes, 0, itmFeather);
  Actions.Execute(Alex());
  EXPECT_EQ(Bea().Hp, 10);
  EXPECT_EQ(Alex().Hp, 40);

  // A switch item.
  KyrgPartyInfo->AddItems(itmGong, 1);
  Act(Alex(), A::akItem, A::asNone, 0, itmGong);
  Actions.Execute(Alex());
  EXPECT_TRUE(KyrgSystem->GetSwitch(6));
}

// ---------------------------------------------------------------------------------------------------
// The edge cases of the actions, one row each

class BattleEdgeCases;
// The rows take the fixture and the fixture takes a row as its parameter, so one of the two has to
// be declared ahead of the other.
struct TEdgeCase {
  const char* name;
  // Gets the running fixture passed in, as a row is a plain function and not a member of it.
  std::function<void(BattleEdgeCases&)> run;
};
// A row prints as its name in failure messages.
void PrintTo(const TEdgeCase& c, std::ostream* out) { *out << c.name; }

// The fixture's parts open to the rows.
class BattleEdgeCases : public BattleActionsTest, public testing::WithParamInterface<TEdgeCase> {
public:
  using BattleActionsTest::Actions;
  using BattleActionsTest::Alex;
  using BattleActionsTest::Bat;
  using BattleActionsTest::Bea;
  using BattleActionsTest::SkillOn;
  using BattleActionsTest::Slime;
  using BattleActionsTest::Stage;
  using BattleWorld::DataBase;
};

// Each row runs as a test of its own with a new fixture, so rows may change the database or the
// troop without putting anything back.
TEST_P(BattleEdgeCases, Hold) { GetParam().run(*this); }

const TEdgeCase EdgeCases[] = {
    {"AttacksOnATargetThatCannotActNeverMiss",
     [](BattleEdgeCases& t) {
       t.Alex().AddCondition(cnSleep);
       EXPECT_DOUBLE_EQ(TKyrBattleActions::MissChance(t.Bat(), t.Alex()), 0);
       // A draw of 0 would be a miss at any chance above 0, so not dodging here means the chance
       // is truly 0.
       TQueuedDraws draws(0);
       t.Actions.ResolveHit(t.Bat(), t.Alex());
       EXPECT_FALSE(t.Stage.Wrote("Alex dodges"));
     }},
    {"HitRate90WithConditionHitRate50Misses55BeforeAgility",
     [](BattleEdgeCases& t) {
       // The two hit rates multiply: 90 x 50 / 100 = 45 % to hit, 55 % to miss.
       t.DataBase->Status->CheckedGet(cnCurse).HitRate = 50;
       TKyrgPlayerItem& eve = KyrgPlayer->CheckedGet(hrEve);
       eve.AddCondition(cnCurse);
       // With equal agility neither side gains, which leaves the plain 55.
       t.DataBase->Monster->CheckedGet(mnSlime).Agility = eve.Agility();
       EXPECT_DOUBLE_EQ(TKyrBattleActions::MissChance(eve, t.Slime()), 55);
     }},
    {"AChargedMonstersCriticalHitDealsTripleNotSixTimes",
     [](BattleEdgeCases& t) {
       // Charging alone doubles the damage and a critical hit triples it; together they must not
       // multiply.
       t.Bat().Charged = 1;
       TQueuedDraws draws;
       draws.Push(0);
       const int32_t base = t.Bat().AttackDamage(t.Bea());
       // The spread comes from the tripled damage and is at least 1. With a base of 10: 30, a
       // spread of 12, and at the lowest draw 30 - 6 = 24.
       const int32_t s = std::max(1, base * 3 * 4 / 10);
       EXPECT_EQ(TKyrBattleActions::HitDamage(t.Bat(), t.Bea(), true), base * 3 - s / 2);
     }},
    {"ADefendingHeroWithStrongDefenceTakesAQuarter",
     [](BattleEdgeCases& t) {
       t.DataBase->Player->CheckedGet(hrAlex).StrongDefence = 1;
       t.Alex().Action.Kind = A::akBasic;
       t.Alex().Action.Basic = A::baDefend;
       TQueuedDraws draws(0);
       t.Actions.DealDamage(t.Alex(), 35, 100, 0);
       // The halving is done twice in whole numbers: 35 / 2 = 17, 17 / 2 = 8, which leaves 32.
       EXPECT_EQ(t.Alex().Hp, 40 - 35 / 2 / 2);
     }},
    {"ASkillWithSuccessRate0AlwaysFailsWithItsMessage",
     [](BattleEdgeCases& t) {
       // The lowest draw would succeed at any rate above 0, so the failure comes from the rate
       // itself.
       TQueuedDraws draws(0);
       t.SkillOn(t.Alex(), skNever, t.Slime());
       EXPECT_EQ(t.Slime().Hp, 60);
       EXPECT_EQ(t.Stage.Written(), std::vector<std::string>{"Slime is unaffected"});
     }},
    {"HealingAKnockedOutAllyDoesNothingWithoutTheCure",
     [](BattleEdgeCases& t) {
       t.Bea().AddCondition(cnDead);
       t.SkillOn(t.Alex(), skHeal, t.Bea());
       EXPECT_EQ(t.Bea().Hp, 0);
       // Not even a failure message is written, unlike a skill that is resisted.
       EXPECT_TRUE(t.Stage.Written().empty());
     }},
    {"AHealingCureRevivesWithTheEffectValue",
     [](BattleEdgeCases& t) {
       t.Bea().AddCondition(cnDead);
       // Makes the action agree with the call below: one hero, with Bea at index 1.
       t.Alex().Action.Scope = A::asOneHero;
       t.Alex().Action.TargetIndex = 1;
       t.SkillOn(t.Alex(), skRevive, t.Bea());
       // From 0 HP she gets the full effect of 30, not 1 HP plus the effect.
       EXPECT_EQ(t.Bea().Hp, 30);
     }},
    {"ACureWithoutHealingRevivesWithThatPercentOfMaximumHp",
     [](BattleEdgeCases& t) {
       t.Bea().AddCondition(cnDead);
       t.SkillOn(t.Alex(), skLift, t.Bea());
       // The effect value of 50 is read as a percentage here: 40 x 50 / 100 = 20.
       EXPECT_EQ(t.Bea().Hp, t.Bea().MaxHp() * 50 / 100);
     }},
    {"ADrainOfNothingCountsAsAFailure",
     [](BattleEdgeCases& t) {
       // With no MP to take, the skill has done nothing to its target and counts as resisted.
       t.Slime().Mp = 0;
       t.SkillOn(t.Alex(), skSap, t.Slime());
       EXPECT_EQ(t.Stage.Written(), std::vector<std::string>{"Slime resists"});
     }},
    {"TheMpRestoredMessageShowsEvenWhenMpWasFull",
     [](BattleEdgeCases& t) {
       t.SkillOn(t.Alex(), skRestore, t.Bea());
       EXPECT_EQ(t.Stage.Written(), std::vector<std::string>{"Bea  MP- \x01"
                                                             "0\x01 back"});
     }},
    {"DamageAbove999IsShownAndDealtAs999",
     [](BattleEdgeCases& t) {
       // The new monster comes after the slime and the bat, at index 2. It needs more than 999 HP,
       // as otherwise the cut could not be told from HP that simply ran out.
       KyrgMonster->AddNew().SetMonster(mnGolem);
       KyrgMonster->Items(2)->Hp = 2000;
       t.DataBase->Monster->CheckedGet(mnGolem).MaxHp = 2000;
       t.Actions.MessageLine = 1;
       TQueuedDraws draws(0);
       t.Actions.DealDamage(*KyrgMonster->Items(2), 1500, 100, 0);
       // 501 of the 1500 points are lost, which leaves 1001.
       EXPECT_EQ(KyrgMonster->Items(2)->Hp, 2000 - 999);
       EXPECT_EQ(t.Stage.Written(), std::vector<std::string>{"Golem  \x01"
                                                             "999\x01 damage"});
     }},
};

INSTANTIATE_TEST_SUITE_P(Actions, BattleEdgeCases, testing::ValuesIn(EdgeCases),
                         [](const testing::TestParamInfo<TEdgeCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and made of letters and digits only; googletest accepts no spaces or
                           // punctuation there.
                           return std::string(info.param.name);
                         });

} // namespace
