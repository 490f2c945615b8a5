// A whole battle in the headless player, turn by turn, as its message lines (state file) and its
// screenshots show it: Alex's sword hits the slime, the wisp's attack misses him, his spell plays its
// animation over the slime, the ogre's lullaby puts him to sleep and its blow lands as a critical hit
// (a sleeping target cannot dodge), and his prayer heals him. Every outcome and its frame are certain
// whatever the random numbers; only the amounts of the sword and the ogre's blow vary: the tests read
// them from the lines and the hit points, and --seed keeps them equal between runs that stop at
// different moments.
#include "host/BattleRunGame.h"

#include <regex>

namespace {

using json = nlohmann::json;
using namespace battle_run;

constexpr TRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

class BattleScenarioRun : public TBattleRunGame {
protected:
  void SetUp() override {
    TBattleRunGame::SetUp();
    TKyrDataBase& db = Game.DataBase();
    TKyrVocabulary& words = *db.Vocabulary;
    words.CommandAttack = "Attack";
    words.CommandSkill = "Skill";
    words.CommandDefend = "Defend";
    words.CommandItem = "Item";
    words.NormalAttack = " attacks!";
    words.CriticalOnHero = "A crushing blow!";
    words.MonsterDamaged = " damage!";
    words.HeroDamaged = " damage taken!";
    words.SkillFailureD = " dodges the blow.";
    words.Recovered = " recovered!";
    words.HpWord = "HP";

    // Alex: agility 50 against the wisp's 1 (its attacks always miss) and above every monster's
    // speed (he always acts first); a sword that never misses and no critical hits of his own.
    TKyrPlayerItem& alex = db.Player->Get(1);
    alex.CriticalEnabled = 0;
    for (auto [param, value] : {std::pair{hpMaxHp, 300},
                                {hpMaxMp, 50},
                                {hpAttack, 60},
                                {hpDefence, 20},
                                {hpSpirit, 10},
                                {hpAgility, 50}})
      alex.SetParam(param, 1, value);
    alex.InitialEquipment = {2, 0, 0, 0, 0};
    for (int32_t skill : {1, 2}) {
      TKyrPlayerLearningItem& learning = alex.Learnings.AddNew();
      learning.Level = 1;
      learning.SkillId = skill;
    }
    TKyrItemItem& sword = db.Item->Get(2);
    sword.Name = "Sword";
    sword.ItemType = itWeapon;
    sword.HitRate = 100;
    sword.AnimationId = 0;

    // Flare: 100 damage to one monster with animation 1; Prayer: 50 HP to the user; Lullaby: sleep.
    TKyrSkillItem& flare = db.Skill->Get(1);
    flare.Name = "Flare";
    flare.UseMessage1 = " casts Flare!";
    flare.Scope = ssOneEnemy;
    flare.MpCost = 5;
    flare.AnimationId = 1;
    flare.AttackInfluence = 0;
    flare.SpiritInfluence = 0;
    flare.Variance = 0;
    flare.BaseEffect = 100;
    flare.AffectsHp = 1;
    TKyrSkillItem& prayer = db.Skill->Get(2);
    prayer.Name = "Prayer";
    prayer.UseMessage1 = " prays.";
    prayer.Scope = ssSelf;
    prayer.MpCost = 5;
    prayer.AnimationId = 0;
    prayer.SpiritInfluence = 0;
    prayer.Variance = 0;
    prayer.BaseEffect = 50;
    prayer.AffectsHp = 1;
    TKyrSkillItem& lullaby = db.Skill->Get(3);
    lullaby.Name = "Lullaby";
    lullaby.UseMessage1 = " sings a lullaby.";
    lullaby.Scope = ssOneEnemy;
    lullaby.MpCost = 0;
    lullaby.AnimationId = 0;
    lullaby.SetStatus(2, true);

    db.Status->Get(1).Name = "Down";
    TKyrStatusItem& sleep = db.Status->Get(2);
    sleep.Name = "Sleep";
    sleep.Restriction = srCannotAct;
    sleep.Chances = {100, 100, 100, 100, 100};
    // It would wear off after ten turns, so a sleeping party is not lost; a blow wakes him at once.
    sleep.WearOffTurns = 10;
    sleep.WearOffChance = 100;
    sleep.HitWearOffChance = 100;
    sleep.HeroMessage = " falls asleep.";
    sleep.RecoveryMessage = " wakes up.";

    // A green burst of 96 by 96 pixels over its target for 40 frames.
    TKyrAnimationItem& burst = db.Animation->Get(1);
    burst.Name = "Burst";
    burst.FileName = "Burst";
    burst.Anchor = aaMiddle;
    burst.Frames.Clear();
    for (int32_t f = 1; f <= 20; ++f) burst.Frames.Get(f).Cells.AddNew();

    // The slime does nothing; the wisp attacks in turn 1; the ogre sings in turn 2 and strikes in
    // turn 3, every blow of it critical.
    db.Monster->Get(1).Defence = 0;
    TKyrMonsterItem& wisp = db.Monster->Get(2);
    wisp.Name = "Wisp";
    wisp.Agility = 1;
    MonsterActs(wisp, 1, TKyrMonsterActKind::Basic);
    TKyrMonsterItem& ogre = db.Monster->Get(3);
    ogre.Name = "Ogre";
    ogre.GraphicName = "Blob";
    ogre.MaxHp = 500;
    ogre.Attack = 80;
    ogre.Agility = 20;
    ogre.CriticalEnabled = 1;
    ogre.CriticalRate = 1;
    ogre.Actions.Clear();
    MonsterActs(ogre, 2, TKyrMonsterActKind::Skill, 3);
    MonsterActs(ogre, 3, TKyrMonsterActKind::Basic);
    TKyrMonGroupItem& troop = db.MonGroup->Get(1);
    for (int32_t position : {1, 2, 3}) {
      TKyrMonGroupMonsterItem& member = troop.Members.Get(position);
      member.MonsterId = position;
      member.X = 60 + 100 * (position - 1);
      member.Y = 90;
    }
    AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains")});
    db.System->EvadeSound.Name = "Whoosh";
    db.System->MonsterDamageSound.Name = "Thud";
    db.System->HeroDamageSound.Name = "Ouch";
    Options = {"--seed", "5"};
  }

  // An action of the monster only in one turn.
  static void MonsterActs(TKyrMonsterItem& monster, int32_t turn, TKyrMonsterActKind kind,
                          int32_t skill = 1) {
    TKyrMonsterActItem& action = monster.Actions.AddNew();
    action.Kind = kind;
    action.Basic = TKyrMonsterBasicAct::Attack;
    action.SkillId = skill;
    action.Condition = mcTurn;
    action.Param1 = 0;
    action.Param2 = turn;
  }

  TPlayerResult Play(uint64_t frames, std::vector<int> shots = {}) {
    Dir.Write("game/Battle/Burst.bmp",
              MakeIndexedBmp(96, 96, PrimaryPalette(), [](int, int) { return uint8_t(2); }));
    return Run(frames, Input, std::move(shots));
  }

  // The amount between the number separators of a damage or recovery line, after checking the text
  // around it.
  static int Amount(const json& line, const std::string& before, const std::string& after) {
    static const std::regex format("(.*)\x01([0-9]+)\x01(.*)");
    std::smatch match;
    const std::string text = line.is_string() ? line.get<std::string>() : std::string();
    if (!std::regex_match(text, match, format)) {
      ADD_FAILURE() << "no amount in " << line;
      return -1;
    }
    EXPECT_EQ(match[1], before);
    EXPECT_EQ(match[3], after);
    return std::stoi(match[2]);
  }
  static std::string LastSound(const TPlayerResult& r) {
    const json& sounds = r.State["sounds"];
    return sounds.is_array() && !sounds.empty() ? sounds.back().get<std::string>() : std::string();
  }

  // Fight, attack the slime; fight, skill, Flare (the first of the skill window) on the slime; asleep;
  // fight, skill, Prayer (its second column).
  std::string Input = "70 decide\n"
                      "400 decide\n420 decide\n440 decide\n"
                      "700 decide\n720 down\n730 decide\n750 decide\n770 decide\n"
                      "1200 decide\n1220 down\n1230 decide\n1250 right\n1260 decide\n";
};

// The frames below fall inside the pauses of each message: a pause that nobody cuts short with the
// decide key lasts its longest, so the same input shows the same lines at the same frames.

TEST_F(BattleScenarioRun, AlexsSwordHitsTheSlime) {
  auto r = Play(543);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["turn"], 1);
  EXPECT_EQ(battle["lines"][0], "Alex attacks!");
  const int amount = Amount(battle["lines"][1], "Slime  ", " damage!");
  // Attack 60 against defence 0 is 30, spread by four tenths either way.
  EXPECT_GE(amount, 24);
  EXPECT_LE(amount, 36);
  EXPECT_EQ(battle["monsters"][0]["hp"], 500 - amount);
  EXPECT_EQ(battle["lines"][2], "");
  EXPECT_EQ(LastSound(r), "Thud");
}

TEST_F(BattleScenarioRun, TheWispsAttackMissesTheFasterHero) {
  auto r = Play(635);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["turn"], 1);
  EXPECT_EQ(battle["lines"], json::parse(R"(["Wisp attacks!", "Alex dodges the blow.", "", ""])"));
  EXPECT_EQ(r.State["heroes"][0]["hp"], 300);
  EXPECT_EQ(LastSound(r), "Whoosh");
}

TEST_F(BattleScenarioRun, FlarePlaysItsAnimationOverTheSlimeAndThenDealsItsDamage) {
  auto r = Play(865, {790});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["turn"], 2);
  EXPECT_EQ(battle["lines"][0], "Alex casts Flare!");
  EXPECT_EQ(battle["lines"][1], "Slime  \x01"
                                "100\x01 damage!");
  const int firstHit = 500 - Amount(Play(543).State["battle"]["lines"][1], "Slime  ", " damage!");
  EXPECT_EQ(battle["monsters"][0]["hp"], firstHit - 100);
  EXPECT_EQ(r.State["heroes"][0]["mp"], 45) << "the spell's cost";

  // While the spell is announced, its green burst covers the slime and nothing else; the message
  // window below shows the line.
  const TScreenshot shot = ReadScreenshot(Shot(790));
  ASSERT_EQ(shot.Width, 320);
  EXPECT_EQ(shot.At(60, 90), kGreen) << "the burst over the slime";
  EXPECT_EQ(shot.At(20, 50), kGreen) << "96 pixels wide around it";
  EXPECT_EQ(shot.At(160, 90), kWhite) << "the wisp untouched";
  EXPECT_EQ(shot.At(260, 90), kWhite) << "the ogre untouched";
  EXPECT_EQ(shot.At(10, 10), kRed) << "the backdrop around";
  EXPECT_EQ(shot.At(300, 230), kBlue) << "the message window";
  EXPECT_GT(shot.Count(kWhite, 166, 182), 20) << "its first line";
  EXPECT_EQ(shot.Count(kWhite, 182, 236), 0) << "and nothing on the others";
}

TEST_F(BattleScenarioRun, TheOgresLullabyPutsAlexToSleep) {
  auto r = Play(960);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["lines"], json::parse(R"(["Ogre sings a lullaby.", "Alex falls asleep.", "", ""])"));
  EXPECT_EQ(r.State["heroes"][0]["conditions"], json::parse("[2]"));
}

TEST_F(BattleScenarioRun, TheOgresBlowOnTheSleepingHeroIsCriticalAndWakesHim) {
  auto r = Play(1130);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["turn"], 3) << "a turn without commands: the sleeper had none";
  EXPECT_EQ(battle["lines"][0], "Ogre attacks!");
  EXPECT_EQ(battle["lines"][1], "A crushing blow!");
  const int amount = Amount(battle["lines"][2], "Alex  ", " damage taken!");
  // Attack 80 against defence 20 is 35; tripled 105, spread by 42.
  EXPECT_GE(amount, 84);
  EXPECT_LE(amount, 126);
  EXPECT_EQ(battle["lines"][3], "Alex wakes up.");
  const json& alex = r.State["heroes"][0];
  EXPECT_EQ(alex["hp"], 300 - amount);
  EXPECT_EQ(alex["conditions"], json::array());
}

TEST_F(BattleScenarioRun, PrayerHealsAlexAfterTheBlow) {
  auto r = Play(1340, {1340});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["turn"], 4);
  EXPECT_EQ(battle["lines"], json::parse("[\"Alex prays.\", \"Alex  HP- \\u000150\\u0001 recovered!\", "
                                         "\"\", \"\"]"));
  const int blow = Amount(Play(1130).State["battle"]["lines"][2], "Alex  ", " damage taken!");
  EXPECT_EQ(r.State["heroes"][0]["hp"], 300 - blow + 50);
  EXPECT_EQ(r.State["heroes"][0]["mp"], 40);

  // No animation now: the slime is itself again, and the window shows two lines.
  const TScreenshot shot = ReadScreenshot(Shot(1340));
  ASSERT_EQ(shot.Width, 320);
  EXPECT_EQ(shot.At(60, 90), kWhite);
  EXPECT_EQ(shot.Count(kGreen, 0, 160), 0);
  EXPECT_GT(shot.Count(kWhite, 166, 182), 20);
  EXPECT_GT(shot.Count(kWhite, 182, 198), 20);
  EXPECT_EQ(shot.Count(kWhite, 198, 236), 0);
}

} // namespace
