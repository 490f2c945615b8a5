// The choice of a game's code page: command line, the game's ini, the user's settings, detection,
// and the default, in that order.
#include "env/GameEnvironment.h"
#include "env/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Texts of a Russian game in code page 1251 ("Новая игра", "Привет").
std::vector<std::string> RussianTexts() {
  return {"\xCD\xEE\xE2\xE0\xFF \xE8\xE3\xF0\xE0", "\xCF\xF0\xE8\xE2\xE5\xF2", "\xC8\xE2\xE0\xED"};
}

TEST(CodePageChoice, EachSourceWinsOverTheOnesAfterIt) {
  TTempDir dir;
  const std::string game = (dir.Path() / "Quest").string();
  dir.Write("Quest/ZAN_RT.ini", "[ZAN_RT]\nFullPackageFlag=1\n[zanplayer]\nEncoding=cp949\n");
  TUserSettings settings = TUserSettings::Parse("[encoding]\nQuest=1252\nOther=936\n", "settings.ini");
  ASSERT_TRUE(settings.Warnings.empty());
  int asked = 0;
  const auto texts = [&] {
    ++asked;
    return RussianTexts();
  };
  struct TCase {
    std::optional<int> CommandLine;
    bool Ini, Settings;
    int Number;
    TCodePageSource Source;
  };
  const TCase cases[] = {
      {950, true, true, 950, TCodePageSource::CommandLine},
      {std::nullopt, true, true, 949, TCodePageSource::GameIni},
      {std::nullopt, false, true, 1252, TCodePageSource::UserSettings},
      {std::nullopt, false, false, 1251, TCodePageSource::Detected},
  };
  for (const TCase& c : cases) {
    if (!c.Ini) dir.Write("Quest/ZAN_RT.ini", "[ZAN_RT]\nFullPackageFlag=1\n");
    const TCodePageChoice choice =
        ChooseGameCodePage(c.CommandLine, game, c.Settings ? settings : TUserSettings(), texts);
    EXPECT_EQ(choice.Number, c.Number);
    EXPECT_EQ(choice.Source, c.Source);
    EXPECT_TRUE(choice.Warnings.empty());
  }
  // The texts are read only when nothing else decided.
  EXPECT_EQ(asked, 1);
  // The detected choice is said once; the default and the chosen ones are not.
  const TCodePageChoice detected = ChooseGameCodePage(std::nullopt, game, TUserSettings(), texts);
  EXPECT_EQ(CodePageNotice(detected),
            "zanplayer: game text read as code page 1251 (detected; set Encoding= in ZAN_RT.ini to choose)");
  EXPECT_EQ(CodePageNotice(ChooseGameCodePage(1251, game, TUserSettings(), texts)), "");
  const TCodePageChoice plain = ChooseGameCodePage(std::nullopt, game, TUserSettings(),
                                                   [] { return std::vector<std::string>{"Alex"}; });
  EXPECT_EQ(plain.Number, 932);
  EXPECT_EQ(plain.Source, TCodePageSource::Default);
  EXPECT_EQ(CodePageNotice(plain), "");
}

TEST(CodePageChoice, AnUnknownNameInTheIniIsSaidAndTheNextSourceDecides) {
  TTempDir dir;
  const std::string game = (dir.Path() / "Quest").string() + "/";
  dir.Write("Quest/zan_rt.INI", "[ZanPlayer]\nencoding=klingon\n");
  const TCodePageChoice choice =
      ChooseGameCodePage(std::nullopt, game, TUserSettings::Parse("[encoding]\nquest=1250\n", "s.ini"), {});
  EXPECT_EQ(choice.Number, 1250);
  ASSERT_EQ(choice.Warnings.size(), 1u);
  EXPECT_NE(choice.Warnings[0].find("unknown code page 'klingon'"), std::string::npos) << choice.Warnings[0];
  // A bad value in the settings is a warning there, and the entry is left out.
  const TUserSettings bad = TUserSettings::Parse("[encoding]\nQuest=utf-16\n", "s.ini");
  EXPECT_TRUE(bad.GameEncodings.empty());
  ASSERT_EQ(bad.Warnings.size(), 1u);
  EXPECT_EQ(bad.Warnings[0], "s.ini:2: unknown code page 'utf-16' for quest; the default is used");
}

} // namespace
