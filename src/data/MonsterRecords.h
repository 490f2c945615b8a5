// Monster records with their action lists, and troops with their members and battle event pages.
#pragma once

#include "data/Catalog.h"
#include "data/EventRecords.h"
#include "data/HeroRecords.h"

#include <cstdint>
#include <string>

// Whether a turn condition holds: with interval 0 only at the first turn; with a positive interval at
// the first turn and every interval turns after it. A negative interval never holds.
bool TurnConditionHolds(int32_t interval, int32_t firstTurn, int32_t turn);
// Party exhaustion in percent: 100 minus trunc((HP / max HP x 2 + MP / max MP) x 100 / 3) over the party
// members' sums. A zero maximum sum counts as 1.
int32_t PartyExhaustion(int64_t hpSum, int64_t maxHpSum, int64_t mpSum, int64_t maxMpSum);

// ---------------------------------------------------------------------------------------------------
// Monsters

enum class TKyrMonsterActKind : uint8_t {
  Basic = 0,
  Skill = 1,
  Transform = 2,
};

enum class TKyrMonsterBasicAct : uint8_t {
  Attack = 0,
  DoubleAttack = 1,
  Defend = 2,       // damage taken this turn is halved
  Observe = 3,      // message only
  Charge = 4,       // the next attack is strengthened
  SelfDestruct = 5, // the monster vanishes and every living party member takes damage
  Escape = 6,       // the monster leaves the battle
};

enum TKyrMonsterActCondition : uint8_t {
  mcAlways = 0,
  mcSwitch = 1,     // switch of SwitchId on
  mcTurn = 2,       // Param1 interval, Param2 first turn
  mcMonsters = 3,   // number of monsters present between Param1 and Param2
  mcHp = 4,         // own HP percent between
  mcMp = 5,         // own MP percent between
  mcPartyLevel = 6, // party average level between
  mcExhaustion = 7, // party exhaustion between
};

// One entry of a monster's action list: what it does, when it may, the switches it sets, its rating.
class TKyrMonsterActItem : public TCatalogItem {
public:
  explicit TKyrMonsterActItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  TKyrMonsterActKind Kind = TKyrMonsterActKind::Basic;
  TKyrMonsterBasicAct Basic = TKyrMonsterBasicAct::Attack;
  int32_t SkillId = 1;
  int32_t TransformInto = 1;
  uint8_t Condition = mcAlways;
  int32_t Param1 = 0;
  int32_t Param2 = 0;
  int32_t ConditionSwitch = 1;
  uint8_t SetsSwitchOn = 0;
  int32_t SwitchOnId = 1;
  uint8_t SetsSwitchOff = 0;
  int32_t SwitchOffId = 1;
  int32_t Rating = 50;

  const TCatalogTable& Table() const override;

  // Whether a value lies in the condition's range Param1..Param2 (both ends included).
  bool InRange(int64_t value) const { return value >= Param1 && value <= Param2; }
  // The turn condition of this action at a turn number.
  bool TurnHolds(int32_t turn) const { return TurnConditionHolds(Param1, Param2, turn); }
  // Weight in the draw among the actions whose condition holds: rating + 10 - the highest rating,
  // never below 0.
  int32_t Weight(int32_t highestRating) const;
};

using TKyrMonsterAct = TCatalogList<TKyrMonsterActItem>;

// A monster of the database: graphic, parameters, rewards, critical hits, ranks and actions. A
// condition the rank array says nothing about has rank B, an attribute rank C.
class TKyrMonsterItem : public TKyrRankedItem<RankB, RankC> {
public:
  explicit TKyrMonsterItem(int32_t id = 0) : TKyrRankedItem(id) { Clear(); }

  std::string GraphicName; // looked up in the "Monster" folder
  int32_t Hue = 0;
  int32_t MaxHp = 10;
  int32_t MaxMp = 10;
  int32_t Attack = 10;
  int32_t Defence = 10;
  int32_t Spirit = 10;
  int32_t Agility = 10;
  uint8_t Transparent = 0; // opacity scaled by 160/255
  int32_t Exp = 0;
  int32_t Gold = 0;
  int32_t DropItem = 0; // 0 none
  int32_t DropChance = 100;
  uint8_t CriticalEnabled = 0;
  int32_t CriticalRate = 30; // 1 in this value
  uint8_t MissesOften = 0;   // hit rate 70 percent instead of 90
  uint8_t Unused = 0;        // stored, not read by the player
  TKyrMonsterAct Actions;

  const TCatalogTable& Table() const override;
  // Leaves one default action (an attack with rating 50).
  void Clear() override;

  // Plain hit rate in percent.
  int32_t HitRate() const { return MissesOften ? 70 : 90; }
};

// The monsters of the database (section 14).
class TKyrMonster : public TCatalogCheckedList<TKyrMonsterItem, "Invalid Monster Chara"> {};

// ---------------------------------------------------------------------------------------------------
// Troops

// A member of a troop; its ID is its place in the battle order.
class TKyrMonGroupMonsterItem : public TCatalogItem {
public:
  explicit TKyrMonGroupMonsterItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  int32_t MonsterId = 1;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Hidden = 0; // made to appear by a battle event

  const TCatalogTable& Table() const override;
};

using TKyrMonGroupMonster = TCatalogList<TKyrMonGroupMonsterItem>;

// Condition flag bits of a battle event page.
enum TKyrBattleTriggerFlag : uint8_t {
  btSwitchA = 0x01,
  btSwitchB = 0x02,
  btVariable = 0x04,
  btTurn = 0x08,
  btExhaustion = 0x10,
  btMonsterHp = 0x20,
  btHeroHp = 0x40,
};

// The start conditions of a battle event page. A page with no flag set never starts; otherwise every
// flagged condition must hold.
class TKyrBattleEventTrigger : public TCatalogBaseItem {
public:
  TKyrBattleEventTrigger() { Clear(); }

  uint8_t Flags = 0;
  int32_t SwitchA = 1;
  int32_t SwitchB = 1;
  int32_t VariableId = 1;
  int32_t VariableValue = 0; // the variable must be at or above this
  int32_t TurnInterval = 0;
  int32_t TurnFirst = 0;
  int32_t ExhaustionLow = 0;
  int32_t ExhaustionHigh = 100;
  int32_t MonsterIndex = 0; // 0-based among the troop's monsters
  int32_t MonsterHpLow = 0;
  int32_t MonsterHpHigh = 100;
  int32_t HeroId = 1;
  int32_t HeroHpLow = 0;
  int32_t HeroHpHigh = 100;

  const TCatalogTable& Table() const override;

  bool Has(uint8_t flag) const { return (Flags & flag) != 0; }
  bool CanStart() const { return Flags != 0; }
  bool TurnHolds(int32_t turn) const { return TurnConditionHolds(TurnInterval, TurnFirst, turn); }
};

// A battle event page of a troop: its start conditions and its script.
class TKyrBattleEventPageItem : public TKyrBaseEventPageItem {
public:
  explicit TKyrBattleEventPageItem(int32_t id = 0) : TKyrBaseEventPageItem(id) { Clear(); }

  TKyrBattleEventTrigger Trigger;

  const TCatalogTable& Table() const override;
};

// The battle event pages of a troop; a page looked up by its number may be absent.
class TKyrBattleEventPage : public TCatalogList<TKyrBattleEventPageItem> {};

// A troop: the monsters met together in battle, where they are met, and their battle events.
class TKyrMonGroupItem : public TCatalogItem {
public:
  explicit TKyrMonGroupItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  TKyrMonGroupMonster Members;
  int32_t TerrainSetCount = 0;
  TByteBuffer TerrainSet;
  TKyrBattleEventPage Pages;

  const TCatalogTable& Table() const override;
  // No members and one default page with ID 1.
  void Clear() override;

  // Whether the troop is met by random encounter on a terrain: yes where the set says nothing.
  bool TerrainAllowed(int32_t terrainId) const;
  void SetTerrainAllowed(int32_t terrainId, bool allowed);
  // The page of a page number, or none.
  TKyrBattleEventPageItem* Page(int32_t pageNumber) const { return Pages.Find(pageNumber); }
};

// The troops of the database (section 15).
class TKyrMonGroup : public TCatalogCheckedList<TKyrMonGroupItem, "Invalid Monsters Group"> {};
