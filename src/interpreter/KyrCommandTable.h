// The vocabulary of script line codes: one row per code with its name, family, message-window gate
// and handler. Codes without a row do nothing when executed; block end lines are such codes.
#pragma once

#include "data/EventRecords.h"
#include "world/KyrgScripter.h"

#include <cstdint>
#include <span>

// A command's work on the executing frame. A handler never waits itself: it sets a wait field of the
// interpreter (or WaitFrames), which the run loop honours before the next step.
using TKyrCommandHandler = void (*)(TKyrgBaseScripter& scripter, TKyrgScriptData& frame,
                                    const TKyrEventScriptLine& line);

enum class TKyrCommandFamily : uint8_t {
  Core,         // the end of a script
  MessageFlow,  // messages, choices, number and key input, branches, loops, waits, calls
  GameState,    // switches, variables, timer, gold, items, members, heroes
  MapAndScreen, // positions, characters, screen, pictures, audio, map settings, teleport
  SceneCalls,   // battles, shops, inns, names, menus, saving, game over and the battle commands
};

// The message-window check Step makes before running a command.
enum class TKyrCommandGate : uint8_t {
  None,
  // Waits while the window is open, unless it is closing in the frame it began to close.
  Message,
  // Waits while the window is open.
  Window,
};

struct TKyrCommand {
  int32_t Code;
  const char* Name;
  TKyrCommandFamily Family;
  TKyrCommandGate Gate;
  // Empty while the family's commands are not built: the line then does nothing.
  TKyrCommandHandler Handler;
};

// Every row in code order.
std::span<const TKyrCommand> KyrCommandTable();
// The row of a code, none when the code has no row.
const TKyrCommand* FindCommand(int32_t code);
