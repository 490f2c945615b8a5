// The party's walking character and the three vehicles: the state saved with the game and the steps
// that place them on a map.
#pragma once

#include "world/KyrgCharacter.h"

#include <cstdint>
#include <string>

// The camera place the party keeps in the view: 9 tiles from the left, 7 from the top.
constexpr int32_t DefaultCameraOffsetX = 2304;
constexpr int32_t DefaultCameraOffsetY = 1792;

// Vehicle kinds.
enum TKyrgVehicleKind : int32_t { vkOnFoot = 0, vkBoat = 1, vkShip = 2, vkAirship = 3 };

// The character the player walks around the map (ID 0).
class TKyrgParty : public TKyrgCharacter {
public:
  TKyrgParty();
  const TCatalogTable& Table() const override;
  // The character values with walking speed 4.
  void Clear() override;

  uint8_t Boarding = 0;                         // 101
  uint8_t InVehicle = 0;                        // 102
  int32_t VehicleKind = vkOnFoot;               // 103
  uint8_t Disembarking = 0;                     // 104
  int32_t WalkSpeed = 4;                        // 105: speed to restore after a vehicle
  uint8_t MenuRequested = 0;                    // 108
  uint8_t CameraFollows = 1;                    // 111
  int32_t CameraOffsetX = DefaultCameraOffsetX; // 112: 256 * X - camera x, kept while walking
  int32_t CameraOffsetY = DefaultCameraOffsetY; // 113
  int32_t CameraTargetX = DefaultCameraOffsetX; // 114: the offset a view scroll moves toward
  int32_t CameraTargetY = DefaultCameraOffsetY; // 115
  int32_t CameraSpeed = 16;                     // 121
  int32_t EncounterSteps = 0;                   // 124
  uint8_t EncounterPending = 0;                 // 125
  // Written when the game is saved: the save counters of the map unit and of the database, so that a
  // load can tell whether either file changed since.
  int32_t MapSaveCount = 0;      // 131
  int32_t DataBaseSaveCount = 0; // 132

  // A transfer: the party stands on the tile, the encounter count and a menu request are dropped and
  // the ridden vehicle comes along. On the same map the camera is placed on the party; another map
  // is entered (the map state's EnterMap) and its inherited music, permissions and battle
  // background take effect.
  void MoveTo(int32_t mapId, int32_t x, int32_t y) override;
  // The settings the party's map inherits through the map tree: music (kept for after the vehicle
  // while aboard), the teleport, escape and save permissions and the battle background.
  void ApplyInheritedSettings();
  // Seam: walking by the input and the touch and action checks come with the party's behaviour.
  void DecideMove() override {}
  void ResetPattern();
  // The walking graphic and translucency of the first party member (taken into the sprite cache);
  // none with an empty party.
  void RefreshGraphic();
  // Not drawn while aboard a vehicle or hidden.
  void Draw(TVitrelBoard& board) override;
  // Copies the two save counters from the map unit and the database in memory.
  void StoreSaveCounters();
};

// A vehicle of kind 1 (boat), 2 (ship) or 3 (airship); its ID is its kind.
class TKyrgShip : public TKyrgCharacter {
public:
  explicit TKyrgShip(int32_t kind);
  const TCatalogTable& Table() const override;
  // The character values, then the start position of this vehicle from the map tree, its speed,
  // facing left, and the database's graphic.
  void Clear() override;

  int32_t Kind = 0;                 // 101
  int32_t TakeOff = 0;              // 106: airship: take-off still to go, 256 down to 0
  int32_t Landing = 0;              // 107: airship: landing still to go
  std::string GraphicOverride;      // 111: empty means the database's vehicle graphic
  int32_t GraphicIndexOverride = 0; // 112

  // Graphic name and index from the override or the database's system record.
  void ApplyGraphic();
  // Stores an override; a choice equal to the database's stores none.
  void SetVehicleGraphic(const std::string& name, int32_t index);
  // Seam: a vehicle's own moves (take-off, landing) come with the vehicles' behaviour.
  void DecideMove() override {}

protected:
  // Kind is fixed at construction; a save cannot turn a boat into an airship.
  void AfterLoad() override;

private:
  int32_t ConstructedKind_;
};

extern TKyrgParty* KyrgParty;
extern TKyrgShip* KyrgBoat;
extern TKyrgShip* KyrgShip;
extern TKyrgShip* KyrgAirship;

// The vehicle of a kind 1 to 3, or none.
TKyrgShip* KyrgVehicle(int32_t kind);
