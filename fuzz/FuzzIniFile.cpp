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
  // The settings file on the same text: every line is taken or warned about, never trusted.
  const TUserSettings settings = TUserSettings::Parse(text, "settings.ini");
  if (settings.WindowScale < 1 || settings.WindowScale > 4 || settings.MusicVolume < 0 ||
      settings.MusicVolume > 100)
    __builtin_trap();
  return 0;
}
