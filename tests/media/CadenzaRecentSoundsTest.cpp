// The sound layer's list of the sound effects played last: file names without folder and wave
// extension, oldest first, at most sixteen, nothing while no back end is bound, fresh on binding.
#include "media/Cadenza.h"
#include "media/platform/headless/RecordingCadenza.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using TNames = std::deque<std::string>;

TEST(CadenzaRecentSounds, NamesLoseFolderAndWaveExtensionOnly) {
  TRecordingCadenza backend;
  CadenzaBind(&backend);
  CadenzaPlaySoundEx("/games/a/Sound/Buzzer.wav", 100, 100, 50);
  CadenzaPlaySoundEx("Missing", 100, 100, 50); // a file the lookup did not find keeps its bare name
  CadenzaPlaySound("C:\\rt\\Sound\\Door.WAV");
  CadenzaPlaySoundEx("Sound/se.01", 100, 100, 50);
  CadenzaPlayMusic("Music/Theme.mid"); // music is not a sound effect
  EXPECT_EQ(CadenzaRecentSounds(), (TNames{"Buzzer", "Missing", "Door", "se.01"}));
  CadenzaBind(nullptr);
}

TEST(CadenzaRecentSounds, KeepsTheLastSixteenAndStartsAfreshOnBinding) {
  CadenzaPlaySoundEx("Unheard", 100, 100, 50);
  EXPECT_TRUE(CadenzaRecentSounds().empty()) << "no library, nothing played";
  TRecordingCadenza backend;
  CadenzaBind(&backend);
  for (int i = 1; i <= 20; ++i) CadenzaPlaySoundEx("S" + std::to_string(i), 100, 100, 50);
  ASSERT_EQ(CadenzaRecentSounds().size(), CadenzaRecentSoundLimit);
  EXPECT_EQ(CadenzaRecentSounds().front(), "S5");
  EXPECT_EQ(CadenzaRecentSounds().back(), "S20");
  CadenzaBind(&backend);
  EXPECT_TRUE(CadenzaRecentSounds().empty());
  CadenzaBind(nullptr);
}

} // namespace
