// Tests of the troop in battle: set-up and graphics, what monsters answer as units, the weighted
// choice of their action, transformation, the visual counters, the draw order and the group
// animation.
#include "world/KyrgMonster.h"

#include "base/Errors.h"
#include "graphics/AnimationGraphic.h"
#include "media/VitrelSheet.h"
#include "support/IndexedBmp.h"
#include "world/KyrgScreen.h"
#include "world/MonsterWorld.h"

#include <functional>

namespace {

// Tests change database records first and then call SetUpTroop, because placement, points and
// graphics are taken over at set-up. Action lists, skill costs and the transparent flag are read
// from the database at the moment of use, so changing those later still takes effect.
class KyrgMonsterTest : public MonsterWorld {
protected:
  // Replaces the monster's action list.
  void ClearActions(int32_t monsterId) { DataBase->Monster->CheckedGet(monsterId).Actions.Clear(); }
  // Returns the bare names of the sounds logged since the previous call, in playing order. The
  // whole log is cleared on the way, so a second call without new sounds gives an empty list, and
  // log entries of other kinds are lost too.
  std::vector<std::string> PlayedSounds() {
    std::vector<std::string> names;
    for (const std::string& line : Cadenza.Log())
      if (line.rfind("PlaySoundEx ", 0) == 0) {
        // The prefix is 12 characters long and the path runs to the next space: "PlaySoundEx
        // a/Hit1.wav 100" has that space at 22, so 10 characters are taken and the stem is "Hit1".
        // A path containing a space would be cut short.
        const std::string path = line.substr(12, line.find(' ', 12) - 12);
        names.push_back(std::filesystem::path(path).stem().string());
      }
    Cadenza.ClearLog();
    return names;
  }
};

// ---------------------------------------------------------------------------------------------------
// Set-up and the unit's answers

TEST_F(KyrgMonsterTest, SetUpTroopPlacesEveryMemberWithFullPointsAndHidesTheHidden) {
  // Has to be set before SetUpTroop, which turns the member's Hidden flag into Present = 0 on the
  // unit.
  DataBase->MonGroup->CheckedGet(1).Members.Items(1)->Hidden = 1;
  SetUpTroop();
  ASSERT_EQ(KyrgMonster->Count(), 2);
  EXPECT_EQ(KyrgMonster->TroopId, 1);
  const TKyrgMonsterItem& slime = Monster(0);
  // IDs count from 1 while Monster() and the draw order count from 0.
  EXPECT_EQ(slime.ID, 1);
  EXPECT_EQ(slime.MonsterId, mnSlime);
  EXPECT_EQ(slime.GetName(), "Slime");
  EXPECT_EQ(slime.Hp, 60);
  EXPECT_EQ(slime.Mp, 20);
  EXPECT_EQ(slime.X, 100);
  EXPECT_EQ(slime.Y, 80);
  EXPECT_TRUE(slime.IsAlive());
  // A hidden monster neither counts nor is drawn until revealed.
  const TKyrgMonsterItem& bat = Monster(1);
  EXPECT_EQ(bat.Present, 0);
  EXPECT_FALSE(bat.IsAlive());
  EXPECT_EQ(KyrgMonster->AliveCount(), 1);
  EXPECT_EQ(KyrgMonster->DrawOrder(), std::vector<int32_t>{0});
  Monster(1).Present = 1;
  EXPECT_EQ(KyrgMonster->AliveCount(), 2);
  EXPECT_EQ(KyrgMonster->DrawOrder().size(), 2u);

  // EXPECT_THROW checks only the type, so the inner handler compares the message and throws again;
  // without the rethrow the outer check would see no exception and fail.
  EXPECT_THROW(
      try { KyrgMonster->SetUpTroop(9); } catch (const EZanError& e) {
        EXPECT_STREQ(e.what(), "Invalid Monsters Group");
        throw;
      },
      EZanError);
  // With two members the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(
      try { KyrgMonster->CheckedIndex(2); } catch (const EZanError& e) {
        EXPECT_STREQ(e.what(), "Invalid Monster Chara");
        throw;
      },
      EZanError);
}

TEST_F(KyrgMonsterTest, MonstersAnswerWithTheirRecordAndCarryNoEquipment) {
  TKyrMonsterItem& record = DataBase->Monster->CheckedGet(mnSlime);
  // One attribute and one condition get ranks other than the defaults; atSlash and cnSleep are
  // left alone to show what an unset rank answers.
  record.SetAttribRank(atFire, RankA);
  record.SetStatusRank(cnPoison, RankE);
  SetUpTroop();
  const TKyrgMonsterItem& slime = Monster(0);
  const TKyrgMonsterItem& bat = Monster(1);
  EXPECT_EQ(slime.MaxHp(), 60);
  EXPECT_EQ(slime.BaseAttack(), 40);
  EXPECT_EQ(slime.BaseDefence(), 20);
  EXPECT_EQ(slime.BaseAgility(), 30);
  EXPECT_EQ(slime.AttributeRank(atFire), RankA);
  EXPECT_EQ(slime.AttributeRank(atSlash), RankC) << "attributes default to rank C";
  EXPECT_EQ(slime.ConditionRank(cnPoison), RankE);
  EXPECT_EQ(slime.ConditionRank(cnSleep), RankB) << "conditions default to rank B";
  EXPECT_DOUBLE_EQ(slime.CriticalRate(), 0);
  EXPECT_DOUBLE_EQ(bat.CriticalRate(), 25) << "1 in 4";
  EXPECT_EQ(slime.HitRate(), 90);
  EXPECT_EQ(bat.HitRate(), 70) << "misses often";
  EXPECT_TRUE(slime.SameSide(bat));
  EXPECT_FALSE(slime.SameSide(Hero(hrAlex)));
  EXPECT_TRUE(slime.IsMonster());
  EXPECT_FALSE(slime.IsHero());
  // IDs 1 to 10 run from cnDead to cnStone, so no condition can slip through as a weapon effect or
  // an armour guard.
  for (int32_t c = 1; c <= 10; ++c) {
    EXPECT_EQ(slime.WeaponConditionChance(c), 0);
    EXPECT_EQ(slime.ArmourConditionGuard(c), 0);
  }
  EXPECT_FALSE(slime.WeaponHasAttribute(atSlash));
  EXPECT_EQ(slime.MpPerAttack(), 0);
  // The troop's mean agility counts absent monsters too.
  Monster(1).Present = 0;
  // The bat's 60 still counts although it is absent: 90 / 2 = 45. Leaving it out would give 30.
  EXPECT_EQ(KyrgMonster->AverageAgility(), (30 + 60) / 2);
  KyrgMonster->Clear();
  // An empty troop has no mean to take and answers 1, not 0.
  EXPECT_EQ(KyrgMonster->AverageAgility(), 1);
}

// A damaged troop's positions stay far off the field but small enough to draw, order and aim
// animations at without overflowing.
TEST_F(KyrgMonsterTest, FarOffPositionsOfADamagedTroopStayFarOff) {
  TKyrMonGroupItem& troop = DataBase->MonGroup->CheckedGet(1);
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // before the minus sign is applied.
  troop.Members.Items(0)->X = -2147483647 - 1;
  troop.Members.Items(0)->Y = 2147483647;
  troop.Members.Items(1)->X = 1000000;
  troop.Members.Items(1)->Y = -1000000;
  SetUpTroop();
  // Coordinates are limited to 2^20 = 1048576 either way. The slime's extreme values are cut to
  // that limit, while the bat's 1000000 lies inside it and stays exact.
  EXPECT_EQ(std::make_pair(Monster(0).X, Monster(0).Y), std::make_pair(-(1 << 20), 1 << 20));
  EXPECT_EQ(std::make_pair(Monster(1).X, Monster(1).Y), std::make_pair(1000000, -1000000));
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{1, 0})) << "ordered by their rows";
  TVitrelBoard board(320, 240);
  KyrgMonster->Draw(board);
  // ASSERT stops at the first painted pixel; EXPECT could report up to 76800 failures for one
  // fault.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(board.ScanLine(y)[x], 0) << "nothing lands on the field";
}

TEST_F(KyrgMonsterTest, TheGraphicComesFromTheMonsterFolderWithItsHueTurned) {
  // Only entry 1 has a colour, pure red, so the effect of the hue can be read from a single
  // palette entry. The picture uses it for its left four columns and index 0 for the right four.
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  Folder.Write("Monster/Blob.bmp",
               MakeIndexedBmp(8, 6, palette, [](int x, int) { return uint8_t(x < 4 ? 1 : 0); }));
  TKyrMonsterItem& record = DataBase->Monster->CheckedGet(mnSlime);
  record.GraphicName = "Blob";
  record.Hue = 120;
  SetUpTroop();
  const TKyrgMonsterItem& slime = Monster(0);
  ASSERT_TRUE(slime.Sheet);
  EXPECT_EQ(slime.Sheet->Width(), 8);
  EXPECT_EQ(slime.Sheet->Height(), 6);
  EXPECT_TRUE(slime.Sheet->Transparent);
  EXPECT_EQ(slime.Sheet->Palette[1].Red, 0);
  EXPECT_EQ(slime.Sheet->Palette[1].Green, 255) << "red turned by 120 degrees is green";

  // Drawn centred on its place; index 0 stays transparent; a blink hides it.
  TVitrelBoard board(320, 240);
  // Eight columns centred on x = 100 cover 96 to 103: 97 falls in the painted half and 101 in the
  // transparent one. Row 80 lies within the six rows around the slime's place.
  KyrgMonster->Draw(board);
  EXPECT_NE(board.ScanLine(80)[97], 0) << "left half of the graphic";
  EXPECT_EQ(board.ScanLine(80)[101], 0) << "transparent right half";
  board.Clear();
  Monster(0).DamageBlink = 15;
  KyrgMonster->Draw(board);
  EXPECT_EQ(board.ScanLine(80)[97], 0) << "blinked away";

  // The graphic is loaded during set-up, so the changed name shows its effect only when the troop
  // is set up again.
  record.GraphicName = "Missing";
  EXPECT_THROW(KyrgMonster->SetUpTroop(1), EZanError) << "a graphic that is not there is the loader's error";
}

// ---------------------------------------------------------------------------------------------------
// The choice of the action

TEST_F(KyrgMonsterTest, RatingsWithinNineOfTheBestKeepAChanceAndTheBestWeighsTen) {
  ClearActions(mnSlime);
  AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Attack, 50);
  AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Defend, 45);
  AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Observe, 35);
  SetUpTroop();
  TKyrgMonsterItem& slime = Monster(0);
  // A weight is 10 less the distance from the best rating, and never below 0: 50 gives 10, 45
  // gives 10 - 5 = 5, and 35 would give -5 and so drops out.
  EXPECT_EQ(slime.ActionWeights(), (std::vector<int32_t>{10, 5, 0}));

  struct TRow {
    int draw;
    TKyrMonsterBasicAct basic;
  };
  // The draws sit on the edges of the two ranges: 0 to 9 belong to the attack with weight 10, and
  // 10 to 14 to the defence with weight 5.
  for (const TRow& row : {TRow{0, TKyrMonsterBasicAct::Attack}, TRow{9, TKyrMonsterBasicAct::Attack},
                          TRow{10, TKyrMonsterBasicAct::Defend}, TRow{14, TKyrMonsterBasicAct::Defend}}) {
    SCOPED_TRACE(row.draw);
    TQueuedDraws draws;
    draws.Push(row.draw);
    slime.ChooseAction();
    // Only the first draw is looked at, because an attack goes on to draw its target.
    EXPECT_EQ(draws.Asked.front(), 15) << "the draw is over the sum of the weights";
    EXPECT_EQ(slime.Action.Kind, TKyrgUnitActItem::akBasic);
    EXPECT_EQ(slime.Action.Basic, static_cast<uint8_t>(row.basic));
  }
  // An attack goes to a living hero: dead members are drawn again.
  Hero(hrAlex).AddCondition(cnDead);
  TQueuedDraws draws;
  // The first 0 picks the attack, the second picks party index 0, the dead Alex, and the 1 then
  // picks the next member.
  draws.Push(0);
  draws.Push(0);
  draws.Push(1);
  slime.ChooseAction();
  EXPECT_EQ(slime.Action.Scope, TKyrgUnitActItem::asOneHero);
  EXPECT_EQ(slime.Action.TargetIndex, 1);
}

TEST_F(KyrgMonsterTest, ConditionsOfTheActionListDecideWhichEntriesCount) {
  ClearActions(mnSlime);
  // The entry is held by reference and rewritten for every row, so one troop serves the whole
  // table.
  TKyrMonsterActItem& action = AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Attack, 50);
  SetUpTroop();
  TKyrgMonsterItem& slime = Monster(0);
  struct TRow {
    const char* name;
    uint8_t condition;
    int32_t low, high;
    // Runs after the common reset and changes just the state that the row is about.
    std::function<void()> arrange;
    bool holds;
  };
  // The turn rows give the period first and the start second: turn 2 is the start itself, while
  // turn 4 is 2 turns past it and 2 is no multiple of 3. For hit points, 30 of 60 is exactly 50 %
  // and still inside the range, while 31 of 60 is past 51 %. The table is built after the set-up
  // because some rows capture the slime.
  const std::vector<TRow> rows = {
      {"always", mcAlways, 0, 0, [] {}, true},
      {"switch off", mcSwitch, 0, 0, [] {}, false},
      {"switch on", mcSwitch, 0, 0, [] { KyrgSystem->SetSwitch(3, true); }, true},
      {"turn 2 of every 3 at turn 2", mcTurn, 3, 2, [] { KyrgPartyInfo->TurnCount = 2; }, true},
      {"turn 2 of every 3 at turn 4", mcTurn, 3, 2, [] { KyrgPartyInfo->TurnCount = 4; }, false},
      {"two monsters alive", mcMonsters, 2, 2, [] {}, true},
      {"one monster alive", mcMonsters, 1, 1, [] {}, false},
      {"own HP 50 % within 0-50", mcHp, 0, 50, [&] { slime.Hp = 30; }, true},
      {"own HP 51 % outside 0-50", mcHp, 0, 50, [&] { slime.Hp = 31; }, false},
      {"own MP 100 %", mcMp, 100, 100, [] {}, true},
      {"party level 1", mcPartyLevel, 1, 1, [] {}, true},
      {"party level 2-9", mcPartyLevel, 2, 9, [] {}, false},
      {"party at full strength", mcExhaustion, 0, 0, [] {}, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Switch and hit points go back to their defaults so that rows cannot influence one another.
    // The turn count is not reset, so a row that depends on it must set it itself.
    KyrgSystem->SetSwitch(3, false);
    slime.Hp = slime.MaxHp();
    action.Condition = row.condition;
    action.Param1 = row.low;
    action.Param2 = row.high;
    action.ConditionSwitch = 3;
    row.arrange();
    EXPECT_EQ(slime.ActionConditionHolds(action), row.holds);
    // The list has a single entry, so a condition that fails leaves nothing to choose. A false row
    // after a true one also shows that the earlier choice does not linger.
    slime.ChooseAction();
    EXPECT_EQ(slime.Action.Kind, row.holds ? TKyrgUnitActItem::akBasic : TKyrgUnitActItem::akNone);
  }
}

TEST_F(KyrgMonsterTest, RestrictedBerserkChargedAndConfusedMonstersIgnoreTheirList) {
  ClearActions(mnSlime);
  // Defending is the only entry, so any attack below proves that the list was passed over.
  AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Defend, 50);
  SetUpTroop();
  TKyrgMonsterItem& slime = Monster(0);
  using A = TKyrgUnitActItem;

  // A charged monster attacks next turn whatever its list says.
  slime.Charged = 1;
  {
    TQueuedDraws draws;
    // No draw is made among the actions here; the first number already picks the hero.
    draws.Push(1);
    slime.ChooseAction();
  }
  EXPECT_TRUE(slime.Action.IsPlainAttack());
  EXPECT_EQ(slime.Action.Scope, A::asOneHero);
  EXPECT_EQ(slime.Action.TargetIndex, 1);
  // Each state is taken away before the next is tried, so that a result has one cause only.
  slime.Charged = 0;

  slime.AddCondition(cnMuddle);
  {
    TQueuedDraws draws;
    // The same number now counts within the troop, so 1 is the bat.
    draws.Push(1);
    slime.ChooseAction();
  }
  EXPECT_TRUE(slime.Action.IsPlainAttack());
  EXPECT_EQ(slime.Action.Scope, A::asOneMonster) << "a confused monster attacks its own side";
  EXPECT_EQ(slime.Action.TargetIndex, 1);
  slime.RemoveCondition(cnMuddle);

  slime.AddCondition(cnRage);
  // No draws are queued, so the hero hit is left to chance and only the side is checked.
  slime.ChooseAction();
  EXPECT_EQ(slime.Action.Scope, A::asOneHero);
  slime.RemoveCondition(cnRage);

  slime.AddCondition(cnSleep);
  slime.ChooseAction();
  EXPECT_EQ(slime.Action.Kind, A::akNone);
  slime.RemoveCondition(cnSleep);

  // With every state removed the list counts again, which shows that the results above came from
  // the states and not from the list.
  slime.ChooseAction();
  EXPECT_EQ(slime.Action.Basic, A::baDefend);
}

TEST_F(KyrgMonsterTest, AHealingSkillForAlliesIsNeverChosenWhileNoMonsterIsHurt) {
  ClearActions(mnImp);
  AddAction(mnImp, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Attack, 50);
  AddAction(mnImp, TKyrMonsterActKind::Skill, skMend, 50);
  // The imp takes the bat's place before the set-up, because the member's record decides which
  // monster is created.
  DataBase->MonGroup->CheckedGet(1).Members.Items(1)->MonsterId = mnImp;
  SetUpTroop();
  TKyrgMonsterItem& imp = Monster(1);
  // Both entries are rated 50 and would weigh 10 each; the heal drops to 0 because nobody in the
  // troop needs it.
  EXPECT_EQ(imp.ActionWeights(), (std::vector<int32_t>{10, 0}));
  // The weights sum to 10, so these draws are the lowest, a middle and the highest possible one.
  for (int draw : {0, 5, 9}) {
    TQueuedDraws draws;
    draws.Push(draw);
    imp.ChooseAction();
    EXPECT_TRUE(imp.Action.IsPlainAttack());
  }
  // Once the slime is hurt the heal counts, and its target is a monster it helps.
  Monster(0).Hp = 20;
  EXPECT_EQ(imp.ActionWeights(), (std::vector<int32_t>{10, 10}));
  // The sum is now 20: 0 to 9 mean the attack and 10 to 19 the heal. The target draw repeats until
  // it meets a monster that the skill would help.
  TQueuedDraws draws;
  draws.Push(15); // the heal
  draws.Push(1);  // the imp itself, at full HP: drawn again
  draws.Push(0);  // the slime
  imp.ChooseAction();
  EXPECT_EQ(imp.Action.Kind, TKyrgUnitActItem::akSkill);
  EXPECT_EQ(imp.Action.SkillId, skMend);
  EXPECT_EQ(imp.Action.Scope, TKyrgUnitActItem::asOneMonster);
  EXPECT_EQ(imp.Action.TargetIndex, 0);
  // A skill it lacks the MP for has no weight.
  DataBase->Skill->CheckedGet(skMend).MpCost = 11;
  // The cost of 11 is more than the imp has, and it counts at once without a new set-up.
  EXPECT_EQ(imp.ActionWeights(), (std::vector<int32_t>{10, 0}));
}

TEST_F(KyrgMonsterTest, ChosenActionsTakeTheirTargetsAndSwitches) {
  using A = TKyrgUnitActItem;
  // The field what holds a basic act, a skill ID or a monster ID, depending on the kind. A target
  // of 0 stands both for the first unit and for actions that aim at no single one.
  struct TRow {
    const char* name;
    TKyrMonsterActKind kind;
    int32_t what;
    uint8_t kindAfter, scope;
    int32_t target;
  };
  const std::vector<TRow> rows = {
      {"self-destruct hits all heroes", TKyrMonsterActKind::Basic,
       static_cast<int32_t>(TKyrMonsterBasicAct::SelfDestruct), A::akBasic, A::asAllHeroes, 0},
      {"running away has no target", TKyrMonsterActKind::Basic,
       static_cast<int32_t>(TKyrMonsterBasicAct::Escape), A::akBasic, A::asNone, 0},
      {"an enemy skill on one hero", TKyrMonsterActKind::Skill, skDrain, A::akSkill, A::asOneHero, 1},
      {"an enemy skill on all heroes", TKyrMonsterActKind::Skill, skFire, A::akSkill, A::asAllHeroes, 0},
      {"a skill on itself", TKyrMonsterActKind::Skill, skFocus, A::akSkill, A::asOneMonster, 0},
      {"a skill on all monsters", TKyrMonsterActKind::Skill, skCure, A::akSkill, A::asAllMonsters, 0},
      {"a switch skill has no target", TKyrMonsterActKind::Skill, skAlarm, A::akSkill, A::asNone, 0},
      {"transformation", TKyrMonsterActKind::Transform, mnGolem, A::akTransform, A::asNone, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    ClearActions(mnSlime);
    // List and troop are made anew for each row, so neither an entry nor a chosen action carries
    // over from the row before.
    TKyrMonsterActItem& action = AddAction(mnSlime, row.kind, row.what, 50);
    // Different IDs for on and off would reveal a mix-up; both must reach the chosen action
    // whatever its kind.
    action.SetsSwitchOn = 1;
    action.SwitchOnId = 7;
    action.SetsSwitchOff = 1;
    action.SwitchOffId = 8;
    SetUpTroop();
    Monster(0).AddCondition(cnPoison); // so that the cure does something
    TKyrgMonsterItem& slime = Monster(0);
    TQueuedDraws draws;
    draws.Push(0); // the draw among the actions
    // Only the skill on one hero should use this number. The other rows expect target 0, so a
    // needless target draw would show up as 1.
    draws.Push(1); // a hero
    slime.ChooseAction();
    EXPECT_EQ(slime.Action.Kind, row.kindAfter);
    EXPECT_EQ(slime.Action.Scope, row.scope);
    EXPECT_EQ(slime.Action.TargetIndex, row.target);
    EXPECT_EQ(slime.Action.SwitchOn, 7);
    EXPECT_EQ(slime.Action.SwitchOff, 8);
    if (row.kind == TKyrMonsterActKind::Transform) {
      EXPECT_EQ(slime.Action.TransformId, mnGolem);
    }
  }
}

TEST_F(KyrgMonsterTest, AnEmptyOrWorthlessListLeavesTheMonsterIdle) {
  ClearActions(mnSlime);
  SetUpTroop();
  Monster(0).ChooseAction();
  EXPECT_EQ(Monster(0).Action.Kind, TKyrgUnitActItem::akNone);
  // Measured by distance alone this entry would be the best and weigh 10, so the rating of 0 needs
  // its own rule. It may be added after the set-up because the list is read when choosing.
  AddAction(mnSlime, TKyrMonsterActKind::Basic, TKyrMonsterBasicAct::Attack, 0);
  Monster(0).ChooseAction();
  EXPECT_EQ(Monster(0).Action.Kind, TKyrgUnitActItem::akNone) << "a best rating of 0 means no action";
}

// ---------------------------------------------------------------------------------------------------
// Transformation and the visual counters

TEST_F(KyrgMonsterTest, TransformationKeepsHitPointsWithinTheNewMaximumAndRefillsMagic) {
  SetUpTroop();
  TKyrgMonsterItem& slime = Monster(0);
  // Magic points are below the golem's maximum here and above the bat's further down, so both
  // directions of the refill are seen.
  slime.Mp = 5;
  slime.Hp = 45;
  slime.Transform(mnGolem);
  EXPECT_EQ(slime.MonsterId, mnGolem);
  EXPECT_EQ(slime.GetName(), "Golem");
  EXPECT_EQ(slime.Mp, 20) << "5 MP become the golem's 20";
  EXPECT_EQ(slime.Hp, 45);
  EXPECT_EQ(slime.FlashRed, 31);
  EXPECT_DOUBLE_EQ(slime.FlashStrength, 31);
  EXPECT_EQ(slime.FlashFrames, 20);
  // Into a smaller monster: hit points cut down, magic points above the maximum kept.
  slime.Mp = 20;
  slime.Hp = 150;
  slime.Transform(mnBat);
  // 150 hit points are cut to the bat's maximum of 30, whereas the 45 above fitted the golem and
  // stayed.
  EXPECT_EQ(slime.Hp, 30);
  EXPECT_EQ(slime.Mp, 20);
  EXPECT_THROW(slime.Transform(99), EZanError);
}

TEST_F(KyrgMonsterTest, EffectCountersRunDownOncePerFrame) {
  SetUpTroop();
  TKyrgMonsterItem& slime = Monster(0);
  // Red, green and blue come first, then the strength of 20 and the 4 frames over which it runs
  // down.
  slime.Flash(31, 0, 0, 20, 4);
  slime.DamageBlink = 2;
  slime.DeathFade = 1;
  slime.Vanish = 3;
  KyrgMonster->UpdateEffects();
  EXPECT_EQ(slime.FlashFrames, 3);
  EXPECT_DOUBLE_EQ(slime.FlashStrength, 15) << "20 - 20 / 4";
  EXPECT_EQ(slime.DamageBlink, 1);
  EXPECT_EQ(slime.DeathFade, 0);
  EXPECT_EQ(slime.Vanish, 2);
  // More updates than any counter has left, so this also checks that they stop at 0 and do not
  // turn negative.
  for (int i = 0; i < 5; ++i) KyrgMonster->UpdateEffects();
  EXPECT_DOUBLE_EQ(slime.FlashStrength, 0);
  EXPECT_EQ(slime.DamageBlink, 0);
  EXPECT_EQ(slime.Vanish, 0);
}

TEST_F(KyrgMonsterTest, DrawOrderOpacityAndZoomFollowTheCounters) {
  SetUpTroop();
  // A third monster is needed for a tie: it shares row 80 with the slime, while the bat stands
  // alone on row 60.
  KyrgMonster->AddNew().SetMonster(mnImp);
  TKyrgMonsterItem& slime = Monster(0);
  TKyrgMonsterItem& bat = Monster(1);
  TKyrgMonsterItem& imp = Monster(2);
  slime.Y = 80;
  bat.Y = 60;
  imp.Y = 80;
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{1, 2, 0})) << "equal keys: higher position first";
  slime.Vanish = 5;
  // The slime was last already, so its vanishing changes nothing.
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{1, 2, 0}));
  bat.Vanish = 5;
  // The imp is now the only one not vanishing and comes first; the two vanishing ones are still
  // sorted by row, 60 before 80.
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{2, 1, 0})) << "vanishing monsters last";
  bat.Vanish = slime.Vanish = 0;
  imp.Hp = 0;
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{1, 0})) << "knocked out without a fade";
  // A knocked-out monster remains in the order as long as its fade is running, and takes its usual
  // place by row.
  imp.DeathFade = 3;
  EXPECT_EQ(KyrgMonster->DrawOrder(), (std::vector<int32_t>{1, 2, 0}));

  struct TRow {
    const char* name;
    int32_t fade, vanish, blink;
    bool transparent;
    int32_t opacity;
    double zoom;
    bool shows;
  };
  // The fading row sets both counters: its opacity of 70 differs from the 60 that a vanish of 5
  // gives alone, so the fade takes precedence there, while the zoom still follows the vanish. A
  // blink decides only whether the monster shows and leaves opacity and zoom alone.
  const std::vector<TRow> rows = {
      {"plain", 0, 0, 0, false, 255, 1.0, true},
      {"fading", 10, 5, 0, false, 70, 1.75, true},
      {"vanishing", 0, 5, 0, false, 60, 1.75, true},
      {"vanish starts", 0, 20, 0, false, 240, 1.0, true},
      {"semi-transparent", 0, 0, 0, true, 160, 1.0, true},
      {"blink 14 shows", 0, 0, 14, false, 255, 1.0, true},
      {"blink 15 hides", 0, 0, 15, false, 255, 1.0, false},
      {"blink 5 hides", 0, 0, 5, false, 255, 1.0, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Every input is written for every row, including zeros, so nothing is left from the previous
    // one.
    DataBase->Monster->CheckedGet(mnSlime).Transparent = row.transparent ? 1 : 0;
    slime.DeathFade = row.fade;
    slime.Vanish = row.vanish;
    slime.DamageBlink = row.blink;
    EXPECT_EQ(TKyrgMonster::DrawOpacity(slime), row.opacity);
    EXPECT_DOUBLE_EQ(TKyrgMonster::DrawZoom(slime), row.zoom);
    EXPECT_EQ(TKyrgMonster::Shows(slime), row.shows);
  }
}

// ---------------------------------------------------------------------------------------------------
// The group animation

TEST_F(KyrgMonsterTest, APlainAttackPlaysTheEnemyAttackSoundAndPausesTwentyFrames) {
  SetUpTroop();
  // Animation 0 is the plain attack, which has a sound and a pause but no cells; -2 aims at the
  // screen and at no monster.
  KyrgMonster->PlayAnimation(0, -2);
  EXPECT_TRUE(KyrgMonster->AnimationRunning);
  int frames = 0;
  // The limit of 100 ends the test with a wrong count if the animation never stops.
  while (KyrgMonster->AnimationRunning && frames < 100) {
    KyrgMonster->UpdateGroup();
    ++frames;
    if (frames == 1) {
      // Reading the sounds also clears them, so the check after the loop covers frames 2 to 20 and
      // proves that the sound is not repeated.
      EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"EnemyAttack"});
    }
  }
  EXPECT_EQ(frames, 20);
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(KyrgMonsterTest, AnAnimationRunsTwoFramesPerCellFrameWithItsSoundsAndFlashes) {
  TKyrAnimationItem& animation = DataBase->Animation->CheckedGet(4);
  for (int32_t f : {1, 2}) {
    TKyrAnimationTimingItem& timing = animation.Timings.AddNew();
    timing.Frame = f;
    timing.Sound.Name = "Hit" + std::to_string(f);
    timing.Sound.Volume = 100;
  }
  TKyrAnimationTimingItem& flash = animation.Timings.AddNew();
  flash.Frame = 1;
  // A sound with this name plays nothing, so the flash entries add no names to the expected list.
  flash.Sound.Name = "(OFF)";
  flash.Flash = afTarget;
  flash.FlashRed = 31;
  flash.FlashGreen = 0;
  flash.FlashBlue = 0;
  flash.FlashStrength = 12;
  TKyrAnimationTimingItem& screen = animation.Timings.AddNew();
  screen.Frame = 2;
  screen.Sound.Name = "(OFF)";
  screen.Flash = afScreen;
  screen.FlashStrength = 30;
  SetUpTroop();
  KyrgMonster->PlayAnimation(4, 1);
  // Two frames of cells, each shown for two game frames, make 4.
  EXPECT_EQ(KyrgMonster->AnimationLength(), 4);
  std::vector<std::vector<std::string>> sounds;
  int frames = 0;
  while (KyrgMonster->AnimationRunning && frames < 100) {
    KyrgMonster->UpdateGroup();
    ++frames;
    // Collected after every update, so the place in the list tells the frame on which a sound
    // began.
    sounds.push_back(PlayedSounds());
    if (frames == 1) {
      EXPECT_EQ(Monster(1).FlashRed, 31) << "the target flashes";
      EXPECT_DOUBLE_EQ(Monster(1).FlashStrength, 14);
      EXPECT_DOUBLE_EQ(Monster(0).FlashStrength, 0) << "the other does not";
    }
    // Updates 1 and 2 belong to cell frame 1, so the timings of cell frame 2 start with the third.
    if (frames == 3) {
      EXPECT_GT(KyrgScreen->FlashLevel, 0) << "the screen flash of frame 2";
    }
  }
  EXPECT_EQ(frames, 4);
  // The empty lists show that a timing acts on the first of its two game frames and not again on
  // the second.
  EXPECT_EQ(sounds, (std::vector<std::vector<std::string>>{{"Hit1"}, {}, {"Hit2"}, {}}));

  // Every monster for -1; an unknown animation is the lookup's error.
  KyrgMonster->PlayAnimation(4, -1);
  // One update is enough because the target flash belongs to cell frame 1. The slime had no flash
  // in the first run, so its strength must come from this one.
  KyrgMonster->UpdateGroup();
  EXPECT_DOUBLE_EQ(Monster(0).FlashStrength, 14);
  EXPECT_THROW(KyrgMonster->PlayAnimation(99, -1), EZanError);
}

} // namespace

namespace {

TEST_F(KyrgMonsterTest, TheRunningAnimationIsDrawnOnItsTargetTheTroopOrTheScreenCentre) {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 255, 255};
  // The burst is filled completely, so every pixel inside its cell is painted and a single probe
  // tells whether the cell reaches that place.
  Folder.Write("Battle/Burst.bmp", MakeIndexedBmp(96, 96, palette, [](int, int) { return uint8_t(1); }));
  Folder.Write("Monster/Blob.bmp", MakeIndexedBmp(8, 6, palette, [](int, int) { return uint8_t(1); }));
  DataBase->Monster->CheckedGet(mnSlime).GraphicName = "Blob";
  TKyrAnimationItem& animation = DataBase->Animation->CheckedGet(6);
  animation.FileName = "Burst";
  animation.Anchor = aaBottom;
  animation.Frames.Items(0)->Cells.AddNew();
  SetUpTroop();
  Monster(1).Present = 0; // only the slime at (100, 80)

  struct TRow {
    const char* name;
    int32_t target;
    uint8_t placement, anchor;
    int x, y;
    bool drawn;
  };
  // A 96 x 96 cell centred on the anchor: on the slime's foot (80 + 3), head (80 - 3) or centre.
  const std::vector<TRow> rows = {
      {"bottom of the target", 0, apOnTargets, aaBottom, 100, 83 + 47, true},
      {"not below the bottom", 0, apOnTargets, aaBottom, 100, 83 + 49, false},
      {"top of the target", 0, apOnTargets, aaTop, 100, 77 - 48, true},
      {"middle, every monster", -1, apOnTargets, aaMiddle, 100, 80 + 47, true},
      {"middle ends above", -1, apOnTargets, aaMiddle, 100, 80 + 49, false},
      {"the screen target is not drawn", -2, apOnTargets, aaBottom, 100, 83 + 47, false},
      {"centred on the screen", 0, apScreen, aaBottom, 160 + 47, 80 - 48, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    animation.Placement = row.placement;
    animation.Anchor = row.anchor;
    // Drawn without an update in between: the first cell frame is visible as soon as the animation
    // starts, and a new start replaces the one still running from the row before.
    KyrgMonster->PlayAnimation(6, row.target);
    TVitrelBoard board(320, 240);
    KyrgMonster->Draw(board);
    EXPECT_EQ(board.ScanLine(row.y)[row.x] != 0, row.drawn);
  }
}

} // namespace
