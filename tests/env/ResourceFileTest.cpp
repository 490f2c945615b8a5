// Media lookup over temporary folder trees: search order, extension order, letter case, file-name
// encodings, names that try to leave their folder, and the path utilities.
#include "env/ResourceFile.h"
#include "base/Cp932.h"
#include "env/GameEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds small folder trees and checks which path a media name resolves to. The game folder is
// searched first, then the runtime package, or the current directory when no package is set; a
// name found nowhere comes back unchanged, and one that would leave its media folder gives an
// empty path. The fixture points the globals GameFolder, RuntimePackagePath and ResourceFinder at
// its own folders and finder before each of its tests and resets them afterwards. The last tests
// cover the path, RIFF and Documents helpers, which work without a finder.
std::string Cp932(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A game folder and a runtime package below one temporary folder, with the lookup's globals
// pointed at them and a fresh cache.
class ResourceLookup : public ::testing::Test {
protected:
  void SetUp() override {
    // Clears what an earlier test may have left in the globals before they are set below.
    ResetGameEnvironment();
    fs::create_directories(Root.Path() / "game");
    fs::create_directories(Root.Path() / "package");
    // Needs its trailing delimiter, because InGame joins the relative path straight onto it.
    GameFolder = (Root.Path() / "game").string() + "/";
    RuntimePackagePath = (Root.Path() / "package").string(); // no trailing delimiter on purpose
    ResourceFinder = &Finder;
  }
  void TearDown() override {
    // The finder is a member of this fixture, so the global pointer must be cleared before the
    // fixture is destroyed or it would dangle.
    ResourceFinder = nullptr;
    ResetGameEnvironment();
  }
  void Game(const std::string& relative) { Root.Write("game/" + relative, "x"); }
  void Package(const std::string& relative) { Root.Write("package/" + relative, "x"); }
  std::string InGame(const std::string& relative) const { return GameFolder + relative; }
  // Adds the delimiter that RuntimePackagePath lacks here; the lookup is expected to add it in the
  // paths it returns.
  std::string InPackage(const std::string& relative) const { return RuntimePackagePath + "/" + relative; }

  TTempDir Root;
  TResourceFinder Finder;
};

// Runs with the current directory changed, and changes it back.
class CurrentDirectory {
public:
  // The old directory is saved in the initializer, which runs before the body changes it.
  explicit CurrentDirectory(const fs::path& path) : Saved_(fs::current_path()) { fs::current_path(path); }
  ~CurrentDirectory() { fs::current_path(Saved_); }

private:
  fs::path Saved_;
};

} // namespace

TEST_F(ResourceLookup, EmptyNameGivesEmptyPathWithoutListingAnything) {
  EXPECT_EQ(FindResourceFile("", CharSetFolder, ImageExtensions), "");
  // An empty name is answered before any folder is read, so the cache stays empty.
  EXPECT_EQ(Finder.ListedFolderCount(), 0u);
}

TEST_F(ResourceLookup, GameFolderWinsThenExtensionOrderDecides) {
  Game("CharSet/Hero.png");
  // Both.bmp shows that bmp is tried before png, yet this bmp loses to the png of the game folder:
  // all extensions are tried in the game folder before the package is looked at.
  Package("CharSet/Hero.bmp");
  Package("Monster/Slime.xyz");
  // The wav is created before the mid but must lose to it, so the result follows the extension
  // list and not the order of creation.
  Game("Music/Field.wav");
  Game("Music/Field.mid");
  Game("Picture/Both.png");
  Game("Picture/Both.bmp");
  Game("Sound/Bell.mid");
  Package("Sound/Bell.ogg");
  Package("Sound/Door.wav");
  Game("Movie/Intro.mpg");
  Package("Movie/Intro.avi");

  struct Case {
    const char* name;
    std::string_view folder;
    TExtensionList extensions;
    std::string expected;
  };
  const Case cases[] = {
      {"Hero", CharSetFolder, ImageExtensions, InGame("CharSet/Hero.png")},
      {"Slime", MonsterFolder, ImageExtensions, InPackage("Monster/Slime.xyz")},
      {"Field", MusicFolder, MusicExtensions, InGame("Music/Field.mid")},
      {"Both", PictureFolder, ImageExtensions, InGame("Picture/Both.bmp")},
      // Sounds are only ever wave files: neither the mid nor the ogg file is taken.
      {"Bell", SoundFolder, SoundExtensions, "Bell"},
      {"Door", SoundFolder, SoundExtensions, InPackage("Sound/Door.wav")},
      {"Intro", MovieFolder, MovieExtensions, InGame("Movie/Intro.mpg")},
      {"Nowhere", CharSetFolder, ImageExtensions, "Nowhere"},
      // The wrong folder finds nothing even though the file exists elsewhere.
      {"Hero", FaceSetFolder, ImageExtensions, "Hero"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindResourceFile(c.name, c.folder, c.extensions), c.expected) << c.name;
}

TEST_F(ResourceLookup, MatchesFolderNameAndExtensionInAnyLetterCase) {
  Game("charset/hero1.PNG");
  Package("MUSIC/Theme.MiD");
  Game("Picture/Sub/Inner/Pic.png");
  // The path returned carries the spelling found on disk, not the one asked for, so it can be
  // opened where file names are case-sensitive.
  EXPECT_EQ(FindResourceFile("Hero1", CharSetFolder, ImageExtensions), InGame("charset/hero1.PNG"));
  EXPECT_EQ(FindResourceFile("THEME", MusicFolder, MusicExtensions), InPackage("MUSIC/Theme.MiD"));
  // Names may name subfolders of their media folder, with either delimiter.
  EXPECT_EQ(FindResourceFile("sub\\inner\\PIC", PictureFolder, ImageExtensions),
            InGame("Picture/Sub/Inner/Pic.png"));
  EXPECT_EQ(FindResourceFile("Sub/Inner/Pic", PictureFolder, ImageExtensions),
            InGame("Picture/Sub/Inner/Pic.png"));
}

TEST_F(ResourceLookup, ExactSpellingWinsOverOtherCaseAndDirectoriesAreNoFiles) {
  Game("CharSet/hero.png");
  Game("CharSet/Hero.png");
  // A folder that looks like an image. Since bmp is tried before png, the lookup meets it first
  // and must pass over it to reach walker.PNG.
  fs::create_directories(Root.Path() / "game/CharSet/Walker.bmp");
  Game("CharSet/walker.PNG");
  EXPECT_EQ(FindResourceFile("Hero", CharSetFolder, ImageExtensions), InGame("CharSet/Hero.png"));
  EXPECT_EQ(FindResourceFile("hero", CharSetFolder, ImageExtensions), InGame("CharSet/hero.png"));
  EXPECT_EQ(FindResourceFile("Walker", CharSetFolder, ImageExtensions), InGame("CharSet/walker.PNG"));
}

TEST_F(ResourceLookup, FindsCp932NamesStoredAsUtf8OrAsRawBytes) {
  Game("FaceSet/勇者.png");                                     // as an unpacked archive leaves it
  Root.Write("package/FaceSet/" + Cp932("魔王") + ".bmp", "x"); // raw code-page-932 bytes
  Game("System/ソ.png");                                        // "ソ" ends in the byte of "\"
  std::string so = Cp932("ソ");
  ASSERT_EQ(so, "\x83\x5C");
  EXPECT_EQ(FindResourceFile(Cp932("勇者"), FaceSetFolder, ImageExtensions), InGame("FaceSet/勇者.png"));
  EXPECT_EQ(FindResourceFile(Cp932("魔王"), FaceSetFolder, ImageExtensions),
            InPackage("FaceSet/" + Cp932("魔王") + ".bmp"));
  // A search for delimiters byte by byte would split this name at 0x5C and look for an empty file
  // name in a subfolder, so the two bytes have to be handled as one character.
  EXPECT_EQ(FindResourceFile(so, SystemFolder, ImageExtensions), InGame("System/ソ.png"));
}

// Names in the data are in the game's code page; the file on disk may carry the UTF-8 form or the
// code page's own bytes.
TEST_F(ResourceLookup, FindsNamesOfTheGamesCodePageStoredAsUtf8OrAsRawBytes) {
  struct TCase {
    int CodePage;
    std::string Name; // as the data holds it
    std::string Utf8; // as an unpacked archive leaves it
  };
  const TCase cases[] = {
      {932, "\x97\x45\x8E\xD2", "勇者"},
      {1251, "\xC3\xE5\xF0\xEE\xE9", "Герой"},
      {1252, "H\xE9ros", "Héros"},
      {949, "\xBF\xEB\xBB\xE7", "용사"},
  };
  for (const TCase& c : cases) {
    GameCodePageNumber = c.CodePage;
    SCOPED_TRACE(c.CodePage);
    Game("FaceSet/" + c.Utf8 + ".png");
    EXPECT_EQ(FindResourceFile(c.Name, FaceSetFolder, ImageExtensions), InGame("FaceSet/" + c.Utf8 + ".png"));
    Root.Write("package/CharSet/" + c.Name + ".bmp", "x");
    EXPECT_EQ(FindResourceFile(c.Name, CharSetFolder, ImageExtensions),
              InPackage("CharSet/" + c.Name + ".bmp"));
  }
  // Under 1251 the bytes of a 932 name are other letters: the UTF-8 file of the 932 name is not it.
  GameCodePageNumber = 1251;
  EXPECT_EQ(FindResourceFile("\x97\x45\x8E\xD2", FaceSetFolder, ImageExtensions), "\x97\x45\x8E\xD2");
  GameCodePageNumber = 932;
}

TEST_F(ResourceLookup, SecondBytesOfDoubleByteCharactersAreNotCaseFolded) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana; folding the second byte would merge them.
  Root.Write(std::string("game/CharSet/\x83\x61.png"), "x");
  // Only the file with second byte 0x61 exists, so the name comes back bare; a match here would
  // mean that 0x41 was folded like an ASCII A.
  EXPECT_EQ(FindResourceFile("\x83\x41", CharSetFolder, ImageExtensions), "\x83\x41");
  EXPECT_EQ(FindResourceFile("\x83\x61", CharSetFolder, ImageExtensions), InGame("CharSet/\x83\x61.png"));
}

TEST_F(ResourceLookup, NamesThatLeaveTheirFolderAreFoundNowhere) {
  // The targets really exist, so the empty results below come from refusing the name. A name that
  // is merely absent would come back unchanged.
  Game("Secret.png");
  Game("CharSet/Hero.png");
  Package("Secret.png");
  std::string absolute = (Root.Path() / "game" / "Secret").string();
  // The third name goes one folder down and two up. The last one ends in the very folder being
  // searched and is refused all the same, so a part that is ".." is enough, wherever the path
  // leads.
  const char* names[] = {"..\\Secret", "../Secret", "Sub\\..\\..\\Secret", "..\\CharSet\\Hero"};
  for (const char* name : names) {
    EXPECT_EQ(FindResourceFile(name, CharSetFolder, ImageExtensions), "") << name;
    EXPECT_FALSE(IsSafeResourceName(name)) << name;
  }
  EXPECT_EQ(FindResourceFile(absolute, CharSetFolder, ImageExtensions), "");
  EXPECT_EQ(FindResourceFile("\\Secret", CharSetFolder, ImageExtensions), "");
  EXPECT_EQ(FindResourceFile("C:\\Secret", CharSetFolder, ImageExtensions), "");
  // The length of 6 keeps the zero byte and the x after it; built without a length, the string
  // would end at Hero and be accepted.
  EXPECT_FALSE(IsSafeResourceName(std::string("Hero\0x", 6)));
  EXPECT_TRUE(IsSafeResourceName("Sub\\Hero"));
  // Dots are refused only when they make up a whole part of the path, not at the edge of a longer
  // name.
  EXPECT_TRUE(IsSafeResourceName("..Hero.."));
  // A name ending in a delimiter names no file.
  EXPECT_EQ(FindResourceFile("Hero\\", CharSetFolder, ImageExtensions), "Hero\\");
}

// The folder the player was started from is never searched and never opened from: a face named
// ".ssh/id_rsa" must not reach the user's key when the player runs in the home folder.
TEST_F(ResourceLookup, WithoutPackageTheCurrentDirectoryIsNeitherProbedNorOpened) {
  RuntimePackagePath.clear();
  Root.Write("cwd/CharSet/Npc.png", "x");
  Root.Write("cwd/.ssh/id_rsa", "secret");
  Game("Npc"); // a file of the bare name in the game folder, where a bare name is opened
  CurrentDirectory inside(Root.Path() / "cwd");
  EXPECT_EQ(GetRuntimePackageFolder(), "");
  EXPECT_EQ(FindResourceFile("Npc", CharSetFolder, ImageExtensions), "Npc");
  EXPECT_EQ(FindResourceFile(".ssh/id_rsa", FaceSetFolder, ImageExtensions), ".ssh/id_rsa");
  EXPECT_EQ(Finder.ListedFolderCount(), 1u) << "only the game folder is listed, nothing of the current one";
  struct TCase {
    std::string Path, Opened;
  };
  const TCase cases[] = {
      {".ssh/id_rsa", InGame(".ssh/id_rsa")},
      {"Npc", InGame("Npc")},
      {"CharSet/Npc.png", InGame("CharSet/Npc.png")},
      {InPackage("CharSet/Npc.png"), InPackage("CharSet/Npc.png")}, // found paths are absolute
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(GameFilePath(c.Path), c.Opened) << c.Path;
  EXPECT_FALSE(IsRiffFile(".ssh/id_rsa"));
  Root.Write("cwd/Tune.wav", "RIFF....");
  EXPECT_FALSE(IsRiffFile("Tune.wav")) << "the current directory's file";
  Root.Write("game/Tune.wav", "RIFF....");
  EXPECT_TRUE(IsRiffFile("Tune.wav")) << "the game folder's file";
}

// Messages name files the way the lookup found them: below the game folder or the package.
TEST_F(ResourceLookup, ShownPathsAreRelativeToTheGameOrThePackage) {
  struct TCase {
    std::string Path, Shown;
  };
  const TCase cases[] = {
      {InGame("ChipSet/World.png"), "ChipSet/World.png"},
      {InPackage("Music/Field.mid"), "Music/Field.mid"},
      {InGame(""), InGame("")}, // the folder itself stays a full path
      {"/elsewhere/Save01.ksd", "/elsewhere/Save01.ksd"},
      {GameFolder.substr(0, GameFolder.size() - 1) + "2/x.png",
       GameFolder.substr(0, GameFolder.size() - 1) + "2/x.png"},
      {"Bare", "Bare"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ShownPath(c.Path), c.Shown) << c.Path;
}

TEST_F(ResourceLookup, KeepsFolderListingsUntilCleared) {
  Game("CharSet/Old.png");
  EXPECT_EQ(FindResourceFile("Old", CharSetFolder, ImageExtensions), InGame("CharSet/Old.png"));
  size_t listed = Finder.ListedFolderCount();
  EXPECT_GT(listed, 0u);
  Game("CharSet/New.png");
  // The file is on disk by now, but the listing of CharSet was taken before it was created and is
  // still in use, so the lookup misses it until Clear drops the listings.
  EXPECT_EQ(FindResourceFile("New", CharSetFolder, ImageExtensions), "New");
  EXPECT_EQ(FindResourceFile("Old", CharSetFolder, ImageExtensions), InGame("CharSet/Old.png"));
  Finder.Clear();
  EXPECT_EQ(FindResourceFile("New", CharSetFolder, ImageExtensions), InGame("CharSet/New.png"));
  // Without a finder every lookup looks afresh.
  ResourceFinder = nullptr;
  Game("CharSet/Newer.png");
  EXPECT_EQ(FindResourceFile("Newer", CharSetFolder, ImageExtensions), InGame("CharSet/Newer.png"));
}

TEST(PathUtilities, AddsDelimiterOnlyWhenMissing) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // An empty path turns into "/", the root folder. GetRuntimePackageFolder therefore has to keep
  // an unset package apart from this case and return an empty string for it.
  for (Case c :
       {Case{"", "/"}, {"/", "/"}, {"/games/x", "/games/x/"}, {"/games/x/", "/games/x/"}, {"rel", "rel/"}})
    EXPECT_EQ(AddPathDelimiter(c.path), c.expected) << c.path;
  ResetGameEnvironment();
  RuntimePackagePath = "/opt/package";
  EXPECT_EQ(GetRuntimePackageFolder(), "/opt/package/");
  RuntimePackagePath = "/opt/package/";
  EXPECT_EQ(GetRuntimePackageFolder(), "/opt/package/");
  ResetGameEnvironment();
  std::string temp = GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
  EXPECT_TRUE(fs::is_directory(temp));
}

TEST(PathUtilities, RiffTestReadsOnlyTheFirstFourBytes) {
  TTempDir dir;
  EXPECT_TRUE(IsRiffFile(dir.Write("a.wav", "RIFF\x10\0\0\0WAVE").string()));
  EXPECT_TRUE(IsRiffFile(dir.Write("b.wav", "RIFF").string()));
  EXPECT_FALSE(IsRiffFile(dir.Write("c.mid", "MThd\0\0\0\x06").string()));
  EXPECT_FALSE(IsRiffFile(dir.Write("d.wav", "RIF").string()));
  // The four bytes are compared exactly, so lower case does not count.
  EXPECT_FALSE(IsRiffFile(dir.Write("e.wav", "riff").string()));
  EXPECT_FALSE(IsRiffFile((dir.Path() / "missing.wav").string()));
  // A folder, like a missing file or an empty path, gives false and raises no error.
  EXPECT_FALSE(IsRiffFile(dir.Path().string()));
  EXPECT_FALSE(IsRiffFile(""));
}

TEST(PathUtilities, DocumentsFolderFollowsUserDirsThenDocumentsThenHome) {
  TTempDir dir;
  std::string home = dir.Path().string();
  // No Documents folder and no user-dirs file: the home folder itself.
  EXPECT_EQ(GetDocumentsFolderFrom(home, ""), home + "/");
  fs::create_directories(dir.Path() / "Documents");
  EXPECT_EQ(GetDocumentsFolderFrom(home, ""), home + "/Documents/");
  // The user's own setting, written as the desktop tools write it.
  fs::create_directories(dir.Path() / "My \"Papers\"");
  // In the file the entry reads "$HOME/My \"Papers\"" with its quotes. The reader must replace
  // $HOME with the home folder, drop the outer quotes and turn each \" into a plain quote. An
  // empty second argument means the file is looked for in .config below the home folder.
  dir.Write(".config/user-dirs.dirs", "# written by the desktop\n"
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                      "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"\n");
  EXPECT_EQ(GetDocumentsFolderFrom(home, ""), home + "/My \"Papers\"/");
  // A configuration folder of its own, with an absolute path that does not exist: Documents.
  dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/nonexistent/zan/docs\"\n");
  EXPECT_EQ(GetDocumentsFolderFrom(home, home + "/cfg"), home + "/Documents/");
  // A relative entry is ignored.
  fs::create_directories(dir.Path() / "Docs");
  // The folder Docs exists below the home folder, so the entry fails for being relative and not
  // for naming something missing.
  dir.Write("cfg2/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Docs\"\n");
  EXPECT_EQ(GetDocumentsFolderFrom(home, home + "/cfg2"), home + "/Documents/");
  // The value may also stand without quotes and write the variable with braces.
  dir.Write("cfg3/user-dirs.dirs", "XDG_DOCUMENTS_DIR=${HOME}/Docs\n");
  EXPECT_EQ(GetDocumentsFolderFrom(home, home + "/cfg3"), home + "/Docs/");
  // This call uses the real environment of the machine, so only the form of the result can be
  // checked.
  std::string real = GetDocumentsFolder();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), '/');
}

TEST_F(ResourceLookup, NamesFoundNowhereAreSaidAsLookedForAndWarnedOnce) {
  Game("CharSet/Hero.png");
  struct TCase {
    std::string Name;
    std::string_view Folder;
    TExtensionList Extensions;
    bool Package;
    std::string Text; // empty: found
  };
  const TCase cases[] = {
      {"People1", CharSetFolder, ImageExtensions, true,
       "CharSet/People1 (.bmp, .png, .xyz) in the game and the runtime package"},
      {"Theme", MusicFolder, MusicExtensions, false, "Music/Theme (.mid, .wav) in the game"},
      {"Bell", SoundFolder, SoundExtensions, false, "Sound/Bell (.wav) in the game"},
      {"Hero", CharSetFolder, ImageExtensions, true, ""},
  };
  const std::string package = RuntimePackagePath;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RuntimePackagePath = c.Package ? package : std::string();
    const std::string path = FindResourceFile(c.Name, c.Folder, c.Extensions);
    EXPECT_EQ(MissingResourceText(path), c.Text);
    // A warning about it is given the first time only, and never about a file that is there.
    EXPECT_EQ(FirstMissingResourceWarning(path), !c.Text.empty());
    EXPECT_FALSE(FirstMissingResourceWarning(path));
  }
  EXPECT_EQ(MissingResourceText("NeverAskedFor"), "");
  Finder.Clear();
  EXPECT_EQ(MissingResourceText("Theme"), "");
  // Without the run's finder nothing is kept.
  ResourceFinder = nullptr;
  EXPECT_EQ(MissingResourceText(FindResourceFile("Theme", MusicFolder, MusicExtensions)), "");
  EXPECT_FALSE(FirstMissingResourceWarning("Theme"));
}

TEST_F(ResourceLookup, TheNamesKeptAsMissingAreBounded) {
  // A game asking for ever new names keeps the loaders' plain messages past the bound.
  for (int i = 0; i < 5000; ++i) FindResourceFile("Gone" + std::to_string(i), SoundFolder, SoundExtensions);
  EXPECT_EQ(MissingResourceText("Gone0"), "Sound/Gone0 (.wav) in the game and the runtime package");
  EXPECT_EQ(MissingResourceText("Gone4999"), "");
}
