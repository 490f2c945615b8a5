// Finding a platform module's entry point, loading the module when it is first asked for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The folders a module is looked for in, in order: the build tree's module folder for a program of
// the build tree, else the installed module folder relative to the running executable. Never the
// loader's search path: what the player loads depends on where it is, not on the environment.
std::vector<std::filesystem::path> PlatformModuleFolders(const std::filesystem::path& executable);

// The entry point `entry` of the module `file`, found in the folders above. The module stays loaded
// for the rest of the run (its libraries keep threads and handlers that must not be unmapped), so
// asking again costs only the look-up. Returns nullptr, with the reason in `error` (beginning with
// the module's file name), when the module or one of the libraries it needs is missing.
void* PlatformModuleEntry(const char* file, const char* entry, std::string& error);
