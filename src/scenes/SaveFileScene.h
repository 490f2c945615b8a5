// The save and load scene: the fifteen save slots, three at a time, each with the header of its
// file, saving the game into the chosen slot or loading the game from it.
#pragma once

#include "media/VitrelSheet.h"
#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"

#include <array>
#include <cstdint>
#include <string>

// One slot: its label, and for a slot that holds a game the leader's name, level and hit points
// and the faces of up to four members.
class TKyrSaveFileWindow : public TKyrWindow {
public:
  static constexpr int FaceCount = 4, FaceSize = 48;
  // Label colours: a slot that can be chosen, and an empty slot while loading.
  static constexpr int LabelColor = 0, EmptyLabelColor = 3;

  // Opens the window for a slot and fills it from the slot's save header; a slot whose file is
  // missing or cannot be read shows as empty.
  void Build(int slot, bool saveMode);
  void Refresh() override;
  void DrawItem(int x, int y, int item) override;
  // The window with the four faces over it.
  void Draw(TVitrelBoard& board) override;
  using TKyrWindow::Draw;

  bool HoldsSave() const { return SaveTime > 0; }

  int Slot = 0;
  // The time stamp of the slot's header; 0 when the slot holds no game.
  double SaveTime = 0;
  std::string LeaderName;
  int32_t LeaderLevel = 0, LeaderHp = 0;
  bool SaveMode = false;
  // Colour index 0 is transparent.
  std::array<TVitrelSheet, FaceCount> Faces;
};

// Scene 5 (`KyrSaveFileScene`). Whoever opens it sets the mode and `SceneId` 5: the title's
// continue loads, the main menu and the event command save.
class TKyrSaveFileScene : public TKyrScene {
public:
  static constexpr int SlotCount = 15, VisibleSlots = 3;
  static constexpr int SlotHeight = 64, ListTop = 40;
  // Pixels the list moves per frame while it scrolls.
  static constexpr int ScrollStep = 8;

  TKyrSaveFileScene();
  ~TKyrSaveFileScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The entries of the callers: saving from the main menu (back to it afterwards) or from an event
  // (back to the map), and loading from the title.
  void OpenForSaving(bool fromMenu);
  void OpenForLoading();

  // The slot the cursor starts on while loading: the newest save (of equal stamps the lowest
  // slot), slot 1 when no slot holds one.
  int NewestSlot() const;

  bool SaveMode = false;
  // Set by the main menu when it opened the scene; the menu clears it when it reopens.
  bool ReturnToMenu = false;
  int CursorSlot = 1;
  int TopSlot = 1;
  // Pixels; moves toward 0 while the list scrolls.
  int ScrollOffset = 0;
  int FrameCounter = 0;

  TKyrHelpWindow HelpWindow;
  std::array<TKyrSaveFileWindow, SlotCount> SlotWindows;

  TKyrSaveFileWindow& SlotWindow(int slot) { return SlotWindows.at(static_cast<size_t>(slot - 1)); }

protected:
  void Build() override;

private:
  void MoveCursor(int to);
  void Decide();
  void Cancel();
  void SaveIntoCursorSlot();
  void LoadFromCursorSlot();
  void Leave();
};

extern TKyrSaveFileScene* KyrSaveFileScene;
