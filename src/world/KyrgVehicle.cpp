// The vehicles' behaviour: where a boat, ship or airship may go, following the party that rides
// it, its animation and the flying airship's drawing over its shadow.
#include "data/BattleRecords.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"

// Decides where a vehicle may go and keeps it on the party that rides it. On its own a vehicle
// moves only by a forced route, with CanMove judging the target tile; while ridden, FollowParty
// copies the party's position and movement instead and ends that route. Animate and Draw treat a
// flying airship differently from a vehicle on the ground.
void TKyrgShip::DecideMove() { RunRoute(ForcedRoute, ForcedRouteIndex, true); }

bool TKyrgShip::CollidesWith(const TKyrgCharacter& other, bool tileFlag) const {
  // Lets the vehicle share a tile with the party.
  if (&other == KyrgParty) return false;
  return TKyrgCharacter::CollidesWith(other, tileFlag);
}

bool TKyrgShip::UnderParty() const {
  return KyrgParty && MapId == KyrgParty->MapId && SameTileAs(*KyrgParty);
}

bool TKyrgShip::IsOnScreen() const {
  return KyrgParty && MapId == KyrgParty->MapId && TKyrgCharacter::IsOnScreen();
}

bool TKyrgShip::CanMove(std::optional<TPoint> /*from*/, int32_t toX, int32_t toY) {
  if (!KyrgMap) return false;
  TKyrgMap& map = *KyrgMap;
  if (!map.IsInside(toX, toY)) return false;
  if (Through) return true;
  const int32_t x = map.WrapX(toX), y = map.WrapY(toY);
  if (!IsAirship()) {
    // The events in list order, each found on the tile at the moment it is reached, then the party
    // and the other vehicles.
    const TKyrgEventCells& cells = map.EventCells();
    for (int32_t i = cells.NextAt(x, y, -1); i >= 0; i = cells.NextAt(x, y, i)) {
      TKyrgEventItem& other = map.Events.At(i);
      other.Update();
      if (other.X == x && other.Y == y && CollidesWith(other, false)) return false;
    }
    for (int32_t i = map.Events.Count(); i < map.CharacterCount(); ++i) {
      TKyrgCharacter* other = map.CharacterAt(i);
      if (!other || other == this || other->X != x || other->Y != y) continue;
      other->Update();
      if (other->X == x && other->Y == y && CollidesWith(*other, false)) return false;
    }
  }
  const int32_t lower = map.LowerTile(x, y);
  const int32_t terrainId = map.ChipSet && lower >= 0 ? map.ChipSet->TerrainOfTile(lower) : 0;
  // A terrain the database lacks carries vehicles as a new terrain record does.
  static const TKyrGroundItem defaults;
  const TKyrGroundItem* terrain = KyrGround ? KyrGround->Find(terrainId) : nullptr;
  if (!(terrain ? terrain : &defaults)->VehiclePassable(Kind)) return false;
  if (IsAirship()) return true;
  if (!map.ChipSet) return true;
  // Open water shows nothing in the way above it: its upper tile is one drawn above characters.
  int32_t upper = map.UpperTile(x, y);
  const int32_t tileEvent = map.TileEventAt(x, y, 0);
  if (tileEvent && !(map.ChipSet->UpperFlagsOfTile(tileEvent) & psAbove)) upper = tileEvent;
  return upper >= 0 && (map.ChipSet->UpperFlagsOfTile(upper) & psAbove);
}

void TKyrgShip::Animate() {
  if (IsAirship() && !Flying) {
    // A parked airship rests.
    Pattern = 1;
    AnimCount = 0;
    return;
  }
  // A saved counter or pattern may hold any value; neither overflows.
  if (AnimCount < INT32_MAX) ++AnimCount;
  if (AnimCount > (IsMoving() ? 11 : 15)) {
    Pattern = (Pattern % 4 + 1) % 4;
    AnimCount = 0;
  }
  if (Jumping) Pattern = 1;
}

void TKyrgShip::FollowParty() {
  if (!KyrgParty) return;
  const TKyrgParty& party = *KyrgParty;
  MapId = party.MapId;
  X = party.X;
  Y = party.Y;
  Direction = party.Direction;
  Facing = party.Facing;
  // Copying the rest of the step keeps both in line between tiles.
  MoveRemaining = party.MoveRemaining;
  UpdatedThisFrame = 1;
  Animate();
  EndForcedRoute();
}

void TKyrgShip::Draw(TVitrelBoard& board) {
  if (!Flying) {
    TKyrgCharacter::Draw(board);
    return;
  }
  if (!Active) return;
  const int32_t shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  const int32_t x = ScreenX() + shakeX, y = ScreenY() + shakeY - JumpHeight();
  const bool landing = Landing > 0;
  // Height runs from 0 to 256, drawn as up to 16 pixels: a TakeOff of 64 gives 192, so 12 pixels.
  // The shadow stays at ground level and is drawn first, beneath the airship.
  const int32_t height = landing ? Landing : 256 - TakeOff;
  if (TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem))
    graphic->DrawVehicleShadow(board, x - 8, y - 16, height);
  DrawAt(board, x, y - height / 16);
}
