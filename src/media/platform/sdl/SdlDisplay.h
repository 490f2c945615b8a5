// The display back end over SDL2: a real window (or the desktop in full screen), the board stretched
// into it by the renderer or in software into the window surface, and the window events.
#pragma once

#include "media/VitrelDrawBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

// How the board reaches the window. Software scales it on the main thread into the window's own
// surface; accelerated lets SDL's renderer (OpenGL) stretch a texture. Auto takes the renderer
// unless it turns out to be a software rasteriser, where scaling in software costs far less.
enum class TSdlRendering { Auto, Software, Accelerated };

// The rendering a settings value names ("auto", "software", "accelerated", any letter case);
// false for anything else.
bool SdlRenderingNamed(const std::string& name, TSdlRendering& rendering);

// Owns the SDL video subsystem for its lifetime, its window, renderer and board texture. Full
// screen uses the desktop's own mode; the fixed-size output the game asks for is scaled onto it. On
// an X server without a window manager full screen is a borderless window covering the display.
class TSdlDisplay : public IVitrelDisplayBackend {
public:
  // Initialises SDL's video subsystem; raises EVitrelDisplayError when that fails. The frame clock
  // is the system's unless another is given (a test's window run keeps time without sleeping).
  explicit TSdlDisplay(std::unique_ptr<IVitrelClock> clock = nullptr,
                       TSdlRendering rendering = TSdlRendering::Auto);
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  // The window, for code that needs to attach to it (null before Open).
  SDL_Window* Window() const { return Window_.get(); }
  // After Open: whether the board is scaled in software into the window surface.
  bool ScalesInSoftware() const { return Software_; }
  // Pictures actually sent to the window. A board shown again unchanged, into the same place, with
  // nothing having uncovered or resized the window meanwhile, is not sent again.
  int PicturesSent() const { return PicturesSent_; }

  IVitrelClock& Clock() override { return *Clock_; }
  void Open(const std::string& title) override;
  bool SetFullScreen(int width, int height, int refreshRate) override;
  void SetWindowed(int clientWidth, int clientHeight) override;
  TPoint OutputSize() override;
  void Show(const TVitrelBoard& board, const TRect& target) override;
  void ShowNotice(const std::string& text) override;
  bool PollEvent(TVitrelDisplayEvent& event) override;
  void WaitMessage() override;
  void WaitVerticalBlank() override;
  bool IsActive() override;
  int ColorDepth() override;
  void SetCursorVisible(bool visible) override;
  bool GetMousePosition(TPoint& position) override;
  void SetMousePosition(const TPoint& position) override;
  bool ScreenSaverEnabled() override;
  void SetScreenSaverEnabled(bool enabled) override;
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  void SetSmoothScaling(bool smooth) override;

private:
  struct TWindowDeleter {
    void operator()(SDL_Window* window) const;
  };
  struct TRendererDeleter {
    void operator()(SDL_Renderer* renderer) const;
  };
  struct TTextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };

  void RequireWindow() const;
  void ClearAndPresent();
  void ShowInSurface(const TVitrelBoard& board, const TRect& target);
  void ShowWithRenderer(const TVitrelBoard& board, const TRect& target);

  std::unique_ptr<IVitrelClock> Clock_;
  // The destructor frees the texture, the renderer and the window in that order.
  std::unique_ptr<SDL_Window, TWindowDeleter> Window_;
  std::unique_ptr<SDL_Renderer, TRendererDeleter> Renderer_;
  std::unique_ptr<SDL_Texture, TTextureDeleter> Texture_;
  int TextureWidth_ = 0, TextureHeight_ = 0;
  bool Shown_ = false, Smooth_ = false;
  // Full screen without a window manager: the window itself was made borderless and as large as
  // the display.
  bool CoveringDisplay_ = false;
  TSdlRendering Rendering_;
  bool Software_ = false;
  // The last picture sent and where; Stale_ when the window must be drawn again whatever the board.
  std::vector<uint16_t> SentBoard_;
  TRect SentTarget_;
  bool Stale_ = true;
  int PicturesSent_ = 0;
  // Software scaling: the window surface last drawn on, the channel tables that turn a board
  // colour into its pixel, and the source column of every output column of the target.
  SDL_Surface* Surface_ = nullptr;
  uint32_t SurfaceFormat_ = 0;
  uint32_t Red_[32] = {}, Green_[64] = {}, Blue_[32] = {};
  std::vector<int> Columns_;
  std::vector<uint32_t> Row_;
  SDL_Surface* SmoothSource_ = nullptr;
};
