// The 20 event pictures: file, position, zoom, transparency, tone and effect, each with the target it
// is moving toward, as saved with the game, with their frame update and their drawing.
#pragma once

#include "data/Catalog.h"
#include "media/VitrelSheet.h"

#include <cstdint>
#include <string>

constexpr int32_t KyrgPictureCount = 20;

// One picture slot (ID = picture number 1 to 20; 20 is drawn on top).
class TKyrgPictureItem : public TCatalogItem {
public:
  explicit TKyrgPictureItem(int32_t id = 0);
  const TCatalogTable& Table() const override;
  void Clear() override;

  std::string FileName;              // 1: folder "Picture"; empty means no picture
  double ShownX = 0;                 // 2: the position given when shown
  double ShownY = 0;                 // 3
  double X = 0;                      // 4: current centre, board pixels
  double Y = 0;                      // 5
  uint8_t MovesWithMap = 0;          // 6
  double Magnification = 100;        // 7: percent
  double Transparency = 0;           // 8: percent
  uint8_t TransparentColor = 0;      // 9: colour index 0 is not drawn
  double Red = 100;                  // 11
  double Green = 100;                // 12
  double Blue = 100;                 // 13
  double Saturation = 100;           // 14
  int32_t Effect = 0;                // 15: 0 none, 1 rotation, 2 wave
  double EffectStrength = 0;         // 16
  double TargetX = 0;                // 31
  double TargetY = 0;                // 32
  int32_t TargetMagnification = 100; // 33
  int32_t TargetTransparency = 0;    // 34
  int32_t TargetRed = 100;           // 41
  int32_t TargetGreen = 100;         // 42
  int32_t TargetBlue = 100;          // 43
  int32_t TargetSaturation = 100;    // 44
  int32_t TargetEffectStrength = 0;  // 46
  int32_t Frames = 0;                // 51: frames left of the move
  double Angle = 0;                  // 52: 256 steps per turn, accumulating
  int32_t WavePhase = 0;             // 53

  // The picture's image; takes the size of the picture loaded into it.
  TVitrelSheet Sheet;

  // Shows a picture file of the folder "Picture" centred on (x, y), with everything it moves toward
  // set to the same values (effect 0 none, 1 rotation, 2 ripple, with its strength). The loader's
  // error is raised, and then the slot keeps what it showed before.
  void Show(const std::string& fileName, double x, double y, bool movesWithMap, double magnification,
            double transparency, bool transparentColor, double red, double green, double blue,
            double saturation, int32_t effect, double strength);
  // Moves toward new values over the frames. A picture that moves with the map goes to (x, y) shifted
  // by the map's scroll since it was shown. A rotation told to stop winds down until upright, a ripple
  // told to stop fades out; switching between them takes the new strength at once; a move cannot
  // start an effect.
  void Move(double x, double y, double magnification, double transparency, double red, double green,
            double blue, double saturation, int32_t effect, double strength, int32_t frames);
  // No picture in the slot any more.
  void Erase();
  bool IsShown() const { return Sheet.Width() > 0 && Sheet.Height() > 0; }
  // One frame of the move and of the effect.
  void Update();
  // The picture in its own tone, with the screen's flash and shake.
  void Draw(TVitrelBoard& board);

  // After a load: the image taken again (its loader's error raised) and its transparent colour set
  // from the stored flag.
  void ReloadImage();

protected:
  void AfterLoad() override;

private:
  // The values a move goes toward, each rounded as the move keeps it.
  void SetTargets(double magnification, double transparency, double red, double green, double blue,
                  double saturation);
};

// The 20 picture slots.
class TKyrgPicture : public TCatalogList<TKyrgPictureItem> {
public:
  TKyrgPicture() { EnsureItems(); }
  // Slots 1 to 20 exist afterwards; existing slots keep their state.
  void EnsureItems();
  // Every slot back to no picture.
  void Reset();
  void LoadFromStream(TCatalogReader& reader) override;
  // Slot 1 to 20; "Invalid Picture" outside.
  TKyrgPictureItem& Picture(int32_t id) { return CheckedFind(id, "Invalid Picture"); }

  // Pictures 1 to 20 in turn, so that picture 20 is drawn on top.
  void UpdateAll();
  void DrawAll(TVitrelBoard& board);
  void EraseAll();
  // The pictures that move with the map shift by an amount in sixteenths of a pixel.
  void ScrollUp(int32_t amount);
  void ScrollDown(int32_t amount);
  void ScrollLeft(int32_t amount);
  void ScrollRight(int32_t amount);

private:
  void Shift(double dx, double dy);
};

extern TKyrgPicture* KyrgPicture;
