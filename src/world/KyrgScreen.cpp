// The screen effects' chunk table and reset.
#include "world/KyrgScreen.h"

#include "base/Random.h"

TKyrgScreen* KyrgScreen = nullptr;

const TCatalogTable& TKyrgScreen::Table() const {
  using T = TKyrgScreen;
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
  for (TKyrgWeatherParticle& p : Particles) {
    p.Life = Random(40);
    p.X = Random(320);
    p.Y = Random(160);
  }
}
