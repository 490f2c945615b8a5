// How often the headless player's recording sound device started a sound whose name holds a text.
#pragma once

#include "host/GameMain.h"
#include "media/platform/headless/RecordingCadenza.h"

#include <algorithm>
#include <string>

inline int PlayedSounds(const TFormKyrGameMain& form, const std::string& name) {
  const auto& log = form.RecordingSound()->Log();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
    return line.find("PlaySoundEx") == 0 && line.find(name) != std::string::npos;
  }));
}
