// The party on the map: walking by the input, the touch and action-key starts, the menu request,
// steps with terrain and condition damage, random encounters, the camera and the vehicles' boarding,
// take-off, landing and leaving.
#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MonsterRecords.h"
#include "env/GameEnvironment.h"
#include "media/MultiInput.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Turns input and pending requests into what the party does on the map. Update finishes boarding
// and leaving, carries the vehicle along, scrolls the view and notes a menu request; DecideMove
// handles, in a fixed order, flight, forced routes, battles, the menu, waiting events and at last
// the player's keys. A step may set EncounterPending, which a later decision turns into a battle.
// Boats and ships are boarded by a step that Update completes, whereas the airship rises and lands
// on counters that TakeOffAndLand runs down. InVehicle, Boarding, the vehicle kind and Flying
// together describe the ride and must change in step.
bool ForegroundRunning() { return KyrgScripter && KyrgScripter->IsRunning(); }

// Test play lets the party walk through everything while Ctrl is held.
bool CtrlThrough() { return IsTestPlay && MultiInput && MultiInput->IsHeld(ibCtrl); }

void PlayVehicleReturnMusic() {
  if (!KyrgSystem) return;
  // A copy is played, so dropping the fade-in does not alter the stored music.
  TKyrMusic music;
  music.Assign(KyrgSystem->VehicleReturnMusic);
  music.FadeIn = 0;
  KyrgSystem->PlayMusic(music);
}

void PlayVehicleMusic(TKyrgVehicleKind kind) {
  if (!KyrgSystem) return;
  // The current music must be saved before the vehicle's own starts; otherwise leaving the vehicle
  // would bring back the vehicle's theme.
  KyrgSystem->VehicleReturnMusic.Assign(KyrgSystem->CurrentMusic);
  const int slot = kind == TKyrgVehicleKind::Boat   ? msBoat
                   : kind == TKyrgVehicleKind::Ship ? msShip
                                                    : msAirship;
  KyrgSystem->PlayMusic(KyrgSystem->SystemMusic(slot));
}

const TKyrGroundItem* TerrainUnder(const TKyrgCharacter& c) {
  return KyrGround ? KyrGround->Find(c.TerrainId()) : nullptr;
}

// Any common event the foreground interpreter would start by itself now.
bool CommonEventAutoStartReady() {
  if (!KyrCommonEvent) return false;
  for (int32_t i = 0; i < KyrCommonEvent->Count(); ++i) {
    const TKyrCommonEventItem& item = *KyrCommonEvent->Items(i);
    // A missing system state counts as the switch being off, so a common event with a condition is
    // then not ready.
    if (item.SwitchCondition && !(KyrgSystem && KyrgSystem->GetSwitch(item.SwitchId))) continue;
    if (item.Trigger == TKyrCommonEventItem::TriggerAuto && item.HasScript()) return true;
  }
  return false;
}

// A difference of positions on a looping axis brought into minus half to plus half a map.
int64_t NearestDifference(int64_t d, bool loops, int32_t tiles) {
  if (!loops || tiles <= 0) return d;
  const int64_t size = int64_t(tiles) * 256;
  // On a looping map 20 tiles wide the size is 5120. A difference of 4864, 19 tiles to the right,
  // is more than half of that and becomes -256, one tile to the left.
  d %= size;
  if (d > size / 2) d -= size;
  if (d < -size / 2) d += size;
  return d;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Character overrides

TKyrgShip* TKyrgParty::RiddenVehicle() const {
  // The vehicle already counts while the party is still stepping onto it, before InVehicle is set.
  return InVehicle || Boarding ? KyrgVehicle(VehicleKind()) : nullptr;
}

bool TKyrgParty::CollidesWith(const TKyrgCharacter& other, bool tileFlag) const {
  // The airship is no obstacle to the party, which has to stand on its tile to board it.
  if (&other == KyrgAirship) return false;
  return TKyrgCharacter::CollidesWith(other, tileFlag);
}

bool TKyrgParty::CanMove(std::optional<TPoint> from, int32_t toX, int32_t toY) {
  // Aboard, the vehicle's own rules decide which tiles are open. During the boarding step
  // InVehicle is still 0, so the party's rules apply.
  if (InVehicle)
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) return vehicle->CanMove(from, toX, toY);
  return TKyrgCharacter::CanMove(from, toX, toY);
}

void TKyrgParty::SetGraphic(const std::string& name, int32_t index) {
  if (InVehicle)
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) {
      vehicle->SetVehicleGraphic(name, index);
      return;
    }
  TKyrgCharacter::SetGraphic(name, index);
}

void TKyrgParty::Move(int32_t direction) {
  const bool wasMoving = IsMoving();
  TKyrgCharacter::Move(direction);
  // Terrain acts only when this call began a step; a blocked move or a call during an earlier step
  // must not hurt or heal again. The airship is exempt, but boats and ships are not.
  if (wasMoving || !IsMoving() || Aboard(TKyrgVehicleKind::Airship) || !KyrgPartyInfo) return;
  const TKyrGroundItem* terrain = TerrainUnder(*this);
  if (!terrain || terrain->Damage == 0) return;
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  if (terrain->Damage > 0) {
    for (int32_t i = 0; i < party.MemberTotal(); ++i) {
      TKyrgPlayerItem* member = party.Member(i);
      if (member && !member->NoTerrainDamage()) member->LoseHp(terrain->Damage, false);
    }
    // The flash comes once per step, even if every member is immune to terrain damage.
    if (KyrgScreen) KyrgScreen->DamageFlash();
  } else {
    for (int32_t i = 0; i < party.MemberTotal(); ++i)
      if (TKyrgPlayerItem* member = party.Member(i); member && member->IsAlive())
        member->RecoverHp(terrain->Damage == INT32_MIN ? INT32_MAX : -terrain->Damage);
  }
}

void TKyrgParty::Advance(int32_t distance) {
  TKyrgCharacter::Advance(distance);
  if (CameraFollows) FollowCamera(distance);
  // Touch events beneath the party wait for the end of the step, and a forced route does not set
  // them off from here.
  if (IsMoving() || ForcedRouteActive) return;
  const TPoint here{X, Y};
  StartEventsAt(here, false, etPartyTouch, false);
  StartEventsAt(here, false, etAnyTouch, false);
}

void TKyrgParty::FollowCamera(int32_t distance) {
  if (!KyrgMap) return;
  TKyrgMap& map = *KyrgMap;
  // A jump can cover several tiles along both axes at once, so each axis scrolls by the distance
  // times its tiles. Three tiles right and one up with a distance of 16 scroll 48 right and 16 up.
  if (Jumping) {
    const int64_t sx = int64_t(distance) * (int64_t(X) - JumpFromX);
    const int64_t sy = int64_t(distance) * (int64_t(Y) - JumpFromY);
    if (sx > 0) map.ScrollRight(static_cast<int32_t>(Clamp<int64_t>(sx, 0, INT32_MAX)));
    if (sx < 0) map.ScrollLeft(static_cast<int32_t>(Clamp<int64_t>(-sx, 0, INT32_MAX)));
    if (sy > 0) map.ScrollDown(static_cast<int32_t>(Clamp<int64_t>(sy, 0, INT32_MAX)));
    if (sy < 0) map.ScrollUp(static_cast<int32_t>(Clamp<int64_t>(-sy, 0, INT32_MAX)));
    return;
  }
  // The gap between where the camera belongs, 256 units to a tile less the view offset, and where
  // it is now. Positive means the camera must go right; on a looping map the shorter way round
  // counts.
  const int64_t dx =
      NearestDifference(int64_t(X) * 256 - map.CameraX - CameraOffsetX, map.LoopsX(), map.Width());
  const int64_t dy =
      NearestDifference(int64_t(Y) * 256 - map.CameraY - CameraOffsetY, map.LoopsY(), map.Height());
  const bool right = Direction == drRight || Direction == drUpRight || Direction == drDownRight;
  const bool left = Direction == drLeft || Direction == drDownLeft || Direction == drUpLeft;
  const bool up = Direction == drUp || Direction == drUpRight || Direction == drUpLeft;
  const bool down = Direction == drDown || Direction == drDownRight || Direction == drDownLeft;
  // The camera moves only in the party's direction and only while it lags on that side. Near a map
  // edge it therefore stays put until the party has reached its usual place in the view.
  if (right && dx > 0) map.ScrollRight(distance);
  if (left && dx < 0) map.ScrollLeft(distance);
  if (up && dy < 0) map.ScrollUp(distance);
  if (down && dy > 0) map.ScrollDown(distance);
}

void TKyrgParty::Update() {
  // Guards against a second update within the same frame.
  if (!Active || UpdatedThisFrame) return;
  TKyrgCharacter::Update();
  // The step aboard is over, so the ride begins: vehicle rules and speed apply from here on. This
  // stands before FollowParty so that the vehicle is already carried along in this frame.
  if (Boarding && !IsMoving()) {
    Boarding = 0;
    InVehicle = 1;
    Facing = drLeft;
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) MoveSpeed = vehicle->MoveSpeed;
  }
  if (Disembarking && !IsMoving()) Disembarking = 0;
  if (InVehicle)
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) vehicle->FollowParty();
  ScrollTowardTarget();
  // The key press is only noted here; DecideMove opens the menu once nothing more urgent is
  // waiting.
  if (MultiInput && MultiInput->IsPressed(ibCancel) && KyrgSystem && KyrgSystem->MenuAllowed &&
      !MessageShown() && !ForegroundRunning())
    MenuRequested = 1;
}

// ---------------------------------------------------------------------------------------------------
// View scrolling

void TKyrgParty::ScrollTowardTarget() {
  if (!KyrgMap) return;
  TKyrgMap& map = *KyrgMap;
  const int32_t speed = std::max(CameraSpeed, 1);
  if (CameraOffsetX != CameraTargetX) {
    const int64_t gap = int64_t(CameraTargetX) - CameraOffsetX;
    // Taking the smaller of gap and speed stops the scroll exactly on its target: from 0 to 256 at
    // speed 100 the offset goes 100, 200, 256.
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(std::llabs(gap), speed));
    // A larger offset puts the camera further left of the party.
    if (gap > 0 ? map.ScrollLeft(step) : map.ScrollRight(step)) CameraOffsetX += gap > 0 ? step : -step;
  }
  if (CameraOffsetY != CameraTargetY) {
    const int64_t gap = int64_t(CameraTargetY) - CameraOffsetY;
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(std::llabs(gap), speed));
    if (gap > 0 ? map.ScrollUp(step) : map.ScrollDown(step)) CameraOffsetY += gap > 0 ? step : -step;
  }
}

// Directions 0 to 3 are up, right, down and left. The amount is added to the current target, not
// to the offset reached so far, so scrolls given in a row add up: two tiles up raise CameraTargetY
// by 512. Another direction value changes only the speed.
void TKyrgParty::ScrollView(int32_t direction, int32_t tiles, int32_t speed) {
  const int64_t amount = int64_t(256) * tiles;
  auto moved = [amount](int32_t target, int sign) {
    return static_cast<int32_t>(Clamp<int64_t>(int64_t(target) + sign * amount, INT32_MIN, INT32_MAX));
  };
  switch (direction) {
  case 0:
    CameraTargetY = moved(CameraTargetY, 1);
    break;
  case 1:
    CameraTargetX = moved(CameraTargetX, -1);
    break;
  case 2:
    CameraTargetY = moved(CameraTargetY, -1);
    break;
  case 3:
    CameraTargetX = moved(CameraTargetX, 1);
    break;
  default:
    break;
  }
  CameraSpeed = WalkDistanceOf(speed);
}

void TKyrgParty::ReturnView(int32_t speed) {
  CameraTargetX = DefaultCameraOffsetX;
  CameraTargetY = DefaultCameraOffsetY;
  CameraSpeed = WalkDistanceOf(speed);
}

int32_t TKyrgParty::ScrollFrames() const {
  const int64_t speed = std::max(CameraSpeed, 1);
  auto frames = [speed](int32_t target, int32_t offset) {
    const int64_t gap = std::llabs(int64_t(target) - offset);
    // Rounds up, since a last partial step still takes a frame: a gap of 256 at speed 100 needs 3.
    // The axes scroll at the same time, so the longer one decides.
    return (gap + speed - 1) / speed;
  };
  return static_cast<int32_t>(
      std::max(frames(CameraTargetX, CameraOffsetX), frames(CameraTargetY, CameraOffsetY)));
}

// ---------------------------------------------------------------------------------------------------
// Decisions of the standing party

bool TKyrgParty::StartEventsAt(TPoint tile, bool sameLevel, uint8_t trigger, bool actionKey) {
  // The party in the air touches no events. The return value reports only events newly started by
  // this call, not ones that were already waiting.
  if (!KyrgMap || Aboard(TKyrgVehicleKind::Airship) || Flying) return false;
  bool any = false;
  TKyrgEvent& events = KyrgMap->Events;
  const TKyrgEventCells& cells = KyrgMap->EventCells();
  for (int32_t i = cells.NextAt(tile.X, tile.Y, -1); i >= 0; i = cells.NextAt(tile.X, tile.Y, i)) {
    TKyrgEventItem& event = events.At(i);
    if (!event.Active || !event.Page || event.X != tile.X || event.Y != tile.Y) continue;
    if ((event.Layer == 1) != sameLevel || event.Trigger() != trigger) continue;
    // A request already pending keeps how it was made.
    const bool pending = event.Started;
    event.Start();
    if (event.Started && !pending) {
      event.StartedByActionKey = actionKey ? 1 : 0;
      any = true;
    }
  }
  return any;
}

bool TKyrgParty::StartEventsInFront(uint8_t trigger, bool actionKey, bool acrossCounters) {
  // Events in front must be on the party's own level, unlike those on its own tile, which
  // DecideMove and Advance look for on the other levels.
  TPoint tile = NeighbourTile(X, Y, Direction);
  bool any = StartEventsAt(tile, true, trigger, actionKey);
  if (!acrossCounters || !KyrgMap || !KyrgMap->ChipSet) return any;
  // Across a counter: the search goes on while each tile searched shows a counter.
  for (int tiles = 1; tiles < 4; ++tiles) {
    if (!KyrgMap->IsInside(tile.X, tile.Y)) break;
    const int32_t upper = KyrgMap->UpperTile(tile.X, tile.Y);
    if (upper < 0 || !(KyrgMap->ChipSet->UpperFlagsOfTile(upper) & psCounter)) break;
    tile = NeighbourTile(tile.X, tile.Y, Direction);
    // The call stands before the test of any so that it runs even when an event was already
    // started.
    any = StartEventsAt(tile, true, trigger, actionKey) || any;
  }
  return any;
}

void TKyrgParty::DecideMove() {
  if (Flying) {
    // Flight comes first, and nothing else is decided while the airship is rising or sinking. Once
    // it has landed, the same call goes on with the party on foot.
    TakeOffAndLand();
    if (KyrgAirship && (KyrgAirship->TakeOff > 0 || KyrgAirship->Landing > 0)) return;
  }
  RunRoute(ForcedRoute, ForcedRouteIndex, true);
  // A running script wins over the menu: the request is discarded, so the menu does not pop up
  // when the script ends.
  if (ForegroundRunning()) {
    MenuRequested = 0;
    return;
  }
  if (ScriptRunning || ForcedRouteActive || MessageShown()) return;
  // A due battle also cancels a menu request. If no troop fits here, the scene is unchanged and
  // the decision carries on.
  if (EncounterPending) {
    MenuRequested = 0;
    StartRandomBattle();
    if (KyrgSystem && KyrgSystem->SceneId == siBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    if (KyrgSystem) {
      KyrgSystem->SceneId = siMenu;
      KyrgSystem->PlaySystemSound(TKyrgSoundSlot::Decision);
    }
    ResetPattern();
    return;
  }
  // Events under the party and scripts about to start by themselves go before the keys; otherwise
  // the party could walk away before they run.
  StartEventsAt(TPoint{X, Y}, false, etAnyTouch, false);
  if (CommonEventAutoStartReady()) return;
  if (KyrgMap)
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i)
      if (KyrgMap->Events.At(i).Started) return;

  // Passing through everything by Ctrl holds just for this one move; the route's own setting is
  // put back right after it.
  Through = RouteThrough || CtrlThrough();
  const int input = MultiInput ? MultiInput->Direction() : idNone;
  switch (input) {
  case idDown:
    Move(drDown);
    break;
  case idLeft:
    Move(drLeft);
    break;
  case idRight:
    Move(drRight);
    break;
  case idUp:
    Move(drUp);
    break;
  default:
    break;
  }
  Through = RouteThrough;

  // The step is counted before the members' conditions see StepCount, so they are given the number
  // of this step. The encounter check only marks a battle as pending.
  if (IsMoving()) {
    if (KyrgPartyInfo) {
      KyrgPartyInfo->CountStep();
      for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i)
        if (TKyrgPlayerItem* member = KyrgPartyInfo->Member(i))
          member->WalkingConditionDamage(KyrgPartyInfo->StepCount);
    }
    CheckEncounter();
    return;
  }
  if (input != idNone) {
    // Bumping into an event.
    StartEventsInFront(etPartyTouch, false, false);
    StartEventsInFront(etAnyTouch, false, false);
  }
  // Boarding, landing or stepping ashore uses up the key press, so the same press does not also
  // talk to an event.
  if (MultiInput && MultiInput->IsPressed(ibDecide) && !BoardOrLeave()) {
    StartEventsInFront(etPartyTouch, true, false);
    StartEventsInFront(etAnyTouch, true, false);
    StartEventsAt(TPoint{X, Y}, false, etActionKey, true);
    StartEventsInFront(etActionKey, true, true);
  }
}

// ---------------------------------------------------------------------------------------------------
// Encounters

void TKyrgParty::CheckEncounter() {
  if (CtrlThrough() || Flying || !KyrgMap) return;
  const int32_t rate = KyrgMap->EncounterRate();
  if (rate <= 0) return;
  const TKyrGroundItem* terrain = TerrainUnder(*this);
  const int32_t percent = terrain ? terrain->EncounterRate : 100;
  // A step on normal terrain adds 100, so EncounterSteps holds hundredths of a step; terrain with
  // a rate of 50 adds half a step.
  EncounterSteps = static_cast<int32_t>(Clamp<int64_t>(int64_t(EncounterSteps) + percent, 0, INT32_MAX));
  const double r = rate, s = EncounterSteps;
  double f;
  // The chance grows the longer no battle comes. With rate 25 on normal terrain, the first steps
  // use 1 / 25 / 2 = 0.02, about 20 in 1000; from 50 steps on it is 0.06, about 60 in 1000.
  // Terrain with a rate of 0 gives no battle.
  if (s < 20 * r)
    f = 1 / r / 2;
  else if (s < 50 * r)
    f = 1 / r / 1.5;
  else if (s < 100 * r)
    f = 1 / r / 1.2;
  else if (s < 200 * r)
    f = 1 / r * 1.2;
  else
    f = 1 / r * 1.5;
  if (percent * f / 100 * 1000 > Random(1000)) {
    // The count restarts here, when the battle falls due, even if no troop turns out to be
    // available for it.
    EncounterSteps = 0;
    EncounterPending = 1;
  }
}

std::vector<int32_t> TKyrgParty::EncounterCandidates() const {
  std::vector<int32_t> candidates;
  if (!KyrMapTree || !KyrMonGroup || !KyrMapTree->Find(MapId)) return candidates;
  const int32_t terrain = TerrainId();
  for (int32_t troop : KyrMapTree->EncounterTroops(MapId, X, Y)) {
    // A troop the database lacks could not be fought.
    const TKyrMonGroupItem* group = KyrMonGroup->Find(troop);
    // Keeps the troops listed for this spot whose record allows the terrain the party stands on.
    if (group && group->TerrainAllowed(terrain)) candidates.push_back(troop);
  }
  return candidates;
}

bool TKyrgParty::StartRandomBattle() {
  // Cleared before the search for troops, so that an empty list ends the request instead of
  // leaving it to be tried at each decision.
  EncounterPending = 0;
  const std::vector<int32_t> candidates = EncounterCandidates();
  if (candidates.empty()) return false;
  TKyrgBattleSetup setup;
  setup.TroopId = candidates[static_cast<size_t>(Random(static_cast<int>(candidates.size())))];
  // A background set for the map goes before the terrain's own; with neither, the name stays as
  // the setup has it.
  if (KyrgSystem && !KyrgSystem->MapBattleBackground.empty())
    setup.BackdropName = KyrgSystem->MapBattleBackground;
  else if (const TKyrGroundItem* terrain = TerrainUnder(*this))
    setup.BackdropName = terrain->Background;
  setup.EscapeAllowed = true;
  setup.DefeatContinues = false;
  // One battle in 32 begins with a first strike.
  setup.FirstStrike = Random(32) == 0;
  FieldHost("StartBattle").StartBattle(setup);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Vehicles

bool TKyrgParty::BoardOrLeave() {
  // The side tables below have four entries, for up, right, down and left. A diagonal direction
  // would index past them, so the facing replaces it.
  if (Direction > drLeft) Direction = Facing;
  const TPoint front = NeighbourTile(X, Y, Direction);
  if (!KyrgMap) return false;
  TKyrgMap& map = *KyrgMap;
  if (Aboard(TKyrgVehicleKind::Airship)) {
    if (!KyrgAirship || KyrgAirship->TakeOff > 0 || KyrgAirship->Landing > 0) return false;
    Facing = drLeft;
    // This only starts the descent. TakeOffAndLand decides at the bottom whether the party may get
    // off.
    KyrgAirship->Landing = 256;
    return true;
  }
  if (InVehicle) {
    // Stepping ashore: the side of the front tile facing the party must be open, and no event of the
    // party's level stands there.
    static constexpr int32_t sideFacing[4] = {tsDown, tsLeft, tsUp, tsRight};
    if (!map.IsInside(front.X, front.Y) || !map.TilePassable(front.X, front.Y, sideFacing[Direction], 0))
      return false;
    bool blocked = false;
    map.ForEachEventAt(front.X, front.Y, [&](const TKyrgEventItem& event) {
      blocked = blocked || (event.Active && event.Page && event.Layer == 1);
    });
    if (blocked) return false;
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) vehicle->Direction = vehicle->Facing = drLeft;
    // InVehicle goes first so that the party's own movement rules apply to the step ashore, and
    // Through is set for it because the checks above have already approved the tile. The vehicle
    // kind is reset last, since the vehicle had to be looked up by it.
    InVehicle = 0;
    Disembarking = 1;
    MoveSpeed = WalkSpeed;
    Through = 1;
    Move(Direction);
    Through = RouteThrough;
    SetVehicleKind(TKyrgVehicleKind::OnFoot);
    PlayVehicleReturnMusic();
    return true;
  }
  // The airship is boarded on the spot, so the ride starts at once without a boarding step.
  // WalkSpeed must take the current speed before the airship's replaces it, or landing could not
  // restore it.
  if (KyrgAirship && KyrgAirship->UnderParty()) {
    SetVehicleKind(TKyrgVehicleKind::Airship);
    InVehicle = 1;
    Facing = drLeft;
    KyrgAirship->TakeOff = 256;
    Flying = KyrgAirship->Flying = 1;
    WalkSpeed = MoveSpeed;
    MoveSpeed = KyrgAirship->MoveSpeed;
    PlayVehicleMusic(TKyrgVehicleKind::Airship);
    return true;
  }
  static constexpr int32_t sideLeaving[4] = {tsUp, tsRight, tsDown, tsLeft};
  // The party's own tile must be open on the side it leaves by; the tile ahead is checked only for
  // a vehicle.
  if (!map.TilePassable(map.WrapX(X), map.WrapY(Y), sideLeaving[Direction], 0)) return false;
  TKyrgShip* vehicle = nullptr;
  // The ship is tried first and wins if both vehicles share the tile.
  for (TKyrgShip* candidate : {KyrgShip, KyrgBoat})
    if (!vehicle && candidate && candidate->MapId == MapId && candidate->X == front.X &&
        candidate->Y == front.Y)
      vehicle = candidate;
  if (!vehicle) return false;
  SetVehicleKind(vehicle->VehicleKind());
  Through = 1;
  Move(Direction);
  Through = Hidden || RouteThrough;
  // InVehicle is left to Update, which sets it when the step ends and then takes the vehicle's
  // speed as well. Until then the vehicle stays where it is.
  Boarding = 1;
  WalkSpeed = MoveSpeed;
  PlayVehicleMusic(vehicle->VehicleKind());
  return true;
}

// Ends a ride at once, with no step ashore and no check of the tile, so the caller answers for
// where the party ends up.
void TKyrgParty::LeaveVehicle() {
  // Riding, or stepping aboard: the step onto a boat or ship already names its vehicle.
  if (!InVehicle && VehicleKind() == TKyrgVehicleKind::OnFoot) return;
  if (KyrgAirship) {
    KyrgAirship->TakeOff = 0;
    KyrgAirship->Flying = 0;
  }
  // The vehicle is found through the current kind, so this has to precede the change to OnFoot.
  if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) vehicle->Direction = vehicle->Facing = drLeft;
  InVehicle = 0;
  Boarding = 0;
  SetVehicleKind(TKyrgVehicleKind::OnFoot);
  MoveSpeed = WalkSpeed;
  Flying = 0;
  PlayVehicleReturnMusic();
}

bool TKyrgParty::LandingAllowed() const {
  if (!KyrgMap || !KyrgMap->IsInside(X, Y)) return false;
  const TKyrgMap& map = *KyrgMap;
  const TKyrGroundItem* terrain = TerrainUnder(*this);
  if (terrain && !terrain->AirshipLandable) return false;
  bool taken = false;
  // Any active event with a page blocks the landing, whatever its level, unlike stepping ashore,
  // where only the party's level matters.
  map.ForEachEventAt(X, Y,
                     [&](const TKyrgEventItem& event) { taken = taken || (event.Active && event.Page); });
  if (taken) return false;
  for (const TKyrgShip* vehicle : {KyrgBoat, KyrgShip})
    if (vehicle && vehicle->MapId == MapId && vehicle->X == X && vehicle->Y == Y) return false;
  // Without a chip set the tiles cannot be judged and the landing is allowed. Otherwise both
  // layers need a tile with at least one of the four lowest flag bits set.
  if (!map.ChipSet) return true;
  const int32_t lower = map.LowerTile(X, Y), upper = map.UpperTile(X, Y);
  const bool lowerOpen = lower >= 0 && (map.ChipSet->LowerFlagsOfTile(lower) & 0x0F);
  const bool upperOpen = upper >= 0 && (map.ChipSet->UpperFlagsOfTile(upper) & 0x0F);
  return lowerOpen && upperOpen;
}

// Runs one stage of the flight for each decision. Rising and sinking count from 256 down to 0 in
// steps of 8, which takes 32 calls, and a rise has to finish before a landing counts down.
void TKyrgParty::TakeOffAndLand() {
  TKyrgShip* airship = KyrgAirship;
  if (!airship) return;
  if (airship->TakeOff >= 1) {
    airship->TakeOff = std::max(airship->TakeOff - 8, 0);
    return;
  }
  if (airship->Landing < 1) return;
  airship->Landing = std::max(airship->Landing - 8, 0);
  if (airship->Landing > 0) return;
  if (!LandingAllowed()) {
    // The airship rises again.
    airship->TakeOff = 256;
    return;
  }
  // Touchdown ends the ride: speed, flight state and music go back to walking, and the airship
  // stays behind facing left.
  InVehicle = 0;
  Facing = drDown;
  SetVehicleKind(TKyrgVehicleKind::OnFoot);
  MoveSpeed = WalkSpeed;
  Flying = airship->Flying = 0;
  airship->Direction = airship->Facing = drLeft;
  PlayVehicleReturnMusic();
}
