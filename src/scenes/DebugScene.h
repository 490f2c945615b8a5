// The debug scene of test play: the switches and variables in hundreds of ten rows, their names
// from the database, switches toggled and variables edited digit by digit.
#pragma once

#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"

#include <cstdint>
#include <string>

// Where the tool stood when it was last left. It lives as long as the scene (the whole run): a
// reset of the game does not touch it and it is never saved.
struct TKyrDebugPosition {
  int DebugMode = 0;      // 0 switches, 1 variables
  int SwitchGroup = 0;    // hundred * 10 + row of the left window
  int VariableGroup = 0;  // the same for the variables
  int LastRightIndex = 0; // the right window's cursor row
  // The group of the current mode.
  int& Group() { return DebugMode == 0 ? SwitchGroup : VariableGroup; }
  int Group() const { return DebugMode == 0 ? SwitchGroup : VariableGroup; }
};

// The number of switches and variables the database names: the ranges the tool offers.
int32_t DebugSwitchTotal();
int32_t DebugVariableTotal();

// The ten ranges of ten of the current hundred.
class TKyrDebugLeftWindow : public TKyrWindow {
public:
  const TKyrDebugPosition* Position = nullptr;
  void Refresh() override;
};

// The ten entries of the selected range: number, name and value.
class TKyrDebugRightWindow : public TKyrWindow {
public:
  const TKyrDebugPosition* Position = nullptr;
  void Refresh() override;
};

// The value of a variable as a sign and six digits, each changed on its own with up and down.
class TKyrDebugValueWindow : public TKyrWindow {
public:
  static constexpr int Positions = 7, CharacterWidth = 12;
  // The largest magnitude the six digits hold.
  static constexpr int32_t Limit = 999999;

  // Opens at its place with the cursor on the last digit, focused.
  void OpenForValue(int32_t value);
  void Update() override;
  void Draw(TVitrelBoard& board) override;
  using TKyrWindow::Draw;

  // "+" or "-" and the magnitude as six digits.
  static std::string ValueText(int32_t value);
  // Up (+1) or down (-1) at a position of the text: the sign negates, a digit turns round 0..9
  // without carrying.
  static int32_t Adjust(int32_t value, int position, int direction);

  int32_t Value = 0;
};

// Scene 8 (`KyrDebugScene`).
class TKyrDebugScene : public TKyrScene {
public:
  TKyrDebugScene();
  ~TKyrDebugScene() override;

  // Leaves the position memory as it is.
  void Reset() override;
  void Update() override;
  void Draw() override;

  // The left window's right and left keys: the next or previous hundred of the mode, past the
  // last (first) hundred into the other mode's first (last) hundred on the same row.
  void NextHundred();
  void PreviousHundred();

  TKyrDebugPosition Position;
  TKyrDebugLeftWindow LeftWindow;
  TKyrDebugRightWindow RightWindow;
  TKyrDebugValueWindow ValueWindow;

protected:
  void Build() override;

private:
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
  void RefreshBoth();
  void Leave();
};

extern TKyrDebugScene* KyrDebugScene;
