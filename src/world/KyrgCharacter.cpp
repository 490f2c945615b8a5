// Map characters: the chunk table, steps and jumps, animation, passability, move routes and drawing.
#include "world/KyrgCharacter.h"

#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "data/SystemRecords.h"
#include "graphics/MapGraphics.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <cstdlib>
#include <limits>

// Moves, animates and draws a character on the tile grid of the map. A step or jump puts X and Y
// on the destination tile at once and fills MoveRemaining, which Update then runs down while
// ScreenX and ScreenY work out the pixels in between. With nothing remaining, Update calls
// DecideMove and, if that starts no movement, may raise StopCount. RunRoute holds StopCount
// against MaxStopCount before each route command, so the two together make the pauses. CanMove
// judges real steps and landings, and may update other characters on the way.
int32_t MovePauseOf(int32_t frequency) { return CharacterMovePause[Clamp(frequency, 1, 8)]; }
int32_t WalkDistanceOf(int32_t speed) { return CharacterWalkDistance[Clamp(speed, 1, 6)]; }
int32_t JumpDistanceOf(int32_t speed) { return CharacterJumpDistance[Clamp(speed, 1, 6)]; }

namespace {
// A speed outside 1 to 6 reads the nearest entry: 0 uses entry 1 and 9 uses entry 6.
int32_t MovingPeriodOf(int32_t speed) { return CharacterMovingPeriod[Clamp(speed, 1, 6)]; }
int32_t StandingPeriodOf(int32_t speed) { return CharacterStandingPeriod[Clamp(speed, 1, 6)]; }
int32_t SpinPeriodOf(int32_t speed) { return CharacterSpinPeriod[Clamp(speed, 1, 6)]; }

// Column and row change of a direction of movement (0 for a step on the spot).
int32_t DeltaX(int32_t direction) {
  switch (direction) {
  case drRight:
  case drUpRight:
  case drDownRight:
    return 1;
  case drLeft:
  case drDownLeft:
  case drUpLeft:
    return -1;
  default:
    return 0;
  }
}

int32_t DeltaY(int32_t direction) {
  switch (direction) {
  case drUp:
  case drUpRight:
  case drUpLeft:
    return -1;
  case drDown:
  case drDownRight:
  case drDownLeft:
    return 1;
  default:
    return 0;
  }
}

// The tile side crossed going from one tile to a neighbour. One-tile steps across the seam of a
// looping map come out right: a difference below -1 gets a map size added, one above 1 one taken.
int32_t StepSide(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  const TKyrgMap& map = *KyrgMap;
  int64_t dx = int64_t(toX) - fromX, dy = int64_t(toY) - fromY;
  // On a map 20 tiles wide, a step from column 19 to column 0 gives -19, then 1, so it leaves
  // through the right side.
  if (dx < -1) dx += map.Width();
  if (dx > 1) dx -= map.Width();
  if (dy < -1) dy += map.Height();
  if (dy > 1) dy -= map.Height();
  // True both for the same tile and for a diagonal pair: neither crosses one single side.
  if ((dx != 0) == (dy != 0)) return tsNone;
  if (dy > 0) return tsDown;
  if (dy < 0) return tsUp;
  return dx > 0 ? tsRight : tsLeft;
}

// The side number is also the bit number in flags. For a side outside tsDown to tsUp, such as
// tsNone, one open bit among the lowest four is enough.
bool SideOpen(uint8_t flags, int32_t side) {
  return side >= tsDown && side <= tsUp ? (flags & (1u << side)) != 0 : (flags & 0x0F) != 0;
}

// The camera is held in sixteenths of a pixel, the same unit as MoveRemaining.
int32_t CameraPixelsX() { return KyrgMap ? KyrgMap->CameraX / 16 : 0; }
int32_t CameraPixelsY() { return KyrgMap ? KyrgMap->CameraY / 16 : 0; }

// The pixel size of a map side, held in 32 bits however many tiles a damaged map announces.
int32_t MapPixels(int32_t tiles) {
  return static_cast<int32_t>(Clamp<int64_t>(int64_t(tiles) * 16, INT32_MIN, INT32_MAX));
}

// Brings a screen coordinate of a looping axis into [low, low + period).
int32_t IntoPeriod(int32_t value, int32_t low, int32_t period) {
  // A period of 0 would divide by zero below, so the value comes back unchanged.
  if (period <= 0) return value;
  int64_t v = (int64_t(value) - low) % period;
  // The remainder of a negative number is negative or zero: -20 with low -8 and period 320 gives
  // -12, then 308, and the result is 300.
  if (v < 0) v += period;
  return static_cast<int32_t>(v + low);
}
} // namespace

const TCatalogTable& TKyrgCharacter::CharacterTable() {
  using T = TKyrgCharacter;
  // Position and speed are always written, so a character read back never falls to a default.
  static const TCatalogTable table("character",
                                   {
                                       FieldFlag<&T::Active>(1, "active", 1),
                                       FieldInt<&T::MapId>(11, "map", 0, CatalogMaxInt),
                                       FieldInt<&T::X>(12, "x", 0, CatalogMaxInt),
                                       FieldInt<&T::Y>(13, "y", 0, CatalogMaxInt),
                                       FieldBytes<&T::Direction>(21, "direction", 2),
                                       FieldBytes<&T::Facing>(22, "facing", 2),
                                       FieldInt<&T::Pattern>(23, "pattern", 1),
                                       FieldInt<&T::Translucency>(24, "translucency", 0),
                                       FieldInt<&T::MoveRemaining>(31, "move_remaining", 0),
                                       FieldInt<&T::MoveFrequency>(32, "move_frequency", 2),
                                       FieldBytes<&T::Layer>(33, "layer", 1),
                                       FieldFlag<&T::NoOverlap>(34, "no_overlap", 0),
                                       FieldBytes<&T::AnimationType>(35, "animation_type", 0),
                                       FieldFlag<&T::DirectionFixed>(36, "direction_fixed", 0),
                                       FieldInt<&T::MoveSpeed>(37, "move_speed", 3, CatalogMaxInt),
                                       FieldRecord<&T::ForcedRoute>(41, "forced_route"),
                                       FieldFlag<&T::ForcedRouteActive>(42, "forced_route_active", 0),
                                       FieldInt<&T::ForcedRouteIndex>(43, "forced_route_index", 0),
                                       FieldFlag<&T::ForcedRouteDone>(44, "forced_route_done", 0),
                                       FieldFlag<&T::Hidden>(46, "hidden", 0),
                                       FieldFlag<&T::RouteThrough>(47, "route_through", 0),
                                       FieldFlag<&T::AnimationStopped>(48, "animation_stopped", 0),
                                       FieldFlag<&T::Through>(51, "through", 0),
                                       FieldInt<&T::StopCount>(52, "stop_count", 0),
                                       FieldInt<&T::AnimCount>(53, "anim_count", 0),
                                       FieldInt<&T::MaxStopCount>(54, "max_stop_count", 0),
                                       FieldFlag<&T::Jumping>(61, "jumping", 0),
                                       FieldInt<&T::JumpFromX>(62, "jump_from_x", 0),
                                       FieldInt<&T::JumpFromY>(63, "jump_from_y", 0),
                                       FieldFlag<&T::ScriptRunning>(71, "script_running", 0),
                                       FieldFlag<&T::Flying>(72, "flying", 0),
                                       FieldString<&T::GraphicName>(73, "graphic_name", "", true),
                                       FieldInt<&T::GraphicIndex>(74, "graphic_index", 0),
                                       FieldFlag<&T::UpdatedThisFrame>(75, "updated_this_frame", 0),
                                       FieldInt<&T::FlashRed>(81, "flash_red", 100),
                                       FieldInt<&T::FlashGreen>(82, "flash_green", 100),
                                       FieldInt<&T::FlashBlue>(83, "flash_blue", 100),
                                       FieldReal<&T::FlashLevel>(84, "flash_level", 0),
                                       FieldInt<&T::FlashFrames>(85, "flash_frames", 0),
                                   });
  return table;
}

const TCatalogTable& TKyrgCharacter::Table() const { return CharacterTable(); }

void TKyrgCharacter::Clear() {
  TCatalogItem::Clear();
  // SavedFrequency is not in the table of fields, so it has to be set here.
  SavedFrequency = MoveFrequency;
}

// Takes the coordinates as given, without wrapping or a passability test, so the caller must pass
// a tile of the map. PositionChanged comes last, when the whole new position is in place.
void TKyrgCharacter::MoveTo(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  MoveRemaining = 0;
  PositionChanged();
}

void TKyrgCharacter::SetHidden(bool value) {
  Hidden = value ? 1 : 0;
  // Hiding and showing both put Through back to what the route commands 36 and 37 last set.
  Through = RouteThrough;
}

void TKyrgCharacter::Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TKyrgCharacter::AfterLoad() {
  TCatalogItem::AfterLoad();
  // While a forced route is active, MoveFrequency holds the route's own value, not the one to
  // return to, so it must not be copied then.
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
}

// ---------------------------------------------------------------------------------------------------
// Turns

void TKyrgCharacter::TurnRight() {
  // The four straight directions run clockwise from 0 to 3, so adding 1 turns right. A diagonal or
  // a step on the spot turns to down.
  Direction = Direction < 4 ? static_cast<uint8_t>((Direction + 1) % 4) : uint8_t(drDown);
}
void TKyrgCharacter::TurnLeft() {
  // Adding 3 goes one back without falling below 0: direction 0 becomes 3.
  Direction = Direction < 4 ? static_cast<uint8_t>((Direction + 3) % 4) : uint8_t(drDown);
}
void TKyrgCharacter::TurnAround() {
  Direction = Direction < 4 ? static_cast<uint8_t>((Direction + 2) % 4) : uint8_t(drDown);
}

void TKyrgCharacter::TurnLeftOrRight() {
  if (Random(2) == 0)
    TurnRight();
  else
    TurnLeft();
}

void TKyrgCharacter::FaceRandom() { Direction = static_cast<uint8_t>(Random(4)); }

void TKyrgCharacter::TurnToward(int32_t x, int32_t y) {
  int64_t tx = x, ty = y;
  if (KyrgMap) {
    // On a looping axis the target is taken from whichever copy of the map is nearest.
    auto nearest = [](int64_t target, int64_t own, int64_t size) {
      // With a map size of 100, a character at 2 and a target at 98, the copy at -2 is 4 tiles
      // away instead of 96, so the character turns left.
      int64_t best = target;
      for (int64_t candidate : {target - size, target + size})
        if (std::llabs(candidate - own) < std::llabs(best - own)) best = candidate;
      return best;
    };
    if (KyrgMap->LoopsX()) tx = nearest(tx, X, KyrgMap->Width());
    if (KyrgMap->LoopsY()) ty = nearest(ty, Y, KyrgMap->Height());
  }
  const int64_t dx = std::llabs(tx - X), dy = std::llabs(ty - Y);
  // The longer distance decides and a tie goes to the vertical one. A target on the character's
  // own tile therefore gives down.
  if (dy < dx)
    Direction = tx < X ? drLeft : drRight;
  else
    Direction = ty < Y ? drUp : drDown;
}

void TKyrgCharacter::FaceHero() {
  if (KyrgParty) TurnToward(KyrgParty->X, KyrgParty->Y);
}

void TKyrgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

void TKyrgCharacter::UpdateFacing() {
  // Direction is where the character moves, Facing the side its picture shows. With a fixed
  // direction the picture stays while Direction goes on changing.
  if (DirectionFixed) return;
  switch (Direction) {
  case drUp:
  case drRight:
  case drDown:
  case drLeft:
    Facing = Direction;
    break;
  // Diagonals have no picture of their own, so Facing changes only where it looks against one half
  // of the movement: going up and right, down becomes up and left becomes right, while up and
  // right stay.
  case drUpRight:
    if (Facing == drDown) Facing = drUp;
    if (Facing == drLeft) Facing = drRight;
    break;
  case drDownRight:
    if (Facing == drUp) Facing = drDown;
    if (Facing == drLeft) Facing = drRight;
    break;
  case drDownLeft:
    if (Facing == drUp) Facing = drDown;
    if (Facing == drRight) Facing = drLeft;
    break;
  case drUpLeft:
    if (Facing == drRight) Facing = drLeft;
    if (Facing == drDown) Facing = drUp;
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Positions

int32_t TKyrgCharacter::ScreenX() const {
  // A negative saved value counts as standing.
  const int32_t r = MoveRemaining > 0 ? MoveRemaining : 0;
  int64_t x;
  if (Jumping && r > 0) {
    // X is already the landing tile, so the start is weighted with what remains and the landing
    // with what is done. The added 8 leads to the middle of the tile.
    x = ((int64_t(CharacterStepUnits) - r) * X + int64_t(r) * JumpFromX) / 16 - CameraPixelsX() + 8;
  } else {
    x = int64_t(X) * 16 - CameraPixelsX() + 8;
    if (r > 0) {
      // Both ways round toward the left, so walking looks even: with 24 units left, 1.5 pixels, a
      // step right takes off 2 and a step left adds 1.
      if (Direction == drRight || Direction == drUpRight || Direction == drDownRight)
        x -= (int64_t(r) + 15) / 16;
      if (Direction == drLeft || Direction == drDownLeft || Direction == drUpLeft) x += r / 16;
    }
  }
  int32_t result = static_cast<int32_t>(Clamp<int64_t>(x, -(int64_t(1) << 30), int64_t(1) << 30));
  // The range begins at -8 because x is the middle of a tile: on a map of 320 pixels, 316 becomes
  // -4, and the half still in view is drawn at the left edge.
  if (KyrgMap && KyrgMap->LoopsX()) result = IntoPeriod(result, -8, MapPixels(KyrgMap->Width()));
  return result;
}

int32_t TKyrgCharacter::ScreenY() const {
  const int32_t r = MoveRemaining > 0 ? MoveRemaining : 0;
  int64_t y;
  if (Jumping && r > 0) {
    y = ((int64_t(CharacterStepUnits) - r) * Y + int64_t(r) * JumpFromY) / 16 - CameraPixelsY() + 16;
  } else {
    // Here the added 16 leads to the lower edge of the tile, where the character's feet are.
    y = int64_t(Y) * 16 - CameraPixelsY() + 16;
    if (r > 0) {
      if (Direction == drUp || Direction == drUpRight || Direction == drUpLeft) y += r / 16;
      if (Direction == drDown || Direction == drDownRight || Direction == drDownLeft)
        y -= (int64_t(r) + 15) / 16;
    }
  }
  int32_t result = static_cast<int32_t>(Clamp<int64_t>(y, -(int64_t(1) << 30), int64_t(1) << 30));
  // The range begins at 0, where the tile's lower edge just touches the top of the view.
  if (KyrgMap && KyrgMap->LoopsY()) result = IntoPeriod(result, 0, MapPixels(KyrgMap->Height()));
  return result;
}

bool TKyrgCharacter::IsOnScreen() const {
  const int32_t x = ScreenX(), y = ScreenY();
  // Leaves a margin of 32 pixels around a view of 320 by 240.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int32_t TKyrgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over the movement: with 128 units left the height is 16, with 64 left it is 16 -
  // 4096 / 1024 = 12, and with 0 left it is 0. The clamp keeps the square of a damaged count from
  // overflowing.
  const int32_t a = std::abs(Clamp(MoveRemaining, 0, CharacterStepUnits) - 128);
  return 16 - a * a / 1024;
}

int32_t TKyrgCharacter::TerrainId() const { return KyrgMap ? KyrgMap->TerrainIdAt(X, Y) : 0; }

int32_t TKyrgCharacter::BushDepth() const {
  // During a walk X and Y already name the destination, so the depth is that of the tile being
  // entered from the first frame on.
  if (Jumping || Flying || Layer != 1 || !KyrGround) return 0;
  const TKyrGroundItem* terrain = KyrGround->Find(TerrainId());
  return terrain ? terrain->BushMode : 0;
}

bool TKyrgCharacter::SameTileAs(const TKyrgCharacter& other) const {
  // X and Y run ahead of the picture during a movement, so equal coordinates count only when both
  // stand still.
  return X == other.X && Y == other.Y && !IsMoving() && !other.IsMoving();
}

// ---------------------------------------------------------------------------------------------------
// Passability

bool TKyrgCharacter::CollidesWith(const TKyrgCharacter& other, bool tileFlag) const {
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // One of two map events forbidding overlap is enough, whatever their layers are.
  if (IsMapEvent() && other.IsMapEvent() && (NoOverlap || other.NoOverlap)) return true;
  // With tileFlag set, a character on layer 1 is in the way even though this one lies on another
  // layer.
  return Layer == other.Layer || (tileFlag && other.Layer == 1);
}

// The source tile must let the character out, nobody on the destination may collide with it, and
// the destination must let it in. No source means a jump landing. The test is not free of effects:
// characters on the destination may get their update for this frame from here.
bool TKyrgCharacter::CanMove(std::optional<TPoint> from, int32_t toX, int32_t toY) {
  if (!KyrgMap) return false;
  TKyrgMap& map = *KyrgMap;
  // Comes before the Through test, so that a character passing through everything still cannot
  // leave the map.
  if (!map.IsInside(toX, toY)) return false;
  if (Through) return true;
  // The tile events of the map do not count against themselves, and only map events are tile events.
  const int32_t ownId = IsMapEvent() ? ID : 0;
  int32_t fromX = 0, fromY = 0;
  if (from) {
    fromX = map.WrapX(from->X);
    fromY = map.WrapY(from->Y);
  }
  const int32_t x = map.WrapX(toX), y = map.WrapY(toY);

  // The events on the two tiles give their tile events (the last in list order shows) and whether
  // anyone stands on the destination; most steps need nothing more.
  int32_t sourceTileEvent = 0, destinationTileEvent = 0;
  bool occupied = false;
  if (from)
    map.ForEachEventAt(fromX, fromY, [&](const TKyrgEventItem& event) {
      if (const int32_t tile = TKyrgMap::TileOfTileEvent(event, ownId)) sourceTileEvent = tile;
    });
  map.ForEachEventAt(x, y, [&](const TKyrgEventItem& event) {
    if (&event != this) occupied = true;
    if (const int32_t tile = TKyrgMap::TileOfTileEvent(event, ownId)) destinationTileEvent = tile;
  });
  const int32_t eventCount = map.Events.Count();
  const int32_t characterCount = map.CharacterCount();
  // The events are dealt with above; the characters numbered after them are compared one by one
  // until someone is found on the tile.
  for (int32_t i = eventCount; i < characterCount && !occupied; ++i) {
    const TKyrgCharacter* other = map.CharacterAt(i);
    occupied = other && other != this && other->X == x && other->Y == y;
  }

  bool tileFlag = false;
  if (from) {
    const int32_t side = StepSide(fromX, fromY, toX, toY);
    // A character on layer 0 without a graphic name is shown as an upper tile. If that tile is
    // closed on the side being crossed, the character also collides with layer 1.
    if (Layer == 0 && GraphicName.empty() && map.ChipSet)
      tileFlag = !SideOpen(map.ChipSet->UpperFlagsOfTile(ChipSetUpperTileBase + GraphicIndex), side);
    // A closed source ends the test before anyone on the destination is updated.
    if (!map.TilePassableWith(fromX, fromY, side, sourceTileEvent)) return false;
  }
  if (occupied) {
    // In list order, each found on the tile at the moment it is reached: an update may move events
    // on or off it.
    const TKyrgEventCells& cells = map.EventCells();
    for (int32_t i = cells.NextAt(x, y, -1); i >= 0; i = cells.NextAt(x, y, i)) {
      TKyrgEventItem& other = map.Events.At(i);
      if (&other == this) continue;
      // The other moves first if it still can this frame, so one that walks away leaves the tile
      // free at once.
      other.Update();
      if (other.X == x && other.Y == y && CollidesWith(other, tileFlag)) return false;
    }
    const int32_t count = map.CharacterCount();
    for (int32_t i = eventCount; i < count; ++i) {
      TKyrgCharacter* other = map.CharacterAt(i);
      if (!other || other == this || other->X != x || other->Y != y) continue;
      other->Update();
      if (other->X == x && other->Y == y && CollidesWith(*other, tileFlag)) return false;
    }
    // The updates may have moved events on or off the destination.
    destinationTileEvent = map.TileEventAt(x, y, ownId);
  }
  // The side facing the source; a jump landing is tested as if it came from far to the right on
  // row 0: the right side on row 0, no side elsewhere.
  int32_t side;
  if (from)
    side = StepSide(x, y, fromX, fromY);
  else
    side = y == 0 ? tsRight : tsNone;
  // The tile is asked last, because the updates above may have changed which tile event lies on
  // it.
  return map.TilePassableWith(x, y, side, destinationTileEvent);
}

// ---------------------------------------------------------------------------------------------------
// Steps and jumps

void TKyrgCharacter::Move(int32_t direction) {
  // A movement under way is never cut short; the new one is dropped.
  if (MoveRemaining > 0) return;
  Direction = static_cast<uint8_t>(Clamp(direction, 0, 255));
  UpdateFacing();
  // A direction beyond the eight real ones spends the time of a step on the spot, with no
  // passability test and no change of tile.
  if (Direction > drUpLeft) {
    MoveRemaining = CharacterStepUnits;
    return;
  }
  if (!KyrgMap) return;
  TKyrgMap& map = *KyrgMap;
  // A position far outside any map (a damaged save) cannot step; its neighbours would not be numbers.
  constexpr int32_t farOut = 1 << 30;
  if (X < -farOut || X > farOut || Y < -farOut || Y > farOut) return;
  const int32_t dx = DeltaX(Direction), dy = DeltaY(Direction);
  bool possible;
  if (Direction <= drLeft) {
    possible = CanMove(TPoint{X, Y}, X + dx, Y + dy);
  } else {
    // A diagonal step needs the two orthogonal steps in one order or the other.
    possible = (CanMove(TPoint{X, Y}, X, Y + dy) && CanMove(TPoint{X, Y + dy}, X + dx, Y + dy)) ||
               (CanMove(TPoint{X, Y}, X + dx, Y) && CanMove(TPoint{X + dx, Y}, X + dx, Y + dy));
  }
  // A blocked step leaves the character turned; RunRouteCommand turns it back if the route may
  // skip.
  if (!possible) return;
  // The new tile is taken from the first frame, so CanMove of the others finds it occupied while
  // the walk is still being shown.
  X = map.WrapX(X + dx);
  Y = map.WrapY(Y + dy);
  MoveRemaining = CharacterStepUnits;
  PositionChanged();
}

bool TKyrgCharacter::Jump(int32_t x, int32_t y) {
  TurnToward(x, y);
  const int32_t landX = KyrgMap ? KyrgMap->WrapX(x) : x, landY = KyrgMap ? KyrgMap->WrapY(y) : y;
  // A jump on the spot needs no test and keeps the picture's side, though TurnToward has set
  // Direction.
  if (landX != X || landY != Y) {
    if (!DirectionFixed) Facing = Direction;
    // A blocked jump leaves the position alone, but the turn has already happened; RouteJump
    // undoes it where the route may skip.
    if (!CanMove(std::nullopt, x, y)) return false;
  }
  // The start is kept next to the wrapped landing tile, so the flight crosses a seam smoothly.
  JumpFromX = static_cast<int32_t>(int64_t(landX) + X - x);
  // On a looping map 20 rows high, a jump from row 19 to row 21 lands on row 1 and starts from 1 +
  // 19 - 21 = -1, still two rows apart.
  JumpFromY = static_cast<int32_t>(int64_t(landY) + Y - y);
  Jumping = 1;
  MoveRemaining = CharacterStepUnits;
  // Only now may X and Y change, since the start above is worked out from their old values.
  X = landX;
  Y = landY;
  PositionChanged();
  return true;
}

void TKyrgCharacter::Advance(int32_t distance) {
  MoveRemaining -= distance;
  if (MoveRemaining <= 0) {
    MoveRemaining = 0;
    Jumping = 0;
    // The index passes the end as soon as the last command has run, but the route counts as done
    // only when the movement it began is over.
    if (ForcedRouteActive && ForcedRouteIndex >= ForcedRoute.Count()) {
      ForcedRouteDone = 1;
      ForcedRouteIndex = 0;
      // A repeating route stays active and begins again at index 0.
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Zero tells Animate that the character is moving, and makes the pause before the next command
  // count from the end of the movement.
  StopCount = 0;
}

void TKyrgCharacter::Animate() {
  const int32_t moving = MovingPeriodOf(MoveSpeed);
  // A saved counter may hold any value; it saturates instead of overflowing.
  auto count = [this] {
    if (AnimCount < INT32_MAX) ++AnimCount;
  };
  // Types 0 and 2 come to rest when standing, 1 and 3 keep stepping, and 5 spins. For other types
  // the counter stands still.
  switch (AnimationType) {
  case 0:
  case 2:
    // A standing character rests on a middle pattern.
    if (!(Jumping || (StopCount > 0 && (Pattern == 1 || Pattern == 3) && AnimCount >= int64_t(moving) - 1)))
      count();
    break;
  case 1:
  case 3:
    if (!Jumping) count();
    break;
  case 5:
    count();
    break;
  default:
    break;
  }
  if (AnimationType <= 3) {
    if ((StopCount == 0 && AnimCount >= moving) ||
        (StopCount > 0 && AnimCount >= StandingPeriodOf(MoveSpeed))) {
      // Brings even a damaged pattern into 0 to 3: -3 gives -2, then 2, while 3 goes on to 0.
      Pattern = ((Pattern % 4 + 1) % 4 + 4) % 4;
      AnimCount = 0;
    }
    // A jump or a stopped animation holds pattern 1, and the count starts afresh afterwards.
    if (Jumping || AnimationStopped) {
      Pattern = 1;
      AnimCount = 0;
    }
  } else if (AnimationType == 5 && AnimCount >= SpinPeriodOf(MoveSpeed)) {
    // Only the picture spins; Direction, which the next step may use, stays.
    Facing = static_cast<uint8_t>((Facing + 1) % 4);
    AnimCount = 0;
  }
}

void TKyrgCharacter::Update() {
  if (!Active || UpdatedThisFrame) return;
  // Set before DecideMove, because CanMove updates the characters in the way: two that want each
  // other's tile would otherwise call each other without end.
  UpdatedThisFrame = 1;
  // A movement begun here already advances in this same frame, since the countdown follows below.
  if (MoveRemaining <= 0) DecideMove();
  // A level of 30 over 3 frames goes to 20, 10 and 0, an even fade: the level loses a third, then
  // half, then all of what is left.
  if (FlashFrames > 0) --FlashFrames;
  // A flash fades to nothing over its frames (a saved negative count ends it at once).
  FlashLevel -= FlashLevel / (FlashFrames > 0 ? FlashFrames + 1 : 1);
  if (MoveRemaining > 0) {
    Advance(Jumping ? JumpDistanceOf(MoveSpeed) : WalkDistanceOf(MoveSpeed));
  } else {
    // Characters stop counting toward their next move while an event script runs.
    const bool scriptIdle = !KyrgScripter || !KyrgScripter->IsRunning();
    const bool keepMoving = KyrgSystem && KyrgSystem->MessageKeepEvents;
    // A forced route counts on during scripts, while the character's own ScriptRunning halts it
    // even when events are kept going. A count of 0 still rises once, so that a character halted
    // after a step changes to its standing animation.
    if ((ForcedRouteActive || (!ScriptRunning && (scriptIdle || keepMoving)) || StopCount == 0) &&
        StopCount < std::numeric_limits<int32_t>::max())
      ++StopCount;
  }
  Animate();
}

// ---------------------------------------------------------------------------------------------------
// Move routes

void TKyrgCharacter::StartForcedRoute(const TKyrMoveRoute& route, int32_t frequency) {
  // When one forced route replaces another, the frequency saved before the first must survive, or
  // the character would keep the first route's frequency for good.
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
  ScriptRunning = 0;
  ForcedRouteIndex = 0;
  ForcedRouteDone = 0;
  ForcedRouteActive = 1;
  // The first command runs at once.
  StopCount = 65535;
  MoveFrequency = Clamp(frequency, 1, 8);
  if (MoveFrequency != SavedFrequency) MaxStopCount = MovePauseOf(MoveFrequency);
  ForcedRoute.Clear();
  ForcedRoute.Commands = route.Commands;
  ForcedRoute.Repeat = route.Repeat;
  ForcedRoute.Skippable = route.Skippable;
  // RunRoute returns early on an empty route and would never end it, so it ends here and gives the
  // frequency back.
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

void TKyrgCharacter::StartForcedRoute(const uint8_t* bytes, size_t size, int32_t frequency, bool repeat,
                                      bool skip) {
  TKyrMoveRoute route;
  route.SetFromBytes(bytes, size, static_cast<int32_t>(size));
  route.Repeat = repeat ? 1 : 0;
  route.Skippable = skip ? 1 : 0;
  StartForcedRoute(route, frequency);
}

void TKyrgCharacter::EndForcedRoute() {
  // May be called with no forced route active; the frequency is then left alone, as SavedFrequency
  // has nothing to restore.
  if (ForcedRouteActive) {
    MoveFrequency = SavedFrequency;
    MaxStopCount = MovePauseOf(MoveFrequency);
  }
  ForcedRouteActive = 0;
  ForcedRouteDone = 0;
}

void TKyrgCharacter::RunRoute(const TKyrMoveRoute& route, int32_t& index, bool forced) {
  if (forced && !ForcedRouteActive) return;
  if (route.Count() == 0) return;
  if (index < 0) index = 0;
  const int32_t entry = index;
  for (;;) {
    // Tested before each command, so a command that starts a movement or sets a longer pause ends
    // the pass here.
    if (IsMoving() || StopCount < MaxStopCount) return;
    if (index >= route.Count()) {
      if (forced) ForcedRouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      // A pass that began at 0 has now been through the whole route, so the next round waits for a
      // later call.
      if (entry == 0) return;
    }
    const int32_t before = index;
    RunRouteCommand(route, index);
    // A pass ends when a command has to wait or the route came round to where it began, so a
    // route of turns at the highest frequency cannot loop within one frame.
    if (index == before || index == entry) return;
    // If the command ended the forced route, the rest of it must not run.
    if (forced && !ForcedRouteActive) return;
  }
}

// Works on Direction alone. Callers load it from Facing first and copy it back afterwards, so a
// turn starts from the side the picture shows, even after a diagonal step. Codes 12 to 15 name a
// direction outright: 14 gives 2.
void TKyrgCharacter::ApplyTurn(int32_t code) {
  switch (code) {
  case 12:
  case 13:
  case 14:
  case 15:
    Direction = static_cast<uint8_t>(code - 12);
    break;
  case 16:
    TurnRight();
    break;
  case 17:
    TurnLeft();
    break;
  case 18:
    TurnAround();
    break;
  case 19:
    TurnLeftOrRight();
    break;
  case 20:
    FaceRandom();
    break;
  case 21:
    FaceHero();
    break;
  case 22:
    FaceAwayFromHero();
    break;
  default:
    break;
  }
}

namespace {
// The direction a step code of a route moves in, after its turn.
void ChooseStepDirection(TKyrgCharacter& c, int32_t code) {
  // Code 11 matches no branch and keeps the current Direction, which makes it a step straight
  // ahead.
  if (code <= 7)
    c.Direction = static_cast<uint8_t>(code);
  else if (code == 8)
    c.FaceRandom();
  else if (code == 9)
    c.FaceHero();
  else if (code == 10)
    c.FaceAwayFromHero();
}
} // namespace

bool TKyrgCharacter::RouteStep(int32_t code) {
  const uint8_t facing = Facing;
  ChooseStepDirection(*this, code);
  Move(Direction);
  // Move may have turned the picture; a step ahead has to keep it as it was, even when the
  // character walks backwards or sideways.
  if (code == 11) Facing = facing;
  // RunRoute calls this only while the character stands, so a movement now means that the step was
  // possible.
  return IsMoving();
}

// Adds up the commands between 24 and the closing 25 into a single landing tile, without testing
// the tiles in between: two steps right and one up from column 5, row 5 land on column 7, row 4.
// Turns in between take effect too; other commands are passed over.
void TKyrgCharacter::RouteJump(const TKyrMoveRoute& route, int32_t& index, uint8_t savedDirection,
                               uint8_t savedFacing) {
  const int32_t begin = index;
  ++index;
  int64_t landX = X, landY = Y;
  while (index < route.Count() && route.Items(index)->Code != 25) {
    const int32_t code = route.Items(index)->Code;
    if (code >= 0 && code <= 11) {
      ChooseStepDirection(*this, code);
      landX += DeltaX(Direction);
      landY += DeltaY(Direction);
    } else if (code >= 12 && code <= 22) {
      Direction = Facing;
      ApplyTurn(code);
      Facing = Direction;
    }
    ++index;
  }
  // Without a closing 25 there is no jump, and the index stays at the end of the route.
  if (index >= route.Count()) return;
  ++index;
  MaxStopCount = MovePauseOf(MoveFrequency);
  const int32_t x = static_cast<int32_t>(Clamp<int64_t>(landX, INT32_MIN / 2, INT32_MAX / 2));
  const int32_t y = static_cast<int32_t>(Clamp<int64_t>(landY, INT32_MIN / 2, INT32_MAX / 2));
  if (Jump(x, y)) return;
  if (route.Skippable) {
    Direction = savedDirection;
    Facing = savedFacing;
  } else {
    // Back to the 24: RunRoute sees an unchanged index, ends the pass, and a later one tries the
    // jump again.
    index = begin;
  }
}

// The index must lie inside the route, which RunRoute ensures. A command that leaves it unchanged
// asks to be tried again later.
void TKyrgCharacter::RunRouteCommand(const TKyrMoveRoute& route, int32_t& index) {
  const TKyrMoveRouteItem& item = *route.Items(index);
  const uint8_t savedDirection = Direction, savedFacing = Facing;
  const int32_t code = item.Code;
  if (code >= 0 && code <= 11) {
    const bool started = RouteStep(code);
    // A blocked step holds the route at this command unless the route may skip it.
    if (started || route.Skippable) ++index;
    if (!started && route.Skippable) {
      Direction = savedDirection;
      Facing = savedFacing;
    }
    MaxStopCount = MovePauseOf(MoveFrequency);
    return;
  }
  if (code >= 12 && code <= 22) {
    Direction = Facing;
    ApplyTurn(code);
    Facing = Direction;
    ++index;
    // A turn pauses half as long as a step. StopCount is cleared here because no movement follows
    // whose end would clear it.
    MaxStopCount = MovePauseOf(MoveFrequency) / 2;
    StopCount = 0;
    return;
  }
  // Commands below that touch neither StopCount nor MaxStopCount take no time: RunRoute goes
  // straight on to the next one.
  switch (code) {
  case 23:
    // Half the usual pause and 20 more: a pause of 64 would give 52.
    MaxStopCount = MovePauseOf(MoveFrequency) / 2 + 20;
    StopCount = 0;
    ++index;
    break;
  case 24:
    RouteJump(route, index, savedDirection, savedFacing);
    break;
  case 26:
    DirectionFixed = 1;
    ++index;
    break;
  case 27:
    // Animation types 2, 3 and 4 keep their direction fixed whatever the route says.
    if (AnimationType != 2 && AnimationType != 3 && AnimationType != 4) DirectionFixed = 0;
    ++index;
    break;
  case 28:
    MoveSpeed = Clamp(MoveSpeed + 1, 1, 6);
    ++index;
    break;
  case 29:
    MoveSpeed = Clamp(MoveSpeed - 1, 1, 6);
    ++index;
    break;
  case 30:
    // The pause itself changes only with the next command that sets MaxStopCount.
    MoveFrequency = Clamp(MoveFrequency + 1, 1, 8);
    ++index;
    break;
  case 31:
    MoveFrequency = Clamp(MoveFrequency - 1, 1, 8);
    ++index;
    break;
  case TKyrMoveRoute::CodeSwitchOn:
  case TKyrMoveRoute::CodeSwitchOff:
    if (KyrgSystem) KyrgSystem->SetSwitch(item.SwitchId, code == TKyrMoveRoute::CodeSwitchOn);
    ++index;
    // The index has moved on already, so whatever the refresh sets off finds the route past this
    // command.
    if (KyrgMap) KyrgMap->Events.RefreshDirty();
    break;
  case TKyrMoveRoute::CodeChangeGraphic:
    SetGraphic(item.GraphicName, item.GraphicIndex);
    ++index;
    break;
  case TKyrMoveRoute::CodePlaySound: {
    TKyrSound sound;
    sound.Name = item.SoundName;
    sound.Volume = item.Volume;
    sound.Tempo = item.Tempo;
    sound.Balance = item.Balance;
    if (KyrgSystem) KyrgSystem->PlaySound(sound);
    ++index;
    break;
  }
  case 36:
    // Through takes effect at once; RouteThrough is the value SetHidden goes back to.
    RouteThrough = Through = 1;
    ++index;
    break;
  case 37:
    RouteThrough = Through = 0;
    ++index;
    break;
  case 38:
    AnimationStopped = 1;
    ++index;
    break;
  case 39:
    AnimationStopped = 0;
    ++index;
    break;
  case 40:
    Translucency = Clamp(Translucency + 1, 0, 7);
    ++index;
    break;
  case 41:
    Translucency = Clamp(Translucency - 1, 0, 7);
    ++index;
    break;
  default:
    // A code without a meaning here, such as a 25 outside a jump, is passed over; otherwise the
    // route would stay on it for good.
    ++index;
    break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Graphic and drawing

void TKyrgCharacter::SetGraphic(const std::string& name, int32_t index) {
  // An empty name stands for an upper tile of the chip set, with index as its number, so there is
  // nothing to acquire.
  if (!name.empty())
    if (TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap)) graphics->CharSet.Acquire(name);
  GraphicName = name;
  GraphicIndex = index;
}

void TKyrgCharacter::DrawAt(TVitrelBoard& board, int32_t x, int32_t y) {
  TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap);
  if (!graphics) return;
  const int32_t frame = KyrgSystem ? KyrgSystem->FrameCount : 0;
  if (GraphicName.empty()) {
    TKyrChipSetGraphic& chipSet = graphics->ChipSet;
    chipSet.SetTranslucency(Clamp(Translucency, 0, 7));
    // The tile is drawn from its upper left corner, so the 8 and 16 that ScreenX and ScreenY added
    // come off again.
    chipSet.DrawTile(board, x - 8, y - 16, 16, ChipSetUpperTileBase + Clamp(GraphicIndex, 0, 143), frame);
    // The chip set graphic is shared, so the level must not stay for the next tile drawn.
    chipSet.SetTranslucency(0);
    return;
  }
  TKyrCharSetGraphic& cache = graphics->CharSet;
  int index = cache.IndexOf(GraphicName);
  // A name read from a save may not have gone through SetGraphic, so it is acquired when first
  // drawn.
  if (index < 0) index = cache.Acquire(GraphicName);
  TVitrelSheet& sheet = cache.Sheet(index);
  // Characters with the same graphic share one sheet, so each sets its own flash right before
  // drawing.
  sheet.ObjectColor.SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(RoundHalfEven(FlashLevel)));
  if (KyrgScreen) KyrgScreen->ApplyScreenColor(sheet);
  cache.TranslucencyLevel = Clamp(Translucency, 0, 7);
  cache.Draw(board, x, y, index, Clamp(GraphicIndex, 0, 7), Facing % 4, ((Pattern % 4) + 4) % 4, BushDepth());
  cache.TranslucencyLevel = 0;
}

void TKyrgCharacter::Draw(TVitrelBoard& board) {
  if (!Active) return;
  const int32_t shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  // A saved shake offset may hold any value: the sums stay far inside 32 bits.
  const auto near = [](int64_t v) { return static_cast<int32_t>(Clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
  // The jump height is subtracted because y grows downward.
  const int32_t x = near(int64_t(ScreenX()) + shakeX), y = near(int64_t(ScreenY()) + shakeY - JumpHeight());
  DrawAt(board, x, y);
  if (!KyrgMap) return;
  // A looping map narrower (lower) than the view shows its characters once more beyond the seam.
  const bool againX = KyrgMap->LoopsX() && KyrgMap->Width() <= 21;
  // One row more than the 15 that fit the view, since a camera between two tiles shows parts of
  // 16.
  const bool againY = KyrgMap->LoopsY() && KyrgMap->Height() <= 16;
  const int32_t width = MapPixels(KyrgMap->Width()), height = MapPixels(KyrgMap->Height());
  // Copies to the right and below are enough, as the screen position on a looping axis is already
  // the lowest one: on a map of 320 pixels, a character at -4 appears again at 316.
  if (againX) DrawAt(board, x + width, y);
  if (againY) DrawAt(board, x, y + height);
  if (againX && againY) DrawAt(board, x + width, y + height);
}
