// The game state the command handlers work on, reached through checks that fail loudly when a handler
// runs without it (a fault of the caller, never of the game's data).
#pragma once

#include "base/Errors.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

namespace KyrHandlerState {

// The object a handler needs; raises EInternalError naming what is missing when it is not there.
template <class T> T& Need(T* object, const char* what) {
  if (!object) throw EInternalError(what);
  return *object;
}

inline TKyrgSystem& System() { return Need(KyrgSystem, "a script ran without the game state"); }
inline TKyrgPartyInfo& PartyInfo() {
  return Need(KyrgPartyInfo, "a script ran without the party information");
}

} // namespace KyrHandlerState
