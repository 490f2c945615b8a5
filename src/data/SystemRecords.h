// Music and sound choices, the system record, the vocabulary, and the switch and variable name lists.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>
#include <string>

// A music choice: file name in the "Music" folder (no extension) and how to play it. "(OFF)" is silence.
class TKyrMusic : public TCatalogBaseItem {
public:
  std::string Name;
  int32_t FadeIn = 0;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0; // 0 left, 50 centre, 100 right

  TKyrMusic() { Clear(); }
  const TCatalogTable& Table() const override;
  // A plain copy of the fields (no stream round trip).
  void Assign(const TCatalogBaseItem& source) override;
  bool IsOff() const { return Name == "(OFF)"; }
  bool operator==(const TKyrMusic& other) const {
    return Name == other.Name && FadeIn == other.FadeIn && Volume == other.Volume && Tempo == other.Tempo &&
           Balance == other.Balance;
  }
};

// A sound-effect choice in the "Sound" folder. It has no fade-in chunk (2). "(OFF)" is not played.
class TKyrSound : public TCatalogBaseItem {
public:
  std::string Name;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;

  TKyrSound() { Clear(); }
  const TCatalogTable& Table() const override;
  void Assign(const TCatalogBaseItem& source) override;
  bool IsOff() const { return Name == "(OFF)"; }
  bool operator==(const TKyrSound& other) const {
    return Name == other.Name && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
  }
};

// One member of the battle-test party (ID = position 1, 2, ...).
//
// Each equipment chunk (11 to 15) holds a 32-bit value whose low 16 bits are its slot's item ID; files
// written by the editor may carry the next slot's ID in the upper 16 bits. The chunk values are kept
// as read so that a file is written back unchanged, and only their low 16 bits are the item IDs.
class TKyrTestPlayerItem : public TCatalogItem {
public:
  int32_t HeroId = 0;
  int32_t Level = 0;
  // The five chunk values in slot order weapon, shield, armour, helmet, accessory.
  std::array<int32_t, 5> EquipmentChunks{};

  explicit TKyrTestPlayerItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
  // The item ID in a slot 0 to 4 (0 outside).
  int32_t Equipment(int slot) const;
  // Sets a slot's item ID, keeping the previous slot's upper half equal to it as the editor writes it.
  void SetEquipment(int slot, uint16_t itemId);
};

class TKyrTestPlayer : public TCatalogList<TKyrTestPlayerItem> {};

// The system settings of the database (section 22).
class TKyrSystem : public TCatalogBaseItem {
public:
  std::string BoatGraphic;    // 11: character graphic of vehicle kind 1
  std::string ShipGraphic;    // 12: vehicle kind 2
  std::string AirshipGraphic; // 13: vehicle kind 3
  int32_t BoatIndex = 0;      // 14: cell index in that file
  int32_t ShipIndex = 0;      // 15
  int32_t AirshipIndex = 0;
  std::string TitlePicture;     // 17: 16
  std::string GameOverPicture;  // 18
  std::string SystemGraphic;    // 19: the window skin
  int32_t StartPartySize = 0;   // 21
  TByteBuffer StartParty;       // 22: 16-bit hero IDs; its length need not match the size above
  TKyrMusic TitleMusic;         // 31
  TKyrMusic BattleMusic;        // 32
  TKyrMusic VictoryMusic;       // 33
  TKyrMusic InnMusic;           // 34
  TKyrMusic BoatMusic;          // 35
  TKyrMusic ShipMusic;          // 36
  TKyrMusic AirshipMusic;       // 37
  TKyrMusic GameOverMusic;      // 38
  TKyrSound CursorSound;        // 41
  TKyrSound DecisionSound;      // 42
  TKyrSound CancelSound;        // 43
  TKyrSound BuzzerSound;        // 44
  TKyrSound BattleStartSound;   // 45
  TKyrSound EscapeSound;        // 46
  TKyrSound MonsterAttackSound; // 47
  TKyrSound MonsterDamageSound; // 48
  TKyrSound HeroDamageSound;    // 49
  TKyrSound EvadeSound;         // 50
  TKyrSound MonsterDefeatSound; // 51
  TKyrSound ItemSound;          // 52
  // 61 to 66: transition numbers of the scene framework.
  uint8_t MapEraseTransition = 0;
  uint8_t MapShowTransition = 0;
  uint8_t BattleStartEraseTransition = 0;
  uint8_t BattleStartShowTransition = 0;
  uint8_t BattleEndEraseTransition = 0;
  uint8_t BattleEndShowTransition = 0;
  int32_t WallpaperMode = 0;    // 71: 0 stretches the skin's background, any other value tiles it
  int32_t FontSelect = 0;       // 72: 0 the first font, any other value the second
  int32_t EditorSelection = 0;  // 81: not used by the player
  uint8_t EditorSelection2 = 0; // 82: not used by the player
  std::string TestBackground;   // 84: battle-test background
  TKyrTestPlayer TestParty;     // 85
  int32_t SaveCount = 0;        // 91: grows each time the database is written

  // Writing increments SaveCount first, as saving the database does; a tool that rewrites a file
  // unchanged turns this off.
  bool CountSaves = true;

  // The music, sound and transition choices by their position in the chunk order: music 0 to 7
  // (title .. game over), sounds 0 to 11 (cursor .. item), transitions 0 to 5; none outside.
  static constexpr int MusicCount = 8;
  static constexpr int SoundCount = 12;
  static constexpr int TransitionCount = 6;
  TKyrMusic* MusicAt(int index);
  TKyrSound* SoundAt(int index);
  uint8_t* TransitionAt(int index);
  // Graphic file and cell of a vehicle kind 1 to 3 (empty and 0 for another kind).
  std::string VehicleGraphic(int kind) const;
  int32_t VehicleIndex(int kind) const;

  TKyrSystem() { Clear(); }
  const TCatalogTable& Table() const override;
  void Clear() override;
  void SaveToStream(TCatalogWriter& writer) override;
  // The hero ID at a 0-based position of the starting party; 0 outside the size or the stored array.
  int32_t StartPartyHero(int32_t index) const;
  // The number of starting-party entries the record really holds: the stated size, but never more
  // than the stored array (a damaged size of 2^31 - 1 must not drive a loop that long).
  int32_t StartPartyCount() const;
};

// The eleven texts of one shop style.
struct TKyrVocabularyShop {
  std::string Greeting;      // on entering
  std::string GreetingAgain; // after a purchase or sale
  std::string BuyChoice;
  std::string SellChoice;
  std::string LeaveChoice;
  std::string BuyPrompt;         // while choosing an item to buy
  std::string BuyQuantityPrompt; // while choosing the quantity to buy
  std::string Bought;            // after a purchase
  std::string SellPrompt;
  std::string SellQuantityPrompt;
  std::string Sold; // after a sale
};

// The five texts of one inn style.
struct TKyrVocabularyInn {
  std::string GreetingBeforePrice;
  std::string GreetingAfterPrice; // after the price and the currency unit
  std::string GreetingExtra;      // shown only when not empty
  std::string StayChoice;
  std::string CancelChoice;
};

// The terms and messages of the database (section 21). Every chunk is a string, written even when
// empty. Battle texts are appended to a unit's or item's name as described at each one.
class TKyrVocabulary : public TCatalogBaseItem {
public:
  std::string MonsterAppears;       // 1: after each monster's name at battle start
  std::string Preemptive;           // 2: the party strikes first
  std::string EscapeSuccess;        // 3
  std::string EscapeFailure;        // 4
  std::string Victory;              // 5: the battle scene appends the control "|"
  std::string Defeat;               // 6
  std::string ExpGained;            // 7: after the number
  std::string GoldGainedBefore;     // 8: before the amount
  std::string GoldGainedAfter;      // 9: after the amount and the currency unit
  std::string ItemFound;            // 10: after the item's name
  std::string NormalAttack;         // 11: after the attacker's name
  std::string CriticalOnMonster;    // 12
  std::string CriticalOnHero;       // 13
  std::string MonsterDefends;       // 14: basic action 2
  std::string MonsterObserves;      // 15: basic action 3
  std::string MonsterCharges;       // 16: basic action 4
  std::string MonsterSelfDestructs; // 17: basic action 5
  std::string MonsterEscapes;       // 18: basic action 6
  std::string MonsterTransforms;    // 19
  std::string MonsterDamaged;       // 20: after the amount
  std::string MonsterUndamaged;     // 21: after the name
  std::string HeroDamaged;          // 22: after the amount
  std::string HeroUndamaged;        // 23: after the name
  std::string SkillFailureA;        // 24
  std::string SkillFailureB;        // 25
  std::string SkillFailureC;        // 26
  std::string SkillFailureD;        // 27: also the evasion message of attacks
  std::string ItemUsed;             // 28
  std::string Recovered;            // 29: after the amount
  std::string ParameterRaised;      // 30: after the amount
  std::string ParameterLowered;     // 31: after the amount
  std::string DrainedFromMonster;   // 32
  std::string DrainedFromHero;
  std::string ResistanceRaised;  // 34: 33
  std::string ResistanceLowered; // 35
  std::string LevelUp;           // 36: after name, level word and level
  std::string SkillLearned;      // 37: after the skill's name
  std::string PossessedLabel;    // 92
  std::string EquippedLabel;
  std::string Currency; // 95: 93
  std::string CommandFight;
  std::string CommandAuto; // 102: 101
  std::string CommandEscape;
  std::string CommandAttack; // 104: 103
  std::string CommandDefend; // 105
  std::string CommandItem;   // 106: also the main menu's item entry
  std::string CommandSkill;  // 107: default name of the skill command
  std::string MenuEquipment; // 108
  std::string MenuSave;
  std::string MenuQuit; // 112: 110
  std::string TitleNewGame;
  std::string TitleContinue; // 115: 114
  std::string TitleShutdown; // 117
  std::string LevelWord;
  std::string HpWord; // 124: 123
  std::string MpWord;
  std::string NormalState; // 126: 125
  std::string ExpShort;
  std::string LevelShort; // 128: 127
  std::string HpShort;
  std::string MpShort; // 130: 129
  std::string MpCost;
  std::string Attack; // 132: 131
  std::string Defense;
  std::string Spirit; // 134: 133
  std::string Agility;
  std::string SlotWeapon; // 136: 135
  std::string SlotShield;
  std::string SlotArmor; // 138: 137
  std::string SlotHelmet;
  std::string SlotAccessory; // 140: 139
  std::string SavePrompt;
  std::string LoadPrompt; // 147: 146
  std::string FileLabel;
  std::string QuitQuestion; // 151: 148
  std::string Yes;
  std::string No; // 153: 152
  // Shop styles 0 to 2 (chunks 41-51, 54-64, 67-77) and inn styles 0 and 1 (80-84, 85-89).
  std::array<TKyrVocabularyShop, 3> Shops;
  std::array<TKyrVocabularyInn, 2> Inns;

  TKyrVocabulary() { Clear(); }
  const TCatalogTable& Table() const override;
  // The set for a style; none for any other style.
  const TKyrVocabularyShop* Shop(int32_t style) const;
  const TKyrVocabularyInn* Inn(int32_t style) const;
};

// A switch name (ID = switch number); only the debug screen shows them.
class TKyrSwitchItem : public TCatalogItem {
public:
  explicit TKyrSwitchItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
};

class TKyrSwitch : public TCatalogCheckedList<TKyrSwitchItem, "Invalid Switch"> {};

// A variable name (ID = variable number).
class TKyrVariableItem : public TCatalogItem {
public:
  explicit TKyrVariableItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
};

class TKyrVariable : public TCatalogCheckedList<TKyrVariableItem, "Invalid Variable"> {};
