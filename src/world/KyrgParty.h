// The party's walking character and the three vehicles: the state saved with the game and the steps
// that place them on a map.
#pragma once

#include "world/KyrgCharacter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The camera place the party keeps in the view: 9 tiles from the left, 7 from the top.
constexpr int32_t DefaultCameraOffsetX = 2304;
constexpr int32_t DefaultCameraOffsetY = 1792;

// What the party rides. The files keep the kind as its number (the party's and each vehicle's
// chunks, the map tree's start points, the terrain's passability).
enum class TKyrgVehicleKind : int32_t { OnFoot = 0, Boat = 1, Ship = 2, Airship = 3 };

// The three vehicles in the order of their kinds (the order they are listed and drawn in).
inline constexpr TKyrgVehicleKind VehicleKinds[] = {TKyrgVehicleKind::Boat, TKyrgVehicleKind::Ship,
                                                    TKyrgVehicleKind::Airship};

constexpr int32_t VehicleNumber(TKyrgVehicleKind kind) { return static_cast<int32_t>(kind); }

// The vehicle an event command names by its number (0 boat, 1 ship, 2 airship); none for another
// number.
std::optional<TKyrgVehicleKind> VehicleOfCommand(int64_t number);

// The inputs of a battle (met on the map, begun by the battle command or by a battle test), for the
// battle scene.
struct TKyrgBattleSetup {
  int32_t TroopId = 0;
  std::string BackdropName;
  bool EscapeAllowed = true;
  bool DefeatContinues = false;
  bool FirstStrike = false;
};

// What the party asks of the field scene above the world: whether the message window shows (opening,
// open or closing), and the start of a battle met on the map. The main form installs one host for
// the whole game.
class IKyrgFieldHost {
public:
  virtual ~IKyrgFieldHost() = default;
  virtual bool MessageWindowShown() const = 0;
  virtual void StartBattle(const TKyrgBattleSetup& setup) = 0;
};

// Installs the host the party calls (none to withdraw it); the previous one is returned so that a
// caller can put it back.
IKyrgFieldHost* InstallFieldHost(IKyrgFieldHost* host);
// The installed host; a call that finds none is an internal error naming the call.
IKyrgFieldHost& FieldHost(const char* call);

class TKyrgShip;

// The character the player walks around the map (ID 0).
class TKyrgParty : public TKyrgCharacter {
public:
  TKyrgParty();
  const TCatalogTable& Table() const override;
  // The character values with walking speed 4.
  void Clear() override;

  uint8_t Boarding = 0;                         // 101
  uint8_t InVehicle = 0;                        // 102
  int32_t VehicleKindNumber = 0;                // 103: the TKyrgVehicleKind, as saved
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
  // Never with the airship.
  bool CollidesWith(const TKyrgCharacter& other, bool tileFlag) const override;
  // Aboard, the vehicle decides where it can go.
  bool CanMove(std::optional<TPoint> from, int32_t toX, int32_t toY) override;
  // A step that starts on foot or by boat or ship takes the terrain's damage.
  void Move(int32_t direction) override;
  // The camera follows the step; an arrival starts the touch events of the tile.
  void Advance(int32_t distance) override;
  // The standing party: take-off and landing, the forced route, a pending battle or menu, the
  // automatic starts, then walking by the input and the touch and action-key starts.
  void DecideMove() override;
  // Aboard, the route's graphic change goes to the vehicle.
  void SetGraphic(const std::string& name, int32_t index) override;
  // The character's frame, then boarding and leaving finished, the vehicle following, the view
  // scroll and the cancel key's menu request.
  void Update() override;
  void ResetPattern();
  // The walking graphic and translucency of the first party member (taken into the sprite cache);
  // none with an empty party.
  void RefreshGraphic();
  // Not drawn while aboard a vehicle or hidden.
  void Draw(TVitrelBoard& board) override;
  // Copies the two save counters from the map unit and the database in memory.
  void StoreSaveCounters();

  // The action key's vehicle rule: board the vehicle in front (or the airship underfoot), land the
  // airship, or step ashore. False when nothing of that applies.
  bool BoardOrLeave();
  // Off any vehicle at once (a teleport). On foot nothing changes: the walking speed stays and the
  // music a past ride would return to is not played.
  void LeaveVehicle();
  // The scroll-view command: direction 0 up, 1 right, 2 down, 3 left; speed 1 to 6.
  void ScrollView(int32_t direction, int32_t tiles, int32_t speed);
  void ReturnView(int32_t speed);
  // Frames the view scroll still needs.
  int32_t ScrollFrames() const;
  // The vehicle being ridden (or boarded), none on foot.
  TKyrgShip* RiddenVehicle() const;
  // The kind of vehicle ridden, boarded or last left (OnFoot once on foot again); a saved number
  // outside the kinds names none of the vehicles.
  TKyrgVehicleKind VehicleKind() const { return static_cast<TKyrgVehicleKind>(VehicleKindNumber); }
  void SetVehicleKind(TKyrgVehicleKind kind) { VehicleKindNumber = VehicleNumber(kind); }
  bool Aboard(TKyrgVehicleKind kind) const { return InVehicle && VehicleKind() == kind; }

  // The encounter check after a completed step: the step count grows by the terrain's rate and a
  // battle may become pending.
  void CheckEncounter();
  // The battle of a pending encounter: a troop of the map or of its areas that the terrain allows.
  // False when no troop qualifies.
  bool StartRandomBattle();
  // The troops a random encounter may pick here, each once per list that names it.
  std::vector<int32_t> EncounterCandidates() const;
  // Whether the flying airship may land where the party is.
  bool LandingAllowed() const;

private:
  // Starts the active events with a page and the trigger on a tile, on layer 1 (`sameLevel`) or on
  // layers 0 and 2; true when any was started.
  bool StartEventsAt(TPoint tile, bool sameLevel, uint8_t trigger, bool actionKey);
  // The same for the tile in front; trigger 0 also looks across up to three counter tiles.
  bool StartEventsInFront(uint8_t trigger, bool actionKey, bool acrossCounters);
  void TakeOffAndLand();
  void FollowCamera(int32_t distance);
  void ScrollTowardTarget();
  bool MessageShown() const { return FieldHost("MessageWindowShown").MessageWindowShown(); }
};

// A boat, ship or airship; its ID is its kind's number.
class TKyrgShip : public TKyrgCharacter {
public:
  explicit TKyrgShip(TKyrgVehicleKind kind);
  const TCatalogTable& Table() const override;
  // The character values, then the start position of this vehicle from the map tree, its speed,
  // facing left, and the database's graphic.
  void Clear() override;

  int32_t Kind = 0;                 // 101: the kind's number
  int32_t TakeOff = 0;              // 106: airship: take-off still to go, 256 down to 0
  int32_t Landing = 0;              // 107: airship: landing still to go
  std::string GraphicOverride;      // 111: empty means the database's vehicle graphic
  int32_t GraphicIndexOverride = 0; // 112

  // Graphic name and index from the override or the database's system record.
  void ApplyGraphic();
  // Stores an override; a choice equal to the database's stores none.
  void SetVehicleGraphic(const std::string& name, int32_t index);
  // A vehicle runs only a forced route of its own.
  void DecideMove() override;
  // Never with the party.
  bool CollidesWith(const TKyrgCharacter& other, bool tileFlag) const override;
  // The terrain must carry the vehicle; a boat or ship also needs open water above and no one in the
  // way.
  bool CanMove(std::optional<TPoint> from, int32_t toX, int32_t toY) override;
  // Only on the party's map.
  bool IsOnScreen() const override;
  void Animate() override;
  // The flying airship rises over its shadow.
  void Draw(TVitrelBoard& board) override;
  // Takes the party's place and step for the frame.
  void FollowParty();
  // A vehicle standing on the tile (same map, neither moving) as the party.
  bool UnderParty() const;
  TKyrgVehicleKind VehicleKind() const { return ConstructedKind_; }
  bool IsAirship() const { return ConstructedKind_ == TKyrgVehicleKind::Airship; }

protected:
  // Kind is fixed at construction; a save cannot turn a boat into an airship.
  void AfterLoad() override;

private:
  TKyrgVehicleKind ConstructedKind_;
};

extern TKyrgParty* KyrgParty;
extern TKyrgShip* KyrgBoat;
extern TKyrgShip* KyrgShip;
extern TKyrgShip* KyrgAirship;

// The vehicle of a kind, none on foot (or for a number outside the kinds).
TKyrgShip* KyrgVehicle(TKyrgVehicleKind kind);
