// The narrow platform interface under the display device: its clock, its window or screen, and
// the window events it reports.
#pragma once

#include "base/Errors.h"
#include "base/Geometry.h"

#include <cstdint>
#include <string>

class TVitrelBoard;

// Virtual-key codes of the keys the display device reacts to (the same numbering the input uses).
constexpr int VitrelKeyEnter = 0x0D;
constexpr int VitrelKeyF4 = 0x73;
constexpr int VitrelKeyF5 = 0x74;
constexpr int VitrelKeyF12 = 0x7B;

// A failure of the platform's display interface; the message names what failed.
class EVitrelDisplayError : public EZanError {
public:
  explicit EVitrelDisplayError(const std::string& detail) : EZanError("Display Error (" + detail + ")") {}
};

// The frame clock: milliseconds that wrap around in 32 bits, and a sleep.
class IVitrelClock {
public:
  virtual ~IVitrelClock() = default;
  virtual uint32_t Milliseconds() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The system's monotonic millisecond clock and a real sleep.
class TSystemClock : public IVitrelClock {
public:
  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;
};

// One window event, already reduced to what the display device handles.
struct TVitrelDisplayEvent {
  enum TKind {
    KeyDown,     // VirtualKey and Alt are set; auto-repeated key-downs are not reported
    Close,       // the user asked to close the window
    Resized,     // the window's drawing area is now Width by Height pixels
    Activated,   // the window gained the input focus or was restored
    Deactivated, // the window lost the input focus or was minimised
    MouseMove,   // the mouse moved over the drawing area
    Paint,       // the drawing area must be drawn again
  };
  TKind Kind = KeyDown;
  int VirtualKey = 0;
  bool Alt = false;
  int Width = 0, Height = 0;

  // A key-down event, as a platform reports it or a caller posts it.
  static TVitrelDisplayEvent KeyPress(int virtualKey, bool alt) {
    TVitrelDisplayEvent event;
    event.Kind = KeyDown;
    event.VirtualKey = virtualKey;
    event.Alt = alt;
    return event;
  }
};

// What the display device needs of a platform: a window whose drawing area can be sized, or the
// whole screen; a stretched copy of the board into a rectangle of that output; and its events.
// Coordinates are pixels of the current output (the window's drawing area or the screen).
class IVitrelDisplayBackend {
public:
  virtual ~IVitrelDisplayBackend() = default;

  virtual IVitrelClock& Clock() = 0;
  // Creates the (still hidden) window and the display interface.
  virtual void Open(const std::string& title) = 0;
  // Switches to full screen for an output of width by height pixels at the refresh rate (0 for
  // the default). False when no such mode is available; other failures raise EVitrelDisplayError.
  virtual bool SetFullScreen(int width, int height, int refreshRate) = 0;
  // Leaves full screen (if in it), gives the window a drawing area of the size, centres it in the
  // work area and shows it.
  virtual void SetWindowed(int clientWidth, int clientHeight) = 0;
  // The size of the current output in pixels.
  virtual TPoint OutputSize() = 0;
  // Clears the whole output to black, stretches the whole board into `target` and shows it.
  virtual void Show(const TVitrelBoard& board, const TRect& target) = 0;
  // Clears the window to black and writes the text centred in white.
  virtual void ShowNotice(const std::string& text) = 0;
  // Takes the next pending event; false when there is none.
  virtual bool PollEvent(TVitrelDisplayEvent& event) = 0;
  // Blocks until some window message arrives (or a short while has passed).
  virtual void WaitMessage() = 0;
  // Blocks until the next vertical blank begins, where the platform can tell; else returns.
  virtual void WaitVerticalBlank() = 0;
  // The window has the input focus and is not minimised.
  virtual bool IsActive() = 0;
  // Bits per pixel of the desktop the window is drawn on.
  virtual int ColorDepth() = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // The mouse position in output pixels; false when the mouse is not over the output.
  virtual bool GetMousePosition(TPoint& position) = 0;
  virtual void SetMousePosition(const TPoint& position) = 0;
  virtual bool ScreenSaverEnabled() = 0;
  virtual void SetScreenSaverEnabled(bool enabled) = 0;
  // Filter the stretched picture (smooth) or keep its pixels sharp (the default).
  virtual void SetSmoothScaling(bool smooth) { (void)smooth; }
  // An error box with the title as caption; the texts are code-page-932 bytes.
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
};
