// The base of every scene, with its life cycle (built after each reset, left for another scene), the
// helpers that run frames synchronously (one frame, fades, the white flash, showing and erasing the
// screen), and the twenty screen transitions step by step.
#pragma once

#include "base/Geometry.h"
#include "media/VitrelSheet.h"

#include <vector>

// The scene numbers, defined with the game-system state that keeps the current one.
enum TKyrSceneId : int;

// Transition numbers, as stored in the database and in the game-system state.
enum TTransitionType : int {
  ttFade = 0,
  ttRandomBlocks = 1,
  ttBlocksDownward = 2,
  ttBlocksUpward = 3,
  ttBlinds = 4,
  ttHorizontalStripes = 5,
  ttVerticalStripes = 6,
  ttClosingFrame = 7,
  ttGrowingRectangle = 8,
  ttScrollUp = 9,
  ttScrollDown = 10,
  ttScrollLeft = 11,
  ttScrollRight = 12,
  ttVerticalSplit = 13,
  ttHorizontalSplit = 14,
  ttQuarterSplit = 15,
  ttZoom = 16,
  ttMosaic = 17,
  ttRasterWave = 18,
  ttInstant = 19,
  // This and every other number change nothing but still take the usual number of frames.
  ttNone = 20,
};

enum TTransitionDirection { tdShow, tdErase };

// One transition from `From` to `To` (the picture shown when erasing is black), run step by step
// onto a board. The block orders are shuffled when the transition is made, drawing from Random.
class TKyrTransition {
public:
  static constexpr int StepCount = 41;

  TKyrTransition(TTransitionDirection direction, int type, const TVitrelBoard& from, const TVitrelBoard& to,
                 TPoint zoomCentre = TPoint{160, 120});

  // Blocks, blinds, stripes, the frame and the rectangle add to the board in every step, so their
  // steps run even when the frame is not shown; every other type only builds the frames shown.
  bool BuildsUp() const { return Type_ >= ttRandomBlocks && Type_ <= ttGrowingRectangle; }
  // Changes `board` for step i (0 to 40); the mosaic draws its random offset here.
  void Step(TVitrelBoard& board, int i);
  // Cell numbers of the 4 by 4 blocks in the order they are uncovered (types 1 to 3).
  const std::vector<int>& BlockOrder() const { return BlockOrder_; }
  int Type() const { return Type_; }

private:
  TTransitionDirection Direction_;
  int Type_;
  const TVitrelBoard& From_;
  const TVitrelBoard& To_;
  TPoint ZoomCentre_;
  std::vector<int> BlockOrder_;
};

// The board operations of the transitions. Apart from the copies, which may overlap, none of them
// writes into one of its own sources.

// Copies the rectangle `source` of `from` to (x, y) of `to`, clipped against both boards.
void CopyBoardRect(TVitrelBoard& to, int x, int y, const TVitrelBoard& from, const TRect& source);
// Copies the whole of `from` to (x, y) of `to`, clipped.
void CopyBoard(TVitrelBoard& to, int x, int y, const TVitrelBoard& from);
// Scales the rectangle `source` of `from` onto the whole of `to` by nearest pixel; an empty
// rectangle draws nothing.
void StretchBoardRect(TVitrelBoard& to, const TVitrelBoard& from, const TRect& source);
// One cross-fade step: every channel becomes (w * from + (257 - w) * to) div 256.
void CrossFadeBoards(TVitrelBoard& board, const TVitrelBoard& from, const TVitrelBoard& to, int weight);
// The cross-fade weight of step i: 256 - trunc(i * 6.4).
int CrossFadeWeight(int step);
// The mosaic of `from` with blocks of `size` pixels shifted by `offset`.
void MosaicBoard(TVitrelBoard& board, const TVitrelBoard& from, int size, int offset);
// The raster wave of `from` with the amplitude: each row shifted sideways, the uncovered pixels black.
void WaveBoard(TVitrelBoard& board, const TVitrelBoard& from, int amplitude);
// The sideways shift of row y of the raster wave (positive: to the left).
int WaveShift(int amplitude, int y);

// The base of every scene. It owns two off-screen boards for transitions and gives the helpers
// with which a scene runs frames inside its own Update: they draw, present and wait exactly like
// the main loop, so the loop does not advance while they run.
class TKyrScene {
public:
  static constexpr int ScreenWidth = 320, ScreenHeight = 240;

  TKyrScene();
  virtual ~TKyrScene() = default;
  TKyrScene(const TKyrScene&) = delete;
  TKyrScene& operator=(const TKyrScene&) = delete;

  // Clears both boards and marks the scene for building again; derived scenes clear their own
  // state and call this.
  virtual void Reset();
  // Renders the scene's complete picture into the display device's board.
  virtual void Draw() = 0;
  // One turn of the main loop for this scene; the first one after a reset builds the scene. (Each
  // scene has its own; the loop reaches it through the base.)
  virtual void Update() = 0;

  // Another scene has brought this one's picture back in already (a fade or a transition run
  // through this scene): its next update goes on without building it again.
  void MarkBuilt() { Initialised = true; }
  // Leaves for another scene: faded out by `step`, a black board shown, this scene reset and
  // `scene` made the current one.
  void LeaveTo(TKyrSceneId scene, double step);

  // Where the zoom transition centres. The field scene overrides this with the party's screen
  // position while the field is the current scene; everywhere else the zoom centres on the
  // middle of the screen.
  virtual TPoint ZoomCentre() const { return TPoint{ScreenWidth / 2, ScreenHeight / 2}; }

  // One synchronous frame: drawn and presented unless the loop lags, then waited for.
  void WaitOneFrame();
  // Brightness up to 100 (down to 0) by `step` per frame, then drawn, presented, input flushed.
  void FadeIn(double step);
  void FadeOut(double step);
  // Twice from white down towards normal over 10 frames: 20 frames in all.
  void Flash();
  // Brings the scene's picture in over what is on screen with the transition.
  void ShowScreen(int type);
  // Takes the scene's picture away to black with the transition.
  void EraseScreen(int type);
  // Runs the transition between FromBoard and ToBoard on the device's board.
  void Transition(TTransitionDirection direction, int type);

  // Whether this frame is drawn: the loop is fewer than MaxLag div 2 frames behind.
  static bool FrameIsDrawn();
  // Polls the input twice, forgetting presses made during an effect.
  static void FlushInput();

  // The picture being replaced, and the picture being brought in (black when erasing).
  TVitrelBoard FromBoard{ScreenWidth, ScreenHeight};
  TVitrelBoard ToBoard{ScreenWidth, ScreenHeight};

  // Whether the scene has been built since its last reset.
  bool Initialised = false;

protected:
  // Sets the scene up in the first update after a reset: its state, its windows and how its
  // picture comes in. It marks the scene initialised as soon as the picture can be drawn, which
  // for most scenes is before their picture fades in. A scene with nothing of its own to set up
  // is built at once.
  virtual void Build() { Initialised = true; }
  // Fades out by `step` and leaves a black board on screen.
  void FadeToBlack(double step);
  // A black board, shown at once.
  static void ShowBlack();

private:
  void CrossFade();
};
