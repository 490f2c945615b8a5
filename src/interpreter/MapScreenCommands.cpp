// The map, character, screen and audio commands. Each hands its parameters to an operation of the
// game state; durations arrive in tenths of a second and run as six frames each.
#include "interpreter/MapScreenCommands.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "interpreter/KyrInterpreter.h"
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
#include <vector>

namespace {

constexpr int32_t CodeThisEvent = 10005, FramesPerTenth = 6, RouteParamsStart = 4;

template <class T> T& Need(T* object, const char* what) {
  if (!object) throw EInternalError(what);
  return *object;
}
TKyrgSystem& System() { return Need(KyrgSystem, "a script ran without the game state"); }
TKyrgMap& Map() { return Need(KyrgMap, "a map command ran without the map state"); }
TKyrgParty& Party() { return Need(KyrgParty, "a map command ran without the party"); }
TKyrgScreen& Screen() { return Need(KyrgScreen, "a screen command ran without the screen state"); }
TKyrgPicture& Pictures() { return Need(KyrgPicture, "a picture command ran without the pictures"); }
TKyrgTeleport& Teleport() { return Need(KyrgTeleport, "a teleport command ran without the teleport list"); }

// Tenths of a second as frames; a duration too long for a frame counter lasts as long as one can.
int32_t Frames(int32_t tenths) {
  return static_cast<int32_t>(Clamp<int64_t>(int64_t(tenths) * FramesPerTenth, INT32_MIN, INT32_MAX));
}

// A wait flag holds the interpreter until the effect has run its course, one frame at least.
void WaitIf(TKyrgBaseScripter& scripter, int32_t flag, int32_t frames) {
  if (flag != 0) scripter.WaitFrames = std::max(1, frames);
}

// A value given directly, or through the variable of that ID when the flag is set.
int32_t Value(int32_t flag, int32_t param) { return flag == 0 ? param : System().GetVariable(param); }

int32_t EventCode(int32_t code, const TKyrgScriptData& frame) {
  return code == CodeThisEvent ? frame.EventId : code;
}

// A transfer: requested of the field; the foreground interpreter has it performed at once, and its
// frames no longer refer to events of a map the party left.
void Transfer(TKyrgBaseScripter& scripter, int32_t mapId, int32_t x, int32_t y) {
  if (!KyrInterpreterHost.RequestTransfer) throw EInternalError("a transfer ran outside the field");
  KyrInterpreterHost.RequestTransfer(mapId, x, y);
  if (dynamic_cast<TKyrgRegularScripter*>(&scripter)) return;
  const int32_t mapBefore = Party().MapId;
  if (KyrInterpreterHost.PerformTransfer) KyrInterpreterHost.PerformTransfer();
  if (mapId != mapBefore)
    for (int32_t i = 0; i < scripter.Frames.Count(); ++i) scripter.Frames.Items(i)->EventId = 0;
}

// A character put on a cell of the map on screen. The party stays on its map (the view follows it; no
// transfer), a vehicle comes to the party's map, and the vehicle the party is aboard moves the party
// with it, so that rider and vehicle never part.
void PlaceOnThisMap(TKyrgCharacter& character, int32_t x, int32_t y) {
  TKyrgParty& party = Party();
  const bool ridden = party.VehicleKind != vkOnFoot && &character == KyrgVehicle(party.VehicleKind);
  if (&character == &party || ridden) {
    party.MoveTo(party.MapId, x, y);
    return;
  }
  for (int32_t kind = vkBoat; kind <= vkAirship; ++kind)
    if (&character == KyrgVehicle(kind)) {
      character.MoveTo(party.MapId, x, y);
      return;
    }
  character.MoveTo(0, x, y);
}

void HideMessageWindow() {
  if (KyrMessageWindow) KyrMessageWindow->Release();
}

TKyrMusic MusicOf(const TKyrEventScriptLine& line, int32_t first) {
  TKyrMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Param(first);
  music.Volume = line.Param(first + 1);
  music.Tempo = line.Param(first + 2);
  music.Balance = line.Param(first + 3);
  return music;
}

TKyrSound SoundOf(const TKyrEventScriptLine& line, int32_t first) {
  TKyrSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Param(first);
  sound.Tempo = line.Param(first + 1);
  sound.Balance = line.Param(first + 2);
  return sound;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Party, positions and cells

void CmdTransferParty(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Transfer(scripter, line.Param(0), line.Param(1), line.Param(2));
}

void CmdStorePartyPosition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const TKyrgParty& party = Party();
  TKyrgSystem& system = System();
  system.SetVariable(line.Param(0), party.MapId);
  system.SetVariable(line.Param(1), party.X);
  system.SetVariable(line.Param(2), party.Y);
}

void CmdTransferToStoredPosition(TKyrgBaseScripter& scripter, TKyrgScriptData&,
                                 const TKyrEventScriptLine& line) {
  const TKyrgSystem& system = System();
  Transfer(scripter, system.GetVariable(line.Param(0)), system.GetVariable(line.Param(1)),
           system.GetVariable(line.Param(2)));
}

void CmdBoardOrLeaveVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  Party().BoardOrLeave();
}

void CmdPlaceVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int64_t kind = int64_t(line.Param(0)) + 1;
  if (kind < vkBoat || kind > vkAirship) return;
  const int32_t flag = line.Param(1);
  const int32_t mapId = Value(flag, line.Param(2)), x = Value(flag, line.Param(3)),
                y = Value(flag, line.Param(4));
  if (Party().VehicleKind == kind) {
    Party().MoveTo(mapId, x, y);
  } else if (TKyrgShip* vehicle = KyrgVehicle(static_cast<int32_t>(kind))) {
    vehicle->MoveTo(mapId, x, y);
  }
}

void CmdPlaceEvent(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrgCharacter& character = ResolveCharacter(line.Param(0), frame);
  const int32_t flag = line.Param(1);
  PlaceOnThisMap(character, Value(flag, line.Param(2)), Value(flag, line.Param(3)));
}

void CmdSwapEvents(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrgCharacter& first = ResolveCharacter(line.Param(0), frame);
  TKyrgCharacter& second = ResolveCharacter(line.Param(1), frame);
  const int32_t x = first.X, y = first.Y;
  PlaceOnThisMap(first, second.X, second.Y);
  PlaceOnThisMap(second, x, y);
}

void CmdGetTerrainId(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t flag = line.Param(0);
  System().SetVariable(line.Param(3),
                       Map().TerrainIdAt(Value(flag, line.Param(1)), Value(flag, line.Param(2))));
}

void CmdGetEventIdAt(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t flag = line.Param(0);
  System().SetVariable(line.Param(3),
                       Map().EventIdAt(Value(flag, line.Param(1)), Value(flag, line.Param(2))));
}

// ---------------------------------------------------------------------------------------------------
// Characters

void CmdSetPartyTransparency(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Party().SetHidden(line.Param(0) == 0);
}

void CmdFlashCharacter(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  const int32_t frames = Frames(line.Param(5));
  ResolveCharacter(line.Param(0), frame)
      .Flash(line.Param(1), line.Param(2), line.Param(3), line.Param(4), frames);
  WaitIf(scripter, line.Param(6), frames);
}

void CmdSetMoveRoute(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrgCharacter* character = &ResolveCharacter(line.Param(0), frame);
  // A vehicle the party is aboard moves as the party.
  if (TKyrgParty& party = Party();
      party.VehicleKind != vkOnFoot && character == KyrgVehicle(party.VehicleKind))
    character = &party;
  std::vector<uint8_t> bytes;
  for (int32_t i = RouteParamsStart; i < line.ParamCount(); ++i)
    bytes.push_back(static_cast<uint8_t>(line.Param(i)));
  character->StartForcedRoute(bytes.data(), bytes.size(), line.Param(1), line.Param(2) != 0,
                              line.Param(3) != 0);
}

void CmdWaitForAllMoves(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine&) {
  scripter.WaitingForMoves = 1;
}

void CmdCancelAllMoves(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  const TKyrgMap& map = Map();
  for (int32_t i = 0; i < map.CharacterCount(); ++i)
    if (TKyrgCharacter* character = map.CharacterAt(i)) character->EndForcedRoute();
}

void CmdPlayAnimation(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrgScreen& screen = Screen();
  // The screen keeps the code (the party and the vehicles by theirs), but a missing event is an error.
  ResolveCharacter(line.Param(1), frame);
  screen.PlayAnimation(line.Param(0), EventCode(line.Param(1), frame), line.Param(3) != 0);
  if (line.Param(2) != 0)
    scripter.WaitFrames = static_cast<int32_t>(2 * screen.AnimationGraphic().FrameCount());
}

// ---------------------------------------------------------------------------------------------------
// Screen

void CmdHideScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  HideMessageWindow();
  const int32_t type = line.Param(0) < 0 ? System().Transition(tsMapErase) : line.Param(0);
  if (KyrInterpreterHost.HideScreen) KyrInterpreterHost.HideScreen(type);
}

void CmdRevealScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  HideMessageWindow();
  const int32_t type = line.Param(0) < 0 ? System().Transition(tsMapShow) : line.Param(0);
  if (KyrInterpreterHost.RevealScreen) KyrInterpreterHost.RevealScreen(type);
}

void CmdTintScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t frames = Frames(line.Param(4));
  Screen().SetTone(line.Param(0), line.Param(1), line.Param(2), line.Param(3), frames);
  WaitIf(scripter, line.Param(5), frames);
}

void CmdFlashScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t frames = Frames(line.Param(4));
  Screen().Flash(line.Param(0), line.Param(1), line.Param(2), line.Param(3), frames);
  WaitIf(scripter, line.Param(5), frames);
}

void CmdShakeScreen(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t frames = Frames(line.Param(2));
  Screen().Shake(line.Param(0), line.Param(1), frames);
  WaitIf(scripter, line.Param(3), frames);
}

void CmdScrollView(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgParty& party = Party();
  switch (line.Param(0)) {
  case 0:
    party.CameraFollows = 0;
    return;
  case 1:
    party.CameraFollows = 1;
    return;
  case 2:
    party.ScrollView(line.Param(1), line.Param(2), line.Param(3));
    break;
  case 3:
    party.ReturnView(line.Param(3));
    break;
  default:
    return;
  }
  if (line.Param(4) != 0) scripter.WaitFrames = party.ScrollFrames();
}

void CmdSetWeather(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Screen().SetWeather(line.Param(0), line.Param(1));
}

// ---------------------------------------------------------------------------------------------------
// Pictures

void CmdShowPicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgPictureItem& picture = Pictures().Picture(line.Param(0));
  const int32_t flag = line.Param(1);
  picture.Show(line.Text, Value(flag, line.Param(2)), Value(flag, line.Param(3)), line.Param(4) != 0,
               line.Param(5), line.Param(6), line.Param(7) != 0, line.Param(8), line.Param(9), line.Param(10),
               line.Param(11), line.Param(12), line.Param(13));
}

void CmdMovePicture(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgPictureItem& picture = Pictures().Picture(line.Param(0));
  const int32_t flag = line.Param(1), frames = Frames(line.Param(14));
  picture.Move(Value(flag, line.Param(2)), Value(flag, line.Param(3)), line.Param(5), line.Param(6),
               line.Param(8), line.Param(9), line.Param(10), line.Param(11), line.Param(12), line.Param(13),
               frames);
  WaitIf(scripter, line.Param(15), frames);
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
  TKyrgMap& map = Map();
  map.SetPanoramaLoopX(line.Param(0) != 0);
  map.SetPanoramaLoopY(line.Param(1) != 0);
  map.SetPanoramaAutoScrollX(line.Param(2) != 0);
  map.SetPanoramaSpeedX(line.Param(3));
  map.SetPanoramaAutoScrollY(line.Param(4) != 0);
  map.SetPanoramaSpeedY(line.Param(5));
  map.SetPanoramaName(line.Text);
}

void CmdSetEncounterSteps(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Map().SetEncounterRate(line.Param(0));
}

void CmdReplaceTile(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Map().ReplaceTile(line.Param(0), line.Param(1), line.Param(2));
}

void CmdSetTeleportPoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  if (line.Param(0) != 0) {
    Teleport().RemoveTeleport(line.Param(1));
    return;
  }
  Teleport().SetTeleport(line.Param(1), line.Param(2), line.Param(3), line.Param(4) != 0, line.Param(5));
}

void CmdAllowTeleport(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().TeleportAllowed = line.Param(0) != 0 ? 1 : 0;
}

void CmdSetEscapePoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Teleport().SetEscapePoint(line.Param(0), line.Param(1), line.Param(2), line.Param(3) != 0, line.Param(4));
}

void CmdAllowEscape(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().EscapeAllowed = line.Param(0) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// System settings

void CmdSetVehicleSprite(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int64_t kind = int64_t(line.Param(0)) + 1;
  if (kind < vkBoat || kind > vkAirship) return;
  TKyrgShip& vehicle =
      Need(KyrgVehicle(static_cast<int32_t>(kind)), "a vehicle command ran without the vehicles");
  vehicle.SetVehicleGraphic(line.Text, line.Param(1));
  vehicle.ApplyGraphic();
}

void CmdSetSystemMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // Slot 0 is the battle music: the title music cannot be changed by a script.
  const int64_t slot = int64_t(line.Param(0)) + msBattle;
  if (slot < msBattle || slot > msGameOver) return;
  System().SetSystemMusic(static_cast<int32_t>(slot), MusicOf(line, 1));
}

void CmdSetSystemSound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t slot = line.Param(0);
  if (slot < 0 || slot >= KyrgSoundSlotCount) return;
  System().SetSystemSound(slot, SoundOf(line, 1));
}

void CmdSetSystemGraphic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().SetSystemGraphic(line.Text, line.Param(0), line.Param(1));
}

void CmdSetTransition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t slot = line.Param(0);
  if (slot < 0 || slot >= KyrgTransitionSlotCount) return;
  System().SetTransition(slot, static_cast<uint8_t>(line.Param(1)));
}

// ---------------------------------------------------------------------------------------------------
// Audio

void CmdPlayMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().PlayMusic(MusicOf(line, 0));
}

void CmdFadeOutMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().FadeOutMusic(line.Param(0));
}

void CmdMemorizeMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  TKyrgSystem& system = System();
  system.MemorizedMusic.Assign(system.CurrentMusic);
}

void CmdPlayMemorizedMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  TKyrgSystem& system = System();
  system.MemorizedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorizedMusic);
}

void CmdPlaySound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const TKyrSound sound = SoundOf(line, 0);
  if (sound.IsOff()) {
    CadenzaStopSound();
    return;
  }
  System().PlaySound(sound);
}
