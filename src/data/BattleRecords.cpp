// Terrain, attribute, condition and battle animation records: chunk tables, condition 1's defaults and
// the decode-once rule of battle animations.
#include "data/BattleRecords.h"

#include "base/ZanMath.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Terrain

const TCatalogTable& TKyrGroundItem::Table() const {
  using T = TKyrGroundItem;
  // The table is a function-local static: it is built on the first call and then shared by all
  // terrain records, so it must not depend on the record that happens to ask first. The first
  // number of an entry is the chunk ID, which need not run without gaps.
  static const TCatalogTable table("terrain", {
                                                  FieldString<&T::Name>(1, "name", "", true),
                                                  FieldInt<&T::Damage>(2, "damage", 0),
                                                  FieldInt<&T::EncounterRate>(3, "encounter_rate", 100),
                                                  FieldString<&T::Background>(4, "background", "", true),
                                                  FieldFlag<&T::BoatPassable>(5, "boat_passable", 0),
                                                  FieldFlag<&T::ShipPassable>(6, "ship_passable", 0),
                                                  FieldFlag<&T::AirshipPassable>(7, "airship_passable", 1),
                                                  FieldFlag<&T::AirshipLandable>(9, "airship_landable", 1),
                                                  FieldBytes<&T::BushMode>(11, "bush_mode"),
                                              });
  return table;
}

// Kinds 1 to 3 each read their own flag, and any other kind, 0 and negative values included,
// counts as unable to pass. For kind 3 this answers only for flying over the terrain; landing has
// its own flag, AirshipLandable, which is not looked at here.
bool TKyrGroundItem::VehiclePassable(int32_t vehicleKind) const {
  switch (vehicleKind) {
  case 1:
    return BoatPassable != 0;
  case 2:
    return ShipPassable != 0;
  case 3:
    return AirshipPassable != 0;
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Attributes

const TCatalogTable& TKyrAttribItem::Table() const {
  using T = TKyrAttribItem;
  // Chunks 11 to 15 fill the single array Rates at indexes 0 to 4, and Rate reads it by the same
  // index. The order of the entries' index arguments therefore decides which rank gets which rate.
  static const TCatalogTable table("attribute", {
                                                    FieldString<&T::Name>(1, "name", "", true),
                                                    FieldBytes<&T::Class>(2, "class"),
                                                    FieldInt<&T::Rates, 0>(11, "rate_a", 300),
                                                    FieldInt<&T::Rates, 1>(12, "rate_b", 200),
                                                    FieldInt<&T::Rates, 2>(13, "rate_c", 100),
                                                    FieldInt<&T::Rates, 3>(14, "rate_d", 50),
                                                    FieldInt<&T::Rates, 4>(15, "rate_e", 0),
                                                });
  return table;
}

int32_t TKyrAttribItem::Rate(int32_t rank) const {
  // The range is tested before the cast, since a negative rank would turn into a huge index. With
  // the default rates, rank 0 gives 300 and rank 2 gives 100, while rank -1 or 5 gives 0, the same
  // as the default of rank 4.
  return rank >= 0 && rank < 5 ? Rates[static_cast<size_t>(rank)] : 0;
}

// ---------------------------------------------------------------------------------------------------
// Conditions

namespace {
// These two differ from the table's defaults of 6 and 50, which is why Clear has to set them and
// GetVarData has to treat their chunks specially.
constexpr int32_t KnockedOutColor = 5;
constexpr int32_t KnockedOutPriority = 100;
} // namespace

const TCatalogTable& TKyrStatusItem::Table() const {
  using T = TKyrStatusItem;
  static const TCatalogTable table("condition",
                                   {
                                       FieldString<&T::Name>(1, "name", "", true),
                                       FieldBytes<&T::Duration>(2, "duration"),
                                       FieldInt<&T::Color>(3, "color", 6),
                                       FieldInt<&T::Priority>(4, "priority", 50),
                                       FieldBytes<&T::Restriction>(5, "restriction"),
                                       FieldInt<&T::Chances, 0>(11, "chance_a", 100),
                                       FieldInt<&T::Chances, 1>(12, "chance_b", 80),
                                       FieldInt<&T::Chances, 2>(13, "chance_c", 60),
                                       FieldInt<&T::Chances, 3>(14, "chance_d", 30),
                                       FieldInt<&T::Chances, 4>(15, "chance_e", 0),
                                       FieldInt<&T::WearOffTurns>(21, "wear_off_turns", 0),
                                       FieldInt<&T::WearOffChance>(22, "wear_off_chance", 0),
                                       FieldInt<&T::HitWearOffChance>(23, "hit_wear_off_chance", 0),
                                       FieldFlag<&T::HalvesAttack>(31, "halves_attack", 0),
                                       FieldFlag<&T::HalvesDefence>(32, "halves_defence", 0),
                                       FieldFlag<&T::HalvesSpirit>(33, "halves_spirit", 0),
                                       FieldFlag<&T::HalvesAgility>(34, "halves_agility", 0),
                                       FieldInt<&T::HitRate>(35, "hit_rate", 100),
                                       FieldFlag<&T::BlocksAttackSkills>(41, "blocks_attack_skills", 0),
                                       FieldInt<&T::AttackSkillLimit>(42, "attack_skill_limit", 0),
                                       FieldFlag<&T::BlocksSpiritSkills>(43, "blocks_spirit_skills", 0),
                                       FieldInt<&T::SpiritSkillLimit>(44, "spirit_skill_limit", 0),
                                       FieldString<&T::HeroMessage>(51, "hero_message", "", true),
                                       FieldString<&T::MonsterMessage>(52, "monster_message", "", true),
                                       FieldString<&T::AlreadyMessage>(53, "already_message", "", true),
                                       FieldString<&T::TurnMessage>(54, "turn_message", "", true),
                                       FieldString<&T::RecoveryMessage>(55, "recovery_message", "", true),
                                       FieldInt<&T::HpLossRate>(61, "hp_loss_rate", 0),
                                       FieldInt<&T::HpLoss>(62, "hp_loss", 0),
                                       FieldInt<&T::MapHpSteps>(63, "map_hp_steps", 0),
                                       FieldInt<&T::MapHpLoss>(64, "map_hp_loss", 0),
                                       FieldInt<&T::MpLossRate>(65, "mp_loss_rate", 0),
                                       FieldInt<&T::MpLoss>(66, "mp_loss", 0),
                                       FieldInt<&T::MapMpSteps>(67, "map_mp_steps", 0),
                                       FieldInt<&T::MapMpLoss>(68, "map_mp_loss", 0),
                                   });
  return table;
}

void TKyrStatusItem::Clear() {
  // The base call has to come first, because it puts the table's defaults into the fields and
  // would otherwise overwrite the four values set below.
  TCatalogItem::Clear();
  if (IsKnockedOut()) {
    Duration = sdPersistent;
    Color = KnockedOutColor;
    Priority = KnockedOutPriority;
    Restriction = srCannotAct;
  }
}

void TKyrStatusItem::GetVarData(int32_t id, TCatalogVarData& data, bool reading) {
  // The base call fills in the data, and only the default is replaced afterwards. Take condition 1
  // with colour 6: measured against the table's default of 6 it would be left out of the file, and
  // the next load would then keep the 5 from Clear. While reading, the default stays as the base
  // gives it.
  TCatalogItem::GetVarData(id, data, reading);
  // Condition 1 writes colour and priority always (its duration and restriction, fixed-size chunks,
  // are always written anyway): the editor leaves them out only when they equal the table's defaults,
  // so it writes the Clear values 5 and 100, and any value, the table's defaults too, comes back.
  if (!reading && IsKnockedOut() && (id == 3 || id == 4)) data.DefaultInt = CatalogMaxInt;
}

void TKyrStatusItem::AfterLoad() {
  // For condition 1 both texts are emptied whatever the file held; its other messages stay as
  // loaded.
  if (IsKnockedOut()) {
    AlreadyMessage.clear();
    TurnMessage.clear();
  }
}

int32_t TKyrStatusItem::Chance(int32_t rank) const {
  // This is guarded like the attribute rates: with the defaults, rank 1 gives 80 and rank 3 gives
  // 30, and a rank outside 0 to 4 gives 0 instead of reading past the array.
  return rank >= 0 && rank < 5 ? Chances[static_cast<size_t>(rank)] : 0;
}

// ---------------------------------------------------------------------------------------------------
// Battle animations

const TCatalogTable& TKyrAnimationCellItem::Table() const {
  using T = TKyrAnimationCellItem;
  static const TCatalogTable table("animation_cell", {
                                                         FieldFlag<&T::Shown>(1, "shown", 1),
                                                         FieldInt<&T::Cell>(2, "cell", 0),
                                                         FieldInt<&T::X>(3, "x", 0),
                                                         FieldInt<&T::Y>(4, "y", 0),
                                                         FieldInt<&T::Zoom>(5, "zoom", 100),
                                                         FieldInt<&T::Red>(6, "red", 100),
                                                         FieldInt<&T::Green>(7, "green", 100),
                                                         FieldInt<&T::Blue>(8, "blue", 100),
                                                         FieldInt<&T::Saturation>(9, "saturation", 100),
                                                         FieldInt<&T::Transparency>(10, "transparency", 0),
                                                     });
  return table;
}

int32_t TKyrAnimationCellItem::Opacity() const {
  // The product is taken in 64 bits so that an extreme Transparency cannot overflow, and before
  // the division so that precision is kept. Transparency 0 gives 255, 50 gives 12750 / 100 = 127
  // and 100 gives 0. Values outside 0 to 100 are caught by the clamp: 150 works out at -127 and
  // becomes 0, -20 at 306 and becomes 255.
  int64_t opacity = (100 - static_cast<int64_t>(Transparency)) * 255 / 100;
  return static_cast<int32_t>(Clamp<int64_t>(opacity, 0, 255));
}

const TCatalogTable& TKyrAnimationPatternItem::Table() const {
  using T = TKyrAnimationPatternItem;
  static const TCatalogTable table("animation_frame", {
                                                          FieldList<&T::Cells>(1, "cells"),
                                                      });
  return table;
}

const TCatalogTable& TKyrAnimationTimingItem::Table() const {
  using T = TKyrAnimationTimingItem;
  static const TCatalogTable table("animation_timing",
                                   {
                                       FieldInt<&T::Frame>(1, "frame", 0),
                                       FieldRecord<&T::Sound>(2, "sound"),
                                       FieldBytes<&T::Flash>(3, "flash"),
                                       FieldInt<&T::FlashRed>(4, "flash_red", 31),
                                       FieldInt<&T::FlashGreen>(5, "flash_green", 31),
                                       FieldInt<&T::FlashBlue>(6, "flash_blue", 31),
                                       FieldInt<&T::FlashStrength>(7, "flash_strength", 31),
                                       FieldInt<&T::Unused>(8, "unused", 0),
                                   });
  return table;
}

const TCatalogTable& TKyrAnimationItem::Table() const {
  using T = TKyrAnimationItem;
  // Anchor starts as aaBottom, so an animation whose record does not mention it gets a rise of 0
  // from AnchorRise.
  static const TCatalogTable table("animation", {
                                                    FieldString<&T::Name>(1, "name", "", true),
                                                    FieldString<&T::FileName>(2, "file", "", true),
                                                    FieldList<&T::Timings>(6, "timings"),
                                                    FieldBytes<&T::Placement>(9, "placement"),
                                                    FieldBytes<&T::Anchor>(10, "anchor", aaBottom),
                                                    FieldList<&T::Frames>(12, "frames"),
                                                });
  return table;
}

void TKyrAnimationItem::Clear() {
  TCatalogItem::Clear();
  // A cleared animation is not empty: it starts with DefaultFrameCount new frames. They are added
  // after the base call, which resets the fields.
  for (int32_t i = 0; i < DefaultFrameCount; ++i) Frames.AddNew();
  Invalidate();
}

// Encoded_ holds the bytes the fields were decoded from and counts only while MustDecode_ is
// false, so the two change together. Code that alters a decoded animation must call this, or
// SaveToStream writes the old bytes and the change is lost.
void TKyrAnimationItem::Invalidate() {
  MustDecode_ = true;
  Encoded_.clear();
}

void TKyrAnimationItem::Assign(const TCatalogBaseItem& source) {
  // Assigning an animation to itself changes nothing, so its encoded copy stays valid and is kept.
  if (&source == this) return;
  // The old bytes are dropped before the fields change, so a copy that fails halfway cannot leave
  // them paired with new contents. The source's own encoded bytes are not taken over here, so the
  // next save encodes from the fields.
  Invalidate();
  TCatalogItem::Assign(source);
}

void TKyrAnimationItem::LoadFromStream(TCatalogReader& reader) {
  // An animation already decoded steps over its own bytes. The bytes are compared, not only counted: a
  // database changed in place must never leave the reader in the middle of a record.
  if (!MustDecode_ && reader.Remaining() >= Encoded_.size() &&
      std::memcmp(reader.Data() + reader.Position(), Encoded_.data(), Encoded_.size()) == 0) {
    // Only the reader moves, past exactly the bytes that matched: with 40 bytes held and the
    // reader at 100, it goes on at 140. The fields and frames are left untouched. The size test in
    // the condition comes first, so the comparison never runs past the end of the data.
    reader.Seek(reader.Position() + Encoded_.size());
    return;
  }
  LoadDecoded(reader);
}

void TKyrAnimationItem::LoadDecoded(TCatalogReader& reader) {
  // The start is noted before the base load moves the reader, so that the range copied below
  // covers this record exactly.
  size_t start = reader.Position();
  TCatalogItem::LoadFromStream(reader); // Clear forgets the old copy
  Encoded_.assign(reader.Data() + start, reader.Data() + reader.Position());
  // The mark is set last. Clear, which runs within the load, sets it back to true, and a load that
  // throws leaves it so, which keeps a half-read record from being stepped over later.
  MustDecode_ = false;
}

void TKyrAnimationItem::SaveToStream(TCatalogWriter& writer) {
  if (!MustDecode_) {
    // An animation unchanged since it was decoded goes out byte for byte as it came in, without
    // being encoded again.
    writer.Write(Encoded_);
    return;
  }
  // Encoding here neither fills Encoded_ nor resets the mark, so the animation is encoded again at
  // each save until it is next decoded.
  SaveEncoded(writer);
}

void TKyrAnimationItem::SaveEncoded(TCatalogWriter& writer) { WriteRecord(writer); }

// Anything but top and middle, including a value outside the known anchors, gives no rise.
int32_t TKyrAnimationItem::AnchorRise() const {
  switch (Anchor) {
  case aaTop:
    return 24;
  case aaMiddle:
    return 12;
  default:
    return 0;
  }
}

void TKyrAnimation::LoadFromStream(TCatalogReader& reader) {
  try {
    int32_t count = ReadVarInt(reader);
    // A negative count is treated as an empty list, so all items are then removed.
    if (count < 0) count = 0;
    while (Count() > count) Items_.pop_back();
    std::vector<int32_t> loaded;
    for (int32_t i = 0; i < count; ++i) {
      int32_t id = ReadVarInt(reader);
      // Items are reused by ID instead of being rebuilt, which is what lets an unchanged animation
      // skip its decoding. If an ID occurs twice, the later record prevails, and the double entry
      // in `loaded` does no harm to the search.
      Get(id).LoadFromStream(reader);
      loaded.push_back(id);
    }
    // Kept items whose IDs the file no longer holds (a list with gaps) must not survive the load.
    std::sort(loaded.begin(), loaded.end());
    // The search needs the sorted IDs, as the file may list them in any order. Suppose the list
    // holds 1, 2, 3, 4 and the file 1, 2, 4: cutting to three items drops 4, Get(4) supplies it
    // anew, and 3 is erased here.
    std::erase_if(Items_, [&](const std::unique_ptr<TCatalogItem>& item) {
      return !std::binary_search(loaded.begin(), loaded.end(), item->ID);
    });
  } catch (...) {
    // After a failure the list would be a mix of old and new records, so it is emptied before the
    // error goes on to the caller.
    Clear();
    throw;
  }
}

void TKyrAnimation::SaveToStream(TCatalogWriter& writer) {
  // The layout must match LoadFromStream: the count, then for each item its ID followed by its
  // record.
  WriteVarInt(writer, Count());
  for (int32_t i = 0; i < Count(); ++i) {
    TKyrAnimationItem& item = *Items(i);
    WriteVarInt(writer, item.ID);
    item.SaveToStream(writer);
  }
}

void TKyrAnimation::LoadItem(int32_t index, TCatalogReader& reader) {
  // This decodes even when the bytes equal the held copy, so edits in memory are replaced by the
  // stream's contents. No ID is read, and if there is no item the reader stays where it is.
  if (TKyrAnimationItem* item = Items(index)) item->LoadDecoded(reader);
}

void TKyrAnimation::SaveItem(int32_t index, TCatalogWriter& writer) {
  // This encodes from the current fields and ignores the held bytes, so it also shows changes made
  // without Invalidate. Like LoadItem, it handles the bare record without an ID.
  if (TKyrAnimationItem* item = Items(index)) item->SaveEncoded(writer);
}
