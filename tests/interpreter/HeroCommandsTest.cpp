// Gold, items, members and the hero commands through scripts: the shared choice of targets (the
// party, one hero in the party or not, a hero by variable, the empty party), the clamps, level-ups
// with and without their messages, knock-outs and the game-over check, conditions, equipment, and
// the name and graphic overrides kept by a save.
#include "GameStateFixture.h"

using namespace gs;
using namespace KyrCmd;

namespace {

// The tests run short scripts on the foreground interpreter and then read the live heroes, the
// party and the message pool. The numbers expected below start from the fixture's level 1 curves:
// 101 hit points, 30 magic points, defence 50 and spirit 40.
class HeroCommands : public GameStateFixture {
protected:
  // Drains the pool in the order the messages would be shown, so a second call sees just what was
  // queued since.
  std::vector<std::string> PoolTexts() {
    std::vector<std::string> texts;
    while (Pool.Count() > 0) texts.push_back(Pool.Pop());
    return texts;
  }
};

TEST_F(HeroCommands, GoldAndItemsClamp) {
  KyrgSystem->SetVariable(4, 700000);
  // The second parameter says that the third names a variable. Twice 700000 would be 1400000, so
  // the gold stops at 999999.
  RunScript({L(ChangeGold, 0, {0, 1, 4}), L(ChangeGold, 0, {0, 1, 4})});
  EXPECT_EQ(KyrgPartyInfo->Gold, 999999);
  // Taking 2000000 stops at 0. The second line has operation 2, which neither gives nor takes; had
  // it given, 5 gold would be left.
  RunScript({L(ChangeGold, 0, {1, 0, 2000000}), L(ChangeGold, 0, {2, 0, 5})});
  EXPECT_EQ(KyrgPartyInfo->Gold, 0);
  KyrgSystem->SetVariable(5, Potion);
  // The first line reads the item id from variable 5, the second names the potion directly. 60 +
  // 60 passes the limit, so 99 stay.
  RunScript({L(ChangeItems, 0, {0, 1, 5, 0, 60}), L(ChangeItems, 0, {0, 0, Potion, 0, 60})});
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Potion), 99);
  // Taking 200 of 99 removes the potion's entry, and giving 0 mails must not create one, so the
  // inventory has no entries at all.
  RunScript({L(ChangeItems, 0, {1, 0, Potion, 0, 200}), L(ChangeItems, 0, {0, 0, Mail, 0, 0})});
  EXPECT_EQ(KyrgPartyInfo->ItemTotal(), 0);
}

TEST_F(HeroCommands, MembersJoinAndLeaveAndTheLookFollowsTheLeader) {
  ASSERT_EQ(KyrgParty->GraphicName, "AlexWalk");
  KyrgSystem->SetVariable(2, Cid);
  // Alex leaves, Cid joins through variable 2, and Bea is added although she is already a member.
  // She must not appear twice, yet all three lines ask for the game-over check.
  RunScript(
      {L(ChangeMembers, 0, {1, 0, Alex}), L(ChangeMembers, 0, {0, 1, 2}), L(ChangeMembers, 0, {0, 0, Bea})});
  EXPECT_EQ(Party(), (std::vector<int32_t>{Bea, Cid}));
  EXPECT_EQ(KyrgParty->GraphicName, "BeaWalk");
  EXPECT_EQ(KyrgParty->GraphicIndex, Bea);
  EXPECT_EQ(GameOverChecks, 3);
  RunScript({L(ChangeMembers, 0, {1, 0, Bea}), L(ChangeMembers, 0, {1, 0, Cid})});
  EXPECT_TRUE(Party().empty());
  EXPECT_EQ(KyrgParty->GraphicName, "");
  // Only heroes of the database join.
  KyrgScripter->Start(0, Script({L(ChangeMembers, 0, {0, 0, 9})}));
  // Hero 9 was not set up, so the command fails before the party changes.
  EXPECT_THROW(RunSteps(*KyrgScripter), EZanError);
  EXPECT_TRUE(Party().empty());
}

TEST_F(HeroCommands, TargetsThePartyOneHeroOrAHeroByVariable) {
  KyrgSystem->SetVariable(8, Cid);
  // Read before the cases run and compared with 5 further down: if 5 experience were enough for
  // level 2, the cases would also test level-ups.
  const int32_t twoLevels = Hero(Alex).ExpForLevel(2);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::vector<int32_t> Expected; // experience of Alex, Bea, Cid
  };
  const std::vector<TCase> cases = {
      {"the party", {0, 0, 0, 0, 5, 0}, {5, 5, 0}},
      {"a hero not in the party", {1, Cid, 0, 0, 5, 0}, {0, 0, 5}},
      {"a hero by variable", {2, 8, 0, 0, 5, 0}, {0, 0, 5}},
      {"any higher kind reads the variable", {6, 8, 0, 0, 5, 0}, {0, 0, 5}},
      {"removed", {1, Alex, 1, 0, 5, 0}, {0, 0, 0}},
      {"unknown operation", {0, 0, 2, 0, 5, 0}, {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    // The cases share the same heroes, so the experience is put back to 0 before each one.
    for (int32_t id : {Alex, Bea, Cid}) Hero(id).ResetFromDataBase();
    RunScript({L(ChangeExperience, 0, c.Params)});
    EXPECT_EQ((std::vector<int32_t>{Hero(Alex).Experience, Hero(Bea).Experience, Hero(Cid).Experience}),
              c.Expected)
        << c.Name;
  }
  ASSERT_GT(twoLevels, 5);
  // An empty party: nothing at all, not even the game-over check.
  KyrgPartyInfo->RemoveMember(Alex);
  KyrgPartyInfo->RemoveMember(Bea);
  GameOverChecks = 0;
  RunScript({L(ChangeExperience, 0, {0, 0, 0, 0, 500, 0}), L(ChangeHp, 0, {0, 0, 1, 0, 999, 1})});
  EXPECT_EQ(GameOverChecks, 0);
  // A hero named by id does not depend on the party, so the unknown hero 9 is an error even while
  // the party is empty.
  KyrgScripter->Start(0, Script({L(ChangeExperience, 0, {1, 9, 0, 0, 5, 0})}));
  EXPECT_THROW(RunSteps(*KyrgScripter), EZanError);
}

TEST_F(HeroCommands, LevelUpsQueueTheirMessagesOnlyWhenAsked) {
  RunScript({L(ChangeLevel, 0, {1, Alex, 0, 0, 2, 1})});
  EXPECT_EQ(Hero(Alex).Level, 3);
  EXPECT_TRUE(Hero(Alex).KnowsSkill(Fire));
  // The literal is split after the escape because a hex escape takes every hex digit that follows:
  // written in one piece, the 3 would become part of the character. Going from level 1 to 3 queues
  // one level line with the final level, one line for the skill and a closing empty text.
  EXPECT_EQ(PoolTexts(), (std::vector<std::string>{"Alex  Lv\x01"
                                                   "3\x01up!",
                                                   "Fire learned", ""}));
  // Losing a level stays silent even with the message flag set, and gaining levels by experience
  // stays silent because the flag is 0.
  RunScript({L(ChangeLevel, 0, {1, Alex, 1, 0, 1, 1}), L(ChangeExperience, 0, {1, Alex, 0, 0, 100000, 0})});
  EXPECT_GT(Hero(Alex).Level, 3);
  EXPECT_EQ(Pool.Count(), 0);
  // Level 1 is the floor. The experience falls with the level, here back to 0.
  RunScript({L(ChangeLevel, 0, {1, Alex, 1, 0, 99, 0})});
  EXPECT_EQ(Hero(Alex).Level, 1);
  EXPECT_EQ(Hero(Alex).Experience, 0);
}

TEST_F(HeroCommands, DamageKnocksOutOnlyWhenAllowedAndAsksForTheGameOverCheck) {
  // The last parameter forbids the knock-out, so 101 - 500 stops at 1 instead of 0. The check is
  // asked for all the same.
  RunScript({L(ChangeHp, 0, {1, Alex, 1, 0, 500, 0})});
  EXPECT_EQ(Hero(Alex).Hp, 1);
  EXPECT_EQ(GameOverChecks, 1);
  // Two heroes are hit by one command, and the count rises by one: the check belongs to the
  // command, not to the hero.
  RunScript({L(ChangeHp, 0, {0, 0, 1, 0, 500, 1})});
  EXPECT_EQ(Hero(Alex).Hp, 0);
  EXPECT_TRUE(Hero(Alex).HasCondition(Dead));
  EXPECT_TRUE(Hero(Bea).HasCondition(Dead));
  EXPECT_EQ(GameOverChecks, 2);
  // Healing does not revive; curing the knock-out does, and healing then works.
  RunScript({L(ChangeHp, 0, {1, Alex, 0, 0, 50, 0})});
  EXPECT_EQ(Hero(Alex).Hp, 0);
  // Curing the knock-out leaves 1 hit point, so the healing after it gives 1 + 50 = 51.
  RunScript({L(ChangeCondition, 0, {1, Alex, 1, Dead}), L(ChangeHp, 0, {1, Alex, 0, 0, 50, 0})});
  EXPECT_EQ(Hero(Alex).Hp, 51);
  // Outside the field no check is asked for.
  KyrgSystem->SceneId = 1;
  GameOverChecks = 0;
  RunScript({L(ChangeHp, 0, {0, 0, 1, 0, 5, 1})});
  EXPECT_EQ(GameOverChecks, 0);
}

TEST_F(HeroCommands, MagicPointsConditionsAndFullRecovery) {
  RunScript({L(ChangeMp, 0, {1, Bea, 1, 0, 100}), L(ChangeCondition, 0, {0, 0, 0, Poison}),
             L(ChangeHp, 0, {1, Bea, 1, 0, 40, 0})});
  EXPECT_EQ(Hero(Bea).Mp, 0);
  EXPECT_TRUE(Hero(Alex).HasCondition(Poison));
  EXPECT_TRUE(Hero(Bea).HasCondition(Poison));
  RunScript({L(ChangeCondition, 0, {1, Alex, 1, Poison}), L(ChangeMp, 0, {1, Bea, 0, 0, 12})});
  EXPECT_FALSE(Hero(Alex).HasCondition(Poison));
  EXPECT_EQ(Hero(Bea).Mp, 12);
  // Bea comes in poisoned, with 12 magic points and 101 - 40 = 61 hit points; one command must
  // repair all three.
  RunScript({L(RecoverAll, 0, {1, Bea})});
  EXPECT_FALSE(Hero(Bea).HasCondition(Poison));
  EXPECT_EQ(Hero(Bea).Hp, Hero(Bea).MaxHp());
  EXPECT_EQ(Hero(Bea).Mp, 30);
  KyrgScripter->Start(0, Script({L(ChangeCondition, 0, {1, Alex, 0, 12})}));
  // The exception is caught by hand because the text matters here, not just its type.
  try {
    RunSteps(*KyrgScripter);
    ADD_FAILURE() << "no failure";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid Condition");
  }
}

TEST_F(HeroCommands, StatisticsAndSkills) {
  // Statistic 0 is the maximum of hit points: 101 + 50 = 151. Statistic 2 is attack, whose bonus
  // stops at -999, and the resulting base attack 30 - 999 is raised to 1. Statistic 9 does not
  // exist and must pass without an error.
  RunScript({L(ChangeStat, 0, {1, Alex, 0, 0, 0, 50}), L(ChangeStat, 0, {1, Alex, 1, 2, 0, 5000}),
             L(ChangeStat, 0, {1, Alex, 0, 9, 0, 5})});
  EXPECT_EQ(Hero(Alex).MaxHp(), 151);
  EXPECT_EQ(Hero(Alex).AttackBonus, -999);
  EXPECT_EQ(Hero(Alex).BaseAttack(), 1);
  // A lowered maximum takes the hit points down with it.
  Hero(Alex).Hp = 151;
  // 151 - 80 = 71 is the new maximum, and the current hit points may not stay above it.
  RunScript({L(ChangeStat, 0, {1, Alex, 1, 0, 0, 80})});
  EXPECT_EQ(Hero(Alex).Hp, 71);
  KyrgSystem->SetVariable(3, Fire);
  // The party learns the skill named by variable 3, then Bea alone forgets it, so a command aimed
  // at one hero must leave Alex's copy.
  RunScript({L(ChangeSkills, 0, {0, 0, 0, 1, 3}), L(ChangeSkills, 0, {1, Bea, 1, 0, Fire})});
  EXPECT_TRUE(Hero(Alex).KnowsSkill(Fire));
  EXPECT_FALSE(Hero(Bea).KnowsSkill(Fire));
}

TEST_F(HeroCommands, EquipmentGoesToTheSlotOfItsTypeAndComesBackToTheInventory) {
  // Two of each item let the counts show both movements: equipping one leaves 1 in the inventory,
  // taking it off brings back 2.
  for (int32_t item : {Sword, Dagger, Axe, Shield, Mail}) KyrgPartyInfo->AddItems(item, 2);
  // Bea has two weapons: the dagger joins the sword in the second hand.
  RunScript({L(ChangeEquipment, 0, {1, Bea, 0, 0, Sword}), L(ChangeEquipment, 0, {1, Bea, 0, 0, Dagger}),
             L(ChangeEquipment, 0, {1, Alex, 0, 0, Mail}), L(ChangeEquipment, 0, {1, Alex, 0, 0, Potion})});
  EXPECT_EQ(Hero(Bea).EquippedItem(0), Sword);
  EXPECT_EQ(Hero(Bea).EquippedItem(1), Dagger);
  EXPECT_EQ(Hero(Alex).EquippedItem(2), Mail);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Sword), 1);
  // A two-handed weapon takes slot 0 and sends the second hand back.
  RunScript({L(ChangeEquipment, 0, {1, Bea, 0, 0, Axe})});
  // The axe displaces the sword from slot 0 and the dagger from slot 1; both must return to the
  // inventory, not just the weapon it replaces.
  EXPECT_EQ(Hero(Bea).EquippedItem(0), Axe);
  EXPECT_EQ(Hero(Bea).EquippedItem(1), 0);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Dagger), 2);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Sword), 2);
  // Slot 5 removes everything.
  RunScript({L(ChangeEquipment, 0, {1, Alex, 0, 0, Shield}), L(ChangeEquipment, 0, {1, Alex, 0, 0, Sword}),
             L(ChangeEquipment, 0, {1, Alex, 1, 5})});
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(Hero(Alex).EquippedItem(slot), 0) << slot;
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Mail), 2);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(Shield), 2);
  KyrgScripter->Start(0, Script({L(ChangeEquipment, 0, {1, Alex, 0, 0, 40})}));
  EXPECT_THROW(RunSteps(*KyrgScripter), EZanError);
}

TEST_F(HeroCommands, InflictDamageByTheFormula) {
  // Defence 50: 100 - 400 * 50 / 400 = 50; spirit 40 with factor 800 takes 40 more.
  RunScript({L(InflictDamage, 0, {1, Alex, 100, 400, 0, 0, 1, 9})});
  // The last two parameters are the store flag and the variable that receives the damage. The hero
  // loses the same 50: 101 - 50 = 51.
  EXPECT_EQ(Var(9), 50);
  EXPECT_EQ(Hero(Alex).Hp, 51);
  // 100 - 50 - 40 = 10 damage takes Alex from 51 to 41. The flag 0x100 has a low byte of 0, so
  // variable 10 keeps its 0.
  RunScript({L(InflictDamage, 0, {1, Alex, 100, 400, 800, 0, 0x100, 10})});
  EXPECT_EQ(Var(10), 0) << "the store flag reads only its low byte";
  EXPECT_EQ(Hero(Alex).Hp, 41);
  {
    // Variance 2 on 50: spread 10, a draw of 10 gives 55.
    TQueuedDraws draws;
    // The queued -1 comes out as the highest of the 11 values asked for, 0 to 10, and so adds half
    // the spread of 10 to the 50.
    draws.Push({-1});
    RunScript({L(InflictDamage, 0, {1, Bea, 100, 400, 0, 2, 1, 11})});
    EXPECT_EQ(Var(11), 55);
    EXPECT_EQ(draws.Asked, (std::deque<int>{11}));
  }
  // More than the hero has knocks him out.
  RunScript({L(InflictDamage, 0, {1, Bea, 9999, 0, 0, 0, 0, 0})});
  EXPECT_TRUE(Hero(Bea).HasCondition(Dead));
  // A base below what the defence takes deals nothing.
  RunScript({L(InflictDamage, 0, {1, Cid, 10, 400, 0, 0, 1, 12})});
  // 10 - 50 would be negative; without the floor at 0 the hit would heal.
  EXPECT_EQ(Var(12), 0);
  EXPECT_EQ(Hero(Cid).Hp, Hero(Cid).MaxHp());
}

TEST_F(HeroCommands, NameTitleSpriteAndFaceSurviveASaveAndLoad) {
  RunScript({L(SetHeroName, 0, {Bea}, "Beatrix"), L(SetHeroTitle, 0, {Bea}, "Knight"),
             L(SetHeroSprite, 0, {Alex, 4, 1}, "Ghost"), L(SetHeroFace, 0, {Bea, 6}, "Masks"),
             L(SetHeroName, 0, {Cid}, "Cid")});
  // Alex leads the party, so his new sprite shows on the map at once. The sprite line's last
  // parameter is a flag, which becomes translucency 3.
  EXPECT_EQ(KyrgParty->GraphicName, "Ghost");
  EXPECT_EQ(KyrgParty->GraphicIndex, 4);
  EXPECT_EQ(KyrgParty->Translucency, 3);
  // Setting the name that the database already holds stores no override, so a later change in the
  // database would still show.
  EXPECT_EQ(Hero(Cid).NameOverride, TKyrgPlayerItem::UseDataBase);
  const std::vector<uint8_t> file = Save->SaveToBytes();
  Save->ResetGameState();
  // Proves that the reset wiped the overrides; otherwise the checks after loading could pass
  // without the file being read.
  ASSERT_EQ(Hero(Bea).GetName(), "Bea");
  Save->LoadFromBytes(file);
  EXPECT_EQ(Hero(Bea).GetName(), "Beatrix");
  EXPECT_EQ(Hero(Bea).GetTitle(), "Knight");
  EXPECT_EQ(Hero(Bea).FaceName(), "Masks");
  EXPECT_EQ(Hero(Bea).FaceIndex(), 6);
  EXPECT_EQ(Hero(Alex).SpriteName(), "Ghost");
  EXPECT_EQ(Hero(Alex).SpriteIndex(), 4);
  EXPECT_EQ(Hero(Alex).SpriteTranslucency(), 3);
  // The party's graphic is checked apart from the hero's because it is kept separately, and
  // loading has to bring it back as well.
  EXPECT_EQ(KyrgParty->GraphicName, "Ghost");
  // The database's own graphic clears the override.
  RunScript({L(SetHeroSprite, 0, {Alex, Alex, 0}, "AlexWalk")});
  EXPECT_TRUE(Hero(Alex).SpriteOverride.empty());
  EXPECT_EQ(KyrgParty->GraphicName, "AlexWalk");
  KyrgScripter->Start(0, Script({L(SetHeroName, 0, {0}, "Nobody")}));
  EXPECT_THROW(RunSteps(*KyrgScripter), EZanError);
}

} // namespace
