// The state file of a run: texts are converted from code page 932 to UTF-8 here, at the edge.
#include "host/StateDump.h"

#include "base/Cp932.h"
#include "host/GameMain.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "world/KyrgSystem.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using nlohmann::json;

namespace {
// The music as the game names it: the file name without folder and extension.
json MusicName(const TFormKyrGameMain& form) {
  const TRecordingCadenza* sound = form.RecordingSound();
  if (sound == nullptr || !sound->MusicPlaying() || sound->MusicPath().empty()) return nullptr;
  return Cp932ToUtf8Lossy(std::filesystem::path(sound->MusicPath()).stem().string());
}
} // namespace

json StateJson(const TFormKyrGameMain* form, const std::string& error) {
  json state = {{"frame", nullptr},     {"scene", nullptr},   {"frame_count", nullptr}, {"map", nullptr},
                {"x", nullptr},         {"y", nullptr},       {"direction", nullptr},   {"switches", nullptr},
                {"variables", nullptr}, {"gold", nullptr},    {"party", nullptr},       {"items", nullptr},
                {"music", nullptr},     {"message", nullptr}, {"error", nullptr}};
  if (!error.empty()) state["error"] = Cp932ToUtf8Lossy(error);
  if (form == nullptr) return state;
  state["frame"] = form->FrameNumber();
  if (KyrgSystem != nullptr) {
    state["scene"] = KyrgSystem->SceneId;
    state["frame_count"] = KyrgSystem->FrameCount;
    json switches = json::array();
    for (int i = 1; i <= KyrgSystem->SwitchCount; ++i) switches.push_back(KyrgSystem->GetSwitch(i));
    state["switches"] = switches;
    json variables = json::array();
    for (int i = 1; i <= KyrgSystem->VariableCount; ++i) variables.push_back(KyrgSystem->GetVariable(i));
    state["variables"] = variables;
  }
  state["music"] = MusicName(*form);
  return state;
}

void WriteStateFile(const std::string& path, const TFormKyrGameMain* form, const std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << StateJson(form, error).dump(2) << "\n";
  if (!out) std::cerr << "zanplayer: cannot write the state file " << path << "\n";
}
