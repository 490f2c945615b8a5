// The screen-wide effects of the map and the battle: tone, flash, shake, the scroll of the effect
// layer, the map animation and the weather, as saved with the game, with their frame update and
// their drawing.
#pragma once

#include "data/Catalog.h"
#include "graphics/AnimationGraphic.h"
#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>

// One rain drop or snow flake; not saved.
struct TKyrgWeatherParticle {
  int32_t Life = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

constexpr int KyrgWeatherParticleCount = 100;

class TKyrgCharacter;

class TKyrgScreen : public TCatalogBaseItem {
public:
  // The effect layer repeats every 320 by 160 pixels (in sixteenths of a pixel).
  static constexpr int32_t LayerWidth = 5120, LayerHeight = 2560;
  // The weather sheet: a slanted rain streak of 6 by 24 above a 2 by 2 snow flake.
  static constexpr int WeatherSheetWidth = 6, WeatherSheetHeight = 26;

  TKyrgScreen();
  const TCatalogTable& Table() const override;
  // The defaults, and each weather particle born at a random place with a random life.
  void Clear() override;

  std::array<int32_t, 4> ToneTarget{100, 100, 100, 100}; // 1-4: red, green, blue, saturation, percent
  std::array<double, 4> Tone{100, 100, 100, 100};        // 11-14: current, moving toward the target
  int32_t ToneFrames = 0;                                // 15
  int32_t FlashRed = 0;                                  // 21: 0 to 31
  int32_t FlashGreen = 0;                                // 22
  int32_t FlashBlue = 0;                                 // 23
  double FlashLevel = 0;                                 // 24
  int32_t FlashFrames = 0;                               // 25
  int32_t ShakeStrength = 0;                             // 31
  int32_t ShakeSpeed = 0;                                // 32
  int32_t ShakeX = 0;                                    // 33: pixels, within +-ShakeLimit
  int32_t ShakeY = 0;                                    // 34: 0 after every update
  int32_t ShakeFrames = 0;                               // 35
  int32_t LayerX = 0;               // 41: scroll of the effect layer, sixteenths of a pixel, below 5120
  int32_t LayerY = 0;               // 42: below 2560
  int32_t AnimationId = 0;          // 43
  int32_t AnimationTarget = 0;      // 44: 10001 the party, 10002 to 10004 the vehicles, else an event ID
  int32_t AnimationCounter = 0;     // 45: two counts per animation frame
  uint8_t AnimationPlaying = 0;     // 46
  uint8_t AnimationWholeScreen = 0; // 47
  int32_t Weather = 0;              // 48: 0 none, 1 rain, 2 snow
  int32_t WeatherStrength = 0;      // 49

  std::array<TKyrgWeatherParticle, KyrgWeatherParticleCount> Particles{};

  // The tone moves to the target over the frames (at once with 0 frames).
  void SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  // A flash of a colour (0 to 31 per channel) that fades from the level to nothing over the frames.
  void Flash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  // The red flash of damage taken while walking: the terrain's or a condition's.
  void DamageFlash() { Flash(31, 10, 10, 20, 6); }
  void Shake(int32_t strength, int32_t speed, int32_t frames);
  // 0 none, 1 rain, 2 snow; the strength picks how many of the particles show.
  void SetWeather(int32_t kind, int32_t strength);
  // Plays a database animation over a character (10001 the party, 10002 to 10004 the boat, ship and
  // airship, else the map event of that ID) or over the whole screen, from its first frame. An
  // unknown animation raises "Invalid Name Of Battle Animations", a missing picture the loader's error.
  void PlayAnimation(int32_t animationId, int32_t target, bool wholeScreen);
  // After a load: a playing animation takes its graphic again and goes on at its saved counter; one
  // whose record is no longer in the database ends.
  void ReloadAnimation();
  // The character a map animation plays on, looked up afresh (none when it has left the map).
  TKyrgCharacter* AnimationTargetCharacter() const;
  TKyrAnimationGraphic& AnimationGraphic() { return Animation_; }

  // The current values the renderers take, rounded.
  std::array<int, 4> CurrentTone() const;
  int CurrentFlashLevel() const;
  // The current tone and flash as a sheet's screen colour (its colours rebuilt when they change).
  void ApplyScreenColor(TVitrelSheet& sheet) const;

  // The effect layer moves by an amount in sixteenths of a pixel, wrapping around its 320 by 160.
  void ScrollLayerUp(int32_t amount);
  void ScrollLayerDown(int32_t amount);
  void ScrollLayerLeft(int32_t amount);
  void ScrollLayerRight(int32_t amount);

  // One frame: tone, flash, shake, the map animation and the weather particles.
  void Update();
  // Rain or snow over the map, tiled over the screen, in the current tone and flash.
  void DrawWeather(TVitrelBoard& board);
  // The frame of the playing map animation on its target, the screen's centre or tiled over the screen.
  void DrawAnimation(TVitrelBoard& board);
  // How many particles are drawn at the current strength (all 100 from strength 2).
  int DrawnParticleCount() const;
  const TVitrelSheet& WeatherSheet() const { return WeatherSheet_; }

  // The farthest a shake moves the picture, in pixels: far beyond any shake a script can ask for
  // sensibly, and small enough that adding it to a screen position never overflows.
  static constexpr int32_t ShakeLimit = 1 << 16;

protected:
  // A save's shake offsets are brought within ShakeLimit.
  void AfterLoad() override;

private:
  void UpdateShake();
  void UpdateAnimation();
  void UpdateWeather();
  // Calls draw(x, y) at the 12 places that tile the 320 by 160 effect layer over the screen.
  template <class F> void ForEachLayerPlace(int x, int y, F draw) const;

  TKyrAnimationGraphic Animation_;
  TVitrelSheet WeatherSheet_{WeatherSheetWidth, WeatherSheetHeight};
  // The drawn pixels of the streak and the flake, found once: the sheet never changes.
  TVitrelDots RainDots_, SnowDots_;
};

extern TKyrgScreen* KyrgScreen;
