// Fuzz target: the ini reader on arbitrary text never crashes or hangs, and every lookup of what it
// read answers.
// Links: zan_env
#include "env/Settings.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini = TIniFile::Parse(text);
  (void)ini.ReadString("ZAN_RT", "GameTitle", "");
  (void)ini.ReadBool("ZAN_RT", "FullPackageFlag", false);
  (void)ini.ReadInteger("zanplayer", "RuntimePackagePath", 0);
  (void)ini.ReadString("", "SoundFont");
  return 0;
}
