// The picture slots: their chunk table, reset and reload, showing, moving and erasing, the frame
// update with the rotation and ripple effects, and the drawing in slot order.
#include "world/KyrgPicture.h"

#include "base/ZanMath.h"
#include "env/ResourceFile.h"
#include "world/KyrgScreen.h"

#include <cmath>

// Runs a fixed set of picture slots, each stepping from its current values toward stored targets.
// Show loads an image and starts current values and targets together, Move mainly sets new targets
// and a frame count, Update closes the gap frame by frame, and Draw rounds the current values and
// passes the sheet to the board. Map scrolling shifts current and target positions alike, and Move
// later reads that shift back out of the target. Only the fields in the chunk table are stored, so
// after a load the image is fetched again by its file name.
TKyrgPicture* KyrgPicture = nullptr;

// Clear runs as this class's own version here, even when a derived object is being built, because
// virtual calls in a constructor go no further down.
TKyrgPictureItem::TKyrgPictureItem(int32_t id) : TCatalogItem(id) {
  Sheet.AutoSize = true;
  Clear();
}

// Built once, on the first call, and shared by all slots. The numbers are not contiguous (10 and
// 45 are absent) and identify the stored fields, so an existing field must keep its number. Sheet
// has no entry, which is why AfterLoad has to rebuild it.
const TCatalogTable& TKyrgPictureItem::Table() const {
  using T = TKyrgPictureItem;
  static const TCatalogTable table("picture",
                                   {
                                       FieldString<&T::FileName>(1, "file", "", true),
                                       FieldReal<&T::ShownX>(2, "shown_x", 0),
                                       FieldReal<&T::ShownY>(3, "shown_y", 0),
                                       FieldReal<&T::X>(4, "x", 0),
                                       FieldReal<&T::Y>(5, "y", 0),
                                       FieldFlag<&T::MovesWithMap>(6, "moves_with_map", 0),
                                       FieldReal<&T::Magnification>(7, "magnification", 100),
                                       FieldReal<&T::Transparency>(8, "transparency", 0),
                                       FieldFlag<&T::TransparentColor>(9, "transparent_color", 0),
                                       FieldReal<&T::Red>(11, "red", 100),
                                       FieldReal<&T::Green>(12, "green", 100),
                                       FieldReal<&T::Blue>(13, "blue", 100),
                                       FieldReal<&T::Saturation>(14, "saturation", 100),
                                       FieldInt<&T::Effect>(15, "effect", 0),
                                       FieldReal<&T::EffectStrength>(16, "effect_strength", 0),
                                       FieldReal<&T::TargetX>(31, "target_x", 0),
                                       FieldReal<&T::TargetY>(32, "target_y", 0),
                                       FieldInt<&T::TargetMagnification>(33, "target_magnification", 100),
                                       FieldInt<&T::TargetTransparency>(34, "target_transparency", 0),
                                       FieldInt<&T::TargetRed>(41, "target_red", 100),
                                       FieldInt<&T::TargetGreen>(42, "target_green", 100),
                                       FieldInt<&T::TargetBlue>(43, "target_blue", 100),
                                       FieldInt<&T::TargetSaturation>(44, "target_saturation", 100),
                                       FieldInt<&T::TargetEffectStrength>(46, "target_effect_strength", 0),
                                       FieldInt<&T::Frames>(51, "frames", 0),
                                       FieldReal<&T::Angle>(52, "angle", 0),
                                       FieldInt<&T::WavePhase>(53, "wave_phase", 0),
                                   });
  return table;
}

// The image and its transparency flag lie outside the chunk table, so they are emptied here in
// addition to the base class's reset.
void TKyrgPictureItem::Clear() {
  TCatalogItem::Clear();
  Sheet.SetSize(0, 0);
  Sheet.Transparent = false;
}

namespace {

enum : int32_t { peNone = 0, peRotation = 1, peRipple = 2 };
constexpr int RipplePeriod = 32;

// Clamps before narrowing, so a huge value ends at the int32 limit instead of overflowing the
// cast.
int32_t RoundTarget(double value) {
  return static_cast<int32_t>(Clamp<int64_t>(RoundHalfEven(value), INT32_MIN, INT32_MAX));
}

// A picture loaded from the folder "Picture" into a sheet of its own size.
TVitrelSheet LoadPicture(const std::string& fileName) {
  TVitrelSheet sheet;
  sheet.AutoSize = true;
  if (!fileName.empty()) sheet.LoadFromFile(FindResourceFile(fileName, PictureFolder, ImageExtensions), true);
  // An empty name or an image without area ends as a freed sheet, the state that IsShown tests by
  // size.
  if (fileName.empty() || sheet.Width() <= 0 || sheet.Height() <= 0) sheet.FreeImage();
  return sheet;
}

} // namespace

void TKyrgPictureItem::ReloadImage() {
  Sheet = LoadPicture(FileName);
  Sheet.AutoSize = true;
  Sheet.Transparent = TransparentColor != 0;
}

// Positions keep their fractions, but the other targets are whole numbers. As Frames is 0, the
// first Update puts the current values on those targets: a magnification of 50.4 becomes 50.
void TKyrgPictureItem::Show(const std::string& fileName, double x, double y, bool movesWithMap,
                            double magnification, double transparency, bool transparentColor, double red,
                            double green, double blue, double saturation, int32_t effect, double strength) {
  // Loaded before any field is written, so an error raised here leaves the slot untouched.
  TVitrelSheet picture = LoadPicture(fileName);
  FileName = fileName;
  ShownX = X = TargetX = x;
  ShownY = Y = TargetY = y;
  MovesWithMap = movesWithMap ? 1 : 0;
  Magnification = magnification;
  Transparency = transparency;
  TransparentColor = transparentColor ? 1 : 0;
  Red = red;
  Green = green;
  Blue = blue;
  Saturation = saturation;
  SetTargets(magnification, transparency, red, green, blue, saturation);
  Effect = effect;
  // Without an effect the strength must be 0, because Update takes a leftover strength with no
  // effect for a rotation that is winding down.
  EffectStrength = effect == peNone ? 0 : strength;
  TargetEffectStrength = RoundTarget(strength);
  Frames = 0;
  Angle = 0;
  WavePhase = 0;
  Sheet = picture;
  Sheet.AutoSize = true;
  Sheet.Transparent = transparentColor;
}

void TKyrgPictureItem::SetTargets(double magnification, double transparency, double red, double green,
                                  double blue, double saturation) {
  TargetMagnification = RoundTarget(magnification);
  TargetTransparency = RoundTarget(transparency);
  TargetRed = RoundTarget(red);
  TargetGreen = RoundTarget(green);
  TargetBlue = RoundTarget(blue);
  TargetSaturation = RoundTarget(saturation);
}

void TKyrgPictureItem::Move(double x, double y, double magnification, double transparency, double red,
                            double green, double blue, double saturation, int32_t effect, double strength,
                            int32_t frames) {
  // Example: shown at 100 and scrolled by 30, the target is 130. A move to 200 aims at 200 + 130 -
  // 100 = 230, and a following move to 50 aims at 50 + 230 - 200 = 80, again 30 off. ShownX must
  // be overwritten only after the target is computed from it.
  if (MovesWithMap) {
    // The target keeps the map's scroll since the picture was shown (the shown position holds the
    // last position asked for, so the scroll is the target's distance from it). The given
    // position is then the one later moves start from, so that each move lands on its own
    // position plus the scroll, never also on the displacement of the moves before it.
    TargetX = x + TargetX - ShownX;
    TargetY = y + TargetY - ShownY;
    ShownX = x;
    ShownY = y;
  } else {
    TargetX = x;
    TargetY = y;
  }
  SetTargets(magnification, transparency, red, green, blue, saturation);
  // Combinations not listed here leave the effect alone, so asking for one on a picture without
  // any changes nothing.
  if (effect == Effect && effect != peNone) {
    TargetEffectStrength = RoundTarget(strength);
  } else if (Effect == peRipple && effect == peNone) {
    TargetEffectStrength = 0; // the ripple fades out
  } else if (Effect == peRotation && effect == peNone) {
    // EffectStrength is kept on purpose: it is the speed at which Update finishes the turn.
    Effect = peNone; // the rotation winds down until upright
  } else if ((Effect == peRotation && effect == peRipple) || (Effect == peRipple && effect == peRotation)) {
    Effect = effect;
    EffectStrength = strength;
    TargetEffectStrength = RoundTarget(strength);
  }
  Frames = frames;
}

// Position, targets and effect stay as they are. Clearing the name also keeps a later ReloadImage
// from bringing the picture back.
void TKyrgPictureItem::Erase() {
  FileName.clear();
  Sheet.FreeImage();
}

void TKyrgPictureItem::Update() {
  // Counting down first and dividing by the frames left plus one gives equal steps that land
  // exactly. From 0 to 100 over 4 frames, k is 4, 3, 2, 1 and the value 25, 50, 75, 100. With no
  // frames left k is 1, so the values simply sit on their targets.
  if (Frames > 0) --Frames;
  const double k = Frames > 0 ? Frames + 1.0 : 1.0;
  X += (TargetX - X) / k;
  Y += (TargetY - Y) / k;
  Magnification += (TargetMagnification - Magnification) / k;
  Transparency += (TargetTransparency - Transparency) / k;
  Red += (TargetRed - Red) / k;
  Green += (TargetGreen - Green) / k;
  Blue += (TargetBlue - Blue) / k;
  Saturation += (TargetSaturation - Saturation) / k;
  switch (Effect) {
  case peNone: {
    // A rotation told to stop: it keeps turning while a whole turn still fits into the frames left,
    // then finishes the turn it is in and stays upright.
    const int64_t speed = Trunc(EffectStrength);
    // Strengths below 1 leave here, which also keeps the division below from meeting zero.
    if (speed <= 0) break;
    const int64_t turnFrames = 256 / speed;
    // At strength 10 a turn takes 256 / 10 = 25 frames. With 60 frames left it goes on turning;
    // from 25 down it only completes the turn under way, so 250 + 10 = 260 passes 256 and becomes
    // 0.
    if (turnFrames < Frames || Angle > 0) {
      // Rotation lets the angle grow without limit, so it is first reduced to one turn; otherwise
      // the test against 256 would succeed at once after several turns.
      Angle = std::fmod(Angle, 256.0) + EffectStrength;
      if (turnFrames >= Frames && Angle >= 256) {
        Angle = 0;
        // Upright for good: a later plain move must not set it turning again.
        EffectStrength = 0;
      }
    }
    break;
  }
  case peRotation:
    EffectStrength += (TargetEffectStrength - EffectStrength) / k;
    Angle += EffectStrength;
    break;
  case peRipple:
    EffectStrength += (TargetEffectStrength - EffectStrength) / k;
    // Added as unsigned so that the counter wraps without signed overflow. Draw uses the low 8
    // bits, so the wave repeats every 256 / 8 = 32 updates.
    WavePhase = static_cast<int32_t>(static_cast<uint32_t>(WavePhase) + 8u);
    break;
  default:
    break;
  }
}

// Works without a KyrgScreen too, then with no flash and no shake.
void TKyrgPictureItem::Draw(TVitrelBoard& board) {
  if (!IsShown()) return;
  const int flashLevel = KyrgScreen ? KyrgScreen->CurrentFlashLevel() : 0;
  Sheet.ScreenColor.SetAll(RoundTarget(Red), RoundTarget(Green), RoundTarget(Blue), RoundTarget(Saturation),
                           KyrgScreen ? KyrgScreen->FlashRed : 0, KyrgScreen ? KyrgScreen->FlashGreen : 0,
                           KyrgScreen ? KyrgScreen->FlashBlue : 0, flashLevel);
  // A transparency of 40 gives 255 - 102 = 153; values outside 0 to 100 are clamped to the ends.
  Sheet.Opacity = static_cast<int>(Clamp<int64_t>(RoundHalfEven(255 - Transparency * 255 / 100), 0, 255));
  if (Sheet.Opacity == 0) return;
  const int shakeX = KyrgScreen ? KyrgScreen->ShakeX : 0, shakeY = KyrgScreen ? KyrgScreen->ShakeY : 0;
  const int x = static_cast<int>(Clamp<int64_t>(RoundHalfEven(X) + shakeX, INT32_MIN / 2, INT32_MAX / 2));
  const int y = static_cast<int>(Clamp<int64_t>(RoundHalfEven(Y) + shakeY, INT32_MIN / 2, INT32_MAX / 2));
  const double zoom = Magnification / 100;
  const int halfWidth = Sheet.Width() / 2, halfHeight = Sheet.Height() / 2;
  const TRect source = Sheet.BoundsRect();
  // Reduced to one turn while still a double, since the accumulated angle may not fit an int. fmod
  // keeps the sign, so -10 is lifted to 246.
  const double turns = std::fmod(std::nearbyint(Angle), 256.0);
  const int angle = static_cast<int>(turns < 0 ? turns + 256 : turns) & 255;
  switch (Effect) {
  case peRotation:
    board.DrawRotate(x, y, Sheet, source, halfWidth, halfHeight, angle, zoom);
    break;
  case peRipple:
    board.DrawWave(x, y, Sheet, source, halfWidth, halfHeight, RoundTarget(EffectStrength * 4), RipplePeriod,
                   WavePhase & 255, zoom);
    break;
  default:
    // A rotation that is winding down has no effect set but still has an angle, so it must be
    // drawn turned until it is upright.
    if (angle == 0)
      board.DrawZoom(x, y, Sheet, source, halfWidth, halfHeight, zoom);
    else
      board.DrawRotate(x, y, Sheet, source, halfWidth, halfHeight, angle, zoom);
    break;
  }
}

// Only the name and the flag come from the stored data; the image is derived from them.
void TKyrgPictureItem::AfterLoad() { ReloadImage(); }

void TKyrgPicture::EnsureItems() {
  for (int32_t id = 1; id <= KyrgPictureCount; ++id) Get(id);
}

void TKyrgPicture::Reset() {
  EnsureItems();
  // Goes by list index rather than by ID, so it reaches every item the list holds. The slots
  // themselves remain.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Clear();
}

void TKyrgPicture::UpdateAll() {
  // Slots without an image are updated as well, so their moves and effects keep running unseen.
  for (int32_t id = 1; id <= KyrgPictureCount; ++id)
    if (TKyrgPictureItem* picture = Find(id)) picture->Update();
}

void TKyrgPicture::DrawAll(TVitrelBoard& board) {
  for (int32_t id = 1; id <= KyrgPictureCount; ++id)
    if (TKyrgPictureItem* picture = Find(id)) picture->Draw(board);
}

void TKyrgPicture::EraseAll() {
  for (int32_t id = 1; id <= KyrgPictureCount; ++id)
    if (TKyrgPictureItem* picture = Find(id)) picture->Erase();
}

// Current and target position shift equally, so a move in progress keeps its remaining distance.
// ShownX and ShownY stay put, which lets the scroll add up in their difference from the target for
// Move to use.
void TKyrgPicture::Shift(double dx, double dy) {
  for (int32_t id = 1; id <= KyrgPictureCount; ++id) {
    TKyrgPictureItem* picture = Find(id);
    if (!picture || !picture->MovesWithMap) continue;
    picture->X += dx;
    picture->TargetX += dx;
    picture->Y += dy;
    picture->TargetY += dy;
  }
}

// Divided as a double so that part pixels are kept: an amount of 8 shifts by half a pixel.
void TKyrgPicture::ScrollUp(int32_t amount) { Shift(0, -amount / 16.0); }
void TKyrgPicture::ScrollDown(int32_t amount) { Shift(0, amount / 16.0); }
void TKyrgPicture::ScrollLeft(int32_t amount) { Shift(-amount / 16.0, 0); }
void TKyrgPicture::ScrollRight(int32_t amount) { Shift(amount / 16.0, 0); }

void TKyrgPicture::LoadFromStream(TCatalogReader& reader) {
  TCatalog::LoadFromStream(reader);
  // Runs after the read to add slots that the stored data did not contain.
  EnsureItems();
}
