// Everything that stands and moves on the map in tile steps (the party, the three vehicles and the
// map events): the saved state, steps and jumps, animation, passability, move routes and drawing.
#pragma once

#include "base/Geometry.h"
#include "data/Catalog.h"
#include "data/EventRecords.h"

#include <cstdint>
#include <optional>
#include <string>

class TVitrelBoard;

// Speed, frequency and timing tables of map characters (indexes 1 to 6 and 1 to 8; entry 0 unused).
constexpr int32_t CharacterWalkDistance[7] = {0, 4, 8, 16, 32, 64, 128};
constexpr int32_t CharacterJumpDistance[7] = {0, 8, 12, 16, 24, 32, 64};
constexpr int32_t CharacterMovingPeriod[7] = {0, 12, 10, 8, 6, 5, 4};
constexpr int32_t CharacterStandingPeriod[7] = {0, 16, 12, 10, 8, 7, 6};
constexpr int32_t CharacterSpinPeriod[7] = {0, 24, 16, 12, 8, 6, 4};
constexpr int32_t CharacterMovePause[9] = {0, 256, 128, 64, 32, 16, 8, 4, 0};

// A step or jump covers this many sub-units; positions and the camera count 256 per tile.
constexpr int32_t CharacterStepUnits = 256;

// Directions of movement.
enum TKyrgDirection : uint8_t {
  drUp = 0,
  drRight = 1,
  drDown = 2,
  drLeft = 3,
  drUpRight = 4,
  drDownRight = 5,
  drDownLeft = 6,
  drUpLeft = 7,
};

// Directions of the tile test: the passability bits of a tile side, or none.
enum TKyrgTileSide : int32_t { tsDown = 0, tsLeft = 1, tsRight = 2, tsUp = 3, tsNone = 4 };

// The pause between moves of a frequency, and the tables by speed, with saved values out of range
// brought to the nearest entry.
int32_t MovePauseOf(int32_t frequency);
int32_t WalkDistanceOf(int32_t speed);
int32_t JumpDistanceOf(int32_t speed);

// A map character. Its ID is the event number for map events, 0 for the party and the vehicle kind
// for vehicles. What a standing character does next (DecideMove) belongs to the subclasses.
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

  // True only for the runtime state of a map event: vehicles share IDs 1 to 3 with events but are
  // not events for the overlap rule and the tile events.
  virtual bool IsMapEvent() const { return false; }

  // Within -32 to 352 horizontally and -32 to 272 vertically.
  virtual bool IsOnScreen() const;
  // Whether `other` blocks this character on a shared tile; `tileFlag`: this character shows a
  // lower-layer tile that may not be left in the step's direction.
  virtual bool CollidesWith(const TKyrgCharacter& other, bool tileFlag) const;
  // Whether a step (or, without a source, a jump landing) onto the tile is possible. Characters
  // standing on the destination are updated first, so one leaving this frame makes room.
  virtual bool CanMove(std::optional<TPoint> from, int32_t toX, int32_t toY);
  // One step in a direction (0 to 7; above 7 a step on the spot) when not moving; a blocked step
  // only turns.
  virtual void Move(int32_t direction);
  // Progress of the current step or jump.
  virtual void Advance(int32_t distance);
  // The walking pattern and the spin.
  virtual void Animate();
  // What a standing character does next.
  virtual void DecideMove() = 0;
  // Facing from Direction, keeping the shown component for diagonals.
  virtual void UpdateFacing();
  // Takes the sheet into the map's sprite cache and stores the graphic.
  virtual void SetGraphic(const std::string& name, int32_t index);
  // Puts the character on a tile of a map, standing.
  virtual void MoveTo(int32_t mapId, int32_t x, int32_t y);
  // One frame: decide, flash, step or count the standing frames, animate.
  virtual void Update();
  // Draws the sprite (or the upper tile it shows) onto the board.
  virtual void Draw(TVitrelBoard& board);

  // Forced move routes imposed by the interpreter. An empty route ends at once.
  void StartForcedRoute(const TKyrMoveRoute& route, int32_t frequency);
  void StartForcedRoute(const uint8_t* bytes, size_t size, int32_t frequency, bool repeat, bool skip);
  void EndForcedRoute();
  // Runs route commands until the character has to wait; `index` is the route's next command.
  void RunRoute(const TKyrMoveRoute& route, int32_t& index, bool forced);

  // Turns (Direction only).
  void TurnToward(int32_t x, int32_t y);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnLeftOrRight();
  void FaceRandom();
  void FaceHero();
  void FaceAwayFromHero();

  // Pixel position of the sprite's bottom centre on the board (before the screen shake).
  int32_t ScreenX() const;
  int32_t ScreenY() const;
  // Terrain of the lower tile under the character.
  int32_t TerrainId() const;
  // Height above the ground during a jump: 0 at both ends, 16 at the top.
  int32_t JumpHeight() const;
  // The bush mode of the terrain for a character on the hero's layer, else 0.
  int32_t BushDepth() const;
  bool SameTileAs(const TKyrgCharacter& other) const;
  // A jump to the tile; false when the landing is blocked (nothing happens then).
  bool Jump(int32_t x, int32_t y);

  // The hide command: Hidden, and the through mode back to what the route set.
  void SetHidden(bool value);
  // Stores the five values of a character flash.
  void Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  bool IsMoving() const { return MoveRemaining > 0; }

protected:
  // Without a forced route, the frequency put back after one is the one loaded.
  void AfterLoad() override;
  // Called after every change of X or Y by the character's own moves (steps, jumps, placing).
  virtual void PositionChanged() {}
  // The sprite (or tile) with its bottom centre at a board position.
  void DrawAt(TVitrelBoard& board, int32_t x, int32_t y);

private:
  // One route command at `index`; moves the index on as the command says.
  void RunRouteCommand(const TKyrMoveRoute& route, int32_t& index);
  // The turn of route codes 12 to 22 applied to Direction.
  void ApplyTurn(int32_t code);
  // The step of route codes 0 to 11; false when it could not start.
  bool RouteStep(int32_t code);
  // Route code 24 up to its 25: the jump with the landing tile of the commands in between.
  void RouteJump(const TKyrMoveRoute& route, int32_t& index, uint8_t savedDirection, uint8_t savedFacing);
};
