// The battle command with what it hands to the battle and its case lines, and the commands of battle
// events on the troop's monsters, the backdrop, the animation and the battle conditional.
#include "InterpreterFixture.h"

#include "data/ChipSetRecords.h"
#include "interpreter/BattleCommands.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScripter.h"

#include <optional>

namespace {

// Runs battle script lines through the interpreter and checks what they do to a prepared troop, to
// the interpreter's own fields and to a recording host. SetUp puts the troop in place, so a test
// can address its monsters by position straight away. A battle command travels from the script to
// the host, which keeps the request; the test then plays the battle's part by delivering an
// outcome to the request's target and stepping the script on. The host also moves the scene to 2,
// so the tests set it back to 0 before the script goes on or another case starts.
class BattleCommands : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    TKyrMonsterItem& slime = DataBase.Monster->Get(1);
    slime.Name = "Slime";
    slime.MaxHp = 40;
    slime.MaxMp = 10;
    TKyrMonGroupItem& troop = DataBase.MonGroup->Get(1);
    // Troop members count from 1 but the commands count positions from 0: member 1 is Monster(0),
    // and the hidden member 2 is Monster(1).
    troop.Members.Get(1).MonsterId = 1;
    troop.Members.Get(2).MonsterId = 1;
    troop.Members.Get(2).Hidden = 1;
    DataBase.Status->Get(1).Name = "Down";
    DataBase.Status->Get(2).Name = "Poison";
    DataBase.System->MonsterDefeatSound.Name = "Collapse";
    // Comes after the records are filled in, since the troop is built from them.
    KyrgMonster->SetUpTroop(1);
  }
  // Undoes SetUp in reverse: the troop goes first, while the base fixture's world still stands.
  void TearDown() override {
    KyrgMonster->Clear();
    InterpreterFixture::TearDown();
  }
  TKyrgMonsterItem& Monster(int32_t position) { return KyrgMonster->CheckedIndex(position); }
  // Counts over the whole log since it was last cleared, so a later check for the same number
  // means that no further sound was played.
  int SoundsNamed(const std::string& name) const {
    int count = 0;
    for (const std::string& line : Cadenza.Log())
      if (line.rfind("PlaySoundEx", 0) == 0 && line.find(name) != std::string::npos) ++count;
    return count;
  }

  // The battle scene becomes current once it has the battle.
  class TBattleHost : public TTestInterpreterHost {
  public:
    // The base class stores the request that Request refers to; the scene changes after that.
    void StartBattle(const TKyrBattleRequest& request) override {
      TTestInterpreterHost::StartBattle(request);
      KyrgSystem->SceneId = 2;
    }
  };
  TBattleHost BattleHost;
  std::optional<TKyrBattleRequest>& Request = BattleHost.Battle;
  int& Aborts = BattleHost.Aborts;
};

// Parameters in order: how the troop is given (0 directly, 1 by a variable), its number, the
// backdrop's source, the escape mode, whether defeat continues, first strike. The last two count
// as set when they are not 0, as the 5 in the last case shows.
TEST_F(BattleCommands, StartBattleHandsOverTroopBackdropPermissionsAndTheResultByteOfItsIndent) {
  KyrgSystem->SetVariable(4, 9);
  TKyrChipSetItem chipSet;
  chipSet.Terrain.fill(7);
  KyrgMap->ChipSet = &chipSet;
  DataBase.Ground->Get(7).Background = "Meadow";
  struct TCase {
    std::vector<int32_t> Params;
    std::string Text, MapBackground;
    int32_t Troop;
    std::string Backdrop;
    bool Escape, DefeatContinues, FirstStrike, EscapeEndsEvent;
  };
  // Variable 4 holds 9, hence troop 9 in the middle cases; troop kind 2 gives 0. Backdrop source 1
  // takes the command's text. Sources 0 and 2 ignore it: the map's own background wins, and when
  // that is empty, terrain 7 supplies "Meadow".
  const TCase cases[] = {
      {{0, 3, 1, 0, 0, 0}, "Cave", "", 3, "Cave", false, false, false, false},
      {{1, 4, 0, 1, 1, 1}, "Cave", "", 9, "Meadow", true, true, true, true},
      {{1, 4, 0, 2, 0, 0}, "", "Castle", 9, "Castle", true, false, false, false},
      {{2, 4, 2, 3, 5, 0}, "Cave", "Castle", 0, "Castle", true, true, false, false},
  };
  for (const TCase& test : cases) {
    // Without this, the request of the case before would satisfy the check even if no new one
    // arrived.
    Request.reset();
    KyrgSystem->SceneId = 0;
    KyrgSystem->MapBattleBackground = test.MapBackground;
    // The battle stands at indent 1 behind a plain line, so it takes two steps to reach it, and a
    // result target wrongly fixed at indent 0 would show.
    KyrgScripter->Start(0, Script({L(Body, 0), L(KyrCmd::StartBattle, 1, test.Params, test.Text)}));
    StepScript(*KyrgScripter);
    StepScript(*KyrgScripter);
    ASSERT_TRUE(Request.has_value());
    EXPECT_EQ(Request->Setup.TroopId, test.Troop);
    EXPECT_EQ(Request->Setup.BackdropName, test.Backdrop);
    EXPECT_EQ(Request->Setup.EscapeAllowed, test.Escape);
    EXPECT_EQ(Request->Setup.DefeatContinues, test.DefeatContinues);
    EXPECT_EQ(Request->Setup.FirstStrike, test.FirstStrike);
    EXPECT_TRUE(Request->ResultTarget.Reaches(KyrgScripter->TopFrame(), 1));
    // This setting stays with the interpreter and is not part of the request. Escape modes 1, 2
    // and 3 all allow escape, but 1 alone ends the event.
    EXPECT_EQ(KyrgScripter->EscapeEndsEvent != 0, test.EscapeEndsEvent);
  }
  // The chip set is a local of this test, so the map must let go of it before it is destroyed.
  KyrgMap->ChipSet = nullptr;
}

TEST_F(BattleCommands, TheOutcomeChoosesTheCaseAndAnEscapeThatEndsTheEventRunsNoneOfThem) {
  // Lines: 0 battle, 1 victory, 2 body, 3 escape, 4 body, 5 defeat, 6 body, 7 end, 8 after.
  struct TCase {
    int32_t EscapeMode;
    uint8_t Result;
    std::vector<int32_t> Executed;
  };
  const TCase cases[] = {
      {2, 0, {0, 1, 2, 3, 5, 7, 8}},
      {2, 1, {0, 1, 3, 4, 5, 7, 8}},
      {2, 2, {0, 1, 3, 5, 6, 7, 8}},
      {2, 3, {0, 1, 3, 5, 7, 8}},
      {1, 1, {0}},
      {1, 0, {0, 1, 2, 3, 5, 7, 8}},
  };
  for (const TCase& test : cases) {
    KyrgSystem->SceneId = 0;
    KyrgScripter->Start(0,
                        Script({L(KyrCmd::StartBattle, 0, {0, 1, 0, test.EscapeMode, 1, 0}),
                                L(KyrCmd::VictoryCase, 0), L(Body, 1), L(KyrCmd::EscapeCase, 0), L(Body, 1),
                                L(KyrCmd::DefeatCase, 0), L(Body, 1), L(KyrCmd::BattleEnd, 0), L(Body, 0)}));
    std::vector<int32_t> executed{KyrgScripter->TopFrame().LineIndex};
    ASSERT_TRUE(StepScript(*KyrgScripter));
    // The battle writes its outcome; the map runs the script again.
    ASSERT_TRUE(Request->ResultTarget.Deliver(test.Result));
    KyrgSystem->SceneId = 0;
    // The line number is read before the step because the step moves it on, and it is recorded
    // only when the step reports that it ran.
    while (KyrgScripter->IsRunning()) {
      const int32_t line = KyrgScripter->TopFrame().LineIndex;
      if (!StepScript(*KyrgScripter)) continue;
      executed.push_back(line);
    }
    std::erase(executed, 9); // the end line of the script
    EXPECT_EQ(executed, test.Executed)
        << "escape mode " << test.EscapeMode << ", result " << int(test.Result);
  }
}

// Parameters: position, operation (1 takes away), amount kind, amount or variable number, and
// whether the damage may kill. First 40 - 9999 stops at 1; then 1 - 5 is held at 0 and starts the
// fall.
TEST_F(BattleCommands, MonsterHitPointsFallWithTheDefeatSoundAndFadeOnlyWhenTheyReachZero) {
  KyrgSystem->SetVariable(3, 9999);
  Cadenza.ClearLog();
  RunScript({L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 1, 3, 0})});
  EXPECT_EQ(Monster(0).Hp, 1) << "damage that may not kill leaves 1 hit point";
  EXPECT_EQ(SoundsNamed("Collapse"), 0);
  EXPECT_EQ(Monster(0).DeathFade, 0);
  RunScript({L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 5, 1})});
  EXPECT_EQ(Monster(0).Hp, 0);
  EXPECT_EQ(SoundsNamed("Collapse"), 1);
  EXPECT_EQ(Monster(0).DeathFade, 36);
  EXPECT_TRUE(Monster(0).HasCondition(1)) << "knocked out";
  // Set back by hand so that a second fall would show as a new fade.
  Monster(0).DeathFade = 0;
  RunScript({L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 5, 1}), L(KyrCmd::ChangeMonsterHp, 0, {0, 0, 0, 20})});
  EXPECT_EQ(SoundsNamed("Collapse"), 1) << "a monster already down does not fall again";
  EXPECT_EQ(Monster(0).DeathFade, 0);
  EXPECT_EQ(Monster(0).Hp, 0) << "nor does it recover";
}

// For conditions, operation 0 inflicts and 1 removes. Taking 50 from 8 magic points stops at 0.
TEST_F(BattleCommands, MagicPointsConditionsAndRevealingChangeTheMonsterAtThePosition) {
  Monster(0).Mp = 8;
  KyrgSystem->SetVariable(2, 50);
  RunScript({L(KyrCmd::ChangeMonsterMp, 0, {0, 1, 1, 2})});
  EXPECT_EQ(Monster(0).Mp, 0) << "the amount from variable 2";
  RunScript({L(KyrCmd::ChangeMonsterCondition, 0, {0, 0, 2})});
  EXPECT_TRUE(Monster(0).HasCondition(2));
  RunScript({L(KyrCmd::ChangeMonsterCondition, 0, {0, 1, 2})});
  EXPECT_FALSE(Monster(0).HasCondition(2));
  EXPECT_EQ(Monster(1).Present, 0) << "hidden in the troop";
  RunScript({L(KyrCmd::RevealMonster, 0, {1})});
  EXPECT_EQ(Monster(1).Present, 1);
  EXPECT_TRUE(Monster(1).IsAlive());
}

TEST_F(BattleCommands, MonsterPointAmountsAreGivenDirectlyOrByAVariableAndOtherKindsAreNothing) {
  // Variable 4 holds 7; the amount 4 given directly takes 4. Hit points from 20, magic points from 10.
  KyrgSystem->SetVariable(4, 7);
  // The fourth parameter is 4 throughout, both as the direct amount and as the variable's number,
  // so the kind alone decides between 4, 7 and nothing.
  struct TCase {
    int32_t Code, Operation, Kind, Expected;
  } cases[] = {
      {KyrCmd::ChangeMonsterHp, 1, 0, 16}, {KyrCmd::ChangeMonsterHp, 1, 1, 13},
      {KyrCmd::ChangeMonsterHp, 1, 2, 20}, {KyrCmd::ChangeMonsterHp, 1, -1, 20},
      {KyrCmd::ChangeMonsterHp, 0, 0, 24}, {KyrCmd::ChangeMonsterHp, 0, 1, 27},
      {KyrCmd::ChangeMonsterHp, 0, 5, 20}, {KyrCmd::ChangeMonsterMp, 1, 0, 6},
      {KyrCmd::ChangeMonsterMp, 1, 1, 3},  {KyrCmd::ChangeMonsterMp, 1, 2, 10},
      {KyrCmd::ChangeMonsterMp, 0, 1, 10}, {KyrCmd::ChangeMonsterMp, 0, 3, 5},
  };
  for (const TCase& test : cases) {
    TKyrgMonsterItem& slime = Monster(0);
    slime.Hp = 20;
    // Restoring starts from 5 because the maximum is 10: 5 + 7 = 12 is capped at 10, which a start
    // at 10 could not tell from no change.
    slime.Mp = test.Code == KyrCmd::ChangeMonsterMp && test.Operation == 0 ? 5 : 10;
    RunScript({L(test.Code, 0, {0, test.Operation, test.Kind, 4, 1})});
    EXPECT_EQ(test.Code == KyrCmd::ChangeMonsterHp ? slime.Hp : slime.Mp, test.Expected)
        << test.Code << " operation " << test.Operation << " kind " << test.Kind;
  }
}

// The troop has positions 0 and 1, the hidden monster included, so 2 is the first one past the
// end.
TEST_F(BattleCommands, PositionsPastTheTroopAndUnknownHeroesFailWithTheirTexts) {
  for (const TKyrEventScriptLine& line :
       {L(KyrCmd::ChangeMonsterHp, 0, {2, 1, 0, 5, 1}), L(KyrCmd::ChangeMonsterMp, 0, {5, 0, 0, 1}),
        L(KyrCmd::ChangeMonsterCondition, 0, {-1, 0, 2}), L(KyrCmd::RevealMonster, 0, {2}),
        L(KyrCmd::BattleBranch, 0, {3, 2})})
    EXPECT_EQ(Failure({line}), "Invalid Monster Chara") << line.Code;
  EXPECT_EQ(Failure({L(KyrCmd::BattleBranch, 0, {2, 42})}), "Invalid Hero");
}

TEST_F(BattleCommands, TheBattleConditionalRunsItsBodyOrItsElse) {
  KyrgSystem->SetSwitch(5, true);
  KyrgSystem->SetVariable(1, 10);
  KyrgSystem->SetVariable(2, 12);
  DataBase.Player->Get(1).Name = "Alex";
  KyrgPlayer->EnsureItems();
  struct TCase {
    std::vector<int32_t> Params;
    bool True;
  };
  // Kind 0 tests a switch, with a last parameter of 1 asking for off. Kind 1 compares variable 1,
  // which is 10, with a number or, when the third parameter is 1, with variable 2, which is 12.
  // Kinds 2 and 3 ask whether a hero or a monster can act.
  const TCase cases[] = {
      {{0, 5, 0}, true},        {{0, 5, 1}, false},       {{0, 6, 0}, false},       {{0, 6, 1}, true},
      {{1, 1, 0, 10, 0}, true}, {{1, 1, 0, 11, 4}, true}, {{1, 1, 1, 2, 1}, false}, {{1, 1, 1, 2, 5}, true},
      {{2, 1}, true},           {{3, 0}, true},           {{4, 0}, false},
  };
  for (const TCase& test : cases) {
    // Lines: 0 conditional, 1 body, 2 else, 3 body, 4 end.
    const std::vector<int32_t> executed =
        Trace({L(KyrCmd::BattleBranch, 0, test.Params), L(Body, 1), L(KyrCmd::BattleElseCase, 0), L(Body, 1),
               L(KyrCmd::BattleBranchEnd, 0)});
    const std::vector<int32_t> expected =
        test.True ? std::vector<int32_t>{0, 1, 2, 4, 5} : std::vector<int32_t>{0, 2, 3, 4, 5};
    EXPECT_EQ(executed, expected) << "kind " << test.Params[0] << " with " << test.Params[1];
  }
  // A monster held by a condition that restricts it cannot act.
  DataBase.Status->Get(2).Restriction = 1;
  Monster(0).AddCondition(2);
  EXPECT_EQ(Trace({L(KyrCmd::BattleBranch, 0, {3, 0}), L(Body, 1), L(KyrCmd::BattleBranchEnd, 0)}),
            (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(BattleCommands, ABattleAnimationPlaysOverItsTargetAndWaitsTwiceItsFramesWhenAsked) {
  TKyrAnimationItem& animation = DataBase.Animation->Get(3);
  animation.Frames.Clear();
  for (int32_t frame = 1; frame <= 12; ++frame) animation.Frames.Get(frame);
  RunScript({L(KyrCmd::PlayBattleAnimation, 0, {3, -1, 0})});
  EXPECT_EQ(KyrgMonster->AnimationId, 3);
  EXPECT_EQ(KyrgMonster->AnimationTarget, -1);
  EXPECT_EQ(KyrgScripter->WaitFrames, 0);
  // One step only, so the wait can be read before it runs down: 12 frames give 2 * 12 = 24.
  KyrgScripter->Start(0, Script({L(KyrCmd::PlayBattleAnimation, 0, {3, 1, 1}), L(Body, 0)}));
  StepScript(*KyrgScripter);
  EXPECT_EQ(KyrgMonster->AnimationTarget, 1);
  EXPECT_EQ(KyrgScripter->WaitFrames, 24);
  EXPECT_EQ(Failure({L(KyrCmd::PlayBattleAnimation, 0, {8, 0, 1})}), "Invalid Name Of Battle Animations");
}

TEST_F(BattleCommands, BackdropAndAbortReachTheBattle) {
  RunScript({L(KyrCmd::SetBackdrop, 0, {}, "Ruins"), L(KyrCmd::AbortBattle, 0)});
  EXPECT_EQ(BattleHost.Backdrops, std::vector<std::string>{"Ruins"});
  EXPECT_EQ(Aborts, 1);
}

TEST_F(BattleCommands, WithoutTheBattleSceneTheBattleCommandIsAnInternalError) {
  // Declaring this host is enough to put it in place of the fixture's; nothing else refers to it.
  TNoInterpreterHost none;
  KyrgScripter->Start(0, Script({L(KyrCmd::StartBattle, 0, {0, 1, 0, 0, 0, 0})}));
  EXPECT_THROW(StepScript(*KyrgScripter), EInternalError);
}

} // namespace
