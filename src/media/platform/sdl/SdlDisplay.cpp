// The SDL2 display back end: window, desktop full screen, the board stretched by the renderer or
// scaled in software into the window surface.
#include "media/platform/sdl/SdlDisplay.h"

#include "base/CodePage.h"
#include "base/TerminalText.h"
#include "media/VitrelSheet.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string SdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The key-down events the display device handles, as virtual-key codes (0 for any other key).
int DeviceKey(SDL_Keycode key) {
  switch (key) {
  case SDLK_F4:
    return VitrelKeyF4;
  case SDLK_F5:
    return VitrelKeyF5;
  case SDLK_F12:
    return VitrelKeyF12;
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return VitrelKeyEnter;
  default:
    return 0;
  }
}

// False for SDL's video drivers that draw nowhere (no focus, no message boxes).
bool HasDesktop() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// Whether the window's X server runs a window manager that announces itself on the root window
// (the _NET_SUPPORTING_WM_CHECK property every full-screen-capable manager sets). Without one,
// nobody carries out a full-screen request: SDL then believes the window covers the desktop while
// it keeps its old size. Other video drivers always have someone to do it. Xlib is reached through
// the library SDL itself loaded, so the player does not link it.
bool WindowManagerTakesFullScreen(SDL_Window* window) {
#if !defined(SDL_VIDEO_DRIVER_X11)
  // A build without the X11 driver (the browser's) has no X server to ask.
  (void)window;
  return true;
#else
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return true;
  using TInternAtom = unsigned long (*)(Display*, const char*, int);
  using TGetProperty = int (*)(Display*, ::Window, unsigned long, long, long, int, unsigned long,
                               unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
  using TFree = int (*)(void*);
  using TRoot = ::Window (*)(Display*);
  const auto internAtom = reinterpret_cast<TInternAtom>(dlsym(xlib, "XInternAtom"));
  const auto getProperty = reinterpret_cast<TGetProperty>(dlsym(xlib, "XGetWindowProperty"));
  const auto xFree = reinterpret_cast<TFree>(dlsym(xlib, "XFree"));
  const auto root = reinterpret_cast<TRoot>(dlsym(xlib, "XDefaultRootWindow"));
  bool managed = true;
  if (internAtom && getProperty && xFree && root) {
    Display* display = info.info.x11.display;
    const unsigned long check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    managed = false;
    if (check != 0) {
      unsigned long type = 0, count = 0, after = 0;
      int format = 0;
      unsigned char* data = nullptr;
      // XA_WINDOW is atom 33; Success is 0.
      if (getProperty(display, root(display), check, 0, 1, 0, 33, &type, &format, &count, &after, &data) == 0)
        managed = count > 0;
      if (data) xFree(data);
    }
  }
  dlclose(xlib);
  return managed;
#endif
}

// Whether the renderer draws on the CPU after all: SDL's own software renderer, or OpenGL on a
// software rasteriser (Mesa's llvmpipe, softpipe or swrast), which runs a whole GL pipeline on
// several threads for each present of a 320 by 240 picture.
bool RendererIsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current after its creation; GL_RENDERER is 0x1F01.
  using TGetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned char* name = getString(0x1F01);
  if (name == nullptr) return false;
  const std::string text = reinterpret_cast<const char*>(name);
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (text.find(rasteriser) != std::string::npos) return true;
  return false;
}

// Whether the machine has a graphics device an OpenGL driver could draw with: a DRM node, or the
// device of NVIDIA's own driver. Without one, OpenGL can only be a software rasteriser, and trying
// it would cost the loading of Mesa and its compiler (some tens of milliseconds and a hundred
// megabytes) only to put it aside.
bool HasGraphicsDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

// The part of `rect` inside a surface of width by height.
SDL_Rect ClipToSurface(const TRect& rect, int width, int height) {
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, width), bottom = std::min(rect.Bottom, height);
  if (right <= left || bottom <= top) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left, bottom - top};
}

} // namespace

bool SdlRenderingNamed(const std::string& name, TSdlRendering& rendering) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "auto")
    rendering = TSdlRendering::Auto;
  else if (lower == "software")
    rendering = TSdlRendering::Software;
  else if (lower == "accelerated")
    rendering = TSdlRendering::Accelerated;
  else
    return false;
  return true;
}

void TSdlDisplay::TWindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void TSdlDisplay::TRendererDeleter::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void TSdlDisplay::TTextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

TSdlDisplay::TSdlDisplay(std::unique_ptr<IVitrelClock> clock, TSdlRendering rendering)
    : Clock_(clock ? std::move(clock) : std::make_unique<TSystemClock>()), Rendering_(rendering) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw EVitrelDisplayError(SdlFailure("SDL video"));
}

TSdlDisplay::~TSdlDisplay() {
  if (SmoothSource_) SDL_FreeSurface(SmoothSource_);
  Texture_.reset();
  Renderer_.reset();
  Window_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlDisplay::RequireWindow() const {
  if (!Window_) throw EInternalError("the SDL display is used before it was opened");
}

void TSdlDisplay::Open(const std::string& title) {
  if (Window_) return;
  const std::string caption = GameCodePage().ToUtf8Lossy(title);
  Window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!Window_) throw EVitrelDisplayError(SdlFailure("window"));
  SDL_SetWindowMinimumSize(Window_.get(), 160, 120);
  // The frame clock paces the game, so presenting must not also wait for the vertical blank.
  if (Rendering_ == TSdlRendering::Accelerated || (Rendering_ == TSdlRendering::Auto && HasGraphicsDevice()))
    Renderer_.reset(SDL_CreateRenderer(Window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (Rendering_ == TSdlRendering::Accelerated) {
    if (!Renderer_) Renderer_.reset(SDL_CreateRenderer(Window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!Renderer_) throw EVitrelDisplayError(SdlFailure("renderer"));
    return;
  }
  // Without a graphics processor the board is scaled straight into the window's surface: one
  // pass on the main thread instead of a texture upload and a software GL pipeline.
  if (Renderer_ && RendererIsSoftware(Renderer_.get())) Renderer_.reset();
  Software_ = !Renderer_;
  // SDL would otherwise back the window's surface with a renderer texture of its own, which on X11
  // is OpenGL again: the whole GL pipeline (and on a machine without a graphics processor, Mesa's
  // rasteriser with its threads and some hundred megabytes) for what the X server shows directly.
  // A value the user set in the environment still wins.
  if (Software_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool TSdlDisplay::SetFullScreen(int, int, int) {
  // The desktop keeps its own mode; any output size the game asks for is scaled onto it, so the
  // requested size and refresh rate are always available.
  RequireWindow();
  SDL_Window* window = Window_.get();
  if (WindowManagerTakesFullScreen(window)) {
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      throw EVitrelDisplayError(SdlFailure("full screen"));
  } else {
    // No window manager: a borderless window over the whole display is full screen.
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) throw EVitrelDisplayError(SdlFailure("full screen"));
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    CoveringDisplay_ = true;
  }
  SDL_ShowWindow(Window_.get());
  SDL_RaiseWindow(Window_.get());
  Shown_ = true;
  ClearAndPresent();
  return true;
}

void TSdlDisplay::SetWindowed(int clientWidth, int clientHeight) {
  RequireWindow();
  SDL_Window* window = Window_.get();
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    if (SDL_SetWindowFullscreen(window, 0) != 0) throw EVitrelDisplayError(SdlFailure("window mode"));
  }
  if (CoveringDisplay_) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    CoveringDisplay_ = false;
  }
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window);
  SDL_SetWindowSize(window, clientWidth, clientHeight);
  // Centre the whole window, frame included, in the usable area of its display.
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0) display = 0;
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int outerWidth = clientWidth + left + right, outerHeight = clientHeight + top + bottom;
    const int x = area.x + std::max(0, (area.w - outerWidth) / 2) + left;
    const int y = area.y + std::max(0, (area.h - outerHeight) / 2) + top;
    SDL_SetWindowPosition(window, x, y);
  }
  SDL_ShowWindow(window);
  if (!Shown_) SDL_RaiseWindow(window);
  Shown_ = true;
  Stale_ = true;
}

TPoint TSdlDisplay::OutputSize() {
  int width = 0, height = 0;
  if (Software_ && Window_) {
    SDL_GetWindowSizeInPixels(Window_.get(), &width, &height);
    return TPoint{width, height};
  }
  if (!Renderer_) return TPoint{};
  if (SDL_GetRendererOutputSize(Renderer_.get(), &width, &height) != 0)
    SDL_GetWindowSize(Window_.get(), &width, &height);
  return TPoint{width, height};
}

void TSdlDisplay::ClearAndPresent() {
  Stale_ = true;
  if (Software_) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window_.get());
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(Window_.get());
    return;
  }
  SDL_SetRenderDrawColor(Renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(Renderer_.get());
  SDL_RenderPresent(Renderer_.get());
}

void TSdlDisplay::Show(const TVitrelBoard& board, const TRect& target) {
  RequireWindow();
  if (board.Width() <= 0 || board.Height() <= 0) return;
  // Most frames of a title, a menu or a message waiting for a key show the picture already in the
  // window: sending it again would cost a whole present for nothing.
  const size_t pixels = static_cast<size_t>(board.Width()) * board.Height();
  const uint16_t* first = board.ScanLine(0);
  if (!Stale_ && target == SentTarget_ && SentBoard_.size() == pixels &&
      std::memcmp(SentBoard_.data(), first, pixels * sizeof(uint16_t)) == 0)
    return;
  if (Software_)
    ShowInSurface(board, target);
  else
    ShowWithRenderer(board, target);
  SentBoard_.assign(first, first + pixels);
  SentTarget_ = target;
  Stale_ = false;
  ++PicturesSent_;
}

void TSdlDisplay::ShowInSurface(const TVitrelBoard& board, const TRect& target) {
  SDL_Surface* surface = SDL_GetWindowSurface(Window_.get());
  if (!surface) throw EVitrelDisplayError(SdlFailure("window surface"));
  const int bytes = surface->format->BytesPerPixel;
  if (bytes != 2 && bytes != 4)
    throw EVitrelDisplayError("window surface of " + std::to_string(bytes * 8) + " bits");
  // A new surface (the window was resized or shown again) holds nothing of the last picture.
  bool whole = Stale_ || surface != Surface_ || target != SentTarget_;
  if (surface->format->format != SurfaceFormat_) {
    SurfaceFormat_ = surface->format->format;
    for (int c = 0; c < 64; ++c) {
      const auto expand5 = static_cast<Uint8>((c << 3) | (c >> 2));
      const auto expand6 = static_cast<Uint8>((c << 2) | (c >> 4));
      if (c < 32) {
        Red_[c] = SDL_MapRGB(surface->format, expand5, 0, 0);
        Blue_[c] = SDL_MapRGB(surface->format, 0, 0, expand5);
      }
      Green_[c] = SDL_MapRGB(surface->format, 0, expand6, 0);
    }
    // The alpha bits, if the format has any, come from every channel's entry; keep them in one.
    const Uint32 alpha = surface->format->Amask;
    for (int c = 0; c < 64; ++c) {
      if (c < 32) Red_[c] &= ~alpha, Blue_[c] &= ~alpha;
      Green_[c] |= alpha;
    }
    whole = true;
  }
  Surface_ = surface;
  const SDL_Rect area = ClipToSurface(target, surface->w, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
    throw EVitrelDisplayError(SdlFailure("window surface"));
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const int boardWidth = board.Width(), boardHeight = board.Height();
  auto convertRow = [&](const uint16_t* source, uint32_t* row) {
    for (int x = 0; x < boardWidth; ++x) {
      const uint16_t c = source[x];
      row[x] = Red_[c >> 11] | Green_[(c >> 5) & 63] | Blue_[c & 31];
    }
  };
  if (area.w > 0 && Smooth_ && bytes == 4) {
    // Filtered scaling: the board in the surface's format, then SDL's linear stretch.
    if (SmoothSource_ && (SmoothSource_->format->format != SurfaceFormat_ || SmoothSource_->w != boardWidth ||
                          SmoothSource_->h != boardHeight)) {
      SDL_FreeSurface(SmoothSource_);
      SmoothSource_ = nullptr;
    }
    if (!SmoothSource_)
      SmoothSource_ = SDL_CreateRGBSurfaceWithFormat(0, boardWidth, boardHeight, 32, SurfaceFormat_);
    if (!SmoothSource_) throw EVitrelDisplayError(SdlFailure("board surface"));
    for (int y = 0; y < boardHeight; ++y)
      convertRow(board.ScanLine(y),
                 reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(SmoothSource_->pixels) +
                                             static_cast<ptrdiff_t>(y) * SmoothSource_->pitch));
    SDL_Rect whole_target{target.Left, target.Top, target.Width(), target.Height()};
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_SoftStretchLinear(SmoothSource_, nullptr, surface, &whole_target) != 0)
      SDL_BlitScaled(SmoothSource_, nullptr, surface, &whole_target);
  } else if (area.w > 0) {
    // Nearest-neighbour: each output column takes the board column under its left edge, and a
    // row that shows the same board row as the one above is copied.
    Columns_.resize(static_cast<size_t>(area.w));
    for (int x = 0; x < area.w; ++x)
      Columns_[static_cast<size_t>(x)] =
          static_cast<int>(static_cast<int64_t>(area.x + x - target.Left) * boardWidth / target.Width());
    Row_.resize(static_cast<size_t>(boardWidth));
    auto* base = static_cast<uint8_t*>(surface->pixels);
    int lastSource = -1;
    for (int y = area.y; y < area.y + area.h; ++y) {
      const int source =
          static_cast<int>(static_cast<int64_t>(y - target.Top) * boardHeight / target.Height());
      uint8_t* line =
          base + static_cast<ptrdiff_t>(y) * surface->pitch + static_cast<ptrdiff_t>(area.x) * bytes;
      if (source == lastSource) {
        std::memcpy(line, line - surface->pitch, static_cast<size_t>(area.w) * bytes);
        continue;
      }
      lastSource = source;
      convertRow(board.ScanLine(source), Row_.data());
      if (bytes == 4) {
        auto* out = reinterpret_cast<uint32_t*>(line);
        for (int x = 0; x < area.w; ++x) out[x] = Row_[static_cast<size_t>(Columns_[static_cast<size_t>(x)])];
      } else {
        auto* out = reinterpret_cast<uint16_t*>(line);
        for (int x = 0; x < area.w; ++x)
          out[x] = static_cast<uint16_t>(Row_[static_cast<size_t>(Columns_[static_cast<size_t>(x)])]);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  // Only the picture's rectangle changed unless the surface was cleared.
  if (whole || area.w == 0) {
    if (SDL_UpdateWindowSurface(Window_.get()) != 0) throw EVitrelDisplayError(SdlFailure("window surface"));
  } else if (SDL_UpdateWindowSurfaceRects(Window_.get(), &area, 1) != 0) {
    throw EVitrelDisplayError(SdlFailure("window surface"));
  }
}

void TSdlDisplay::ShowWithRenderer(const TVitrelBoard& board, const TRect& target) {
  if (!Texture_ || TextureWidth_ != board.Width() || TextureHeight_ != board.Height()) {
    Texture_.reset(SDL_CreateTexture(Renderer_.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     board.Width(), board.Height()));
    if (!Texture_) throw EVitrelDisplayError(SdlFailure("board texture"));
    SDL_SetTextureScaleMode(Texture_.get(), Smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    TextureWidth_ = board.Width();
    TextureHeight_ = board.Height();
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(Texture_.get(), nullptr, &pixels, &pitch) != 0)
    throw EVitrelDisplayError(SdlFailure("board texture"));
  const size_t rowBytes = static_cast<size_t>(board.Width()) * sizeof(uint16_t);
  for (int y = 0; y < board.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, board.ScanLine(y),
                rowBytes);
  SDL_UnlockTexture(Texture_.get());
  SDL_SetRenderDrawColor(Renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(Renderer_.get());
  if (!target.IsEmpty()) {
    const SDL_Rect destination{target.Left, target.Top, target.Width(), target.Height()};
    SDL_RenderCopy(Renderer_.get(), Texture_.get(), nullptr, &destination);
  }
  SDL_RenderPresent(Renderer_.get());
}

void TSdlDisplay::ShowNotice(const std::string&) {
  // The desktop depth never falls below 16 bits here, so the notice is never asked for; the
  // drawing area is still cleared so nothing stale shows if it were.
  RequireWindow();
  ClearAndPresent();
}

bool TSdlDisplay::PollEvent(TVitrelDisplayEvent& event) {
  // Every event is taken from the queue in turn; SDL has already shown each one to the event
  // watchers (the input) when it was queued, so nothing is hidden from them here.
  SDL_Event sdl;
  const Uint32 ours = Window_ ? SDL_GetWindowID(Window_.get()) : 0;
  while (SDL_PollEvent(&sdl)) {
    event = TVitrelDisplayEvent{};
    switch (sdl.type) {
    case SDL_QUIT:
      event.Kind = TVitrelDisplayEvent::Close;
      return true;
    case SDL_KEYDOWN:
      if (sdl.key.repeat) break;
      event.VirtualKey = DeviceKey(sdl.key.keysym.sym);
      if (event.VirtualKey == 0) break;
      event.Kind = TVitrelDisplayEvent::KeyDown;
      event.Alt = (sdl.key.keysym.mod & KMOD_ALT) != 0;
      return true;
    case SDL_MOUSEMOTION:
      if (sdl.motion.windowID != ours) break;
      event.Kind = TVitrelDisplayEvent::MouseMove;
      return true;
    case SDL_WINDOWEVENT:
      if (sdl.window.windowID != ours) break;
      switch (sdl.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        event.Kind = TVitrelDisplayEvent::Close;
        return true;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        Stale_ = true;
        const TPoint size = OutputSize();
        event.Kind = TVitrelDisplayEvent::Resized;
        event.Width = size.X;
        event.Height = size.Y;
        return true;
      }
      case SDL_WINDOWEVENT_RESTORED:
        Stale_ = true;
        [[fallthrough]];
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.Kind = TVitrelDisplayEvent::Activated;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        event.Kind = TVitrelDisplayEvent::Deactivated;
        return true;
      case SDL_WINDOWEVENT_EXPOSED:
        Stale_ = true;
        event.Kind = TVitrelDisplayEvent::Paint;
        return true;
      default:
        break;
      }
      break;
    default:
      break;
    }
  }
  return false;
}

void TSdlDisplay::WaitMessage() {
  // Waits without taking the event, so the next ProcessMessages still sees it. The timeout only
  // bounds the wait; the caller checks again and waits anew.
  SDL_WaitEventTimeout(nullptr, 100);
}

void TSdlDisplay::WaitVerticalBlank() {
  // SDL offers no wait for the vertical blank apart from a synchronised present; the frame clock
  // alone paces the game.
}

bool TSdlDisplay::IsActive() {
  if (!Window_) return false;
  // Drivers without a desktop never give any window the focus; there the game always runs.
  if (!HasDesktop()) return true;
  const Uint32 flags = SDL_GetWindowFlags(Window_.get());
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0 &&
         (flags & SDL_WINDOW_SHOWN) != 0;
}

int TSdlDisplay::ColorDepth() { return 16; }

void TSdlDisplay::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool TSdlDisplay::GetMousePosition(TPoint& position) {
  if (!Window_ || SDL_GetMouseFocus() != Window_.get()) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  // The mouse reports window coordinates; the output may have more pixels (high density).
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(Window_.get(), &windowWidth, &windowHeight);
  const TPoint output = OutputSize();
  if (windowWidth > 0 && windowHeight > 0) {
    x = x * output.X / windowWidth;
    y = y * output.Y / windowHeight;
  }
  position = TPoint{x, y};
  return true;
}

void TSdlDisplay::SetMousePosition(const TPoint& position) {
  if (!Window_ || SDL_GetMouseFocus() != Window_.get()) return;
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(Window_.get(), &windowWidth, &windowHeight);
  const TPoint output = OutputSize();
  int x = position.X, y = position.Y;
  if (output.X > 0 && output.Y > 0) {
    x = x * windowWidth / output.X;
    y = y * windowHeight / output.Y;
  }
  SDL_WarpMouseInWindow(Window_.get(), x, y);
}

bool TSdlDisplay::ScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void TSdlDisplay::SetScreenSaverEnabled(bool enabled) {
  if (enabled)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void TSdlDisplay::SetSmoothScaling(bool smooth) {
  Smooth_ = smooth;
  Stale_ = true;
  if (Texture_) SDL_SetTextureScaleMode(Texture_.get(), Smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void TSdlDisplay::ShowMessageBox(const std::string& title, const std::string& text) {
  // The line on stderr comes first and always: a box is gone once dismissed, and one started from a
  // terminal or a desktop launcher that keeps a log should still say why the game ended.
  std::fprintf(stderr, "zanplayer: %s\n", TerminalLine(text).c_str());
  std::fflush(stderr);
  if (!HasDesktop()) return;
  const std::string caption = GameCodePage().ToUtf8Lossy(title);
  const std::string message = GameCodePage().ToUtf8Lossy(text);
  // Passing the window keeps the box on the same video driver as the game.
  if (Window_) SDL_SetWindowFullscreen(Window_.get(), 0);
  Stale_ = true;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), Window_.get());
}
