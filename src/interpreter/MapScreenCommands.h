// The map, character, screen and audio commands: transfers and positions, vehicles, events placed on
// the map, the screen's tone, flash, shake, view and weather, pictures, map animations, move routes,
// music and sounds, the map's settings and the system-wide choices.
#pragma once

#include "interpreter/KyrCommandTable.h"

// --- Party, positions and cells.
void CmdTransferParty(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Writes map ID, X and Y to three variables, in the order CmdTransferToStoredPosition expects
// them.
void CmdStorePartyPosition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Given the same three variable IDs as CmdStorePartyPosition, this brings the party back to the
// place stored, provided the variables were not changed in between.
void CmdTransferToStoredPosition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdBoardOrLeaveVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdPlaceVehicle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdPlaceEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Both events may be named by the code for the frame's own event. Naming one event twice leaves it
// where it is.
void CmdSwapEvents(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdGetTerrainId(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdGetEventIdAt(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- Characters.
void CmdSetPartyTransparency(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdFlashCharacter(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Only starts the route. A script that must not run on before the movement ends needs
// CmdWaitForAllMoves after it.
void CmdSetMoveRoute(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdWaitForAllMoves(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdCancelAllMoves(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// The script waits for the animation only if parameter 2 is nonzero.
void CmdPlayAnimation(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- Screen.
void CmdHideScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdRevealScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdTintScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdFlashScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdShakeScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// The first parameter chooses among four actions: stop following, follow, scroll, return. Only the
// last two can make the script wait.
void CmdScrollView(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetWeather(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- Pictures.
void CmdShowPicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// The first parameter is the picture's number, as in the showing and erasing commands, so all
// three must agree on it.
void CmdMovePicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdErasePicture(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- Map settings, teleport and escape.
void CmdSetChipSet(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetPanorama(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetEncounterSteps(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdReplaceTile(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Changes the list of points only. Whether teleporting is permitted is a separate switch, set by
// CmdAllowTeleport.
void CmdSetTeleportPoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAllowTeleport(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Sets one point without a removal form, unlike CmdSetTeleportPoint; CmdAllowEscape holds the
// permission.
void CmdSetEscapePoint(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAllowEscape(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- System settings.
void CmdSetVehicleSprite(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Like the sound and transition commands, it ignores a slot outside its range without an error.
void CmdSetSystemMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetSystemSound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetSystemGraphic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetTransition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);

// --- Audio.
void CmdPlayMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdFadeOutMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// There is one memorized entry, so a second call replaces what the first one kept.
void CmdMemorizeMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdPlayMemorizedMusic(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Also serves to stop sounds, when the line describes a sound that is off.
void CmdPlaySound(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
