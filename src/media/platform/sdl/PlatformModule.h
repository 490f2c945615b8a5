// Finding a platform module's entry point, loading the module when it is first asked for.
#pragma once

#include <string>

// The entry point `entry` of the module `file`, looked up through the player's run-time search
// path. The module stays loaded for the rest of the run (its libraries keep threads and handlers
// that must not be unmapped), so asking again costs only the look-up. Returns nullptr, with the
// loader's reason in `error`, when the module or one of the libraries it needs is missing.
void* PlatformModuleEntry(const char* file, const char* entry, std::string& error);

// Whether the module has been loaded in this process, without loading it.
bool PlatformModuleLoaded(const char* file);
