// Party information: chunk table, members and faces, inventory and item use, gold, timer, counters
// and the party averages.
#include "world/KyrgPartyInfo.h"

#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Keeps the party's shared state and answers questions about it. Members and inventory lie in raw
// buffers with separately stored counts, so reads go through MemberTotal and ItemTotal, which
// trust neither side alone. Inventory changes decode the buffers into entries, edit that copy and
// write it back through SetInventory, which also drops the sorted view that lookups by item ID
// use. Member changes reload the menu faces, while the party character's look changes only through
// RefreshPartyGraphic. Hero data such as HP, level and equipment stays in KyrgPlayer and is
// fetched by ID whenever it is needed.
TKyrgPartyInfo* KyrgPartyInfo = nullptr;

// Clear runs last because it may already add starting members, and adding one draws into its
// slot's face.
TKyrgPartyInfo::TKyrgPartyInfo() {
  for (TVitrelSheet& face : Faces) face.SetSize(48, 48);
  Clear();
}

// The table is static, so it is built on the first call and shared by every instance. Its field
// numbers are the ones noted beside the members in the header.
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
  // The base reset comes first, so the starting party is added to an emptied member list. Without
  // the database's system and hero records the party simply stays empty.
  TCatalogBaseItem::Clear();
  HeldCurrent_ = false;
  if (!KyrSystem || !KyrPlayer) return;
  // A party is full at four; entries past that (or past the stored list) add nobody.
  const int32_t entries = KyrSystem->StartPartyCount();
  // The loop tests MemberTotal rather than the entry number because an invalid or repeated hero
  // takes no slot: the entries 3, 3, 5 give a party of two.
  for (int32_t i = 0; i < entries && MemberTotal() < KyrgPartySize; ++i) {
    int32_t hero = KyrSystem->StartPartyHero(i);
    if (hero >= 1 && hero <= KyrPlayer->Count()) AddMember(hero);
  }
}

// Loading writes the buffers directly, past SetInventory, so the sorted view has to be dropped
// here. Faces and the leader's sprite are read from the hero states in KyrgPlayer, which must
// therefore be up to date by this point.
void TKyrgPartyInfo::AfterLoad() {
  HeldCurrent_ = false;
  for (int32_t slot = 0; slot < KyrgPartySize; ++slot) LoadFace(slot);
  RefreshPartyGraphic();
}

// ---------------------------------------------------------------------------------------------------
// Members

int32_t TKyrgPartyInfo::MemberTotal() const {
  // The smallest of the stored count, the stored list and the party size wins: a count of 7 with
  // three listed heroes gives 3, and a negative count gives 0.
  return std::clamp(MemberCount, 0, std::min(KyrgPartySize, static_cast<int32_t>(Members.Count16())));
}

int32_t TKyrgPartyInfo::MemberId(int32_t index) const {
  if (index < 0 || index >= MemberTotal()) return 0;
  return Members.U16(static_cast<size_t>(index));
}

// The result is null for an index outside the party, but also for a listed hero that KyrgPlayer
// does not find, so callers check each member even when looping below MemberTotal.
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
  // Cutting the list to the n members in use drops surplus entries a file may hold, so the new
  // hero lands right behind the last valid one and the count matches the list again.
  Members.Resize(static_cast<size_t>(n), 2);
  Members.SetU16(static_cast<size_t>(n), static_cast<uint16_t>(heroId));
  MemberCount = n + 1;
  LoadFace(n);
}

// Rebuilds the list from the members that stay, keeping their order. A hero who is not in the
// party leaves everything untouched.
void TKyrgPartyInfo::RemoveMember(int32_t heroId) {
  int32_t n = MemberTotal();
  std::vector<uint16_t> kept;
  for (int32_t i = 0; i < n; ++i)
    if (MemberId(i) != heroId) kept.push_back(static_cast<uint16_t>(MemberId(i)));
  if (static_cast<int32_t>(kept.size()) == n) return;
  Members.Clear();
  for (size_t i = 0; i < kept.size(); ++i) Members.SetU16(i, kept[i]);
  MemberCount = static_cast<int32_t>(kept.size());
  // Later members move up a slot, so every slot is loaded again; the slots now past the end find
  // no member and turn blank.
  for (int32_t slot = 0; slot < KyrgPartySize; ++slot) LoadFace(slot);
}

namespace {
constexpr int FaceSize = 48;
// Cell numbers beyond this name no cell of any face file.
constexpr int32_t MaxFaceIndex = 0xFFFFFF;
} // namespace

void TKyrgPartyInfo::LoadFace(int32_t slot) {
  if (slot < 0 || slot >= KyrgPartySize) return;
  TVitrelSheet& face = Faces[static_cast<size_t>(slot)];
  face.SetSize(FaceSize, FaceSize);
  face.Transparent = true;
  const TKyrgPlayerItem* hero = Member(slot);
  const std::string name = hero ? hero->FaceName() : std::string();
  const int32_t index = hero ? hero->FaceIndex() : 0;
  // The upper limit also keeps the pixel origin below within 32 bits. Cells run four to a row, so
  // index 5 is column 1, row 1 and starts at 48, 48.
  if (name.empty() || index < 0 || index > MaxFaceIndex) {
    face.Clear();
    return;
  }
  // A face the game lacks shows as a blank square in the menus rather than ending the game.
  const TPoint origin{FaceSize * (index % 4), FaceSize * (index / 4)};
  face.LoadFromFile(FindResourceFile(name, FaceSetFolder, ImageExtensions), origin, false);
}

// Reads slot 0, so it has to run again after a change of the first member; AddMember and
// RemoveMember do not call it.
void TKyrgPartyInfo::RefreshPartyGraphic() const {
  if (!KyrgParty) return;
  if (const TKyrgPlayerItem* leader = Member(0)) {
    KyrgParty->GraphicName = leader->SpriteName();
    KyrgParty->GraphicIndex = leader->SpriteIndex();
    KyrgParty->Translucency = leader->SpriteTranslucency();
  } else {
    KyrgParty->GraphicName.clear();
    KyrgParty->GraphicIndex = 0;
    KyrgParty->Translucency = 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// Inventory

int32_t TKyrgPartyInfo::ItemTotal() const {
  // An entry needs its ID, count and charges, so the shortest of the three arrays limits the
  // total, whatever ItemKinds claims.
  size_t n = std::min({ItemIds.Count16(), ItemCounts.Count8(), ItemUses.Count8()});
  return std::clamp(ItemKinds, 0, static_cast<int32_t>(n));
}

int32_t TKyrgPartyInfo::ItemIdAt(int32_t index) const {
  return index >= 0 && index < ItemTotal() ? ItemIds.U16(static_cast<size_t>(index)) : 0;
}

int32_t TKyrgPartyInfo::ItemCountAt(int32_t index) const {
  return index >= 0 && index < ItemTotal() ? ItemCounts.U8(static_cast<size_t>(index)) : 0;
}

const std::vector<TKyrgPartyInfo::TEntry>& TKyrgPartyInfo::Held() const {
  // The flag catches changes made through SetInventory and loading, and the comparison catches a
  // writer that altered ItemKinds or an array's size. Overwriting a value in place changes
  // neither, so such a writer must clear the flag itself.
  if (HeldCurrent_ && HeldFrom_ == HeldSource()) return Held_;
  Held_ = Inventory();
  // The sort must be stable: equal IDs keep their list order, and unique then keeps the first. If
  // ID 5 is listed with count 3 and later with count 7, the view shows 3.
  std::stable_sort(Held_.begin(), Held_.end(), [](const TEntry& a, const TEntry& b) { return a.Id < b.Id; });
  Held_.erase(
      std::unique(Held_.begin(), Held_.end(), [](const TEntry& a, const TEntry& b) { return a.Id == b.Id; }),
      Held_.end());
  HeldFrom_ = HeldSource();
  HeldCurrent_ = true;
  return Held_;
}

// The pointer leads into the cached view and is good only until that view is rebuilt, so callers
// copy what they need at once.
const TKyrgPartyInfo::TEntry* TKyrgPartyInfo::HeldEntry(int32_t itemId) const {
  if (itemId < 0 || itemId > 0xFFFF) return nullptr;
  const std::vector<TEntry>& held = Held();
  const auto it = std::lower_bound(held.begin(), held.end(), itemId,
                                   [](const TEntry& e, int32_t id) { return e.Id < id; });
  return it != held.end() && it->Id == itemId ? &*it : nullptr;
}

int32_t TKyrgPartyInfo::ItemCount(int32_t itemId) const {
  const TEntry* entry = HeldEntry(itemId);
  return entry ? entry->Count : 0;
}

// Returns a separate copy in stored order, with any repeated IDs still in it. Editing it changes
// nothing until it is passed to SetInventory.
std::vector<TKyrgPartyInfo::TEntry> TKyrgPartyInfo::Inventory() const {
  std::vector<TEntry> entries;
  for (int32_t i = 0; i < ItemTotal(); ++i)
    entries.push_back({static_cast<uint16_t>(ItemIdAt(i)), static_cast<uint8_t>(ItemCountAt(i)),
                       ItemUses.U8(static_cast<size_t>(i))});
  return entries;
}

// Writes all three arrays and the count together, so they agree in length afterwards. The order is
// kept as given, so the caller is responsible for passing the entries in ascending order.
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
  HeldCurrent_ = false;
}

void TKyrgPartyInfo::AddItems(int32_t itemId, int32_t count) {
  if (itemId <= 0 || itemId > 0xFFFF || count <= 0) return;
  std::vector<TEntry> entries = Inventory();
  // The binary search relies on ascending IDs, and inserting at the position it finds preserves
  // that order. With items 2 and 7 held, item 5 goes between them.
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
  // A linear search finds the entry even where a loaded list is not in order.
  auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Id == itemId; });
  if (it == entries.end()) return;
  it->Count = static_cast<uint8_t>(std::max(0, it->Count - count));
  // The charges belong to the entry's first item. Once that one is gone, the next starts unused,
  // even if only part of the stack was removed.
  it->Uses = 0;
  if (it->Count == 0) entries.erase(it);
  SetInventory(entries);
}

int32_t TKyrgPartyInfo::ItemUsesOf(int32_t itemId) const {
  const TEntry* entry = HeldEntry(itemId);
  return entry ? entry->Uses : 0;
}

// An item whose record has Uses 0 spends no charge and stays in the inventory. With Uses 3, the
// first two calls store 1 and 2, and the third removes one item and puts the charges back to 0.
void TKyrgPartyInfo::UseItemCharge(int32_t itemId) {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item || item->Uses == 0) return;
  std::vector<TEntry> entries = Inventory();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Id == itemId; });
  if (it == entries.end()) return;
  const int32_t used = it->Uses + 1;
  if (used >= item->Uses) {
    // RemoveItems decodes and writes the inventory itself, so the local copy is now out of date
    // and must not be written back.
    RemoveItems(itemId, 1);
    return;
  }
  it->Uses = static_cast<uint8_t>(used);
  SetInventory(entries);
}

// Counts slots rather than heroes: one member wearing the same item in two slots adds 2. Item 0 is
// turned away first, since it would otherwise match slots that hold 0.
int32_t TKyrgPartyInfo::EquippedCount(int32_t itemId) const {
  if (itemId == 0) return 0;
  int32_t count = 0;
  for (int32_t m = 0; m < MemberTotal(); ++m)
    if (const TKyrgPlayerItem* hero = Member(m))
      for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
        count += hero->EquippedItem(slot) == itemId ? 1 : 0;
  return count;
}

bool TKyrgPartyInfo::HasItem(int32_t itemId) const {
  return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0;
}

namespace {
bool PartyFlying() { return KyrgParty && KyrgParty->Aboard(TKyrgVehicleKind::Airship); }

bool ChangesAnyCondition(const TKyrSkillItem& skill) {
  for (int32_t c = 1; c <= std::max(0, skill.StatusSetCount); ++c)
    if (skill.HasStatus(c)) return true;
  return false;
}
} // namespace

// Answers for the current scene, and any scene other than the menu or battle gives false. In the
// menu, items that carry a skill are judged by the skill's type; in battle, a normal skill passes
// without a look at its scope or at who may use it.
bool TKyrgPartyInfo::ItemUsableNow(int32_t itemId) const {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item || !KyrgSystem) return false;
  const TKyrSkillItem* skill = item->ItemType == itSpecial ? KyrgSkillRecord(item->SkillId) : nullptr;
  if (KyrgSystem->SceneId == siMenu) {
    switch (item->ItemType) {
    case itMedicine:
    case itBook:
    case itSeed:
      return true;
    case itSwitch:
      return item->MenuUsable != 0;
    case itSpecial:
      if (!skill) return false;
      switch (skill->SkillType) {
      case stTeleport:
        return KyrgSystem->TeleportAllowed && KyrgTeleport && KyrgTeleport->Count() > 1 && !PartyFlying();
      case stEscape:
        return KyrgSystem->EscapeAllowed && KyrgTeleport && KyrgTeleport->EscapePoint().TargetMap > 0 &&
               !PartyFlying();
      case stSwitch:
        return skill->MenuUsable != 0;
      default: {
        // This relies on the order of the scope values: those up to ssAllEnemies are ruled out in
        // the menu. What remains must also change a condition, HP or MP.
        if (skill->Scope <= ssAllEnemies) return false;
        if (!(ChangesAnyCondition(*skill) || skill->AffectsHp || skill->AffectsMp)) return false;
        // One member whom the item allows and who is not restrained is enough.
        for (int32_t m = 0; m < MemberTotal(); ++m)
          if (const TKyrgPlayerItem* hero = Member(m);
              hero && item->HeroAllowed(hero->ID) && hero->NotRestrained())
            return true;
        return false;
      }
      }
    default:
      return false;
    }
  }
  if (KyrgSystem->SceneId == siBattle) {
    switch (item->ItemType) {
    case itMedicine:
      return item->FieldOnly == 0;
    case itSwitch:
      return item->BattleUsable != 0;
    case itSpecial:
      return skill && (skill->SkillType == stNormal || (skill->SkillType == stSwitch && skill->BattleUsable));
    default:
      return false;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Gold and timer

void TKyrgPartyInfo::GainGold(int32_t amount) {
  // Added in 64 bits, so a large amount cannot wrap before the limit applies: 999990 plus 20 gives
  // 999999. A negative amount takes gold away, but not below 0.
  Gold = static_cast<int32_t>(Clamp<int64_t>(int64_t(Gold) + amount, 0, KyrgMaxGold));
}

void TKyrgPartyInfo::LoseGold(int32_t amount) {
  Gold = static_cast<int32_t>(Clamp<int64_t>(int64_t(Gold) - amount, 0, KyrgMaxGold));
}

void TKyrgPartyInfo::SetTimer(int32_t seconds) {
  // The extra 59 frames let the first second show in full: 10 seconds become 659 frames, and
  // TimerSeconds stays at 10 until the count falls below 600. The cap equals 5999 seconds and 59
  // frames.
  TimerFrames = static_cast<int32_t>(Clamp<int64_t>(int64_t(seconds) * 60 + 59, 0, 359999));
}

void TKyrgPartyInfo::StartTimer(bool visible, bool inBattle) {
  TimerRunning = 1;
  TimerVisible = visible ? 1 : 0;
  TimerInBattle = inBattle ? 1 : 0;
}

void TKyrgPartyInfo::StopTimer() { TimerRunning = TimerVisible = TimerInBattle = 0; }

bool TKyrgPartyInfo::TickTimer() {
  if (!TimerRunning || TimerFrames <= 0) return false;
  --TimerFrames;
  // Event pages may depend on the timer's seconds.
  const bool wholeSecond = TimerFrames % 60 == 59;
  // The refresh comes before the timer may stop, so on the final second the event pages are still
  // checked with the timer running.
  if (wholeSecond && KyrgMap) KyrgMap->Events.RefreshDirty();
  // The stop comes on reaching 59 frames, not 0, because TimerSeconds rounds down. The remaining
  // frames are left in TimerFrames.
  if (TimerSeconds() == 0) StopTimer();
  return wholeSecond;
}

// ---------------------------------------------------------------------------------------------------
// Counters and averages

bool TKyrgPartyInfo::TurnConditionMet(int32_t a, int32_t b) const {
  if (a == 0) return TurnCount == b;
  const int64_t turn = TurnCount, every = a, first = b;
  // With a = 3 and b = 2 the turns 2, 5 and 8 match. The first test keeps early turns out: with b
  // = 5, turn 2 has the same remainder but comes too soon.
  return turn >= first && turn % every == first % every;
}

namespace {
// The sum of a value over the members, and how many members there are.
template <class TValue> std::pair<int64_t, int32_t> MemberSum(const TKyrgPartyInfo& party, TValue value) {
  int64_t sum = 0;
  int32_t count = 0;
  // Members without a hero state are left out of both the sum and the count, so they do not pull
  // an average down.
  for (int32_t m = 0; m < party.MemberTotal(); ++m)
    if (const TKyrgPlayerItem* hero = party.Member(m)) {
      sum += value(*hero);
      ++count;
    }
  return {sum, count};
}
} // namespace

int32_t TKyrgPartyInfo::AverageAgility() const {
  const auto [sum, count] = MemberSum(*this, [](const TKyrgPlayerItem& hero) { return hero.Agility(); });
  // The division rounds down, so 10 and 15 average 12. A party with nobody to count gives 1, which
  // also avoids dividing by zero.
  return count ? std::max<int32_t>(1, static_cast<int32_t>(sum / count)) : 1;
}

int32_t TKyrgPartyInfo::AverageLevel() const {
  const auto [sum, count] = MemberSum(*this, [](const TKyrgPlayerItem& hero) { return hero.Level; });
  return count ? static_cast<int32_t>(Clamp<int64_t>(sum / count, 1, INT32_MAX)) : 1;
}

int32_t TKyrgPartyInfo::PartyCondition() const {
  int64_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  for (int32_t m = 0; m < MemberTotal(); ++m)
    if (const TKyrgPlayerItem* hero = Member(m)) {
      hp += hero->Hp;
      maxHp += hero->MaxHp();
      mp += hero->Mp;
      maxMp += hero->MaxMp();
    }
  // An empty party is not hurt.
  if (maxHp <= 0) return 0;
  // HP weighs twice as much as MP. Half HP and half MP give (1 + 0.5) * 100 / 3 = 50 and so a
  // result of 50; no HP with full MP gives a strength of 33 and a result of 67.
  const double strength = (2.0 * static_cast<double>(hp) / static_cast<double>(maxHp) +
                           static_cast<double>(mp) / std::max<double>(1, maxMp)) *
                          100 / 3;
  return 100 - static_cast<int32_t>(std::trunc(strength));
}

// An empty party answers false, the same as one whose members are all unable to act.
bool TKyrgPartyInfo::AnyMemberAbleToAct() const {
  for (int32_t m = 0; m < MemberTotal(); ++m)
    if (const TKyrgPlayerItem* hero = Member(m); hero && hero->CanBeCommanded()) return true;
  return false;
}
