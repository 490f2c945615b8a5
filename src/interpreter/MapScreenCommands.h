// The map, character, screen and audio commands: transfers and positions, vehicles, events placed on
// the map, the screen's tone, flash, shake, view and weather, pictures, map animations, move routes,
// music and sounds, the map's settings and the system-wide choices.
#pragma once

#include "interpreter/KyrCommandTable.h"

// --- Party, positions and cells.
TKyrCommandFunction CmdTransferParty;
TKyrCommandFunction CmdStorePartyPosition;
TKyrCommandFunction CmdTransferToStoredPosition;
TKyrCommandFunction CmdBoardOrLeaveVehicle;
TKyrCommandFunction CmdPlaceVehicle;
TKyrCommandFunction CmdPlaceEvent;
TKyrCommandFunction CmdSwapEvents;
TKyrCommandFunction CmdGetTerrainId;
TKyrCommandFunction CmdGetEventIdAt;

// --- Characters.
TKyrCommandFunction CmdSetPartyTransparency;
TKyrCommandFunction CmdFlashCharacter;
TKyrCommandFunction CmdSetMoveRoute;
TKyrCommandFunction CmdWaitForAllMoves;
TKyrCommandFunction CmdCancelAllMoves;
TKyrCommandFunction CmdPlayAnimation;

// --- Screen.
TKyrCommandFunction CmdHideScreen;
TKyrCommandFunction CmdRevealScreen;
TKyrCommandFunction CmdTintScreen;
TKyrCommandFunction CmdFlashScreen;
TKyrCommandFunction CmdShakeScreen;
TKyrCommandFunction CmdScrollView;
TKyrCommandFunction CmdSetWeather;

// --- Pictures.
TKyrCommandFunction CmdShowPicture;
TKyrCommandFunction CmdMovePicture;
TKyrCommandFunction CmdErasePicture;

// --- Map settings, teleport and escape.
TKyrCommandFunction CmdSetChipSet;
TKyrCommandFunction CmdSetPanorama;
TKyrCommandFunction CmdSetEncounterSteps;
TKyrCommandFunction CmdReplaceTile;
TKyrCommandFunction CmdSetTeleportPoint;
TKyrCommandFunction CmdAllowTeleport;
TKyrCommandFunction CmdSetEscapePoint;
TKyrCommandFunction CmdAllowEscape;

// --- System settings.
TKyrCommandFunction CmdSetVehicleSprite;
TKyrCommandFunction CmdSetSystemMusic;
TKyrCommandFunction CmdSetSystemSound;
TKyrCommandFunction CmdSetSystemGraphic;
TKyrCommandFunction CmdSetTransition;

// --- Audio.
TKyrCommandFunction CmdPlayMusic;
TKyrCommandFunction CmdFadeOutMusic;
TKyrCommandFunction CmdMemorizeMusic;
TKyrCommandFunction CmdPlayMemorizedMusic;
TKyrCommandFunction CmdPlaySound;
