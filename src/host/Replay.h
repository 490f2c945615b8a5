// Replays: a recording of every button that reached the game, frame by frame, written as an input
// script with the seed, the command line's mode and the game's data-file checksums on comment lines.
#pragma once

#include "base/Errors.h"
#include "media/platform/headless/InputScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A replay that cannot be played here (made for other data files, or with other arguments).
class EReplayError : public EZanError {
public:
  using EZanError::EZanError;
};

// One data file of a game folder: its name, size and CRC-32.
struct TDataFileSum {
  std::string Name;
  uint64_t Size = 0;
  uint32_t Crc = 0;
  bool operator==(const TDataFileSum&) const = default;
};

// The data files of the game folder (database, map tree, maps and ZAN_RT.ini), sorted by name.
// A file that cannot be read counts with size 0 and CRC 0, so a replay still notices it changed.
std::vector<TDataFileSum> DataFileSums(const std::string& gameFolder);

// What the comment lines of a replay say.
struct TReplayHeader {
  bool Marked = false; // the file begins with the replay's own comment line
  std::optional<uint32_t> Seed;
  std::string Mode, Title, Troop; // the positional arguments 1, 2 and 4 of the recorded run
  std::vector<TDataFileSum> Files;
  std::optional<uint64_t> End; // the frame the recorded run ended at
  static TReplayHeader Parse(std::string_view text);
};

// Raises EReplayError naming the first file that differs, is missing or is new.
void CheckReplayFiles(const TReplayHeader& header, const std::vector<TDataFileSum>& files,
                      const std::string& replayPath);

struct TCommandLine;
// Reads the replay the command line names and takes from it what the run needs: the seed, the mode,
// title and troop arguments (refused when the command line names others), and the end frame as
// --frames unless one is given. Raises EReplayError when the replay cannot be read, is none, or was
// made for other data files than the game folder's.
void PrepareReplay(TCommandLine& line, const std::string& gameFolder);

// Bit of a script button in the masks the recorder keeps.
constexpr uint32_t ScriptBit(TScriptButton button) { return 1u << static_cast<int>(button); }

// Collects the buttons of each frame and writes them as a script. Frames are given in rising order;
// a press of a function key is added to the frame it happened in.
class TReplayRecorder {
public:
  TReplayRecorder(std::string path, uint32_t seed, const std::array<std::string, 4>& arguments,
                  std::vector<TDataFileSum> files);

  // The buttons down in frame `frame` (a mask of ScriptBit). A frame skipped since the last one
  // (a reset unwinds a frame before its sample) holds the function keys down on both sides.
  void Sample(uint64_t frame, uint32_t buttons);
  // A function key went down during frame `frame`.
  void Press(uint64_t frame, TScriptButton key);
  // The whole recording of a run that ended at `lastFrame`.
  std::string Text(uint64_t lastFrame) const;
  // Writes Text to the file (replacing it in one step); a failure is one line on stderr and gives
  // false.
  bool Write(uint64_t lastFrame) const;
  const std::string& Path() const { return Path_; }

private:
  struct TSpan {
    uint64_t First, Last;
    uint32_t Buttons;
  };
  void Append(uint64_t frame, uint32_t buttons);

  std::string Path_;
  uint32_t Seed_;
  std::array<std::string, 4> Arguments_;
  std::vector<TDataFileSum> Files_;
  std::vector<TSpan> Spans_;
};
