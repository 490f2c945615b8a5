// What a unit's action needs of the battle scene around it: the timed pauses, the four lines of the
// battle message window and the first-strike mark. The battle scene is the
// stage; tests put a recording stage in its place.
#pragma once

#include <cstdint>
#include <string>

class IKyrBattleStage {
public:
  virtual ~IKyrBattleStage() = default;
  // Runs between minimum + 1 and maximum frames (poll, frame update, draw); the decide or shift
  // button ends it early once the minimum has passed, a held cancel button stretches it.
  virtual void Pause(int32_t minimum, int32_t maximum) = 0;
  // Line 0 to 3 of the battle message window.
  virtual void SetMessageLine(int32_t line, const std::string& text) = 0;
  // Empties lines `from` to 3.
  virtual void ClearMessageLines(int32_t from) = 0;
  // Empties the window and puts it back in its place.
  virtual void ClearMessageWindow() = 0;
  // The party acts alone in this turn.
  virtual bool FirstStrike() const = 0;
};
