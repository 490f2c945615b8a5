// Party information: chunk table, members, inventory, gold and timer.
#include "world/KyrgPartyInfo.h"

#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "world/KyrgPlayer.h"

#include <algorithm>

TKyrgPartyInfo* KyrgPartyInfo = nullptr;

TKyrgPartyInfo::TKyrgPartyInfo() {
  for (TVitrelSheet& face : Faces) face.SetSize(48, 48);
  Clear();
}

const TCatalogTable& TKyrgPartyInfo::Table() const {
  using T = TKyrgPartyInfo;
  // The member and inventory counts are always written.
  static const TCatalogTable table("party_info",
                                   {
                                       FieldInt<&T::MemberCount>(1, "member_count", 0, CatalogMaxInt),
                                       FieldBuffer<&T::Members>(2, "members", 2),
                                       FieldInt<&T::ItemKinds>(11, "item_kinds", 0, CatalogMaxInt),
                                       FieldBuffer<&T::ItemIds>(12, "item_ids", 2),
                                       FieldBuffer<&T::ItemCounts>(13, "item_counts", 1),
                                       FieldBuffer<&T::ItemUses>(14, "item_uses", 1),
                                       FieldInt<&T::Gold>(21, "gold", 0),
                                       FieldInt<&T::TimerFrames>(23, "timer_frames", 0),
                                       FieldFlag<&T::TimerRunning>(24, "timer_running", 0),
                                       FieldFlag<&T::TimerVisible>(25, "timer_visible", 0),
                                       FieldFlag<&T::TimerInBattle>(26, "timer_in_battle", 0),
                                       FieldInt<&T::BattleCount>(32, "battle_count", 0),
                                       FieldInt<&T::DefeatCount>(33, "defeat_count", 0),
                                       FieldInt<&T::EscapeCount>(34, "escape_count", 0),
                                       FieldInt<&T::VictoryCount>(35, "victory_count", 0),
                                       FieldInt<&T::TurnCount>(41, "turn_count", 0),
                                       FieldInt<&T::StepCount>(42, "step_count", 0),
                                   });
  return table;
}

void TKyrgPartyInfo::Clear() {
  TCatalogBaseItem::Clear();
  if (!KyrSystem || !KyrPlayer) return;
  for (int32_t i = 0; i < KyrSystem->StartPartySize; ++i) {
    int32_t hero = KyrSystem->StartPartyHero(i);
    if (hero >= 1 && hero <= KyrPlayer->Count()) AddMember(hero);
  }
}

void TKyrgPartyInfo::AfterLoad() {
  for (int32_t slot = 0; slot < KyrgPartySize; ++slot) LoadFace(slot);
}

// ---------------------------------------------------------------------------------------------------
// Members

int32_t TKyrgPartyInfo::MemberTotal() const {
  return std::clamp(MemberCount, 0, std::min(KyrgPartySize, static_cast<int32_t>(Members.Count16())));
}

int32_t TKyrgPartyInfo::MemberId(int32_t index) const {
  if (index < 0 || index >= MemberTotal()) return 0;
  return Members.U16(static_cast<size_t>(index));
}

TKyrgPlayerItem* TKyrgPartyInfo::Member(int32_t index) const {
  int32_t id = MemberId(index);
  if (id == 0 || !KyrgPlayer) return nullptr;
  return KyrgPlayer->Find(id);
}

bool TKyrgPartyInfo::HasMember(int32_t heroId) const {
  for (int32_t i = 0; i < MemberTotal(); ++i)
    if (MemberId(i) == heroId) return true;
  return false;
}

void TKyrgPartyInfo::AddMember(int32_t heroId) {
  if (heroId < 1 || heroId > 0xFFFF) return;
  int32_t n = MemberTotal();
  if (n >= KyrgPartySize || HasMember(heroId)) return;
  Members.Resize(static_cast<size_t>(n), 2);
  Members.SetU16(static_cast<size_t>(n), static_cast<uint16_t>(heroId));
  MemberCount = n + 1;
  LoadFace(n);
}

void TKyrgPartyInfo::RemoveMember(int32_t heroId) {
  int32_t n = MemberTotal();
  std::vector<uint16_t> kept;
  for (int32_t i = 0; i < n; ++i)
    if (MemberId(i) != heroId) kept.push_back(static_cast<uint16_t>(MemberId(i)));
  if (static_cast<int32_t>(kept.size()) == n) return;
  Members.Clear();
  for (size_t i = 0; i < kept.size(); ++i) Members.SetU16(i, kept[i]);
  MemberCount = static_cast<int32_t>(kept.size());
  for (int32_t slot = 0; slot < KyrgPartySize; ++slot) LoadFace(slot);
}

void TKyrgPartyInfo::LoadFace(int32_t slot) {
  if (slot < 0 || slot >= KyrgPartySize) return;
  // Until faces are read from their files the slot shows nothing.
  Faces[static_cast<size_t>(slot)].Clear();
}

// ---------------------------------------------------------------------------------------------------
// Inventory

int32_t TKyrgPartyInfo::ItemTotal() const {
  size_t n = std::min({ItemIds.Count16(), ItemCounts.Count8(), ItemUses.Count8()});
  return std::clamp(ItemKinds, 0, static_cast<int32_t>(n));
}

int32_t TKyrgPartyInfo::ItemIdAt(int32_t index) const {
  return index >= 0 && index < ItemTotal() ? ItemIds.U16(static_cast<size_t>(index)) : 0;
}

int32_t TKyrgPartyInfo::ItemCountAt(int32_t index) const {
  return index >= 0 && index < ItemTotal() ? ItemCounts.U8(static_cast<size_t>(index)) : 0;
}

int32_t TKyrgPartyInfo::ItemCount(int32_t itemId) const {
  for (int32_t i = 0; i < ItemTotal(); ++i)
    if (ItemIdAt(i) == itemId) return ItemCountAt(i);
  return 0;
}

std::vector<TKyrgPartyInfo::TEntry> TKyrgPartyInfo::Inventory() const {
  std::vector<TEntry> entries;
  for (int32_t i = 0; i < ItemTotal(); ++i)
    entries.push_back({static_cast<uint16_t>(ItemIdAt(i)), static_cast<uint8_t>(ItemCountAt(i)),
                       ItemUses.U8(static_cast<size_t>(i))});
  return entries;
}

void TKyrgPartyInfo::SetInventory(const std::vector<TEntry>& entries) {
  ItemIds.Clear();
  ItemCounts.Clear();
  ItemUses.Clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    ItemIds.SetU16(i, entries[i].Id);
    ItemCounts.SetU8(i, entries[i].Count);
    ItemUses.SetU8(i, entries[i].Uses);
  }
  ItemKinds = static_cast<int32_t>(entries.size());
}

void TKyrgPartyInfo::AddItems(int32_t itemId, int32_t count) {
  if (itemId <= 0 || itemId > 0xFFFF || count <= 0) return;
  std::vector<TEntry> entries = Inventory();
  auto it = std::lower_bound(entries.begin(), entries.end(), itemId,
                             [](const TEntry& e, int32_t id) { return e.Id < id; });
  if (it != entries.end() && it->Id == itemId)
    it->Count = static_cast<uint8_t>(std::min(KyrgMaxItemCount, it->Count + count));
  else
    entries.insert(it, TEntry{static_cast<uint16_t>(itemId),
                              static_cast<uint8_t>(std::min(KyrgMaxItemCount, count)), 0});
  SetInventory(entries);
}

void TKyrgPartyInfo::RemoveItems(int32_t itemId, int32_t count) {
  if (count <= 0) return;
  std::vector<TEntry> entries = Inventory();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Id == itemId; });
  if (it == entries.end()) return;
  it->Count = static_cast<uint8_t>(std::max(0, it->Count - count));
  it->Uses = 0;
  if (it->Count == 0) entries.erase(it);
  SetInventory(entries);
}

// ---------------------------------------------------------------------------------------------------
// Gold and timer

void TKyrgPartyInfo::GainGold(int32_t amount) {
  Gold = static_cast<int32_t>(Clamp<int64_t>(int64_t(Gold) + amount, 0, KyrgMaxGold));
}

void TKyrgPartyInfo::LoseGold(int32_t amount) {
  Gold = static_cast<int32_t>(Clamp<int64_t>(int64_t(Gold) - amount, 0, KyrgMaxGold));
}

void TKyrgPartyInfo::SetTimer(int32_t seconds) {
  TimerFrames = static_cast<int32_t>(Clamp<int64_t>(int64_t(seconds) * 60 + 59, 0, 359999));
}
