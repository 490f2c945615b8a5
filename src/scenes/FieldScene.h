// The field scene: one frame of map exploration in its fixed order, transfers between maps with
// their transitions, the drawing of the map and its characters in layers, and the battle start,
// inn and game-over sequences that other parts call into.
#pragma once

#include "scenes/KyrScene.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgScripter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TKyrChipSetItem;
class TKyrMap;
class TKyrgCharacter;
class TKyrWindow;
class TKyrMessageWindow;
struct TKyrBattleRequest;

// Scene 0 (`KyrFieldScene`). The party it updates asks it, through the field host, about the message
// window and hands it the battles met on the map.
class TKyrFieldScene : public TKyrScene {
public:
  // The transition number that leaves the old map on screen for the show instead of erasing it.
  static constexpr int KeepScreenTransition = 20;
  // Where the timer is drawn: at the bottom while the message window sits at the top, else at the top.
  static constexpr TPoint TimerTopLeft{4, 4}, TimerBottomLeft{4, 220};

  TKyrFieldScene();
  ~TKyrFieldScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;
  // The zoom transition centres on the party while the field is the current scene.
  TPoint ZoomCentre() const override;

  // Remembers a transfer to perform at the end of the frame's update.
  void RequestTransfer(int32_t mapId, int32_t x, int32_t y);
  // A pending transfer: the screen erased (unless already black or the erase is 20), the party
  // moved, the new map refreshed and shown, unless the screen was black before.
  void PerformTransfer();
  // One pass after an arrival, so automatic events hold their start request when the map shows.
  void RefreshMap();
  // The battle start from the map: sounds, music, the white flash over a visible screen, the erase.
  void BeginBattle();
  // The inn: fade out, the inn music (at most 10 seconds), everyone recovered, fade in.
  void InnStay();
  // Ends the game when every party member is down.
  void CheckGameOver();
  // The screen erased with a transition, unless it is already black.
  void HideScreen(int32_t transition);
  // A battle command's battle handed to the battle scene and begun from the map.
  void StartCommandBattle(const TKyrBattleRequest& request);

  // The message window opening, open or closing; a random battle's inputs handed to the battle
  // scene, then the battle start.
  bool MessageWindowShown() const;
  void StartBattle(const TKyrgBattleSetup& setup);

  // The rows of the view hidden behind an opaque message window at a position (0 top, 1 middle,
  // 2 bottom): those starting at y <= 64, at 80 to 144, or at y >= 160.
  static bool RowHiddenByMessage(int position, int rowTop);

  bool TransferPending = false;
  int32_t TransferMap = 0;
  int32_t TransferX = 0;
  int32_t TransferY = 0;
  // Read by the main loop: this frame is drawn even when the loop lags.
  bool ForceDraw = false;

  // The message window of the field and its position (0 top, 1 middle, 2 bottom), kept by the
  // window's owner; none while no message window exists.
  TKyrWindow* MessageWindow = nullptr;
  int MessagePosition = 2;
  // Makes the game's message window the field's: the field follows its position.
  void AttachMessageWindow(TKyrMessageWindow* window);

protected:
  // The map fades in.
  void Build() override;

private:
  struct TDrawnCharacter {
    TKyrgCharacter* Character;
    int Layer, ScreenX, ScreenY;
    bool Party;
  };
  // Characters of the map that are on screen, sorted by layer, row, party last and column.
  void CollectCharacters();
  // The tiles of every view cell and whether each is drawn above the characters, for both passes;
  // noted again only when the view moves to other cells or the tiles may differ (CellsSource_).
  void PrepareCells(int firstColumn, int firstRow);
  void DrawTiles(bool upperPass, int offsetX, int offsetY);
  void CloseMessageWindow();
  // The battle's inputs into the battle scene, when there is one.
  void HandOverBattle(const TKyrgBattleSetup& setup, const TKyrgResultSlot& resultTarget);
  bool MessageCovers(int rowTop) const;

  struct TViewCell {
    bool Inside = false;
    int32_t Lower = -1, Upper = -1;
    bool LowerAbove = false, UpperAbove = false;
  };
  static constexpr int ViewColumns = 22, ViewRows = 17;

  TKyrMessageWindow* Message_ = nullptr;
  std::vector<TDrawnCharacter> Below_, Same_, Above_;
  std::array<TViewCell, ViewColumns * ViewRows> Cells_{};
  // What the view cells were prepared from: they are prepared again only when the view moves to other
  // cells or the tiles shown may differ.
  struct TCellsSource {
    int FirstColumn = 0, FirstRow = 0;
    const TKyrMap* MapUnit = nullptr;
    const TKyrChipSetItem* ChipSet = nullptr;
    uint64_t TileRevision = 0;
    std::array<uint8_t, TileSubstCount> LowerSubst{}, UpperSubst{};
    bool operator==(const TCellsSource&) const = default;
  };
  std::optional<TCellsSource> CellsSource_;
};

extern TKyrFieldScene* KyrFieldScene;
