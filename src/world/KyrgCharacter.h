// The saved state shared by everything that stands and moves on the map in tile steps: the party, the
// three vehicles and the map events.
#pragma once

#include "data/Catalog.h"
#include "data/EventRecords.h"

#include <cstdint>
#include <string>

// Speed, frequency and timing tables of map characters (indexes 1 to 6 and 1 to 8; entry 0 unused).
constexpr int32_t CharacterWalkDistance[7] = {0, 4, 8, 16, 32, 64, 128};
constexpr int32_t CharacterMovePause[9] = {0, 256, 128, 64, 32, 16, 8, 4, 0};

// A map character. Its ID is the event number for map events, 0 for the party and the vehicle kind
// for vehicles. This class holds the state that is saved with the game; the movement rules belong to
// the subclasses' behaviour.
class TKyrgCharacter : public TCatalogItem {
public:
  explicit TKyrgCharacter(int32_t id = 0) : TCatalogItem(id) {}

  uint8_t Active = 1;            // 1: exists on the map (events: not erased)
  int32_t MapId = 0;             // 11
  int32_t X = 0;                 // 12: during a step it already holds the destination
  int32_t Y = 0;                 // 13
  uint8_t Direction = 2;         // 21: 0 up, 1 right, 2 down, 3 left, 4 to 7 the diagonals
  uint8_t Facing = 2;            // 22: 0 to 3, what the sprite shows
  int32_t Pattern = 1;           // 23
  int32_t Translucency = 0;      // 24: 0 opaque to 7
  int32_t MoveRemaining = 0;     // 31: sub-tile distance still to travel, 256 per step
  int32_t MoveFrequency = 2;     // 32: 1 to 8
  int32_t SavedFrequency = 2;    // not saved: the frequency a forced route puts back
  uint8_t Layer = 1;             // 33: 0 below the party, 1 same level, 2 above
  uint8_t NoOverlap = 0;         // 34
  uint8_t AnimationType = 0;     // 35: 0 to 5
  uint8_t DirectionFixed = 0;    // 36
  int32_t MoveSpeed = 3;         // 37: 1 to 6
  TKyrMoveRoute ForcedRoute;     // 41
  uint8_t ForcedRouteActive = 0; // 42
  int32_t ForcedRouteIndex = 0;  // 43
  uint8_t ForcedRouteDone = 0;   // 44
  uint8_t Hidden = 0;            // 46
  uint8_t RouteThrough = 0;      // 47
  uint8_t AnimationStopped = 0;  // 48
  uint8_t Through = 0;           // 51: the effective through mode
  int32_t StopCount = 0;         // 52
  int32_t AnimCount = 0;         // 53
  int32_t MaxStopCount = 0;      // 54
  uint8_t Jumping = 0;           // 61
  int32_t JumpFromX = 0;         // 62
  int32_t JumpFromY = 0;         // 63
  uint8_t ScriptRunning = 0;     // 71
  uint8_t Flying = 0;            // 72
  std::string GraphicName;       // 73: empty: drawn as the upper tile GraphicIndex
  int32_t GraphicIndex = 0;      // 74
  uint8_t UpdatedThisFrame = 0;  // 75
  int32_t FlashRed = 100;        // 81
  int32_t FlashGreen = 100;      // 82
  int32_t FlashBlue = 100;       // 83
  double FlashLevel = 0;         // 84
  int32_t FlashFrames = 0;       // 85

  const TCatalogTable& Table() const override;
  // The chunk table of every character, which subclasses extend.
  static const TCatalogTable& CharacterTable();
  // The values above; the forced route emptied.
  void Clear() override;

  // Puts the character on a tile of a map, standing.
  virtual void MoveTo(int32_t mapId, int32_t x, int32_t y);
  // The hide command: Hidden, and the through mode back to what the route set.
  void SetHidden(bool value);
  // Stores the five values of a character flash.
  void Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  bool IsMoving() const { return MoveRemaining > 0; }
};
