// Lookup of media files by bare name in the game folder and the runtime package, and the small
// path utilities (delimiters, temporary and documents folders, the RIFF test) that go with it.
#pragma once

#include "base/ZanMath.h" // Clamp, used everywhere the game state clamps values

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The path delimiter of this platform.
inline constexpr char PathDelimiter = '/';

// Extension lists, tried in the order given (a bmp file shadows a png file of the same name).
using TExtensionList = std::span<const std::string_view>;
inline constexpr std::array<std::string_view, 3> ImageExtensions{"bmp", "png", "xyz"};
inline constexpr std::array<std::string_view, 2> MusicExtensions{"mid", "wav"};
inline constexpr std::array<std::string_view, 1> SoundExtensions{"wav"};
inline constexpr std::array<std::string_view, 2> MovieExtensions{"avi", "mpg"};

// The media folders, the same below the game folder and below the runtime package.
inline constexpr std::string_view BackdropFolder = "Backdrop";
inline constexpr std::string_view BattleFolder = "Battle";
inline constexpr std::string_view CharSetFolder = "CharSet";
inline constexpr std::string_view ChipSetFolder = "ChipSet";
inline constexpr std::string_view FaceSetFolder = "FaceSet";
inline constexpr std::string_view GameOverFolder = "GameOver";
inline constexpr std::string_view MonsterFolder = "Monster";
inline constexpr std::string_view PanoramaFolder = "Panorama";
inline constexpr std::string_view PictureFolder = "Picture";
inline constexpr std::string_view SystemFolder = "System";
inline constexpr std::string_view TitleFolder = "Title";
inline constexpr std::string_view MusicFolder = "Music";
inline constexpr std::string_view SoundFolder = "Sound";
inline constexpr std::string_view MovieFolder = "Movie";

// A media folder together with the extension list its files are looked up with.
struct TMediaFolder {
  std::string_view Name;
  TExtensionList Extensions;
};
inline constexpr std::array<TMediaFolder, 14> MediaFolders{{
    {BackdropFolder, ImageExtensions},
    {BattleFolder, ImageExtensions},
    {CharSetFolder, ImageExtensions},
    {ChipSetFolder, ImageExtensions},
    {FaceSetFolder, ImageExtensions},
    {GameOverFolder, ImageExtensions},
    {MonsterFolder, ImageExtensions},
    {PanoramaFolder, ImageExtensions},
    {PictureFolder, ImageExtensions},
    {SystemFolder, ImageExtensions},
    {TitleFolder, ImageExtensions},
    {MusicFolder, MusicExtensions},
    {SoundFolder, SoundExtensions},
    {MovieFolder, MovieExtensions},
}};

// Resolves bare media names to files, keeping the listing of every folder it has looked into for
// the rest of the run (media folders do not change while a game runs). Names, folders and
// extensions match without regard to ASCII letter case; names are bytes of the game's code page and
// are found whether the file name on disk is UTF-8 or the raw bytes.
class TResourceFinder {
public:
  // The path of the file, or the name itself when it is found nowhere (see FindResourceFile).
  std::string Find(std::string_view name, std::string_view folder, TExtensionList extensions);
  // Forgets every listing (for tests that change folders between lookups).
  void Clear() {
    Listings_.clear();
    Misses_.clear();
    Notices_.clear();
  }
  // How many folders have been listed so far.
  size_t ListedFolderCount() const { return Listings_.size(); }
  // What a name found nowhere was looked for as, for the message of the loader that fails on it:
  // "CharSet/People1 (.bmp, .png, .xyz) in the game and the runtime package". Empty for a name the
  // lookup found or was never asked for.
  std::string MissingText(const std::string& name) const;
  // True the first time it is asked about a name found nowhere: a missing sound is warned about
  // once, however often the game plays it.
  bool FirstMissingWarning(const std::string& name);
  // True the first time a notice with this text is asked about: a line about a file (a movie that
  // cannot be played) is said once, however often the game asks for it. Bounded like the misses;
  // beyond the bound every notice is said.
  bool FirstNotice(const std::string& text);

private:
  struct TEntry {
    std::string DiskName; // the name's bytes as they are on disk
    std::string GameName; // the same name in the game's code page (the disk bytes when not UTF-8)
    bool IsFile = false;
    bool IsDirectory = false;
  };
  // Entries of one folder by their case-folded names in the game's code page.
  using TListing = std::unordered_multimap<std::string, TEntry>;

  const TListing& Listing(const std::string& folderPath);
  // The entry of `folderPath` called `gameName` (the exact spelling wins over a case-folded one).
  const TEntry* FindEntry(const std::string& folderPath, const std::string& gameName, bool wantDirectory);
  std::string FindBelow(const std::string& base, std::string_view folder,
                        const std::vector<std::string>& components, TExtensionList extensions);

  std::unordered_map<std::string, TListing> Listings_;
  struct TMiss {
    std::string Text;
    bool Warned = false;
  };
  // Names found nowhere; bounded, so a game asking for endless new names cannot grow it without end
  // (names beyond the bound keep the loaders' plain messages).
  std::unordered_map<std::string, TMiss> Misses_;
  std::unordered_set<std::string> Notices_;
  static constexpr size_t MissLimit = 4096;
};

// The lookup of the running game; owned by the main form. While it is null every lookup probes the file
// system afresh.
extern TResourceFinder* ResourceFinder;

// Name, media folder and extension list to a path: the game folder first, then the runtime package
// when one is configured. An empty name gives an empty string, and so does a name that would leave
// its media folder (".." components, an absolute path): loaders treat it as no file at all. A name
// found nowhere is returned unchanged; loaders open it through GameFilePath.
std::string FindResourceFile(std::string_view name, std::string_view folder, TExtensionList extensions);
// MissingText of the running game's lookup for a path FindResourceFile returned (empty without one).
std::string MissingResourceText(const std::string& path);
// FirstMissingWarning of the running game's lookup (false without one).
bool FirstMissingResourceWarning(const std::string& path);
// FirstNotice of the running game's lookup (true without one: the notice is said).
bool FirstResourceNotice(const std::string& text);
// The path a media loader opens: a relative one (a bare name the lookup did not find) is taken from
// the game folder, never from the folder the player was started in.
std::string GameFilePath(const std::string& path);
// A path as messages name it: relative to the game folder or the runtime package when it lies in one
// ("ChipSet/World.png"), else as it stands.
std::string ShownPath(const std::string& path);
// False for names that may not be opened at all: ones that would leave their media folder.
bool IsSafeResourceName(std::string_view name);

// The runtime package folder with a trailing delimiter, or empty when none is configured.
std::string GetRuntimePackageFolder();
// True when the file starts with the four bytes "RIFF" (a wave file); false on any failure.
bool IsRiffFile(const std::string& path);
// The path with a trailing delimiter (an empty path becomes the delimiter alone).
std::string AddPathDelimiter(const std::string& path);
// The system's temporary folder, with a trailing delimiter.
std::string GetTempFolder();
// The user's documents folder with a trailing delimiter (the home folder when there is none).
std::string GetDocumentsFolder();
// The documents folder as found from the given home folder and configuration folder (the
// XDG_CONFIG_HOME, empty for home/.config); for tests and GetDocumentsFolder.
std::string GetDocumentsFolderFrom(const std::string& home, const std::string& configHome);
// The user's pictures folder (XDG_PICTURES_DIR, else ~/Pictures, else the home folder), the same way.
std::string GetPicturesFolder();
std::string GetPicturesFolderFrom(const std::string& home, const std::string& configHome);
