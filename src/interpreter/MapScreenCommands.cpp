// The map, character, screen and audio commands. Each hands its parameters to an operation of the
// game state; durations arrive in tenths of a second and run as six frames each.
#include "interpreter/MapScreenCommands.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "interpreter/KyrLineParams.h"
#include "media/Cadenza.h"
#include "ui/MessageWindow.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPicture.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using KyrHandlerState::Need;
using KyrHandlerState::System;

// Script lines become calls on the shared game state here: map, party, screen, pictures, teleport
// list and system. A handler typically reads its parameters by position, looks up variables or
// characters where the line names them, and makes the call; transfers and screen transitions go to
// the installed host instead. Nothing blocks inside a handler. A command that has to wait sets
// WaitFrames or WaitingForMoves on its scripter and returns, so the effect must be started before
// the wait is set. Many commands ignore an out-of-range slot, vehicle or mode, while a character
// code goes through ResolveCharacter, which raises an error for a missing event.
constexpr int32_t CodeThisEvent = 10005, FramesPerTenth = 6;

// These accessors look the global up at each call and give Need the message for its absence, so a
// handler run too early names the state it lacked.
TKyrgMap& Map() { return Need(KyrgMap, "a map command ran without the map state"); }
TKyrgParty& Party() { return Need(KyrgParty, "a map command ran without the party"); }
TKyrgScreen& Screen() { return Need(KyrgScreen, "a screen command ran without the screen state"); }
TKyrgPicture& Pictures() { return Need(KyrgPicture, "a picture command ran without the pictures"); }
TKyrgTeleport& Teleport() { return Need(KyrgTeleport, "a teleport command ran without the teleport list"); }

// Tenths of a second as frames; a duration too long for a frame counter lasts as long as one can.
int32_t Frames(int32_t tenths) {
  // The product is formed in 64 bits because a large script value would overflow int32_t before
  // the clamp saw it. 5 tenths give 30 frames; 400,000,000 tenths would be 2,400,000,000 and
  // become INT32_MAX. A negative duration stays negative here, and only WaitIf raises it.
  return static_cast<int32_t>(Clamp<int64_t>(int64_t(tenths) * FramesPerTenth, INT32_MIN, INT32_MAX));
}

// A wait flag holds the interpreter until the effect has run its course, one frame at least.
void WaitIf(TKyrgBaseScripter& scripter, int32_t flag, int32_t frames) {
  // A flag of 0 leaves WaitFrames as it was and does not clear it. With the flag set, a duration
  // of 0 still gives max(1, 0) = 1.
  if (flag != 0) scripter.WaitFrames = std::max(1, frames);
}

// An effect whose parameters give its length in tenths of a second (Duration) and a wait flag (Wait):
// `start` is handed the length in frames, then the wait flag holds the interpreter as WaitIf does.
template <class TParams, class TStart>
void RunTimed(TKyrgBaseScripter& scripter, const TParams& params, TStart start) {
  // The effect receives this count unchanged, even 0 or a negative one; the floor of one frame
  // applies to the wait alone.
  const int32_t frames = Frames(params.Duration);
  // `start` runs before the wait is set, and within this call, so callers may capture their locals
  // by reference. If it throws, the interpreter is not left waiting for an effect that never
  // began.
  start(frames);
  WaitIf(scripter, params.Wait, frames);
}

// A value given directly, or through the variable of that ID when the flag is set.
int32_t Value(int32_t flag, int32_t param) { return flag == 0 ? param : System().GetVariable(param); }

// 10005 only has a meaning relative to a frame, so it is replaced by that frame's event ID before
// the code is handed to something that outlives the command. All other codes pass through
// unchanged.
int32_t EventCode(int32_t code, const TKyrgScriptData& frame) {
  return code == CodeThisEvent ? frame.EventId : code;
}

// A transfer: requested of the field; the foreground interpreter has it performed at once, and its
// frames no longer refer to events of a map the party left.
void Transfer(TKyrgBaseScripter& scripter, int32_t mapId, int32_t x, int32_t y) {
  // The host is fetched first, so that a missing one stops the command before anything has been
  // requested.
  IKyrInterpreterHost& host = InterpreterHost("RequestTransfer");
  host.RequestTransfer(mapId, x, y);
  // For a regular scripter the request is all: the transfer comes at the end of the field's
  // update, and the frames keep their event IDs.
  if (dynamic_cast<TKyrgRegularScripter*>(&scripter)) return;
  // Read before PerformTransfer, since afterwards the party may already be on the new map and the
  // comparison below would find no change.
  const int32_t mapBefore = Party().MapId;
  host.PerformTransfer();
  // Every frame on the stack is cleared, callers included, because each may return to lines that
  // name their own event. A transfer from map 3 to map 3 keeps the IDs; from map 3 to map 7 sets
  // them all to 0.
  if (mapId != mapBefore)
    for (int32_t i = 0; i < scripter.Frames.Count(); ++i) scripter.Frames.Items(i)->EventId = 0;
}

// A character put on a cell of the map on screen. The party stays on its map (the view follows it; no
// transfer), a vehicle comes to the party's map, and the vehicle the party is aboard moves the party
// with it, so that rider and vehicle never part.
void PlaceOnThisMap(TKyrgCharacter& character, int32_t x, int32_t y) {
  TKyrgParty& party = Party();
  // OnFoot is tested first, so KyrgVehicle is asked only for a real vehicle kind. The character is
  // recognised by its address, not by an ID.
  const bool ridden =
      party.VehicleKind() != TKyrgVehicleKind::OnFoot && &character == KyrgVehicle(party.VehicleKind());
  if (&character == &party || ridden) {
    // Passing the party's own MapId keeps this a move within the map, whichever of the two was
    // named.
    party.MoveTo(party.MapId, x, y);
    return;
  }
  // A ridden vehicle has already been handled above, so a match here is a vehicle without the
  // party aboard, which may have been standing on another map.
  for (TKyrgVehicleKind kind : VehicleKinds)
    if (&character == KyrgVehicle(kind)) {
      character.MoveTo(party.MapId, x, y);
      return;
    }
  // What remains is neither the party nor a vehicle, so it is an event of the map; 0 is passed in
  // place of a map ID.
  character.MoveTo(0, x, y);
}

// The window may not exist, in which case there is nothing to release.
void HideMessageWindow() {
  if (KyrMessageWindow) KyrMessageWindow->Release();
}

// `first` is the index of the fade-in, followed by volume, tempo and balance. PlayMusic starts at
// 0; SetSystemMusic starts at 1 because its parameter 0 is the slot.
TKyrMusic MusicOf(const TKyrEventScriptLine& line, int32_t first) {
  TKyrMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Param(first);
  music.Volume = line.Param(first + 1);
  music.Tempo = line.Param(first + 2);
  music.Balance = line.Param(first + 3);
  return music;
}

// A sound has no fade-in, so `first` is already the volume, and three parameters are read where
// MusicOf reads four.
TKyrSound SoundOf(const TKyrEventScriptLine& line, int32_t first) {
  TKyrSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Param(first);
  sound.Tempo = line.Param(first + 1);
  sound.Balance = line.Param(first + 2);
  return sound;
}

// A map position, or the three variables that hold or receive one.
struct TPositionParams {
  // The order of the fields is the parameter order of the line. CmdTransferParty reads them as the
  // position itself, the two stored-position commands as variable IDs.
  int32_t Map, X, Y;
};

// A cell given directly or through variables, and the variable that receives what is found there.
struct TCellParams {
  // ByVariables applies to X and Y only; Variable is an ID in either case.
  int32_t ByVariables, X, Y, Variable;
};

// ShowPicture reads all but Duration and Wait; MovePicture all but MovesWithMap and
// TransparentColour.
struct TPictureParams {
  // The position of a field is its parameter index: Number is 0, Duration 14 and Wait 15.
  // Inserting or reordering a field shifts all that follow, for both picture commands.
  int32_t Number, ByVariables, X, Y, MovesWithMap, Magnification, Transparency, TransparentColour, Red, Green,
      Blue, Saturation, Effect, EffectStrength, Duration, Wait;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Party, positions and cells

void CmdTransferParty(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto to = ReadParams<TPositionParams>(line);
  Transfer(scripter, to.Map, to.X, to.Y);
}

void CmdStorePartyPosition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // These are variable IDs, not coordinates. If a line names one variable twice, the later store
  // wins, in the order map, X, Y.
  const auto variables = ReadParams<TPositionParams>(line);
  const TKyrgParty& party = Party();
  TKyrgSystem& system = System();
  system.SetVariable(variables.Map, party.MapId);
  system.SetVariable(variables.X, party.X);
  system.SetVariable(variables.Y, party.Y);
}

void CmdTransferToStoredPosition(TKyrgBaseScripter& scripter, TKyrgScriptData&,
                                 const TKyrEventScriptLine& line) {
  const auto variables = ReadParams<TPositionParams>(line);
  const TKyrgSystem& system = System();
  // All three variables are read before the transfer starts. The same IDs given to
  // CmdStorePartyPosition bring the party back to where it stood.
  Transfer(scripter, system.GetVariable(variables.Map), system.GetVariable(variables.X),
           system.GetVariable(variables.Y));
}

void CmdBoardOrLeaveVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  Party().BoardOrLeave();
}

void CmdPlaceVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Vehicle, ByVariables, Map, X, Y;
  };
  const auto place = ReadParams<TParams>(line);
  const std::optional<TKyrgVehicleKind> kind = VehicleOfCommand(place.Vehicle);
  // A number that names no vehicle makes the command do nothing.
  if (!kind) return;
  const int32_t flag = place.ByVariables;
  // One flag governs all three values: either the line holds the map and cell, or it holds three
  // variable IDs.
  const int32_t mapId = Value(flag, place.Map), x = Value(flag, place.X), y = Value(flag, place.Y);
  // The vehicle the party is aboard is moved through the party, so that the two stay together. Any
  // other is moved alone, and one that does not exist is passed over.
  if (Party().VehicleKind() == *kind) {
    Party().MoveTo(mapId, x, y);
  } else if (TKyrgShip* vehicle = KyrgVehicle(*kind)) {
    vehicle->MoveTo(mapId, x, y);
  }
}

void CmdPlaceEvent(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Event, ByVariables, X, Y;
  };
  const auto place = ReadParams<TParams>(line);
  // The character is resolved before the cell is looked up, so a missing event raises its error
  // with nothing moved.
  TKyrgCharacter& character = ResolveCharacter(place.Event, frame);
  const int32_t flag = place.ByVariables;
  PlaceOnThisMap(character, Value(flag, place.X), Value(flag, place.Y));
}

void CmdSwapEvents(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrgCharacter& first = ResolveCharacter(line.Param(0), frame);
  TKyrgCharacter& second = ResolveCharacter(line.Param(1), frame);
  // The first cell is saved before anything moves. With the first at (3, 4) and the second at (8,
  // 2), the first goes to (8, 2) and the second to the saved (3, 4); reading first.X afterwards
  // would leave the second where it was.
  const int32_t x = first.X, y = first.Y;
  PlaceOnThisMap(first, second.X, second.Y);
  PlaceOnThisMap(second, x, y);
}

void CmdGetTerrainId(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto cell = ReadParams<TCellParams>(line);
  const int32_t flag = cell.ByVariables;
  // Both coordinates are read before the result is stored, so the receiving variable may be one of
  // those that held X or Y.
  System().SetVariable(cell.Variable, Map().TerrainIdAt(Value(flag, cell.X), Value(flag, cell.Y)));
}

void CmdGetEventIdAt(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto cell = ReadParams<TCellParams>(line);
  const int32_t flag = cell.ByVariables;
  // As with the terrain, the receiving variable may also be a source of the coordinates.
  System().SetVariable(cell.Variable, Map().EventIdAt(Value(flag, cell.X), Value(flag, cell.Y)));
}

// ---------------------------------------------------------------------------------------------------
// Characters

void CmdSetPartyTransparency(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // The parameter says whether the party is visible: 0 hides it, any other value shows it.
  Party().SetHidden(line.Param(0) == 0);
}

void CmdFlashCharacter(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Character, Red, Green, Blue, Strength, Duration, Wait;
  };
  const auto flash = ReadParams<TParams>(line);
  // The character is looked up inside the effect, so an unknown event raises its error before the
  // wait is set.
  RunTimed(scripter, flash, [&](int32_t frames) {
    ResolveCharacter(flash.Character, frame)
        .Flash(flash.Red, flash.Green, flash.Blue, flash.Strength, frames);
  });
}

void CmdSetMoveRoute(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Character, Frequency, Repeat, SkipBlocked;
  };
  const auto route = ReadParams<TParams>(line);
  // Held as a pointer because the route may be redirected to the party below.
  TKyrgCharacter* character = &ResolveCharacter(route.Character, frame);
  // A vehicle the party is aboard moves as the party.
  if (TKyrgParty& party = Party();
      party.VehicleKind() != TKyrgVehicleKind::OnFoot && character == KyrgVehicle(party.VehicleKind()))
    character = &party;
  // Every parameter after those is one command byte of the route (its low eight bits).
  std::vector<uint8_t> bytes;
  // The struct names parameters 0 to 3, so the route starts at 4 and a field added to TParams
  // would move that start. A line of 7 parameters yields three bytes; a parameter of 300 becomes
  // 44. With just 4 parameters the route is empty.
  for (int32_t i = KyrParamCount<TParams>; i < line.ParamCount(); ++i)
    bytes.push_back(static_cast<uint8_t>(line.Param(i)));
  character->StartForcedRoute(bytes.data(), bytes.size(), route.Frequency, route.Repeat != 0,
                              route.SkipBlocked != 0);
}

void CmdWaitForAllMoves(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine&) {
  // This only raises the flag; the command itself returns at once and does not look at the
  // characters.
  scripter.WaitingForMoves = 1;
}

void CmdCancelAllMoves(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  const TKyrgMap& map = Map();
  // CharacterAt may give null, and such an entry is skipped. The others are told to end their
  // route without asking whether they have one.
  for (int32_t i = 0; i < map.CharacterCount(); ++i)
    if (TKyrgCharacter* character = map.CharacterAt(i)) character->EndForcedRoute();
}

void CmdPlayAnimation(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Animation, Character, Wait, WholeScreen;
  };
  const auto params = ReadParams<TParams>(line);
  TKyrgScreen& screen = Screen();
  // The screen keeps the code (the party and the vehicles by theirs), but a missing event is an error.
  ResolveCharacter(params.Character, frame);
  // The wait is computed after this call because it takes its length from the screen's animation
  // graphic: two frames for each of the animation's, so 15 give a wait of 30.
  screen.PlayAnimation(params.Animation, EventCode(params.Character, frame), params.WholeScreen != 0);
  if (params.Wait != 0)
    scripter.WaitFrames = static_cast<int32_t>(2 * screen.AnimationGraphic().FrameCount());
}

// ---------------------------------------------------------------------------------------------------
// Screen

void CmdHideScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  HideMessageWindow();
  // A negative parameter selects the transition configured for erasing the map, which
  // CmdSetTransition can change; 0 and above is passed to the host as it is.
  const int32_t type = line.Param(0) < 0 ? System().Transition(TKyrgTransitionSlot::MapErase) : line.Param(0);
  InterpreterHost("HideScreen").HideScreen(type);
}

void CmdRevealScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  HideMessageWindow();
  // The same choice as in CmdHideScreen, but a negative parameter falls back on the slot for
  // showing the map.
  const int32_t type = line.Param(0) < 0 ? System().Transition(TKyrgTransitionSlot::MapShow) : line.Param(0);
  InterpreterHost("RevealScreen").RevealScreen(type);
}

void CmdTintScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Red, Green, Blue, Saturation, Duration, Wait;
  };
  const auto tone = ReadParams<TParams>(line);
  // With a duration of 20 tenths the tone is given 120 frames, and a waiting script is held for
  // the same 120.
  RunTimed(scripter, tone, [&](int32_t frames) {
    Screen().SetTone(tone.Red, tone.Green, tone.Blue, tone.Saturation, frames);
  });
}

void CmdFlashScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Red, Green, Blue, Strength, Duration, Wait;
  };
  const auto flash = ReadParams<TParams>(line);
  // Strength comes before Duration in the parameters and in the call, and only Duration is
  // converted to frames.
  RunTimed(scripter, flash, [&](int32_t frames) {
    Screen().Flash(flash.Red, flash.Green, flash.Blue, flash.Strength, frames);
  });
}

void CmdShakeScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Strength, Speed, Duration, Wait;
  };
  const auto shake = ReadParams<TParams>(line);
  // Speed is passed on unconverted; the duration alone is turned into frames.
  RunTimed(scripter, shake, [&](int32_t frames) { Screen().Shake(shake.Strength, shake.Speed, frames); });
}

void CmdScrollView(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Mode, Direction, Distance, Speed, Wait;
  };
  const auto view = ReadParams<TParams>(line);
  TKyrgParty& party = Party();
  // Modes 0 and 1 only switch whether the camera follows, which takes no time, so they return
  // without reaching the wait. Modes 2 and 3 start a scroll and break to it. An unknown mode does
  // nothing, even with Wait set.
  switch (view.Mode) {
  case 0:
    party.CameraFollows = 0;
    return;
  case 1:
    party.CameraFollows = 1;
    return;
  case 2:
    party.ScrollView(view.Direction, view.Distance, view.Speed);
    break;
  case 3:
    party.ReturnView(view.Speed);
    break;
  default:
    return;
  }
  // The length is asked of the party after the scroll has been started, since it depends on the
  // distance and speed just given.
  if (view.Wait != 0) scripter.WaitFrames = party.ScrollFrames();
}

void CmdSetWeather(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Screen().SetWeather(line.Param(0), line.Param(1));
}

// ---------------------------------------------------------------------------------------------------
// Pictures

void CmdShowPicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto p = ReadParams<TPictureParams>(line);
  TKyrgPictureItem& picture = Pictures().Picture(p.Number);
  const int32_t flag = p.ByVariables;
  // The flag covers the position alone; magnification, colours and effect are taken straight from
  // the line. The command never sets a wait, so the script goes on at once.
  picture.Show(line.Text, Value(flag, p.X), Value(flag, p.Y), p.MovesWithMap != 0, p.Magnification,
               p.Transparency, p.TransparentColour != 0, p.Red, p.Green, p.Blue, p.Saturation, p.Effect,
               p.EffectStrength);
}

void CmdMovePicture(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto p = ReadParams<TPictureParams>(line);
  TKyrgPictureItem& picture = Pictures().Picture(p.Number);
  const int32_t flag = p.ByVariables;
  // Variables holding the target are read once, when the move starts; changing them during the
  // move does not redirect it.
  RunTimed(scripter, p, [&](int32_t frames) {
    picture.Move(Value(flag, p.X), Value(flag, p.Y), p.Magnification, p.Transparency, p.Red, p.Green, p.Blue,
                 p.Saturation, p.Effect, p.EffectStrength, frames);
  });
}

void CmdErasePicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Pictures().Picture(line.Param(0)).Erase();
}

// ---------------------------------------------------------------------------------------------------
// Map settings, teleport and escape

void CmdSetChipSet(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Map().ChangeChipSet(line.Param(0));
}

void CmdSetPanorama(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t LoopX, LoopY, AutoScrollX, SpeedX, AutoScrollY, SpeedY;
  };
  const auto panorama = ReadParams<TParams>(line);
  TKyrgMap& map = Map();
  // The whole panorama is replaced: a line with fewer parameters reads the rest as 0, which turns
  // those loops and scrolls off and sets their speeds to 0.
  map.SetPanoramaLoopX(panorama.LoopX != 0);
  map.SetPanoramaLoopY(panorama.LoopY != 0);
  map.SetPanoramaAutoScrollX(panorama.AutoScrollX != 0);
  map.SetPanoramaSpeedX(panorama.SpeedX);
  map.SetPanoramaAutoScrollY(panorama.AutoScrollY != 0);
  map.SetPanoramaSpeedY(panorama.SpeedY);
  map.SetPanoramaName(line.Text);
}

void CmdSetEncounterSteps(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Map().SetEncounterRate(line.Param(0));
}

void CmdReplaceTile(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Map().ReplaceTile(line.Param(0), line.Param(1), line.Param(2));
}

void CmdSetTeleportPoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // The destination, with the switch turned on on arrival.
  struct TParams {
    int32_t Remove, Map, X, Y, UsesSwitch, Switch;
  };
  const auto to = ReadParams<TParams>(line);
  // Removal needs only the map, as the list is keyed by it; the cell and switch parameters are
  // ignored.
  if (to.Remove != 0) {
    Teleport().RemoveTeleport(to.Map);
    return;
  }
  Teleport().SetTeleport(to.Map, to.X, to.Y, to.UsesSwitch != 0, to.Switch);
}

void CmdAllowTeleport(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // Any non-zero parameter is stored as 1, so the field holds only 0 or 1 after this command.
  System().TeleportAllowed = line.Param(0) != 0 ? 1 : 0;
}

void CmdSetEscapePoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Map, X, Y, UsesSwitch, Switch;
  };
  const auto to = ReadParams<TParams>(line);
  // There is no removal flag here, so the map is parameter 0, where CmdSetTeleportPoint has it at
  // 1.
  Teleport().SetEscapePoint(to.Map, to.X, to.Y, to.UsesSwitch != 0, to.Switch);
}

void CmdAllowEscape(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // Reduced to 0 or 1 in the same way as TeleportAllowed.
  System().EscapeAllowed = line.Param(0) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// System settings

void CmdSetVehicleSprite(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const std::optional<TKyrgVehicleKind> kind = VehicleOfCommand(line.Param(0));
  if (!kind) return;
  // Once the number names a vehicle, its absence is an error here, while CmdPlaceVehicle passes
  // over it.
  TKyrgShip& vehicle = Need(KyrgVehicle(*kind), "a vehicle command ran without the vehicles");
  // The graphic is set first and applied second; in the reverse order the vehicle would be applied
  // with its former sprite.
  vehicle.SetVehicleGraphic(line.Text, line.Param(1));
  vehicle.ApplyGraphic();
}

void CmdSetSystemMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // Slot 0 is the battle music: the title music cannot be changed by a script.
  const int64_t slot = int64_t(line.Param(0)) + msBattle;
  // The sum is held in 64 bits, so a parameter near INT32_MAX cannot overflow past this check. A
  // negative parameter falls below msBattle and is ignored, which keeps the slots before it out of
  // reach.
  if (slot < msBattle || slot > msGameOver) return;
  System().SetSystemMusic(static_cast<int32_t>(slot), MusicOf(line, 1));
}

void CmdSetSystemSound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t slot = line.Param(0);
  // The range is checked before the cast, so that only a real slot becomes a TKyrgSoundSlot;
  // others are ignored. The sound's own values start at parameter 1.
  if (slot < 0 || slot >= KyrgSoundSlotCount) return;
  System().SetSystemSound(static_cast<TKyrgSoundSlot>(slot), SoundOf(line, 1));
}

void CmdSetSystemGraphic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().SetSystemGraphic(line.Text, line.Param(0), line.Param(1));
}

void CmdSetTransition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t slot = line.Param(0);
  // The slot is checked but the transition is not: it keeps its low eight bits, so 256 is stored
  // as 0.
  if (slot < 0 || slot >= KyrgTransitionSlotCount) return;
  System().SetTransition(static_cast<TKyrgTransitionSlot>(slot), static_cast<uint8_t>(line.Param(1)));
}

// ---------------------------------------------------------------------------------------------------
// Audio

void CmdPlayMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().PlayMusic(MusicOf(line, 0));
}

void CmdFadeOutMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // The parameter goes on as it stands, without the conversion to frames that Frames makes.
  System().FadeOutMusic(line.Param(0));
}

void CmdMemorizeMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  TKyrgSystem& system = System();
  // Takes the place of whatever was memorized before; there is a single memory, not a stack.
  system.MemorizedMusic.Assign(system.CurrentMusic);
}

void CmdPlayMemorizedMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  TKyrgSystem& system = System();
  // The memorized music may carry the fade-in it was first played with. Clearing it makes the
  // music start without one, and the change stays in the memory for later calls.
  system.MemorizedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorizedMusic);
}

void CmdPlaySound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const TKyrSound sound = SoundOf(line, 0);
  // A line whose sound is off is the script's way to silence sounds: it stops them and plays
  // nothing.
  if (sound.IsOff()) {
    CadenzaStopSound();
    return;
  }
  System().PlaySound(sound);
}
