// What the game-system state tells the system graphic: the effective file and its two options, and
// the interface through which it keeps the graphic in step.
#pragma once

#include <cstdint>
#include <string>

// The system graphic as the windows and the text see it: the effective file and the two options.
struct TKyrgSystemGraphicChoice {
  std::string Name; // bare name, as the data gives it
  std::string Path; // the name looked up in the "System" folder
  int32_t WallpaperMode = 0;
  int32_t FontSelect = 0;
};

// The object that draws windows and text from the system graphic implements this to be kept in step
// with the game's choice. The game-system state owns it and hands it every change of the effective
// graphic, wallpaper mode or font (after a reset, a load and every SetSystemGraphic).
class IKyrgSystemGraphic {
public:
  virtual ~IKyrgSystemGraphic() = default;
  virtual void Apply(const TKyrgSystemGraphicChoice& choice) = 0;
};
