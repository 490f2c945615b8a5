// The game-system state: scene number, frame counter, switches and variables, message options and
// face, the music now playing and remembered, the per-game overrides of the database's system music,
// sounds, transitions and system graphic, and the four permissions. Music and system sounds are
// started, faded and stopped through it.
#pragma once

#include "data/Catalog.h"
#include "data/SystemRecords.h"
#include "graphics/SystemGraphicChoice.h"
#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The system music slots, in the order of the database's system record.
enum TKyrgMusicSlot : int {
  msTitle,
  msBattle,
  msVictory,
  msInn,
  msBoat,
  msShip,
  msAirship,
  msGameOver,
};
constexpr int KyrgMusicSlotCount = 8;

// The system sound slots, in the order of the database's system record. The first four are kept
// reserved in the sound library so that menus never wait for a file.
enum class TKyrgSoundSlot : int {
  Cursor,
  Decision,
  Cancel,
  Buzzer,
  BattleStart,
  Escape,
  MonsterAttack,
  MonsterDamage,
  HeroDamage,
  Evade,
  MonsterDefeat,
  Item,
};
constexpr int KyrgSoundSlotCount = 12;
constexpr int KyrgReservedSoundCount = 4;

// The screen transition slots, in the order of the database's system record.
enum class TKyrgTransitionSlot : int {
  MapErase,
  MapShow,
  BattleStartErase,
  BattleStartShow,
  BattleEndErase,
  BattleEndShow,
};
constexpr int KyrgTransitionSlotCount = 6;
// A stored transition of this value means "the database's".
constexpr uint8_t NoTransitionOverride = 255;

// The scenes, by the number the game-system state keeps in SceneId (a save file stores it too).
enum TKyrSceneId : int {
  siField = 0,
  siMenu = 1,
  siBattle = 2,
  siShop = 3,
  siName = 4,
  siSaveFile = 5,
  siTitle = 6,
  siGameOver = 7,
  siDebug = 8,
  SceneCount = 9
};

// The game-system state; saved as section 101 of a save file. The switch and variable counts and
// their arrays are read independently from a file, so every access is bounded by both.
class TKyrgSystem : public TCatalogBaseItem {
public:
  TKyrgSystem();

  // The largest switch or variable number that can be written; writes above it are ignored and
  // reads give off or 0, so a stray number in a script cannot exhaust memory.
  static constexpr int32_t MaxSwitchCount = 1000000;
  static constexpr int32_t MaxVariableCount = 1000000;

  uint8_t SceneId = 0;             // 1
  int32_t FrameCount = 0;          // 11: loop turns since the game started
  std::string SystemGraphicName;   // 21: override; empty means the database's
  int32_t WallpaperMode = 0;       // 22: meaningful only with SystemGraphicName set
  int32_t FontSelect = 0;          // 23: meaningful only with SystemGraphicName set
  int32_t SwitchCount = 0;         // 31
  TByteBuffer Switches;            // 32: one byte per switch, switch n at n - 1
  int32_t VariableCount = 0;       // 33
  TByteBuffer Variables;           // 34: 32-bit signed per variable, variable n at n - 1
  int32_t MessageTransparent = 0;  // 41
  int32_t MessagePosition = 2;     // 42: 0 top, 1 middle, 2 bottom
  uint8_t MessageAutoPosition = 1; // 43
  uint8_t MessageKeepEvents = 0;   // 44
  std::string FaceName;            // 51: empty means no face
  int32_t FaceIndex = 0;           // 52: cell 0 to 15, four per row
  int32_t FaceRight = 0;           // 53
  uint8_t FaceFlipped = 0;         // 54
  uint8_t EventMessage = 0;        // 55: an event opened the message; only then the face shows
  uint8_t MusicStopped = 0;        // 61
  TKyrMusic CurrentMusic;          // 75
  TKyrMusic VehicleReturnMusic;    // 76
  TKyrMusic BattleReturnMusic;     // 77
  TKyrMusic MemorizedMusic;        // 78
  // Overrides of the system music; an empty name means the database's.
  TKyrMusic TitleMusic;    // 71
  TKyrMusic BattleMusic;   // 72
  TKyrMusic VictoryMusic;  // 73
  TKyrMusic InnMusic;      // 74
  TKyrMusic BoatMusic;     // 79
  TKyrMusic ShipMusic;     // 80
  TKyrMusic AirshipMusic;  // 81
  TKyrMusic GameOverMusic; // 82
  // 91 to 102: overrides of the system sounds by TKyrgSoundSlot; an empty name means the database's.
  std::array<TKyrSound, KyrgSoundSlotCount> SystemSounds;
  // 111 to 116: overrides of the transitions by TKyrgTransitionSlot; 255 means the database's.
  std::array<uint8_t, KyrgTransitionSlotCount> Transitions{};
  uint8_t TeleportAllowed = 1;     // 121
  uint8_t EscapeAllowed = 1;       // 122
  uint8_t SaveAllowed = 1;         // 123
  uint8_t MenuAllowed = 1;         // 124
  std::string MapBattleBackground; // 125: empty means the terrain's
  int32_t SaveCount = 0;           // 131
  int32_t LastSaveSlot = 1;        // 132

  const TCatalogTable& Table() const override;
  // The values of a new game; override names cleared.
  void Clear() override;
  // Clear, then the database's system graphic applied, the four system sounds reserved and the face
  // cleared.
  void Reset();

  // One more loop turn (the counter wraps as a 32-bit pattern).
  void CountFrame();

  // System music, sounds and transitions: the override when one is set, else the database's.
  const TKyrMusic& SystemMusic(int slot) const;
  // Stores the choice; a choice equal to the database's stores no override.
  void SetSystemMusic(int slot, const TKyrMusic& music);
  const TKyrSound& SystemSound(TKyrgSoundSlot which) const;
  // Stores the choice as SetSystemMusic does; for the four reserved sounds the old file's
  // reservation is cancelled and the new file reserved.
  void SetSystemSound(TKyrgSoundSlot which, const TKyrSound& sound);
  uint8_t Transition(TKyrgTransitionSlot which) const;
  void SetTransition(TKyrgTransitionSlot which, uint8_t transition);
  // The override record of a slot itself (none outside the slots).
  TKyrMusic* MusicOverride(int slot);
  TKyrSound* SoundOverride(int slot);

  // Switches and variables, numbered from 1. Numbers outside the store read as off and 0; writes
  // below 1 are ignored and writes beyond the store grow it.
  bool GetSwitch(int32_t number) const;
  void SetSwitch(int32_t number, bool value);
  int32_t GetVariable(int32_t number) const;
  void SetVariable(int32_t number, int32_t value);
  // Sets the number of slots, zero-filling new ones (clamped to 0 and the maximum).
  void ResizeSwitches(int32_t count);
  void ResizeVariables(int32_t count);

  // Music and sounds.
  static std::string MusicPath(const std::string& name);
  static std::string SoundPath(const std::string& name);
  // Starts the music unless it is already playing: the file restarts only when forced, after a
  // fade-out or stop, or for another name; volume, tempo and balance are always set.
  void PlayMusic(const TKyrMusic& music, bool force = false);
  // Fades the music out once; further calls do nothing until music plays again.
  void FadeOutMusic(int32_t milliseconds);
  void StopMusic();
  void PlaySound(const TKyrSound& sound);
  void PlaySystemSound(TKyrgSoundSlot slot) { PlaySound(SystemSound(slot)); }
  void ReserveSystemSounds();

  // The system graphic in effect: the override when SystemGraphicName is set, else the database's.
  std::string EffectiveSystemGraphicName() const;
  int32_t EffectiveWallpaperMode() const;
  int32_t EffectiveFontSelect() const;
  TKyrgSystemGraphicChoice EffectiveSystemGraphic() const;
  // Stores the choice (no override when all three equal the database's) and applies it.
  void SetSystemGraphic(const std::string& name, int32_t wallpaperMode, int32_t fontSelect);
  // Hands the effective choice to the system graphic object, when there is one.
  void ApplySystemGraphic();
  // The object kept in step with the effective system graphic; the record owns it.
  void AttachSystemGraphic(std::unique_ptr<IKyrgSystemGraphic> graphic);
  IKyrgSystemGraphic* SystemGraphic() const { return SystemGraphic_.get(); }

  // The message face.
  void SetFace(const std::string& name, int32_t index, int32_t right, bool flipped);
  // Loads the chosen 48x48 cell into the face sheet (mirrored when flipped), or clears the sheet
  // when there is no face; a missing or broken face file raises the picture loader's error.
  void LoadFace();
  bool FaceVisible() const { return !FaceName.empty() && EventMessage != 0; }
  // The face ready for drawing; index 0 is transparent.
  TVitrelSheet& FaceSheet() { return FaceSheet_; }
  const TVitrelSheet& FaceSheet() const { return FaceSheet_; }

protected:
  // After loading a save: the system graphic rebuilt from the loaded choice and the face reloaded.
  void AfterLoad() override;

private:
  // The system graphic, the reserved system sounds and the face taken up from the stored choices.
  void TakeUpChoices();
  // Keeps the library's reservation of one of the four reserved sounds in step with its choice.
  void UpdateReservation(int slot);
  // Cancels reservations of files that none of the four sounds uses any more.
  void CancelStaleReservations();
  bool IsReserved(const std::string& path) const;

  std::unique_ptr<IKyrgSystemGraphic> SystemGraphic_;
  TVitrelSheet FaceSheet_;
  // The files this record has reserved for the four sounds (empty: none).
  std::array<std::string, KyrgReservedSoundCount> Reserved_;
};

extern TKyrgSystem* KyrgSystem;

class TKyrSystemGraphic;
// The system graphic the game-system state keeps in step, or null when none is attached.
TKyrSystemGraphic* SystemGraphicOf(const TKyrgSystem* system);
