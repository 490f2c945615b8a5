// The command table: one row per command code (data/KyrCommandCodes.h) with its name, its
// message-window gate and its handler. Codes without a row do nothing when executed; block end lines
// are such codes.
#pragma once

#include "data/EventRecords.h"
#include "world/KyrgScripter.h"

#include <cstdint>
#include <span>

// A command's work on the executing frame. A handler never waits itself: it sets a wait field of the
// interpreter (or WaitFrames), which the run loop honours before the next step.
using TKyrCommandHandler = void (*)(TKyrgBaseScripter& scripter, TKyrgScriptData& frame,
                                    const TKyrEventScriptLine& line);
// The handler functions' own type: their headers declare them with it (`TKyrCommandFunction CmdWait;`).
using TKyrCommandFunction = void(TKyrgBaseScripter& scripter, TKyrgScriptData& frame,
                                 const TKyrEventScriptLine& line);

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
  TKyrCommandGate Gate;
  TKyrCommandHandler Handler;
};

// Every row in code order.
std::span<const TKyrCommand> KyrCommandTable();
// The row of a code below 10000 or past the dense table, by search; none when the code has no row.
const TKyrCommand* FindSparseCommand(int32_t code);

// Every line of a running script looks its command up, so the codes from 10000 on have a table of
// one byte a code (the row's index + 1, 0 for none), read in place.
struct TKyrCommandIndex {
  static constexpr int32_t DenseFirst = 10000, DenseCount = 16000;
  const uint8_t* DenseRows;
  const TKyrCommand* Rows;
};
extern const TKyrCommandIndex KyrCommandIndex;

// The row of a code, none when the code has no row.
inline const TKyrCommand* FindCommand(int32_t code) {
  const uint32_t offset = static_cast<uint32_t>(code) - static_cast<uint32_t>(TKyrCommandIndex::DenseFirst);
  if (offset < static_cast<uint32_t>(TKyrCommandIndex::DenseCount)) {
    const uint8_t row = KyrCommandIndex.DenseRows[offset];
    return row ? &KyrCommandIndex.Rows[row - 1u] : nullptr;
  }
  return FindSparseCommand(code);
}
