// The screen-wide effects of the map and the battle as saved with the game: tone, flash, shake, the
// scroll of the effect layer, the map animation and the weather.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>

// One rain drop or snow flake; not saved.
struct TKyrgWeatherParticle {
  int32_t Life = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

constexpr int KyrgWeatherParticleCount = 100;

class TKyrgScreen : public TCatalogBaseItem {
public:
  TKyrgScreen() { Clear(); }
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
  int32_t ShakeX = 0;                                    // 33: pixels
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

  // After a load: a playing animation takes its graphic and its target again. Seam: the animation
  // graphic and the target lookup come with the screen effects' drawing.
  void ReloadAnimation() {}
};

extern TKyrgScreen* KyrgScreen;
