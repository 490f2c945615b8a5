// Chunk tables and rules of the music, sound, system, vocabulary, switch and variable records.
#include "data/SystemRecords.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Maps the music, sound, system, vocabulary, switch and variable records to numbered chunks and
// adds the rules that plain fields cannot express. Each Table builds its rows once, on first use,
// and returns the same table afterwards. Around the tables sit helpers that unpack equipment,
// bound the starting party and turn an index or style into a member of the record. The vocabulary
// rows are partly generated, since the shop and inn texts repeat the same block for several
// styles. Chunk numbers, member order and the index helpers depend on one another and have to be
// changed together.
const TCatalogTable& TKyrMusic::Table() const {
  using T = TKyrMusic;
  static const TCatalogTable table("music",
                                   {
                                       FieldString<&T::Name>(1, "name", "(OFF)"), // written even when empty
                                       FieldInt<&T::FadeIn>(2, "fade_in", 0),
                                       FieldInt<&T::Volume>(3, "volume", 100),
                                       FieldInt<&T::Tempo>(4, "tempo", 100),
                                       FieldInt<&T::Balance>(5, "balance", 50),
                                   });
  return table;
}

// Copies field by field when the source is also music, and leaves other sources to the base class.
// A field added to the table must be added here too, or copies will keep their old value for it.
void TKyrMusic::Assign(const TCatalogBaseItem& source) {
  const auto* music = dynamic_cast<const TKyrMusic*>(&source);
  // The pointer form of dynamic_cast gives null for another type instead of throwing, which is
  // what lets the next line fall back.
  if (!music) return TCatalogBaseItem::Assign(source);
  Name = music->Name;
  FadeIn = music->FadeIn;
  Volume = music->Volume;
  Tempo = music->Tempo;
  Balance = music->Balance;
  // These have no row in the table, so they need a copy of their own to travel with the music.
  UnknownChunks = music->UnknownChunks;
}

const TCatalogTable& TKyrSound::Table() const {
  using T = TKyrSound;
  // Number 2 is skipped: music uses it for the fade-in, which a sound does not have. Volume, tempo
  // and balance thus keep the same numbers, 3 to 5, in both records.
  static const TCatalogTable table("sound", {
                                                FieldString<&T::Name>(1, "name", "(OFF)"),
                                                FieldInt<&T::Volume>(3, "volume", 100),
                                                FieldInt<&T::Tempo>(4, "tempo", 100),
                                                FieldInt<&T::Balance>(5, "balance", 50),
                                            });
  return table;
}

// Works like the music version, without the fade-in. A music record passed here is not a sound, so
// it goes to the base class as well.
void TKyrSound::Assign(const TCatalogBaseItem& source) {
  const auto* sound = dynamic_cast<const TKyrSound*>(&source);
  if (!sound) return TCatalogBaseItem::Assign(source);
  Name = sound->Name;
  Volume = sound->Volume;
  Tempo = sound->Tempo;
  Balance = sound->Balance;
  UnknownChunks = sound->UnknownChunks;
}

const TCatalogTable& TKyrTestPlayerItem::Table() const {
  using T = TKyrTestPlayerItem;
  // The five equipment rows address single elements of one array, so slot s is stored in chunk 11
  // + s. The stored numbers are not plain item IDs; read and change them through Equipment and
  // SetEquipment.
  static const TCatalogTable table("test_player", {
                                                      FieldInt<&T::HeroId>(1, "hero", 1),
                                                      FieldInt<&T::Level>(2, "level", 1),
                                                      FieldInt<&T::EquipmentChunks, 0>(11, "weapon", 0),
                                                      FieldInt<&T::EquipmentChunks, 1>(12, "shield", 0),
                                                      FieldInt<&T::EquipmentChunks, 2>(13, "armor", 0),
                                                      FieldInt<&T::EquipmentChunks, 3>(14, "helmet", 0),
                                                      FieldInt<&T::EquipmentChunks, 4>(15, "accessory", 0),
                                                  });
  return table;
}

// The low 16 bits of a slot's chunk are its own item, and the high 16 bits repeat the item of the
// following slot. With weapon 3 and shield 7, chunk 0 holds 3 + 7 x 65536 = 458755, and the mask
// gives back 3. A slot outside 0 to 4 reads as 0.
int32_t TKyrTestPlayerItem::Equipment(int slot) const {
  if (slot < 0 || slot >= 5) return 0;
  // Going through unsigned keeps the bits intact when the following item's ID is 32768 or more,
  // which makes the stored number negative.
  return static_cast<int32_t>(static_cast<uint32_t>(EquipmentChunks[static_cast<size_t>(slot)]) & 0xFFFF);
}

// One change touches up to two chunks, because an item is held in its own slot and again in the
// upper half of the slot before. Setting shield 7 between weapon 3 and armor 9 writes 7 + 9 x
// 65536 = 589831 to chunk 1 and 458755 to chunk 0. A slot out of range changes nothing.
void TKyrTestPlayerItem::SetEquipment(int slot, uint16_t itemId) {
  if (slot < 0 || slot >= 5) return;
  auto s = static_cast<size_t>(slot);
  // The last slot has no follower, so its upper half is 0.
  uint32_t next = s + 1 < 5 ? static_cast<uint32_t>(Equipment(slot + 1)) : 0;
  EquipmentChunks[s] = static_cast<int32_t>(itemId | (next << 16));
  // The previous slot keeps its own item and takes the new one as its upper half. Without this
  // step it would go on repeating the item that was just replaced. Slot 0 has nothing before it.
  if (s > 0)
    EquipmentChunks[s - 1] = static_cast<int32_t>(static_cast<uint32_t>(Equipment(slot - 1)) |
                                                  (static_cast<uint32_t>(itemId) << 16));
}

const TCatalogTable& TKyrSystem::Table() const {
  using T = TKyrSystem;
  // Music takes chunks 31 to 38, sounds 41 to 52 and transitions 61 to 66, and MusicAt, SoundAt
  // and TransitionAt list their members in this same order. CountSaves has no row, so it steers
  // saving without being stored itself.
  static const TCatalogTable table(
      "system", {
                    FieldString<&T::BoatGraphic>(11, "boat_graphic", "", true),
                    FieldString<&T::ShipGraphic>(12, "ship_graphic", "", true),
                    FieldString<&T::AirshipGraphic>(13, "airship_graphic", "", true),
                    FieldInt<&T::BoatIndex>(14, "boat_index", 0),
                    FieldInt<&T::ShipIndex>(15, "ship_index", 0),
                    FieldInt<&T::AirshipIndex>(16, "airship_index", 0),
                    FieldString<&T::TitlePicture>(17, "title_picture", "", true),
                    FieldString<&T::GameOverPicture>(18, "game_over_picture", "", true),
                    FieldString<&T::SystemGraphic>(19, "system_graphic", "", true),
                    FieldInt<&T::StartPartySize>(21, "start_party_size", 1),
                    FieldBuffer<&T::StartParty>(22, "start_party", 2),
                    FieldRecord<&T::TitleMusic>(31, "title_music"),
                    FieldRecord<&T::BattleMusic>(32, "battle_music"),
                    FieldRecord<&T::VictoryMusic>(33, "victory_music"),
                    FieldRecord<&T::InnMusic>(34, "inn_music"),
                    FieldRecord<&T::BoatMusic>(35, "boat_music"),
                    FieldRecord<&T::ShipMusic>(36, "ship_music"),
                    FieldRecord<&T::AirshipMusic>(37, "airship_music"),
                    FieldRecord<&T::GameOverMusic>(38, "game_over_music"),
                    FieldRecord<&T::CursorSound>(41, "cursor_sound"),
                    FieldRecord<&T::DecisionSound>(42, "decision_sound"),
                    FieldRecord<&T::CancelSound>(43, "cancel_sound"),
                    FieldRecord<&T::BuzzerSound>(44, "buzzer_sound"),
                    FieldRecord<&T::BattleStartSound>(45, "battle_start_sound"),
                    FieldRecord<&T::EscapeSound>(46, "escape_sound"),
                    FieldRecord<&T::MonsterAttackSound>(47, "monster_attack_sound"),
                    FieldRecord<&T::MonsterDamageSound>(48, "monster_damage_sound"),
                    FieldRecord<&T::HeroDamageSound>(49, "hero_damage_sound"),
                    FieldRecord<&T::EvadeSound>(50, "evade_sound"),
                    FieldRecord<&T::MonsterDefeatSound>(51, "monster_defeat_sound"),
                    FieldRecord<&T::ItemSound>(52, "item_sound"),
                    FieldBytes<&T::MapEraseTransition>(61, "map_erase_transition", 0),
                    FieldBytes<&T::MapShowTransition>(62, "map_show_transition", 0),
                    FieldBytes<&T::BattleStartEraseTransition>(63, "battle_start_erase_transition", 0),
                    FieldBytes<&T::BattleStartShowTransition>(64, "battle_start_show_transition", 0),
                    FieldBytes<&T::BattleEndEraseTransition>(65, "battle_end_erase_transition", 0),
                    FieldBytes<&T::BattleEndShowTransition>(66, "battle_end_show_transition", 0),
                    FieldInt<&T::WallpaperMode>(71, "wallpaper_mode", 0),
                    FieldInt<&T::FontSelect>(72, "font_select", 0),
                    FieldInt<&T::EditorSelection>(81, "editor_selection", 1),
                    FieldBytes<&T::EditorSelection2>(82, "editor_selection2", 1),
                    FieldString<&T::TestBackground>(84, "test_background", "", true),
                    FieldList<&T::TestParty>(85, "test_party"),
                    FieldInt<&T::SaveCount>(91, "save_count", 0),
                });
  return table;
}

void TKyrSystem::Clear() {
  // The reset comes first so that it cannot undo the party set below. The two bytes there form one
  // 16-bit entry, low byte first, which agrees with the default party size of 1.
  TCatalogBaseItem::Clear();
  // The starting party is hero 1 alone.
  StartParty.Bytes = {1, 0};
}

void TKyrSystem::SaveToStream(TCatalogWriter& writer) {
  // Raised before the record is written, so the stored count includes this save: with 4 in memory,
  // the stream receives 5. With CountSaves off, the record is written with its count unchanged.
  if (CountSaves) ++SaveCount;
  WriteRecord(writer);
}

// The stored size and the stored list are separate chunks and may disagree, so the smaller one
// wins. A size of 4 with two entries gives 2, and a negative size gives 0.
int32_t TKyrSystem::StartPartyCount() const {
  // Capping the entry count at INT32_MAX keeps the cast from turning negative, which would put the
  // upper bound of the clamp below its lower one.
  return std::clamp(StartPartySize, 0,
                    static_cast<int32_t>(std::min<size_t>(StartParty.Count16(), INT32_MAX)));
}

// The size decides which entries count, even if the buffer is longer: with size 1 and three
// entries, index 1 gives 0. Callers should therefore take 0 as no hero.
int32_t TKyrSystem::StartPartyHero(int32_t index) const {
  if (index < 0 || index >= StartPartySize) return 0;
  return StartParty.U16(static_cast<size_t>(index), 0);
}

// Index i stands for chunk 31 + i, so index 3 is the inn music. The pointer leads into this
// record: writing through it changes the system data, and it must not outlive the record. An index
// out of range gives null, which callers have to check.
TKyrMusic* TKyrSystem::MusicAt(int index) {
  TKyrMusic* music[MusicCount] = {&TitleMusic, &BattleMusic, &VictoryMusic, &InnMusic,
                                  &BoatMusic,  &ShipMusic,   &AirshipMusic, &GameOverMusic};
  return index >= 0 && index < MusicCount ? music[index] : nullptr;
}

// Follows the same scheme from chunk 41 on, so index 9 is the evade sound of chunk 50. Reordering
// this list would silently give existing indices another sound.
TKyrSound* TKyrSystem::SoundAt(int index) {
  TKyrSound* sounds[SoundCount] = {&CursorSound,        &DecisionSound,      &CancelSound,
                                   &BuzzerSound,        &BattleStartSound,   &EscapeSound,
                                   &MonsterAttackSound, &MonsterDamageSound, &HeroDamageSound,
                                   &EvadeSound,         &MonsterDefeatSound, &ItemSound};
  return index >= 0 && index < SoundCount ? sounds[index] : nullptr;
}

// Even indices are erase transitions and odd ones the matching show transitions, in the order map,
// battle start, battle end. Index 2 is thus the erase at battle start, chunk 63. Out of range
// gives null.
uint8_t* TKyrSystem::TransitionAt(int index) {
  uint8_t* transitions[TransitionCount] = {&MapEraseTransition,         &MapShowTransition,
                                           &BattleStartEraseTransition, &BattleStartShowTransition,
                                           &BattleEndEraseTransition,   &BattleEndShowTransition};
  return index >= 0 && index < TransitionCount ? transitions[index] : nullptr;
}

// Kinds count from 1, unlike the indices of the helpers above. Any other kind, 0 included, gives
// an empty name, and the result is a copy that callers may keep.
std::string TKyrSystem::VehicleGraphic(int kind) const {
  switch (kind) {
  case 1:
    return BoatGraphic;
  case 2:
    return ShipGraphic;
  case 3:
    return AirshipGraphic;
  default:
    return {};
  }
}

// Uses the same kinds as VehicleGraphic. The 0 for an unknown kind is also an ordinary index, so
// the result alone does not show that the kind was wrong.
int32_t TKyrSystem::VehicleIndex(int kind) const {
  switch (kind) {
  case 1:
    return BoatIndex;
  case 2:
    return ShipIndex;
  case 3:
    return AirshipIndex;
  default:
    return 0;
  }
}

namespace {

// "prefix" + each suffix, kept for the life of the program (the rows point at them).
template <size_t N>
std::array<std::string, N> Prefixed(const std::string& prefix, const std::array<const char*, N>& suffixes) {
  std::array<std::string, N> names;
  for (size_t i = 0; i < N; ++i) names[i] = prefix + suffixes[i];
  return names;
}

// The eleven texts of shop style S: chunks first to first + 10, named "shopS_greeting" and so on.
template <size_t S> std::vector<TCatalogField> ShopFields(int32_t first) {
  using T = TKyrVocabulary;
  using V = TKyrVocabularyShop;
  // Each style is its own template instance and so has its own set of names. Their order must
  // match the rows below, which pair names[i] with chunk first + i: for style 1, starting at 54,
  // the last row is chunk 64, "shop1_sold".
  static const auto names =
      Prefixed<11>("shop" + std::to_string(S) + "_",
                   {"greeting", "greeting_again", "buy_choice", "sell_choice", "leave_choice", "buy_prompt",
                    "buy_quantity_prompt", "bought", "sell_prompt", "sell_quantity_prompt", "sold"});
  return {
      FieldString<&T::Shops, S, &V::Greeting>(first, names[0].c_str(), ""),
      FieldString<&T::Shops, S, &V::GreetingAgain>(first + 1, names[1].c_str(), ""),
      FieldString<&T::Shops, S, &V::BuyChoice>(first + 2, names[2].c_str(), ""),
      FieldString<&T::Shops, S, &V::SellChoice>(first + 3, names[3].c_str(), ""),
      FieldString<&T::Shops, S, &V::LeaveChoice>(first + 4, names[4].c_str(), ""),
      FieldString<&T::Shops, S, &V::BuyPrompt>(first + 5, names[5].c_str(), ""),
      FieldString<&T::Shops, S, &V::BuyQuantityPrompt>(first + 6, names[6].c_str(), ""),
      FieldString<&T::Shops, S, &V::Bought>(first + 7, names[7].c_str(), ""),
      FieldString<&T::Shops, S, &V::SellPrompt>(first + 8, names[8].c_str(), ""),
      FieldString<&T::Shops, S, &V::SellQuantityPrompt>(first + 9, names[9].c_str(), ""),
      FieldString<&T::Shops, S, &V::Sold>(first + 10, names[10].c_str(), ""),
  };
}

// The five texts of inn style S: chunks first to first + 4, named "innS_greeting_before_price" and so on.
template <size_t S> std::vector<TCatalogField> InnFields(int32_t first) {
  using T = TKyrVocabulary;
  using V = TKyrVocabularyInn;
  // Built like the shop names, with five entries. For style 1, starting at 85, the third row is
  // chunk 87, "inn1_greeting_extra".
  static const auto names =
      Prefixed<5>("inn" + std::to_string(S) + "_", {"greeting_before_price", "greeting_after_price",
                                                    "greeting_extra", "stay_choice", "cancel_choice"});
  return {
      FieldString<&T::Inns, S, &V::GreetingBeforePrice>(first, names[0].c_str(), ""),
      FieldString<&T::Inns, S, &V::GreetingAfterPrice>(first + 1, names[1].c_str(), ""),
      FieldString<&T::Inns, S, &V::GreetingExtra>(first + 2, names[2].c_str(), ""),
      FieldString<&T::Inns, S, &V::StayChoice>(first + 3, names[3].c_str(), ""),
      FieldString<&T::Inns, S, &V::CancelChoice>(first + 4, names[4].c_str(), ""),
  };
}

// Lists the single texts by hand and then adds the repeated blocks. The numbers left out between
// 37 and 92 are where the shop and inn blocks go, so a new single text must not take one of
// theirs.
std::vector<TCatalogField> VocabularyFields() {
  using T = TKyrVocabulary;
  std::vector<TCatalogField> fields{
      FieldString<&T::MonsterAppears>(1, "monster_appears", ""),
      FieldString<&T::Preemptive>(2, "preemptive", ""),
      FieldString<&T::EscapeSuccess>(3, "escape_success", ""),
      FieldString<&T::EscapeFailure>(4, "escape_failure", ""),
      FieldString<&T::Victory>(5, "victory", ""),
      FieldString<&T::Defeat>(6, "defeat", ""),
      FieldString<&T::ExpGained>(7, "exp_gained", ""),
      FieldString<&T::GoldGainedBefore>(8, "gold_gained_before", ""),
      FieldString<&T::GoldGainedAfter>(9, "gold_gained_after", ""),
      FieldString<&T::ItemFound>(10, "item_found", ""),
      FieldString<&T::NormalAttack>(11, "normal_attack", ""),
      FieldString<&T::CriticalOnMonster>(12, "critical_on_monster", ""),
      FieldString<&T::CriticalOnHero>(13, "critical_on_hero", ""),
      FieldString<&T::MonsterDefends>(14, "monster_defends", ""),
      FieldString<&T::MonsterObserves>(15, "monster_observes", ""),
      FieldString<&T::MonsterCharges>(16, "monster_charges", ""),
      FieldString<&T::MonsterSelfDestructs>(17, "monster_self_destructs", ""),
      FieldString<&T::MonsterEscapes>(18, "monster_escapes", ""),
      FieldString<&T::MonsterTransforms>(19, "monster_transforms", ""),
      FieldString<&T::MonsterDamaged>(20, "monster_damaged", ""),
      FieldString<&T::MonsterUndamaged>(21, "monster_undamaged", ""),
      FieldString<&T::HeroDamaged>(22, "hero_damaged", ""),
      FieldString<&T::HeroUndamaged>(23, "hero_undamaged", ""),
      FieldString<&T::SkillFailureA>(24, "skill_failure_a", ""),
      FieldString<&T::SkillFailureB>(25, "skill_failure_b", ""),
      FieldString<&T::SkillFailureC>(26, "skill_failure_c", ""),
      FieldString<&T::SkillFailureD>(27, "skill_failure_d", ""),
      FieldString<&T::ItemUsed>(28, "item_used", ""),
      FieldString<&T::Recovered>(29, "recovered", ""),
      FieldString<&T::ParameterRaised>(30, "parameter_raised", ""),
      FieldString<&T::ParameterLowered>(31, "parameter_lowered", ""),
      FieldString<&T::DrainedFromMonster>(32, "drained_from_monster", ""),
      FieldString<&T::DrainedFromHero>(33, "drained_from_hero", ""),
      FieldString<&T::ResistanceRaised>(34, "resistance_raised", ""),
      FieldString<&T::ResistanceLowered>(35, "resistance_lowered", ""),
      FieldString<&T::LevelUp>(36, "level_up", ""),
      FieldString<&T::SkillLearned>(37, "skill_learned", ""),
      FieldString<&T::PossessedLabel>(92, "possessed_label", ""),
      FieldString<&T::EquippedLabel>(93, "equipped_label", ""),
      FieldString<&T::Currency>(95, "currency", ""),
      FieldString<&T::CommandFight>(101, "command_fight", ""),
      FieldString<&T::CommandAuto>(102, "command_auto", ""),
      FieldString<&T::CommandEscape>(103, "command_escape", ""),
      FieldString<&T::CommandAttack>(104, "command_attack", ""),
      FieldString<&T::CommandDefend>(105, "command_defend", ""),
      FieldString<&T::CommandItem>(106, "command_item", ""),
      FieldString<&T::CommandSkill>(107, "command_skill", ""),
      FieldString<&T::MenuEquipment>(108, "menu_equipment", ""),
      FieldString<&T::MenuSave>(110, "menu_save", ""),
      FieldString<&T::MenuQuit>(112, "menu_quit", ""),
      FieldString<&T::TitleNewGame>(114, "title_new_game", ""),
      FieldString<&T::TitleContinue>(115, "title_continue", ""),
      FieldString<&T::TitleShutdown>(117, "title_shutdown", ""),
      FieldString<&T::LevelWord>(123, "level_word", ""),
      FieldString<&T::HpWord>(124, "hp_word", ""),
      FieldString<&T::MpWord>(125, "mp_word", ""),
      FieldString<&T::NormalState>(126, "normal_state", ""),
      FieldString<&T::ExpShort>(127, "exp_short", ""),
      FieldString<&T::LevelShort>(128, "level_short", ""),
      FieldString<&T::HpShort>(129, "hp_short", ""),
      FieldString<&T::MpShort>(130, "mp_short", ""),
      FieldString<&T::MpCost>(131, "mp_cost", ""),
      FieldString<&T::Attack>(132, "attack", ""),
      FieldString<&T::Defense>(133, "defense", ""),
      FieldString<&T::Spirit>(134, "spirit", ""),
      FieldString<&T::Agility>(135, "agility", ""),
      FieldString<&T::SlotWeapon>(136, "slot_weapon", ""),
      FieldString<&T::SlotShield>(137, "slot_shield", ""),
      FieldString<&T::SlotArmor>(138, "slot_armor", ""),
      FieldString<&T::SlotHelmet>(139, "slot_helmet", ""),
      FieldString<&T::SlotAccessory>(140, "slot_accessory", ""),
      FieldString<&T::SavePrompt>(146, "save_prompt", ""),
      FieldString<&T::LoadPrompt>(147, "load_prompt", ""),
      FieldString<&T::FileLabel>(148, "file_label", ""),
      FieldString<&T::QuitQuestion>(151, "quit_question", ""),
      FieldString<&T::Yes>(152, "yes", ""),
      FieldString<&T::No>(153, "no", ""),
  };
  // The shops fill 41 to 51, 54 to 64 and 67 to 77, the inns 80 to 84 and 85 to 89, so no block
  // runs into the next. The rows are copied out of temporary vectors, but the names they point at
  // are static and remain valid after the loop.
  for (const auto& group :
       {ShopFields<0>(41), ShopFields<1>(54), ShopFields<2>(67), InnFields<0>(80), InnFields<1>(85)})
    fields.insert(fields.end(), group.begin(), group.end());
  return fields;
}

} // namespace

const TCatalogTable& TKyrVocabulary::Table() const {
  // The rows are assembled only once, when the table is first asked for.
  static const TCatalogTable table("vocabulary", VocabularyFields());
  return table;
}

// The limit of 3 matches the three ShopFields blocks; another style needs a new block, a larger
// array and a higher limit. A style outside 0 to 2 gives null instead of a default shop, so
// callers must check.
const TKyrVocabularyShop* TKyrVocabulary::Shop(int32_t style) const {
  return style >= 0 && style < 3 ? &Shops[static_cast<size_t>(style)] : nullptr;
}

// There are two inn styles against three shop styles, so style 2 is valid for Shop but gives null
// here.
const TKyrVocabularyInn* TKyrVocabulary::Inn(int32_t style) const {
  return style >= 0 && style < 2 ? &Inns[static_cast<size_t>(style)] : nullptr;
}

// Only the name is stored in this record; whether the switch is on or off is not part of the
// table.
const TCatalogTable& TKyrSwitchItem::Table() const {
  using T = TKyrSwitchItem;
  static const TCatalogTable table("switch", {FieldString<&T::Name>(1, "name", "", true)});
  return table;
}

// As with switches, the table holds the name and no current value.
const TCatalogTable& TKyrVariableItem::Table() const {
  using T = TKyrVariableItem;
  static const TCatalogTable table("variable", {FieldString<&T::Name>(1, "name", "", true)});
  return table;
}
