// What belongs to the party as a whole: its members, the inventory, the gold, the countdown timer and
// the battle and step counters, with the party averages the battle uses and whether an item can be
// used in the scene now.
#pragma once

#include "data/Catalog.h"
#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>

class TKyrgPlayerItem;

constexpr int32_t KyrgPartySize = 4;
constexpr int32_t KyrgMaxGold = 999999;
constexpr int32_t KyrgMaxItemCount = 99;

// The counts and their arrays are read independently from a file, so every access is bounded by both.
class TKyrgPartyInfo : public TCatalogBaseItem {
public:
  TKyrgPartyInfo();
  const TCatalogTable& Table() const override;
  // An empty inventory, no gold, the timer stopped, the counters 0, and the database's starting
  // party as the members.
  void Clear() override;

  int32_t MemberCount = 0;   // 1
  TByteBuffer Members;       // 2: 16-bit hero IDs in party order
  int32_t ItemKinds = 0;     // 11
  TByteBuffer ItemIds;       // 12: 16-bit, ascending
  TByteBuffer ItemCounts;    // 13: 1 to 99 each
  TByteBuffer ItemUses;      // 14: charges used of the entry's first item
  int32_t Gold = 0;          // 21
  int32_t TimerFrames = 0;   // 23
  uint8_t TimerRunning = 0;  // 24
  uint8_t TimerVisible = 0;  // 25
  uint8_t TimerInBattle = 0; // 26
  int32_t BattleCount = 0;   // 32
  int32_t VictoryCount = 0;  // 35
  int32_t DefeatCount = 0;   // 33
  int32_t EscapeCount = 0;   // 34
  int32_t TurnCount = 0;     // 41
  int32_t StepCount = 0;     // 42

  // The members' faces for the menus (48 x 48 each); not saved.
  std::array<TVitrelSheet, KyrgPartySize> Faces;

  int32_t MemberTotal() const;
  int32_t MemberId(int32_t index) const;
  // The hero state of a member, or none outside the party.
  TKyrgPlayerItem* Member(int32_t index) const;
  bool HasMember(int32_t heroId) const;
  // Ignored for a full party or a hero already in it.
  void AddMember(int32_t heroId);
  void RemoveMember(int32_t heroId);
  // The 48 x 48 cell of the member's face file into the slot's face; an empty slot, a missing file or
  // a cell the file does not have leave the face blank.
  void LoadFace(int32_t slot);
  // The party character takes the walking graphic of the first member (none with an empty party).
  void RefreshPartyGraphic() const;

  int32_t ItemTotal() const;
  int32_t ItemIdAt(int32_t index) const;
  int32_t ItemCountAt(int32_t index) const;
  int32_t ItemCount(int32_t itemId) const;
  // Charges used of the entry's first item (0 when not held).
  int32_t ItemUsesOf(int32_t itemId) const;
  // Up to 99 of an item; a new entry goes to its sorted place.
  void AddItems(int32_t itemId, int32_t count);
  // The entry's charges start again; at 0 the entry goes.
  void RemoveItems(int32_t itemId, int32_t count);
  // One charge of a held item is used; the last charge uses the item up.
  void UseItemCharge(int32_t itemId);
  // How many of the members' equipment slots hold the item.
  int32_t EquippedCount(int32_t itemId) const;
  // Held or worn by a member.
  bool HasItem(int32_t itemId) const;
  // Whether the item can be used in the scene now (main menu or battle).
  bool ItemUsableNow(int32_t itemId) const;

  void GainGold(int32_t amount);
  void LoseGold(int32_t amount);

  // The countdown timer: seconds and 59 frames, at most 359999 frames.
  void SetTimer(int32_t seconds);
  void StartTimer(bool visible, bool inBattle);
  void StopTimer();
  int32_t TimerSeconds() const { return TimerFrames / 60; }
  // One frame of a running timer; every whole second refreshes the map events' pages (and answers
  // true), and the timer stops at 0 seconds.
  bool TickTimer();

  void CountBattle() { ++BattleCount; }
  void CountVictory() { ++VictoryCount; }
  void CountDefeat() { ++DefeatCount; }
  void CountEscape() { ++EscapeCount; }
  void ResetTurns() { TurnCount = 0; }
  void CountTurn() { ++TurnCount; }
  void CountStep() { ++StepCount; }
  // Turn b, b + a, b + 2a, ... (only turn b when a is 0).
  bool TurnConditionMet(int32_t a, int32_t b) const;

  // Averages of the members (at least 1), and how hurt the party is: 0 at full strength.
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t PartyCondition() const;
  bool AnyMemberAbleToAct() const;

protected:
  // After a load: the faces taken again and the party's look from the first member.
  void AfterLoad() override;

private:
  struct TEntry {
    uint16_t Id;
    uint8_t Count;
    uint8_t Uses;
  };
  std::vector<TEntry> Inventory() const;
  void SetInventory(const std::vector<TEntry>& entries);
  // The inventory decoded once per change, by item ID (where a file holds an ID twice, its first
  // entry, as a scan in list order finds it): page conditions ask for items at every refresh.
  const std::vector<TEntry>& Held() const;
  const TEntry* HeldEntry(int32_t itemId) const;
  // The item fields are written only through the inventory calls and loading, which drop the view;
  // the counts and sizes it was decoded from are compared too, against any other writer.
  struct THeldSource {
    int32_t Kinds = -1;
    size_t Ids = 0, Counts = 0, Uses = 0;
    friend bool operator==(const THeldSource&, const THeldSource&) = default;
  };
  THeldSource HeldSource() const { return {ItemKinds, ItemIds.Size(), ItemCounts.Size(), ItemUses.Size()}; }
  mutable std::vector<TEntry> Held_;
  mutable THeldSource HeldFrom_;
  mutable bool HeldCurrent_ = false;
};

extern TKyrgPartyInfo* KyrgPartyInfo;
