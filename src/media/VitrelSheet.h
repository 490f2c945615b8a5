// Sheets (8-bit paletted images with colour control) and the 16-bit 5-6-5 board they draw onto.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/Geometry.h"
#include "media/VitrelBitmap.h"

// sin and cos of i x pi / 128: angles here are in 256ths of a turn.
extern const std::array<double, 256> Sine;
extern const std::array<double, 256> Cosine;

class TVitrelSheet;

// One set of colour effects of a sheet: tone and saturation in percent (100 = unchanged, meaningful
// range 0-200) and a flash colour (0-31 per channel) mixed in at a level of 0 (none) to 32 (flash
// colour only). The setters store only real changes and then rebuild the owner's colour table; write
// the fields directly only when an UpdateColors follows.
class TVitrelColorControl {
public:
  explicit TVitrelColorControl(TVitrelSheet* owner) : Owner_(owner) { Reset(false); }
  TVitrelColorControl(const TVitrelColorControl&) = delete;
  // Copies the values only; the owner stays and its colours are not rebuilt.
  TVitrelColorControl& operator=(const TVitrelColorControl& other);

  void Reset(bool update = true);
  void SetTone(int red, int green, int blue, int saturation, bool update = true);
  void SetFlash(int red, int green, int blue, int level, bool update = true);
  void SetAll(int red, int green, int blue, int saturation, int flashRed, int flashGreen, int flashBlue,
              int flashLevel, bool update = true);

  int Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashLevel = 0;

private:
  TVitrelSheet* Owner_;
};

// An 8-bit indexed image with its 256-entry palette and the table of 256 ready-to-draw 5-6-5
// colours derived from it. Colour effects (two colour controls and a brightness) live in that table,
// so drawing is one look-up per pixel. Index 0 is never drawn when Transparent is set.
class TVitrelSheet {
public:
  TVitrelSheet();
  TVitrelSheet(int width, int height);
  TVitrelSheet(const TVitrelSheet& other);
  TVitrelSheet& operator=(const TVitrelSheet& other);

  // A new size frees the pixels and makes width x height zero indexes; the same size keeps them.
  void SetSize(int width, int height);
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TRect BoundsRect() const { return TRect{0, 0, Width_, Height_}; }
  uint8_t* ScanLine(int y) { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  const uint8_t* ScanLine(int y) const { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  const std::array<uint16_t, 256>& Colors() const { return Colors_; }
  // Changes whenever the colour table is rebuilt or cleared and when the sheet is assigned, so that a
  // cache of drawn colours can tell when it is out of date.
  uint64_t ColorVersion() const { return ColorVersion_; }

  // Zeroes pixels, palette and colour table (the size stays).
  void Clear();
  // Frees the pixels; the size becomes 0 by 0.
  void FreeImage();
  // Writes one palette entry; the colour table is rebuilt only by UpdateColors.
  void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
  // Rebuilds all 256 colours: saturation, tone, the object's then the screen's flash, brightness.
  // The last few tables made from the current palette are kept with the settings they were made
  // for, so that settings seen again (characters sharing a sheet but flashing differently, a
  // sheet drawn again unchanged) take their table back instead of computing it anew.
  void UpdateColors();
  // Turns the hue of palette entries 1 to 255 by the given degrees, then rebuilds the colours.
  void RotateHue(int degrees);

  // Copies an indexed picture starting at its pixel `origin`; with AutoSize the sheet first takes
  // the picture's size. Raises "An image format is illegal" for anything but Indexed8.
  void LoadFromBitmap(const TVitrelBitmap& bitmap, TPoint origin = {});
  // Clears the sheet and, for a non-empty name, loads the image file (its kind is told by its first
  // bytes, not by its extension). With raiseErrors false a failure leaves the sheet cleared.
  void LoadFromFile(const std::filesystem::path& fileName, TPoint origin, bool raiseErrors);
  void LoadFromFile(const std::filesystem::path& fileName, bool raiseErrors);
  // The same for an image held in memory (pictures built into the executable).
  void LoadFromMemory(const uint8_t* data, size_t size, TPoint origin, bool raiseErrors);
  void LoadFromMemory(const std::vector<uint8_t>& bytes, TPoint origin, bool raiseErrors) {
    LoadFromMemory(bytes.data(), bytes.size(), origin, raiseErrors);
  }
  // Clears the sheet and loads a picture built into the executable ("EXFONT", "LOGO1", ...). The
  // bitmap and the XYZ resources are told apart by their first bytes like files, so both names load
  // either kind; a resource that does not exist raises "Resource not found: <name>".
  void LoadFromResource(const std::string& name, bool raiseErrors);
  void LoadFromXyzResource(const std::string& name, bool raiseErrors) { LoadFromResource(name, raiseErrors); }

  // Reverses every row in place.
  void Mirror();
  // True when a and b have the same size and identical pixels (false when either leaves the sheet).
  bool SameArea(const TRect& a, const TRect& b) const;
  // True when every pixel of the rectangle (clipped to the sheet) is index 0; also for an empty one.
  bool IsBlank(const TRect& rect) const;
  // True when no pixel of the rectangle (clipped to the sheet) is index 0; also for an empty one.
  bool IsSolid(const TRect& rect) const;
  // Sets the rectangle, clipped to the sheet, to one index.
  void FillRect(const TRect& rect, uint8_t index);
  // Copies indexes from the source's rectangle to (x, y), clipped against both sheets; a Transparent
  // source skips index 0.
  void Draw(int x, int y, const TVitrelSheet& source, const TRect& sourceRect);

  std::array<TPaletteEntry, 256> Palette{};
  bool Transparent = false;
  int Opacity = 255; // 255 opaque, lower values blend
  bool AutoSize = false;
  TVitrelColorControl ObjectColor{this}; // the object's own effects
  TVitrelColorControl ScreenColor{this}; // the screen-wide tone and flash
  int Brightness = 100;                  // copied from the board at draw time

private:
  int Width_ = 0, Height_ = 0;
  std::vector<uint8_t> Pixels_;
  std::array<uint16_t, 256> Colors_{};
  uint64_t ColorVersion_ = 0;

  // The colour settings as they act on the table: each within its range, a flash of level 0 without
  // its colour.
  struct TColorKey {
    std::array<int16_t, 13> Values{};
    friend bool operator==(const TColorKey&, const TColorKey&) = default;
  };
  TColorKey ColorKey() const;
  // Tables made from one palette; made on the first UpdateColors and never copied with the sheet.
  struct TColorMemo {
    static constexpr int Size = 4;
    std::array<TPaletteEntry, 256> Palette{};
    std::array<TColorKey, Size> Keys{};
    std::array<std::array<uint16_t, 256>, Size> Tables{};
    int Count = 0, Next = 0;
    int Current = -1; // the table Colors_ holds, -1 when it holds none of them
  };
  std::unique_ptr<TColorMemo> ColorMemo_;
};

// The drawn pixels of a small area of a transparent sheet (a raindrop, a snowflake), found once so
// that the area can be drawn at many places, frame after frame, without reading the sheet again. It
// stands for the sheet's pixels as they were when it was made. An area of an opaque sheet, a large
// one or one with many drawn pixels is not plotted: it is drawn row by row as Draw would.
class TVitrelDots {
public:
  TVitrelDots() = default;
  TVitrelDots(const TVitrelSheet& sheet, const TRect& sourceRect);
  const TRect& Source() const { return Source_; }
  bool Plotted() const { return Count_ >= 0; }

  static constexpr int MaxDots = 64;
  struct TDot {
    int16_t X, Y;
    uint8_t Index;
  };

private:
  friend class TVitrelBoard;
  TRect Source_{};
  int Count_ = -1;
  // The smallest rectangle of the sheet holding every dot.
  int Left_ = 0, Top_ = 0, Right_ = 0, Bottom_ = 0;
  std::array<TDot, MaxDots> Dots_{};
};

// The 16-bit 5-6-5 drawing target (red in bits 15-11, green 10-5, blue 4-0), rows from the top;
// the display device owns the 320 by 240 one shown each frame. Every sheet drawing first copies
// the board's Brightness into the sheet (rebuilding its colours when it differs), then clips.
class TVitrelBoard {
public:
  explicit TVitrelBoard(int width = 0, int height = 0) { SetSize(width, height); }
  // Resizes and clears (always, also for the same size).
  void SetSize(int width, int height);
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TRect BoundsRect() const { return TRect{0, 0, Width_, Height_}; }
  // Row stride in pixels.
  int Stride() const { return Width_; }
  uint16_t* ScanLine(int y) { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  const uint16_t* ScanLine(int y) const { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  void Clear();

  // Fills the clipped rectangle with a 24-bit colour after Brightness is applied to each channel.
  void FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue);
  // Copies 16-bit pixels from another board (or this one), clipped against both.
  void DrawBoard(int x, int y, const TVitrelBoard& source, const TRect& sourceRect);
  // Draws a sheet area 1:1 with its top-left corner at (x, y).
  void Draw(int x, int y, TVitrelSheet& sheet, const TRect& sourceRect);
  // Draws the same sheet area at each of the places in turn, as Draw would; places off the board
  // cost their test only, and an area of a transparent sheet with few drawn pixels (a raindrop, a
  // snowflake) is drawn pixel by pixel.
  void DrawAtEach(std::span<const TPoint> places, TVitrelSheet& sheet, const TRect& sourceRect);
  // The same with the area's drawn pixels found beforehand (made from this sheet's pixels as they are).
  void DrawAtEach(std::span<const TPoint> places, TVitrelSheet& sheet, const TVitrelDots& dots);
  // Draws a sheet area scaled to the destination (nearest neighbour, truncating).
  void StretchDraw(const TRect& dest, TVitrelSheet& sheet, const TRect& sourceRect);
  // Draws centred on (x, y) at a zoom factor; halfWidth and halfHeight give the centre in the source.
  void DrawZoom(double x, double y, TVitrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                double halfHeight, double zoom);
  // Draws rotated by angle (256ths of a turn, clockwise on screen) and zoomed about (x, y).
  void DrawRotate(double x, double y, TVitrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                  double halfHeight, int angle, double zoom);
  // Draws zoomed with each row shifted sideways by a sine wave; a period of 0 draws nothing.
  void DrawWave(int x, int y, TVitrelSheet& sheet, const TRect& sourceRect, int halfWidth, int halfHeight,
                int amplitude, int period, int phase, double zoom);

  int Brightness = 100; // percent: 0 draws everything black, 200 everything white

private:
  int Width_ = 0, Height_ = 0;
  std::vector<uint16_t> Pixels_;
};

// Decodes an image file held in memory by its signature: PNG, XYZ, else the platform's BMP reader.
// A file too short for the signature goes to the reader its name asks for (".png", ".xyz", else
// BMP), so an empty "a.png" fails as a cut-off PNG. Raises "A bitmap is empty" for a picture
// without pixels.
std::unique_ptr<TVitrelBitmap> ReadPicture(const uint8_t* data, size_t size,
                                           const std::filesystem::path& name = {});
