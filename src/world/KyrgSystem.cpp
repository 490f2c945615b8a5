// The game-system state: chunk table, overrides, switches and variables, music and sound, system
// graphic and message face.
#include "world/KyrgSystem.h"

#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "graphics/GR_System.h"
#include "media/Cadenza.h"
#include "media/VitrelDraw.h"
#include "world/KyrgMap.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Keeps the saved system state of a running game and passes its choices on to sound, graphic and
// face. Music, sounds, transitions and the system graphic are stored only where they differ from
// the database; an empty name or NoTransitionOverride means that the database's value counts, and
// the getters resolve this on each call. Writes to switches and variables grow their buffers as
// needed and tell the map's events about real changes. After a reset or a load, TakeUpChoices
// brings the attached graphic, the reserved sounds and the face picture into line with the fields.
TKyrgSystem* KyrgSystem = nullptr;

namespace {

constexpr int FaceSize = 48;
// Cells beyond this would lie billions of pixels down the file: no such cell exists.
constexpr int32_t MaxFaceIndex = 0xFFFFFF;

// The override records by slot, in the order of the database's system record.
constexpr TKyrMusic TKyrgSystem::*OverrideMusic[KyrgMusicSlotCount] = {
    &TKyrgSystem::TitleMusic,   &TKyrgSystem::BattleMusic,   &TKyrgSystem::VictoryMusic,
    &TKyrgSystem::InnMusic,     &TKyrgSystem::BoatMusic,     &TKyrgSystem::ShipMusic,
    &TKyrgSystem::AirshipMusic, &TKyrgSystem::GameOverMusic,
};

// Read with the same slot number as OverrideMusic, so both lists must keep the same order. A
// swapped pair would make a slot fall back to another slot's music.
constexpr TKyrMusic TKyrSystem::*DataBaseMusic[KyrgMusicSlotCount] = {
    &TKyrSystem::TitleMusic, &TKyrSystem::BattleMusic, &TKyrSystem::VictoryMusic, &TKyrSystem::InnMusic,
    &TKyrSystem::BoatMusic,  &TKyrSystem::ShipMusic,   &TKyrSystem::AirshipMusic, &TKyrSystem::GameOverMusic,
};

// The order is that of SystemSounds, whose elements 0 to 11 are saved as chunks 91 to 102. Moving
// an entry here would pair a saved override with the wrong default.
constexpr TKyrSound TKyrSystem::*DataBaseSound[KyrgSoundSlotCount] = {
    &TKyrSystem::CursorSound,        &TKyrSystem::DecisionSound,      &TKyrSystem::CancelSound,
    &TKyrSystem::BuzzerSound,        &TKyrSystem::BattleStartSound,   &TKyrSystem::EscapeSound,
    &TKyrSystem::MonsterAttackSound, &TKyrSystem::MonsterDamageSound, &TKyrSystem::HeroDamageSound,
    &TKyrSystem::EvadeSound,         &TKyrSystem::MonsterDefeatSound, &TKyrSystem::ItemSound,
};

// Matches the elements of Transitions, saved as chunks 111 to 116 in this order.
constexpr uint8_t TKyrSystem::*DataBaseTransition[KyrgTransitionSlotCount] = {
    &TKyrSystem::MapEraseTransition,         &TKyrSystem::MapShowTransition,
    &TKyrSystem::BattleStartEraseTransition, &TKyrSystem::BattleStartShowTransition,
    &TKyrSystem::BattleEndEraseTransition,   &TKyrSystem::BattleEndShowTransition,
};

// The database's system record; without a database, a record at its defaults.
const TKyrSystem& DataBaseSystem() {
  if (KyrSystem != nullptr) return *KyrSystem;
  // Static because callers keep references into the record, such as the one SystemMusic returns.
  static const TKyrSystem defaults;
  return defaults;
}

bool IsMusicSlot(int slot) { return slot >= 0 && slot < KyrgMusicSlotCount; }
bool IsSoundSlot(int slot) { return slot >= 0 && slot < KyrgSoundSlotCount; }
bool IsTransitionSlot(int slot) { return slot >= 0 && slot < KyrgTransitionSlotCount; }

// A music or sound record of the default values with an empty name: "no override".
template <class TRecord> void MakeNoOverride(TRecord& record) {
  // The order matters: Clear would put a name back, so the name is emptied after it.
  record.Clear();
  record.Name.clear();
}

} // namespace

// Gives the face sheet its size and the fields their defaults, but applies no choices: sounds are
// reserved and the face is loaded only by Reset, a load or the setters.
TKyrgSystem::TKyrgSystem() {
  FaceSheet_.SetSize(FaceSize, FaceSize);
  FaceSheet_.Transparent = true;
  Clear();
}

const TCatalogTable& TKyrgSystem::Table() const {
  using T = TKyrgSystem;
  // The chunk numbers tie the fields to saved games. The music overrides are split: slots 0 to 3
  // are chunks 71 to 74 and slots 4 to 7 are chunks 79 to 82, with the current and remembered
  // music between them. Transitions default to NoTransitionOverride, so one without a stored
  // choice follows the database.
  static const TCatalogTable table(
      "game_system",
      {
          FieldBytes<&T::SceneId>(1, "scene_id", 0),
          FieldInt<&T::FrameCount>(11, "frame_count", 0),
          FieldString<&T::SystemGraphicName>(21, "system_graphic", "", true),
          FieldInt<&T::WallpaperMode>(22, "wallpaper_mode", 0),
          FieldInt<&T::FontSelect>(23, "font_select", 0),
          FieldInt<&T::SwitchCount>(31, "switch_count", 0),
          FieldBuffer<&T::Switches>(32, "switches", 1),
          FieldInt<&T::VariableCount>(33, "variable_count", 0),
          FieldBuffer<&T::Variables>(34, "variables", 4, true),
          FieldInt<&T::MessageTransparent>(41, "message_transparent", 0),
          FieldInt<&T::MessagePosition>(42, "message_position", 2),
          FieldFlag<&T::MessageAutoPosition>(43, "message_auto_position", 1),
          FieldFlag<&T::MessageKeepEvents>(44, "message_keep_events", 0),
          FieldString<&T::FaceName>(51, "face_name", "", true),
          FieldInt<&T::FaceIndex>(52, "face_index", 0),
          FieldInt<&T::FaceRight>(53, "face_right", 0),
          FieldFlag<&T::FaceFlipped>(54, "face_flipped", 0),
          FieldFlag<&T::EventMessage>(55, "event_message", 0),
          FieldFlag<&T::MusicStopped>(61, "music_stopped", 0),
          FieldRecord<&T::TitleMusic>(71, "title_music"),
          FieldRecord<&T::BattleMusic>(72, "battle_music"),
          FieldRecord<&T::VictoryMusic>(73, "victory_music"),
          FieldRecord<&T::InnMusic>(74, "inn_music"),
          FieldRecord<&T::CurrentMusic>(75, "current_music"),
          FieldRecord<&T::VehicleReturnMusic>(76, "vehicle_return_music"),
          FieldRecord<&T::BattleReturnMusic>(77, "battle_return_music"),
          FieldRecord<&T::MemorizedMusic>(78, "memorized_music"),
          FieldRecord<&T::BoatMusic>(79, "boat_music"),
          FieldRecord<&T::ShipMusic>(80, "ship_music"),
          FieldRecord<&T::AirshipMusic>(81, "airship_music"),
          FieldRecord<&T::GameOverMusic>(82, "game_over_music"),
          FieldRecord<&T::SystemSounds, 0>(91, "cursor_sound"),
          FieldRecord<&T::SystemSounds, 1>(92, "decision_sound"),
          FieldRecord<&T::SystemSounds, 2>(93, "cancel_sound"),
          FieldRecord<&T::SystemSounds, 3>(94, "buzzer_sound"),
          FieldRecord<&T::SystemSounds, 4>(95, "battle_start_sound"),
          FieldRecord<&T::SystemSounds, 5>(96, "escape_sound"),
          FieldRecord<&T::SystemSounds, 6>(97, "monster_attack_sound"),
          FieldRecord<&T::SystemSounds, 7>(98, "monster_damage_sound"),
          FieldRecord<&T::SystemSounds, 8>(99, "hero_damage_sound"),
          FieldRecord<&T::SystemSounds, 9>(100, "evade_sound"),
          FieldRecord<&T::SystemSounds, 10>(101, "monster_defeat_sound"),
          FieldRecord<&T::SystemSounds, 11>(102, "item_sound"),
          FieldBytes<&T::Transitions, 0>(111, "map_erase_transition", NoTransitionOverride),
          FieldBytes<&T::Transitions, 1>(112, "map_show_transition", NoTransitionOverride),
          FieldBytes<&T::Transitions, 2>(113, "battle_start_erase_transition", NoTransitionOverride),
          FieldBytes<&T::Transitions, 3>(114, "battle_start_show_transition", NoTransitionOverride),
          FieldBytes<&T::Transitions, 4>(115, "battle_end_erase_transition", NoTransitionOverride),
          FieldBytes<&T::Transitions, 5>(116, "battle_end_show_transition", NoTransitionOverride),
          FieldFlag<&T::TeleportAllowed>(121, "teleport_allowed", 1),
          FieldFlag<&T::EscapeAllowed>(122, "escape_allowed", 1),
          FieldFlag<&T::SaveAllowed>(123, "save_allowed", 1),
          FieldFlag<&T::MenuAllowed>(124, "menu_allowed", 1),
          FieldString<&T::MapBattleBackground>(125, "map_battle_background", "", true),
          FieldInt<&T::SaveCount>(131, "save_count", 0),
          FieldInt<&T::LastSaveSlot>(132, "last_save_slot", 1),
      });
  return table;
}

void TKyrgSystem::Clear() {
  TCatalogBaseItem::Clear();
  // Music records clear to "(OFF)"; here an empty name stands for "nothing" and "no override".
  MakeNoOverride(CurrentMusic);
  // The remembered pieces need the empty name as well, or a piece that was never remembered would
  // look like a request for silence.
  MakeNoOverride(VehicleReturnMusic);
  MakeNoOverride(BattleReturnMusic);
  MakeNoOverride(MemorizedMusic);
  for (TKyrMusic TKyrgSystem::*music : OverrideMusic) MakeNoOverride(this->*music);
  for (TKyrSound& sound : SystemSounds) MakeNoOverride(sound);
}

// Clear changes only the fields; the second step carries the defaults over to the graphic, the
// sound reservations and the face.
void TKyrgSystem::Reset() {
  Clear();
  TakeUpChoices();
}

void TKyrgSystem::AfterLoad() { TakeUpChoices(); }

// Shared by Reset and AfterLoad, the two places where many fields change at once without going
// through their setters.
void TKyrgSystem::TakeUpChoices() {
  ApplySystemGraphic();
  // Loaded overrides of the four reserved sounds are reserved as well.
  CancelStaleReservations();
  // Must follow the cancelling, which still needs the old paths in Reserved_; this call overwrites
  // them without releasing anything.
  ReserveSystemSounds();
  LoadFace();
}

// Counts in unsigned arithmetic, so after 2147483647 the counter wraps to -2147483648 instead of
// overflowing a signed number.
void TKyrgSystem::CountFrame() { FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u); }

// ---------------------------------------------------------------------------------------------------
// Overrides

TKyrMusic* TKyrgSystem::MusicOverride(int slot) {
  // Hands out the stored record itself, which has an empty name while the slot follows the
  // database. Use SystemMusic for the piece that really plays.
  return IsMusicSlot(slot) ? &(this->*OverrideMusic[slot]) : nullptr;
}

// A change made through this pointer does not touch the reservations; SetSystemSound does both.
TKyrSound* TKyrgSystem::SoundOverride(int slot) { return IsSoundSlot(slot) ? &SystemSounds[slot] : nullptr; }

// The result refers either to the stored override or to the database's record, so a later change
// of the slot can alter it or leave it pointing to the one no longer in use.
const TKyrMusic& TKyrgSystem::SystemMusic(int slot) const {
  if (!IsMusicSlot(slot)) throw EInternalError("system music slot out of range");
  const TKyrMusic& stored = this->*OverrideMusic[slot];
  return stored.Name.empty() ? DataBaseSystem().*DataBaseMusic[slot] : stored;
}

void TKyrgSystem::SetSystemMusic(int slot, const TKyrMusic& music) {
  if (!IsMusicSlot(slot)) throw EInternalError("system music slot out of range");
  TKyrMusic& stored = this->*OverrideMusic[slot];
  // A piece equal to the database's in the whole record, not just in its name, drops the override,
  // and the slot follows the database again.
  if (music == DataBaseSystem().*DataBaseMusic[slot]) {
    MakeNoOverride(stored);
  } else {
    stored.Assign(music);
  }
}

const TKyrSound& TKyrgSystem::SystemSound(TKyrgSoundSlot which) const {
  const int slot = static_cast<int>(which);
  if (!IsSoundSlot(slot)) throw EInternalError("system sound slot out of range");
  const TKyrSound& stored = SystemSounds[slot];
  return stored.Name.empty() ? DataBaseSystem().*DataBaseSound[slot] : stored;
}

// Stores the sound as SetSystemMusic stores a piece, and then brings the reservation into line for
// the first slots, the ones kept reserved.
void TKyrgSystem::SetSystemSound(TKyrgSoundSlot which, const TKyrSound& sound) {
  const int slot = static_cast<int>(which);
  if (!IsSoundSlot(slot)) throw EInternalError("system sound slot out of range");
  TKyrSound& stored = SystemSounds[slot];
  if (sound == DataBaseSystem().*DataBaseSound[slot]) {
    MakeNoOverride(stored);
  } else {
    stored.Assign(sound);
  }
  // Comes after the store, because UpdateReservation looks up the sound now in force.
  if (slot < KyrgReservedSoundCount) UpdateReservation(slot);
}

uint8_t TKyrgSystem::Transition(TKyrgTransitionSlot which) const {
  const int slot = static_cast<int>(which);
  if (!IsTransitionSlot(slot)) throw EInternalError("transition slot out of range");
  const uint8_t stored = Transitions[slot];
  // The marker value can't serve as a transition of its own: once stored, it reads as the
  // database's choice.
  return stored == NoTransitionOverride ? DataBaseSystem().*DataBaseTransition[slot] : stored;
}

void TKyrgSystem::SetTransition(TKyrgTransitionSlot which, uint8_t transition) {
  const int slot = static_cast<int>(which);
  if (!IsTransitionSlot(slot)) throw EInternalError("transition slot out of range");
  // Choosing what the database already says stores the marker, so the slot is no longer an
  // override.
  Transitions[slot] =
      transition == DataBaseSystem().*DataBaseTransition[slot] ? NoTransitionOverride : transition;
}

// ---------------------------------------------------------------------------------------------------
// Switches and variables

namespace {
// A variable's four little-endian bytes, read and written in place: every variable command reads and
// writes one, so they are not assembled byte by byte.
int32_t ReadWord(const TByteBuffer& buffer, size_t index) {
  // Copying into a local word works at any alignment of the byte buffer. The caller must have
  // checked that the index lies within Count32.
  uint32_t word;
  std::memcpy(&word, buffer.Bytes.data() + index * 4, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return static_cast<int32_t>(word);
}

void WriteWord(TByteBuffer& buffer, size_t index, int32_t value) {
  auto word = static_cast<uint32_t>(value);
  // Swaps on big-endian machines only, so the buffer has the same byte order everywhere and can be
  // saved as it stands.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(buffer.Bytes.data() + index * 4, &word, sizeof word);
}
} // namespace

// Numbers start at 1. The count and the real buffer length are both checked, since a loaded buffer
// may be shorter than its count; a switch without a byte reads as off.
bool TKyrgSystem::GetSwitch(int32_t number) const {
  if (number < 1 || number > SwitchCount) return false;
  const auto at = static_cast<size_t>(number - 1);
  return at < Switches.Bytes.size() && Switches.Bytes[at] != 0;
}

// Writing past the count grows the switches up to MaxSwitchCount, even when the value is off.
// Numbers outside 1..MaxSwitchCount are ignored.
void TKyrgSystem::SetSwitch(int32_t number, bool value) {
  if (number < 1 || number > MaxSwitchCount) return;
  if (number > SwitchCount) ResizeSwitches(number);
  const size_t at = static_cast<size_t>(number - 1);
  // Covers a number within the count whose byte is not in the buffer yet.
  if (at >= Switches.Bytes.size()) Switches.Bytes.resize(at + 1, 0);
  uint8_t& stored = Switches.Bytes[at];
  // Compares on and off, not the bytes: a stored 2 counts as on and stays 2 when the switch is
  // turned on again. Without a change the map's events are not told.
  if ((stored != 0) == value) return;
  stored = value ? 1 : 0;
  if (KyrgMap) KyrgMap->Events.SwitchChanged(number);
}

int32_t TKyrgSystem::GetVariable(int32_t number) const {
  if (number < 1 || number > VariableCount) return 0;
  const auto at = static_cast<size_t>(number - 1);
  // Count32 counts whole four-byte words, so an incomplete word at the end reads as 0.
  return at < Variables.Count32() ? ReadWord(Variables, at) : 0;
}

// Works like SetSwitch: out-of-range numbers are ignored, growth comes first, and the events hear
// of it only when the value differs.
void TKyrgSystem::SetVariable(int32_t number, int32_t value) {
  if (number < 1 || number > MaxVariableCount) return;
  if (number > VariableCount) ResizeVariables(number);
  const size_t at = static_cast<size_t>(number - 1);
  // Variable 3 has index 2 and takes bytes 8 to 11, so the buffer needs 2 * 4 + 4 = 12 bytes.
  if (at >= Variables.Count32()) Variables.Bytes.resize(at * 4 + 4, 0);
  if (ReadWord(Variables, at) == value) return;
  WriteWord(Variables, at, value);
  if (KyrgMap) KyrgMap->Events.VariableChanged(number);
}

void TKyrgSystem::ResizeSwitches(int32_t count) {
  count = Clamp(count, 0, MaxSwitchCount);
  // Bytes a file may carry beyond its count are dropped first, so new slots really start off.
  const size_t kept = std::min(Switches.Count8(), static_cast<size_t>(std::max(SwitchCount, 0)));
  Switches.Resize(kept, 1);
  Switches.Resize(static_cast<size_t>(count), 1);
  // Numbers cut off read off and 0 from now on; numbers added read as before.
  const bool shrinks = count < SwitchCount;
  // Set before the events are told, because GetSwitch checks numbers against this count.
  SwitchCount = count;
  if (shrinks && KyrgMap) KyrgMap->Events.ConditionsChanged();
}

void TKyrgSystem::ResizeVariables(int32_t count) {
  count = Clamp(count, 0, MaxVariableCount);
  // With a count of 10, 15 stored words and a new size of 20, the buffer is cut to 10 words and
  // then grown, so the stray words 11 to 15 do not turn up as values. A negative stored count
  // keeps nothing.
  const size_t kept = std::min(Variables.Count32(), static_cast<size_t>(std::max(VariableCount, 0)));
  Variables.Resize(kept, 4);
  Variables.Resize(static_cast<size_t>(count), 4);
  // Numbers cut off read off and 0 from now on; numbers added read as before.
  const bool shrinks = count < VariableCount;
  VariableCount = count;
  if (shrinks && KyrgMap) KyrgMap->Events.ConditionsChanged();
}

// ---------------------------------------------------------------------------------------------------
// Music and sound

std::string TKyrgSystem::MusicPath(const std::string& name) {
  return FindResourceFile(name, MusicFolder, MusicExtensions);
}

std::string TKyrgSystem::SoundPath(const std::string& name) {
  return FindResourceFile(name, SoundFolder, SoundExtensions);
}

// Starts the file only when forced, after a stop or fade, or when the name differs. Otherwise the
// music plays on and only volume, speed and balance change, so asking for the same piece again
// does not restart it.
void TKyrgSystem::PlayMusic(const TKyrMusic& request, bool force) {
  // A copy: the request may be CurrentMusic itself.
  TKyrMusic music;
  music.Assign(request);
  // Names compare exactly, letter case included.
  if (force || MusicStopped != 0 || music.Name != CurrentMusic.Name) {
    if (music.IsOff()) {
      CadenzaStopMusic();
    } else {
      CadenzaPlayMusic(MusicPath(music.Name));
      // The fade-in belongs to a fresh start; a piece that plays on is not faded in again.
      CadenzaFadeInMusic(music.FadeIn);
    }
  }
  CadenzaSetMusicVolume(music.Volume);
  CadenzaSetMusicSpeed(music.Tempo);
  CadenzaSetMusicPanpot(music.Balance);
  // Recorded only after the name comparison above, which needs the previous piece.
  CurrentMusic.Assign(music);
  MusicStopped = 0;
  // Loading the file must not count as lag of the frame schedule.
  if (VitrelDraw != nullptr) VitrelDraw->ResetTiming();
}

// A fade after a stop or another fade does nothing. CurrentMusic keeps its name, and the mark set
// here makes the next PlayMusic start even the same piece afresh.
void TKyrgSystem::FadeOutMusic(int32_t milliseconds) {
  if (MusicStopped != 0) return;
  CadenzaFadeOutMusic(milliseconds);
  MusicStopped = 1;
}

void TKyrgSystem::StopMusic() {
  CadenzaStopMusic();
  MusicStopped = 1;
}

void TKyrgSystem::PlaySound(const TKyrSound& sound) {
  if (sound.IsOff()) return;
  CadenzaPlaySoundEx(SoundPath(sound.Name), sound.Volume, sound.Tempo, sound.Balance);
}

void TKyrgSystem::ReserveSystemSounds() {
  for (int slot = 0; slot < KyrgReservedSoundCount; ++slot) {
    // Takes the sound in force, override or database, and remembers its path so that the
    // reservation can be cancelled later. A slot with an empty path reserves nothing.
    Reserved_[slot] = SoundPath(SystemSound(static_cast<TKyrgSoundSlot>(slot)).Name);
    if (!Reserved_[slot].empty()) CadenzaReserveSound(Reserved_[slot]);
  }
}

bool TKyrgSystem::IsReserved(const std::string& path) const {
  return std::find(Reserved_.begin(), Reserved_.end(), path) != Reserved_.end();
}

// Compares file paths, not records: a change of volume or tempo alone leaves the reservation as it
// is.
void TKyrgSystem::UpdateReservation(int slot) {
  const std::string path = SoundPath(SystemSound(static_cast<TKyrgSoundSlot>(slot)).Name);
  const std::string old = Reserved_[slot];
  if (path == old) return;
  // Must come before the IsReserved check, which would otherwise find the old path in this very
  // slot and never let it go. This is also why the old path is held as a copy.
  Reserved_[slot] = path;
  // Two slots may share a file: it stays reserved while another slot still uses it.
  if (!old.empty() && !IsReserved(old)) CadenzaCancelSound(old);
  if (!path.empty()) CadenzaReserveSound(path);
}

// Empties all remembered paths and cancels the files that no reserved slot wants any more.
// ReserveSystemSounds then has to fill the paths again.
void TKyrgSystem::CancelStaleReservations() {
  std::array<std::string, KyrgReservedSoundCount> wanted;
  for (int slot = 0; slot < KyrgReservedSoundCount; ++slot)
    wanted[slot] = SoundPath(SystemSound(static_cast<TKyrgSoundSlot>(slot)).Name);
  for (int slot = 0; slot < KyrgReservedSoundCount; ++slot) {
    const std::string old = Reserved_[slot];
    if (old.empty()) continue;
    // Clearing slot by slot makes a shared file be cancelled once: if slots 0 and 2 hold the same
    // unwanted path, slot 0 still finds it in slot 2, and the cancel comes at slot 2.
    Reserved_[slot].clear();
    if (std::find(wanted.begin(), wanted.end(), old) == wanted.end() && !IsReserved(old)) {
      CadenzaCancelSound(old);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// System graphic and face

std::string TKyrgSystem::EffectiveSystemGraphicName() const {
  return SystemGraphicName.empty() ? DataBaseSystem().SystemGraphic : SystemGraphicName;
}

// The name decides for all three values: while it is empty, the stored wallpaper mode and font are
// ignored, whatever they hold.
int32_t TKyrgSystem::EffectiveWallpaperMode() const {
  return SystemGraphicName.empty() ? DataBaseSystem().WallpaperMode : WallpaperMode;
}

int32_t TKyrgSystem::EffectiveFontSelect() const {
  return SystemGraphicName.empty() ? DataBaseSystem().FontSelect : FontSelect;
}

TKyrgSystemGraphicChoice TKyrgSystem::EffectiveSystemGraphic() const {
  TKyrgSystemGraphicChoice choice;
  choice.Name = EffectiveSystemGraphicName();
  choice.Path = FindResourceFile(choice.Name, SystemFolder, ImageExtensions);
  choice.WallpaperMode = EffectiveWallpaperMode();
  choice.FontSelect = EffectiveFontSelect();
  return choice;
}

void TKyrgSystem::SetSystemGraphic(const std::string& name, int32_t wallpaperMode, int32_t fontSelect) {
  const TKyrSystem& base = DataBaseSystem();
  // All three must match for the override to go. If only the font differs, the name is stored too,
  // since an empty name would hide the new font.
  if (name == base.SystemGraphic && wallpaperMode == base.WallpaperMode && fontSelect == base.FontSelect) {
    SystemGraphicName.clear();
    WallpaperMode = 0;
    FontSelect = 0;
  } else {
    SystemGraphicName = name;
    WallpaperMode = wallpaperMode;
    FontSelect = fontSelect;
  }
  ApplySystemGraphic();
}

void TKyrgSystem::ApplySystemGraphic() {
  // Without an attached graphic the choice just stays in the fields; AttachSystemGraphic applies
  // it later.
  if (SystemGraphic_) SystemGraphic_->Apply(EffectiveSystemGraphic());
}

// Takes ownership and releases the graphic held before. The new one gets the current choice at
// once, so attaching may come before or after a load.
void TKyrgSystem::AttachSystemGraphic(std::unique_ptr<IKyrgSystemGraphic> graphic) {
  SystemGraphic_ = std::move(graphic);
  ApplySystemGraphic();
}

void TKyrgSystem::SetFace(const std::string& name, int32_t index, int32_t right, bool flipped) {
  FaceName = name;
  FaceIndex = index;
  FaceRight = right;
  // Stored as 0 or 1 for the flag field; LoadFace reads it, so the fields are set before that
  // call.
  FaceFlipped = flipped ? 1 : 0;
  LoadFace();
}

// Rebuilds the picture from the face fields, so it must be called after any direct change to them,
// as the interpreter does when it empties the name.
void TKyrgSystem::LoadFace() {
  FaceSheet_.SetSize(FaceSize, FaceSize);
  FaceSheet_.Transparent = true;
  // A negative (or absurdly large) cell number names no cell of the file.
  if (FaceName.empty() || FaceIndex < 0 || FaceIndex > MaxFaceIndex) {
    FaceSheet_.Clear();
    return;
  }
  // The file holds four cells of 48 pixels a row: index 6 is column 2, row 1, and starts at (96,
  // 48). The limit above also keeps the product within 32 bits.
  const TPoint origin{FaceSize * (FaceIndex % 4), FaceSize * (FaceIndex / 4)};
  FaceSheet_.LoadFromFile(FindResourceFile(FaceName, FaceSetFolder, ImageExtensions), origin, true);
  // Mirrors the freshly loaded cell, so repeated calls do not flip it back and forth.
  if (FaceFlipped != 0) FaceSheet_.Mirror();
}

// Gives null without a system, without an attached graphic, or when the attached one is of another
// type. The system still owns the graphic, so the pointer is good only until another is attached
// or the system goes.
TKyrSystemGraphic* SystemGraphicOf(const TKyrgSystem* system) {
  return system != nullptr ? dynamic_cast<TKyrSystemGraphic*>(system->SystemGraphic()) : nullptr;
}
