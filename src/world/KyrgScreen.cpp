// The screen effects: their chunk table and reset, the frame update of tone, flash, shake, map
// animation and weather, and the drawing of the weather and the map animation.
#include "world/KyrgScreen.h"

#include "base/Errors.h"
#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "data/DataBaseObj.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"

#include <algorithm>

// Commands store targets, strengths and frame counts, Update advances them by one step per call,
// and the draw methods turn the resulting state into pictures on a board. Tone and flash also
// reach other sheets through ApplyScreenColor, while the shake and the layer scroll shift the
// positions at which weather and animations are drawn. The animation graphic and the weather
// particles are not part of the saved fields, so after a load ReloadAnimation has to fetch the
// graphic again before a playing animation can be drawn.
TKyrgScreen* KyrgScreen = nullptr;

namespace {

// The character codes of the party and the vehicles; any other names a map event.
constexpr int32_t PartyCode = 10001, BoatCode = 10002, ShipCode = 10003, AirshipCode = 10004;
// Updates a particle lives. These serve both as the life given at birth and as the highest life
// that is still drawn, so DrawWeather and UpdateWeather must agree on them.
constexpr int RainLife = 12, SnowLife = 30;
constexpr TRect RainStreak{0, 0, 6, 24}, SnowFlake{0, 24, 2, 26};

// The second modulo brings negative remainders into 0 to size - 1: scrolling left by 16 from 0
// gives -16, then 5104 for a width of 5120. The 64-bit argument lets callers add any 32-bit amount
// without overflow.
int32_t Wrap(int64_t value, int32_t size) { return static_cast<int32_t>((value % size + size) % size); }

// Clamped before the cast because a saved tone or flash level may lie outside the range of int.
int RoundToInt(double value) {
  return static_cast<int>(Clamp<int64_t>(RoundHalfEven(value), INT32_MIN, INT32_MAX));
}

} // namespace

TKyrgScreen::TKyrgScreen() {
  // Palette entry 1 is white; the rain streak falls one pixel to the left every four rows.
  WeatherSheet_.Transparent = true;
  WeatherSheet_.SetPaletteEntry(1, 255, 255, 255);
  // Rows 0 to 3 set column 5 and rows 20 to 23 set column 0, which matches the fall of 1 pixel
  // left and 4 down per update in UpdateWeather.
  for (int row = 0; row < 24; ++row) WeatherSheet_.ScanLine(row)[5 - row / 4] = 1;
  WeatherSheet_.FillRect(SnowFlake, 1);
  WeatherSheet_.UpdateColors();
  // The dots are collected from the pixels, so the streak and the flake must already be on the
  // sheet.
  RainDots_ = TVitrelDots(WeatherSheet_, RainStreak);
  SnowDots_ = TVitrelDots(WeatherSheet_, SnowFlake);
  Clear();
}

const TCatalogTable& TKyrgScreen::Table() const {
  using T = TKyrgScreen;
  // Built once and shared by every instance. The defaults repeat the member initialisers of the
  // class, so a change to one needs the same change in the other.
  static const TCatalogTable table("screen",
                                   {
                                       FieldInt<&T::ToneTarget, 0>(1, "tone_target_red", 100),
                                       FieldInt<&T::ToneTarget, 1>(2, "tone_target_green", 100),
                                       FieldInt<&T::ToneTarget, 2>(3, "tone_target_blue", 100),
                                       FieldInt<&T::ToneTarget, 3>(4, "tone_target_saturation", 100),
                                       FieldReal<&T::Tone, 0>(11, "tone_red", 100),
                                       FieldReal<&T::Tone, 1>(12, "tone_green", 100),
                                       FieldReal<&T::Tone, 2>(13, "tone_blue", 100),
                                       FieldReal<&T::Tone, 3>(14, "tone_saturation", 100),
                                       FieldInt<&T::ToneFrames>(15, "tone_frames", 0),
                                       FieldInt<&T::FlashRed>(21, "flash_red", 0),
                                       FieldInt<&T::FlashGreen>(22, "flash_green", 0),
                                       FieldInt<&T::FlashBlue>(23, "flash_blue", 0),
                                       FieldReal<&T::FlashLevel>(24, "flash_level", 0),
                                       FieldInt<&T::FlashFrames>(25, "flash_frames", 0),
                                       FieldInt<&T::ShakeStrength>(31, "shake_strength", 0),
                                       FieldInt<&T::ShakeSpeed>(32, "shake_speed", 0),
                                       FieldInt<&T::ShakeX>(33, "shake_x", 0),
                                       FieldInt<&T::ShakeY>(34, "shake_y", 0),
                                       FieldInt<&T::ShakeFrames>(35, "shake_frames", 0),
                                       FieldInt<&T::LayerX>(41, "layer_x", 0),
                                       FieldInt<&T::LayerY>(42, "layer_y", 0),
                                       FieldInt<&T::AnimationId>(43, "animation", 0),
                                       FieldInt<&T::AnimationTarget>(44, "animation_target", 0),
                                       FieldInt<&T::AnimationCounter>(45, "animation_counter", 0),
                                       FieldFlag<&T::AnimationPlaying>(46, "animation_playing", 0),
                                       FieldFlag<&T::AnimationWholeScreen>(47, "animation_whole_screen", 0),
                                       FieldInt<&T::Weather>(48, "weather", 0),
                                       FieldInt<&T::WeatherStrength>(49, "weather_strength", 0),
                                   });
  return table;
}

void TKyrgScreen::Clear() {
  TCatalogBaseItem::Clear();
  Animation_.SetAnimation(nullptr);
  // A random life can exceed RainLife or SnowLife. Such a particle stays hidden until it has
  // counted down to the limit, so the weather starts with its particles out of step.
  for (TKyrgWeatherParticle& p : Particles) {
    p.Life = Random(40);
    p.X = Random(320);
    p.Y = Random(160);
  }
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TKyrgScreen::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  ToneTarget = {red, green, blue, saturation};
  ToneFrames = frames;
  // Without frames the current tone jumps here, so it is right even before the next Update.
  // Otherwise Tone keeps its value and Update moves it from there.
  if (frames <= 0)
    for (size_t i = 0; i < 4; ++i) Tone[i] = ToneTarget[i];
}

void TKyrgScreen::Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  // With 0 frames the flash keeps its full level until the next Update, which removes it in one
  // step.
  FlashFrames = frames;
}

void TKyrgScreen::Shake(int32_t strength, int32_t speed, int32_t frames) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = frames;
}

void TKyrgScreen::SetWeather(int32_t kind, int32_t strength) {
  Weather = kind;
  WeatherStrength = strength;
}

void TKyrgScreen::PlayAnimation(int32_t animationId, int32_t target, bool wholeScreen) {
  if (!KyrAnimation) throw EZanError("Invalid Name Of Battle Animations");
  // Looked up before any field changes, so an unknown ID leaves the state of an earlier animation
  // as it was.
  const TKyrAnimationItem& animation = KyrAnimation->CheckedGet(animationId);
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
  AnimationCounter = 0;
  Animation_.SetAnimation(&animation);
  // Set last, so that an error while the graphic is loaded does not start the animation.
  AnimationPlaying = 1;
}

void TKyrgScreen::ReloadAnimation() {
  if (!AnimationPlaying || AnimationId <= 0) return;
  const TKyrAnimationItem* animation = KyrAnimation ? KyrAnimation->Find(AnimationId) : nullptr;
  if (!animation) {
    AnimationPlaying = 0;
    Animation_.SetAnimation(nullptr);
    return;
  }
  Animation_.SetAnimation(animation);
}

// Looked up on each call instead of keeping a pointer, since an event can be gone by the next
// frame. Callers must handle null.
TKyrgCharacter* TKyrgScreen::AnimationTargetCharacter() const {
  switch (AnimationTarget) {
  case PartyCode:
    return KyrgParty;
  case BoatCode:
    return KyrgVehicle(TKyrgVehicleKind::Boat);
  case ShipCode:
    return KyrgVehicle(TKyrgVehicleKind::Ship);
  case AirshipCode:
    return KyrgVehicle(TKyrgVehicleKind::Airship);
  default:
    return KyrgMap ? KyrgMap->Events.Find(AnimationTarget) : nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------
// Current values

std::array<int, 4> TKyrgScreen::CurrentTone() const {
  return {RoundToInt(Tone[0]), RoundToInt(Tone[1]), RoundToInt(Tone[2]), RoundToInt(Tone[3])};
}

int TKyrgScreen::CurrentFlashLevel() const { return RoundToInt(FlashLevel); }

void TKyrgScreen::ApplyScreenColor(TVitrelSheet& sheet) const {
  const std::array<int, 4> tone = CurrentTone();
  sheet.ScreenColor.SetAll(tone[0], tone[1], tone[2], tone[3], FlashRed, FlashGreen, FlashBlue,
                           CurrentFlashLevel());
}

void TKyrgScreen::ScrollLayerUp(int32_t amount) { LayerY = Wrap(int64_t(LayerY) - amount, LayerHeight); }
void TKyrgScreen::ScrollLayerDown(int32_t amount) { LayerY = Wrap(int64_t(LayerY) + amount, LayerHeight); }
void TKyrgScreen::ScrollLayerLeft(int32_t amount) { LayerX = Wrap(int64_t(LayerX) - amount, LayerWidth); }
void TKyrgScreen::ScrollLayerRight(int32_t amount) { LayerX = Wrap(int64_t(LayerX) + amount, LayerWidth); }

// ---------------------------------------------------------------------------------------------------
// Update

void TKyrgScreen::Update() {
  // The counts drop before they are used, so a count of 1 means the step below is the last one.
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;
  // Each step covers its share of the remaining distance, so the target is reached when the count
  // does (a saved negative count ends at once).
  const double toneSteps = ToneFrames > 0 ? ToneFrames + 1.0 : 1.0;
  // From 100 to a target of 40 over 3 frames the divisors are 3, 2 and 1, giving 80, 60 and 40.
  for (size_t i = 0; i < 4; ++i) Tone[i] += (ToneTarget[i] - Tone[i]) / toneSteps;
  // The same division toward zero: level 20 over 6 frames loses a sixth first, then a fifth of the
  // rest, and ends at 0. This must come before UpdateAnimation, whose flashes have 0 frames and
  // would otherwise be wiped before they are drawn.
  FlashLevel -= FlashLevel / (FlashFrames > 0 ? FlashFrames + 1.0 : 1.0);
  UpdateShake();
  UpdateAnimation();
  UpdateWeather();
}

// Swings the picture sideways along a sine wave driven by the remaining frames, while limiting how
// far it may move in one update.
void TKyrgScreen::UpdateShake() {
  ShakeY = 0;
  if (ShakeFrames <= 0) {
    ShakeX = 0;
    return;
  }
  // The phase in the sine table, forced into 0 to 255 even for negative saved values. With 9
  // frames left and speed 4 it is 9 * 6 * 4 = 216.
  const int64_t index = (int64_t(ShakeFrames) * (int64_t(ShakeSpeed) + 2) * 4 % 256 + 256) % 256;
  const int64_t d = Trunc(Sine[static_cast<size_t>(index)] * (2.0 * ShakeStrength + 1));
  // Strength 4 and speed 4 allow 4 * 4 / 4 + 1 = 5 pixels per update, so a wave value of 8 moves
  // an offset of 0 only to 5. The floor of 0 keeps the lower bound of the clamp from passing the
  // upper one.
  const int64_t step = std::max<int64_t>(0, int64_t(ShakeStrength) * ShakeSpeed / 4 + 1);
  const int64_t x = Clamp<int64_t>(d, int64_t(ShakeX) - step, int64_t(ShakeX) + step);
  ShakeX = static_cast<int32_t>(Clamp<int64_t>(x, -ShakeLimit, ShakeLimit));
}

void TKyrgScreen::AfterLoad() {
  // The offsets can be drawn before the first Update, and UpdateShake continues from ShakeX, so
  // both are limited as soon as they are loaded.
  ShakeX = Clamp(ShakeX, -ShakeLimit, ShakeLimit);
  ShakeY = Clamp(ShakeY, -ShakeLimit, ShakeLimit);
}

void TKyrgScreen::UpdateAnimation() {
  if (!AnimationPlaying) return;
  // A saved counter may hold any value; at the largest the animation is over anyway.
  if (AnimationCounter < INT32_MAX) ++AnimationCounter;
  const int64_t frames = Animation_.FrameCount();
  // The counter has already been raised, so 3 frames play on counts 1 to 5 and end at 6. An
  // animation without frames ends at once, as does a counter that was saved negative.
  if (AnimationCounter >= 2 * frames || AnimationCounter <= 0) {
    AnimationPlaying = 0;
    return;
  }
  const int frame = AnimationCounter / 2;
  const TKyrAnimationFlashEntry screen = Animation_.ScreenFlash(frame);
  // Replaces whatever flash was running, on every update of the animation, even when this frame's
  // level is 0.
  Flash(screen.Red, screen.Green, screen.Blue, screen.Level, 0);
  if (TKyrgCharacter* target = AnimationTargetCharacter()) {
    const TKyrAnimationFlashEntry flash = Animation_.TargetFlash(frame);
    target->Flash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
  }
  // Each frame number is first reached on an odd count (1 for frame 0, 3 for frame 1) or repeated
  // on it, and the test lets its sounds start once instead of twice.
  if (AnimationCounter % 2 == 1) Animation_.PlayFrameSounds(frame);
}

void TKyrgScreen::UpdateWeather() {
  if (Weather != 1 && Weather != 2) return;
  const bool rain = Weather == 1;
  // All particles move, including those the current strength leaves undrawn, so a stronger setting
  // shows particles already in mid-fall.
  for (TKyrgWeatherParticle& p : Particles) {
    if (p.Life > 0) {
      --p.Life;
      if (rain) {
        p.X -= 1;
        p.Y += 4;
      } else {
        p.X -= Random(2);
        p.Y += Random(2) + 2;
      }
    } else if (Random(rain ? 10 : 20) == 0) {
      p.Life = rain ? RainLife : SnowLife;
      p.X = Random(320);
      p.Y = Random(160);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Drawing

template <class F> void TKyrgScreen::ForEachLayerPlace(int x, int y, F draw) const {
  // A saved shake offset may hold any value: places that far off stay far off, inside 32 bits.
  const auto place = [](int64_t v) { return static_cast<int>(Clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
  const int baseX = place(int64_t(LayerX) / 16 + x + ShakeX),
            baseY = place(int64_t(LayerY) / 16 + y + ShakeY);
  // Three columns and four rows, 12 calls in all. DrawWeather sizes its array by this number, so
  // the two must change together.
  for (int k = -1; k <= 1; ++k)
    for (int j = -1; j <= 2; ++j) draw(baseX + 320 * k, baseY + 160 * j);
}

int TKyrgScreen::DrawnParticleCount() const {
  // Strength 0 shows 20 particles, 1 shows 60 and 2 reaches the limit of 100; a negative strength
  // shows none.
  return static_cast<int>(Clamp<int64_t>(40 * int64_t(WeatherStrength) + 20, 0, KyrgWeatherParticleCount));
}

void TKyrgScreen::DrawWeather(TVitrelBoard& board) {
  if (Weather != 1 && Weather != 2) return;
  ApplyScreenColor(WeatherSheet_);
  const bool rain = Weather == 1;
  const int maxLife = rain ? RainLife : SnowLife;
  // Opacity per remaining update, so particles fade as they age. At strength 2 new rain starts at
  // 12 * 7 = 84, while new snow would reach 30 * 9 = 270 and is capped at 255.
  const int64_t perLife = int64_t(WeatherStrength) + (rain ? 5 : 7);
  const TVitrelDots& dots = rain ? RainDots_ : SnowDots_;
  const int count = DrawnParticleCount();
  for (int i = 0; i < count; ++i) {
    const TKyrgWeatherParticle& p = Particles[static_cast<size_t>(i)];
    // Also hides long lives left over from Clear or from snow that has just turned to rain.
    if (p.Life < 1 || p.Life > maxLife) continue;
    // A strong snowfall would ask for more than full opacity.
    WeatherSheet_.Opacity = static_cast<int>(Clamp<int64_t>(p.Life * perLife, 0, 255));
    if (WeatherSheet_.Opacity == 0) continue;
    // The twelve places of the particle on the repeating layer, drawn in one pass.
    std::array<TPoint, 12> places;
    size_t placed = 0;
    ForEachLayerPlace(p.X, p.Y, [&](int x, int y) { places[placed++] = TPoint{x, y}; });
    board.DrawAtEach(places, WeatherSheet_, dots);
  }
  WeatherSheet_.Opacity = 255;
}

void TKyrgScreen::DrawAnimation(TVitrelBoard& board) {
  // After a load the playing flag can be set while no graphic is held yet; nothing is drawn until
  // ReloadAnimation has run.
  if (!AnimationPlaying || !Animation_.Animation()) return;
  const int frame = AnimationCounter / 2;
  // The whole-screen choice takes precedence over the record's own placement, and no target is
  // needed for it.
  if (AnimationWholeScreen) {
    ForEachLayerPlace(0, 0, [&](int x, int y) { Animation_.DrawFrame(board, x, y, frame); });
    return;
  }
  const TKyrAnimationItem& animation = *Animation_.Animation();
  if (animation.Placement == apScreen) {
    Animation_.DrawFrame(board, 160 + ShakeX, 120 + ShakeY, frame);
    return;
  }
  const TKyrgCharacter* target = AnimationTargetCharacter();
  if (!target) return;
  Animation_.DrawFrame(board, target->ScreenX() + ShakeX, target->ScreenY() + ShakeY - animation.AnchorRise(),
                       frame);
}
