// A small game held in memory for the tests of units, heroes and the party: nine conditions, three
// attributes, equipment of every kind, skills of every type and five heroes, with the whole game state
// over it. Every value the tests work out by hand comes from here.
#pragma once

#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "support/QueuedDraws.h"
#include "support/TempDir.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Condition IDs.
enum : int32_t {
  cnDead = 1,
  cnPoison = 2,  // priority 50, lasting, 5 HP every 4 steps
  cnWeak = 3,    // priority 30, halves attack
  cnSlow = 4,    // priority 45, halves agility
  cnSleep = 5,   // cannot act, wears off (50 %)
  cnRage = 6,    // attacks enemies at random
  cnMuddle = 7,  // attacks allies at random
  cnSilence = 8, // seals skills of spirit influence 5 and more
  cnCurse = 9,   // lasting, cannot act, never wears off, hit rate 60
  cnStone = 10,  // lasting but wears off by turns
};

// Attribute IDs.
enum : int32_t { atSlash = 1, atFire = 2, atPierce = 3 };

// Item IDs.
enum : int32_t {
  itmSword = 1,     // weapon +10 attack, slash, hit 95, critical +5, animation 7, poisons (30 %)
  itmShield = 2,    // +5 defence
  itmMail = 3,      // armour +8 defence, resists fire, halves MP costs
  itmCap = 4,       // helmet +2 defence +1 spirit, guards against poison (40 %)
  itmRing = 5,      // accessory +3 agility; hero 3 may not wear it
  itmAxe = 6,       // two-handed weapon +30 attack, hit 80, animation 9
  itmPotion = 7,    // medicine
  itmDagger = 8,    // weapon +4 attack, pierce, first strike, 2 MP per attack, hit 100, animation 8
  itmEther = 9,     // medicine only outside battle
  itmWarpOrb = 10,  // special: the teleport skill
  itmFlareGem = 11, // special: the fire skill
  itmBell = 12,     // switch item usable in battle only
  itmLamp = 13,     // common item
  itmTome = 14,     // book
  itmCharm = 15,    // special: the heal skill, heroes 1 only
  itmScroll = 16,   // uses 3 charges
};

// Skill IDs.
enum : int32_t {
  skStrike = 1, // one enemy, slash, attack influence 10, base 20, no variance
  skFire = 2,   // all enemies, fire, spirit influence 3, base 30, variance 4, 5 MP
  skHeal = 3,   // one ally, HP, base 50, spirit influence 2, 4 MP
  skWarp = 4,   // teleport
  skRaise = 5,  // one ally, cures the knock-out, 10 MP
  skSmash = 6,  // attack influence 11
  skSignal = 7, // switch, menu only
  skCure = 8,   // all allies, cures poison
  skFocus = 9,  // the user, raises attack
  skHoly = 10,  // one enemy, spirit influence 5
};

// Hero IDs.
enum : int32_t { hrAlex = 1, hrBea = 2, hrCid = 3, hrDee = 4, hrEve = 5 };

class HeroWorld : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    GameFolder = Folder.Path().string() + "/";
    BuildDataBase();
    Save = std::make_unique<TKyrgSaveData>();
    KyrMessagePool = &Pool;
  }

  void TearDown() override {
    KyrMessagePool = nullptr;
    Save.reset();
    ResetGameEnvironment();
  }

  // The game state made again from the database (after a test changed a record).
  void Restart() { Save->ResetGameState(); }

  void BuildDataBase() {
    TKyrDataBase& db = *DataBase;
    TKyrVocabulary& words = *db.Vocabulary;
    words.LevelWord = "Lv";
    words.LevelUp = "up!";
    words.SkillLearned = " learned";
    words.NormalState = "Normal";
    words.CommandSkill = "Skill";

    auto status = [&](int32_t id, const char* name, int32_t priority) -> TKyrStatusItem& {
      TKyrStatusItem& s = db.Status->Get(id);
      s.Name = name;
      if (id != cnDead) s.Priority = priority;
      return s;
    };
    status(cnDead, "Dead", 100);
    TKyrStatusItem& poison = status(cnPoison, "Poison", 50);
    poison.Duration = sdPersistent;
    poison.Color = 2;
    poison.MapHpSteps = 4;
    poison.MapHpLoss = 5;
    status(cnWeak, "Weak", 30).HalvesAttack = 1;
    status(cnSlow, "Slow", 45).HalvesAgility = 1;
    TKyrStatusItem& sleep = status(cnSleep, "Sleep", 60);
    sleep.Restriction = srCannotAct;
    sleep.WearOffChance = 50;
    status(cnRage, "Rage", 55).Restriction = srAttackEnemy;
    status(cnMuddle, "Muddle", 55).Restriction = srAttackAlly;
    TKyrStatusItem& silence = status(cnSilence, "Silence", 40);
    silence.BlocksSpiritSkills = 1;
    silence.SpiritSkillLimit = 5;
    TKyrStatusItem& curse = status(cnCurse, "Curse", 40);
    curse.Duration = sdPersistent;
    curse.Restriction = srCannotAct;
    curse.HitRate = 60;
    TKyrStatusItem& stone = status(cnStone, "Stone", 40);
    stone.Duration = sdPersistent;
    stone.WearOffChance = 20;

    db.Attrib->Get(atSlash).Name = "Slash";
    TKyrAttribItem& fire = db.Attrib->Get(atFire);
    fire.Name = "Fire";
    fire.Class = acMagical;
    TKyrAttribItem& pierce = db.Attrib->Get(atPierce);
    pierce.Name = "Pierce";
    pierce.Rates = {250, 150, 120, 60, 10};

    auto item = [&](int32_t id, const char* name, uint8_t type) -> TKyrItemItem& {
      TKyrItemItem& i = db.Item->Get(id);
      i.Name = name;
      i.ItemType = type;
      return i;
    };
    TKyrItemItem& sword = item(itmSword, "Sword", itWeapon);
    sword.AttackBonus = 10;
    sword.SetAttrib(atSlash, true);
    sword.HitRate = 95;
    sword.CriticalBonus = 5;
    sword.AnimationId = 7;
    sword.SetStatus(cnPoison, true);
    sword.StatusChance = 30;
    item(itmShield, "Shield", itShield).DefenceBonus = 5;
    TKyrItemItem& mail = item(itmMail, "Mail", itArmour);
    mail.DefenceBonus = 8;
    mail.SetAttrib(atFire, true);
    mail.HalvesMpCost = 1;
    TKyrItemItem& cap = item(itmCap, "Cap", itHelmet);
    cap.DefenceBonus = 2;
    cap.SpiritBonus = 1;
    cap.SetStatus(cnPoison, true);
    cap.StatusChance = 40;
    TKyrItemItem& ring = item(itmRing, "Ring", itAccessory);
    ring.AgilityBonus = 3;
    ring.SetHeroAllowed(hrCid, false);
    TKyrItemItem& axe = item(itmAxe, "Axe", itWeapon);
    axe.AttackBonus = 30;
    axe.TwoHanded = 1;
    axe.HitRate = 80;
    axe.AnimationId = 9;
    item(itmPotion, "Potion", itMedicine).HpRecovery = 50;
    TKyrItemItem& dagger = item(itmDagger, "Dagger", itWeapon);
    dagger.AttackBonus = 4;
    dagger.SetAttrib(atPierce, true);
    dagger.FirstStrike = 1;
    dagger.AttackMpCost = 2;
    dagger.HitRate = 100;
    dagger.AnimationId = 8;
    item(itmEther, "Ether", itMedicine).FieldOnly = 1;
    item(itmWarpOrb, "Warp Orb", itSpecial).SkillId = skWarp;
    item(itmFlareGem, "Flare Gem", itSpecial).SkillId = skFire;
    TKyrItemItem& bell = item(itmBell, "Bell", itSwitch);
    bell.MenuUsable = 0;
    bell.BattleUsable = 1;
    item(itmLamp, "Lamp", itCommon);
    item(itmTome, "Tome", itBook).SkillId = skFocus;
    TKyrItemItem& charm = item(itmCharm, "Charm", itSpecial);
    charm.SkillId = skHeal;
    for (int32_t hero : {hrBea, hrCid, hrDee, hrEve}) charm.SetHeroAllowed(hero, false);
    item(itmScroll, "Scroll", itCommon).Uses = 3;

    auto skill = [&](int32_t id, const char* name, uint8_t scope) -> TKyrSkillItem& {
      TKyrSkillItem& s = db.Skill->Get(id);
      s.Name = name;
      s.Scope = scope;
      return s;
    };
    TKyrSkillItem& strike = skill(skStrike, "Strike", ssOneEnemy);
    strike.AttackInfluence = 10;
    strike.SpiritInfluence = 0;
    strike.BaseEffect = 20;
    strike.Variance = 0;
    strike.AffectsHp = 1;
    strike.SetAttrib(atSlash, true);
    TKyrSkillItem& fireSkill = skill(skFire, "Fire", ssAllEnemies);
    fireSkill.BaseEffect = 30;
    fireSkill.AffectsHp = 1;
    fireSkill.MpCost = 5;
    fireSkill.SetAttrib(atFire, true);
    TKyrSkillItem& heal = skill(skHeal, "Heal", ssOneAlly);
    heal.BaseEffect = 50;
    heal.SpiritInfluence = 2;
    heal.Variance = 0;
    heal.AffectsHp = 1;
    heal.MpCost = 4;
    skill(skWarp, "Warp", ssSelf).SkillType = stTeleport;
    TKyrSkillItem& raise = skill(skRaise, "Raise", ssOneAlly);
    raise.SetStatus(cnDead, true);
    raise.MpCost = 10;
    skill(skSmash, "Smash", ssOneEnemy).AttackInfluence = 11;
    TKyrSkillItem& signal = skill(skSignal, "Signal", ssSelf);
    signal.SkillType = stSwitch;
    signal.MenuUsable = 1;
    signal.BattleUsable = 0;
    skill(skCure, "Cure", ssAllAllies).SetStatus(cnPoison, true);
    skill(skFocus, "Focus", ssSelf).AffectsAttack = 1;
    skill(skHoly, "Holy", ssOneEnemy).SpiritInfluence = 5;

    auto hero = [&](int32_t id, const char* name) -> TKyrPlayerItem& {
      TKyrPlayerItem& h = db.Player->Get(id);
      h.Name = name;
      h.CharSetName = std::string(name) + "Walk";
      h.CharSetIndex = id;
      h.FaceName = std::string(name) + "Face";
      h.FaceIndex = id;
      h.UnarmedAnimation = 3;
      return h;
    };
    auto learn = [](TKyrPlayerItem& h, int32_t level, int32_t skillId) {
      TKyrPlayerLearningItem& entry = h.Learnings.AddNew();
      entry.Level = level;
      entry.SkillId = skillId;
    };
    TKyrPlayerItem& alex = hero(hrAlex, "Alex");
    alex.InitialEquipment = {itmSword, itmShield, itmMail, itmCap, itmRing};
    learn(alex, 1, skHeal);
    learn(alex, 3, skFire);
    learn(alex, 5, skRaise);
    learn(alex, 5, skFocus);
    learn(alex, 9, skCure);
    TKyrPlayerItem& bea = hero(hrBea, "Bea");
    bea.TwoWeapons = 1;
    bea.InitialEquipment = {itmSword, itmDagger, 0, 0, 0};
    bea.OwnSkillName = 1;
    bea.SkillName = "Arts";
    bea.Transparent = 1;
    TKyrPlayerItem& cid = hero(hrCid, "Cid");
    cid.InitialLevel = 3;
    cid.InitialEquipment = {0, itmShield, 0, 0, itmRing};
    learn(cid, 5, skHeal);
    learn(cid, 1, skFire);
    TKyrPlayerItem& dee = hero(hrDee, "Dee");
    dee.AutoBattle = 1;
    dee.CriticalEnabled = 0;
    hero(hrEve, "Eve");

    db.System->StartPartySize = 2;
    db.System->StartParty.SetU16(0, hrAlex);
    db.System->StartParty.SetU16(1, hrBea);
  }

  TKyrgPlayerItem& Hero(int32_t id) { return KyrgPlayer->CheckedGet(id); }
  static void SetScene(uint8_t scene) { KyrgSystem->SceneId = scene; }
  // A troop of monsters with the given hit points (0: knocked out).
  static void SetTroop(std::initializer_list<int32_t> hitPoints) {
    KyrgMonster->Clear();
    for (int32_t hp : hitPoints) KyrgMonster->AddNew().Hp = hp;
  }

  TTempDir Folder;
  TKyrDataBaseGlobalsGuard Guard;
  std::unique_ptr<TKyrDataBase> DataBase = std::make_unique<TKyrDataBase>();
  TKyrMessagePool Pool;
  std::unique_ptr<TKyrgSaveData> Save;
};
