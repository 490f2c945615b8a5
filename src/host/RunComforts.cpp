// Replays, bindings, fast-forward and the screenshot key.
#include "host/RunComforts.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/TerminalText.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "host/FrameSampledInput.h"
#include "media/FastForwardDisplay.h"
#include "media/MultiInput.h"
#include "media/PngWriter.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/sdl/SdlInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The script buttons of the input device's buttons, and the function keys a recording keeps.
struct TButtonOfBit {
  // A single ib bit, as tested against the mask from TMultiInput::Current.
  uint16_t Bit;
  TScriptButton Button;
};
// FrameStart translates through this table, so a device button without a row here does not reach a
// recording.
constexpr TButtonOfBit kButtons[] = {
    {ibUp, TScriptButton::Up},
    {ibDown, TScriptButton::Down},
    {ibLeft, TScriptButton::Left},
    {ibRight, TScriptButton::Right},
    {ibDecide, TScriptButton::Decide},
    {ibCancel, TScriptButton::Cancel},
    {ibShift, TScriptButton::Shift},
    {ibCtrl, TScriptButton::Ctrl},
    {ibMouseLeft, TScriptButton::MouseLeft},
    {ibMouseRight, TScriptButton::MouseRight},
};
// These are polled from the input source in FrameStart because they are not among the device
// buttons above. F4, F5 and F12 also arrive through OnKeyPress in LiveSource.
constexpr TScriptButton kFunctionKeys[] = {TScriptButton::F4, TScriptButton::F5, TScriptButton::F9,
                                           TScriptButton::F10, TScriptButton::F12};

// The row of the key map each [keys] binding fills (-1: not a game button).
int KeyMapRow(const std::string& binding) {
  // The first six names sit in rows 0 to 5, the seventh and eighth in rows 8 and 9 (6 + 2 and 7 +
  // 2). Later names and unknown ones give -1, which makes ApplyBindings skip them.
  for (int i = 0; i < 8; ++i)
    if (binding == kKeyBindingNames[i]) return i < 6 ? i : i + 2; // shift and ctrl are rows 8 and 9
  return -1;
}

int ControllerRow(const std::string& binding) {
  // Row numbers agree with KeyMapRow for the same four bindings. Directions have no entry, so
  // ApplyBindings leaves their default controller rows alone.
  static const std::pair<const char*, int> rows[] = {{"decide", 4}, {"cancel", 5}, {"shift", 8}, {"ctrl", 9}};
  for (const auto& [name, row] : rows)
    if (binding == name) return row;
  return -1;
}

// A file name made of the title: path separators and control characters become '_', and it is kept
// short enough for any file system.
std::string FileNameOf(const std::string& title) {
  // The title is converted before it is cleaned, so the tests below work on UTF-8, where a byte
  // equal to '/' or below 0x20 is that character itself and not part of a longer one.
  std::string name = GameCodePage().ToUtf8Lossy(title);
  for (char& c : name)
    if (c == '/' || (static_cast<unsigned char>(c) < 0x20)) c = '_';
  if (name.empty() || name == "." || name == "..") name = "zanplayer";
  // Cut at a character boundary (UTF-8 continuation bytes are 10xxxxxx).
  size_t limit = 120;
  // If a three-byte character fills bytes 119 to 121, byte 120 is a continuation byte, so limit
  // steps back to 119 and the whole character goes. The limit leaves room for what SaveScreenshot
  // adds: 20 bytes of time, up to 6 of " (999)" and 4 of ".png" make 150 at most.
  if (name.size() > limit) {
    while (limit > 0 && (static_cast<unsigned char>(name[limit]) & 0xC0) == 0x80) --limit;
    name.resize(limit);
  }
  return name;
}

} // namespace

std::string SaveScreenshot(const TVitrelBoard& board, const std::string& folder, const std::string& title,
                           std::time_t when) {
  const fs::path dir = fs::path(folder) / "zanplayer";
  std::error_code ec;
  // The error code is not looked at here because the next test decides: what counts is that the
  // folder is there afterwards, whoever created it.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) throw EZanError("Cannot create folder: " + dir.string());
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  const std::string base = FileNameOf(title) + " " + stamp;
  // Encoding comes before the file is created, so a failure here leaves no empty file behind.
  const std::vector<uint8_t> bytes = EncodePng(board);
  for (int n = 1; n < 1000; ++n) {
    const fs::path path = dir / (base + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".png");
    // O_CREAT with O_EXCL makes the test for a free name and the creation one step, so two
    // programs cannot both get the name. A link standing at the name counts as taken, even when it
    // points nowhere.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name is worth another try; other errors end the search at once.
      if (errno == EEXIST) continue;
      throw EZanError("Cannot create file: " + path.string() + " (" + std::strerror(errno) + ")");
    }
    size_t done = 0;
    // write may take fewer bytes than it was given, so the loop goes on from where it stopped. An
    // interrupted call is repeated; an error or a zero result leaves done short, which is tested
    // after the close.
    while (done < bytes.size()) {
      const ssize_t n_written = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n_written < 0 && errno == EINTR) continue;
      if (n_written <= 0) break;
      done += static_cast<size_t>(n_written);
    }
    // close can report a write error that came late, so its result counts as well.
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed) {
      // A half-written picture is removed. Using ec keeps a failed removal from replacing the
      // error raised next.
      fs::remove(path, ec);
      throw EZanError("Cannot write file: " + path.string());
    }
    return path.string();
  }
  throw EZanError("Cannot create file: " + (dir / (base + ".png")).string() + " (every name is taken)");
}

// The data files are summed here, at the start of the run, so the recording describes them as they
// were then. Without a path to record to, Recorder_ stays null, and the other methods take that as
// "not recording".
TRunComforts::TRunComforts(const TCommandLine& line, TUserSettings settings, std::function<uint64_t()> frame)
    : Line_(line), Settings_(std::move(settings)), Frame_(std::move(frame)) {
  if (!Line_.Record.empty())
    Recorder_ = std::make_unique<TReplayRecorder>(Line_.Record, Line_.Seed.value_or(0), Line_.Arguments,
                                                  DataFileSums(GameFolder));
}

// Defined here because the header only declares TSdlInput, and the unique_ptr member needs the
// complete type to delete it.
TRunComforts::~TRunComforts() = default;

// The caller owns the wrapper; FastForward_ is a plain pointer into it, usable while the caller
// keeps it. Both callbacks capture this object and look up keys and MoviePlaying when asked, so
// the input and the movie hook may be set after this call, but this object must still be there
// when they run.
std::unique_ptr<IVitrelDisplayBackend>
TRunComforts::WrapDisplay(std::unique_ptr<IVitrelDisplayBackend> display) {
  auto wrapped = std::make_unique<TFastForwardDisplay>(std::move(display), Settings_.FastForwardFactor);
  FastForward_ = wrapped.get();
  FastForward_->Held = [this] { return ComfortKeyHeld("fastforward", VK_TAB); };
  FastForward_->Suspended = [this] { return MoviePlaying && MoviePlaying(); };
  return wrapped;
}

// Hands the input back to the caller and keeps plain pointers for the comfort keys. Without a
// recorder the SDL source is returned as it is; with one it goes inside the sampling wrapper.
std::unique_ptr<TInputSource> TRunComforts::LiveSource(std::unique_ptr<TSdlInput> sdl) {
  // Taken before the move, which leaves sdl empty.
  Sdl_ = sdl.get();
  if (!Recorder_) return sdl;
  auto sampled = std::make_unique<TFrameSampledInput>(std::move(sdl));
  Sampled_ = sampled.get();
  // The display device handles these keys the moment their events come; the recording puts them
  // into the frame they came in, and the frame's snapshot counts them as down.
  Sampled_->OnKeyPress = [this](int key) {
    for (auto [vk, button] : {std::pair{VK_F4, TScriptButton::F4}, std::pair{VK_F5, TScriptButton::F5},
                              std::pair{VK_F12, TScriptButton::F12}}) {
      if (key != vk) continue;
      // Press and MarkDown belong together. FrameStart passes a complete mask to Sample, and a
      // sample of the same frame replaces what Press stored, so without the mark the key could
      // vanish from the recording.
      Recorder_->Press(Frame_(), button);
      Sampled_->MarkDown(vk);
    }
  };
  return sampled;
}

// Here the source is owned by this object, since no one else holds it.
void TRunComforts::AttachComfortKeys(std::unique_ptr<TSdlInput> sdl) {
  OwnSdl_ = std::move(sdl);
  Sdl_ = OwnSdl_.get();
}

// Starts from the default maps, so a binding the user left out keeps its defaults, while one that
// is set replaces its row completely.
void TRunComforts::ApplyBindings(TMultiInput& input) const {
  TMultiInput::TKeyMap keys = TMultiInput::DefaultKeyMap();
  for (const auto& [binding, bound] : Settings_.Keys) {
    const int row = KeyMapRow(binding);
    if (row < 0) continue;
    // The row is emptied first, so an empty list unbinds it. Keys beyond the slots of a row are
    // ignored.
    keys[row] = {};
    for (size_t i = 0; i < bound.size() && i < keys[row].size(); ++i) keys[row][i] = bound[i];
  }
  input.SetKeyMap(keys);
  TMultiInput::TJoystickMap buttons = TMultiInput::DefaultJoystickMap();
  for (const auto& [binding, bound] : Settings_.ControllerButtons) {
    const int row = ControllerRow(binding);
    if (row < 0) continue;
    buttons[row] = 0;
    // Controller rows are bit masks: buttons 0 and 2 give 1 | 4 = 5. Button numbers must stay
    // below 32 for the shift.
    for (int button : bound) buttons[row] |= 1u << button;
  }
  input.SetJoystickMap(buttons);
}

// The comfort keys look into Settings_ each time they are asked, so replacing it is enough for
// them. The wrapper got its factor at construction and has to be told.
void TRunComforts::UpdateSettings(const TUserSettings& settings) {
  Settings_ = settings;
  if (FastForward_) FastForward_->SetFactor(settings.FastForwardFactor);
}

// A binding present in the settings replaces the default key, and an empty list means no key at
// all. Controller buttons have no default and are read only when the binding has an entry and a
// joystick can be read.
bool TRunComforts::ComfortKeyHeld(const char* binding, int defaultKey) const {
  if (Sdl_ == nullptr) return false;
  auto keys = Settings_.Keys.find(binding);
  if (keys == Settings_.Keys.end()) {
    if (Sdl_->IsKeyDown(defaultKey)) return true;
  } else {
    for (int key : keys->second)
      if (Sdl_->IsKeyDown(key)) return true;
  }
  auto buttons = Settings_.ControllerButtons.find(binding);
  TJoystickState state;
  if (buttons != Settings_.ControllerButtons.end() && Sdl_->ReadJoystick(state))
    for (int button : buttons->second)
      if (state.Buttons & (1u << button)) return true;
  return false;
}

bool TRunComforts::ComfortKeyPressed(const char* binding, int defaultKey) const {
  if (Sdl_ == nullptr) return false;
  auto keys = Settings_.Keys.find(binding);
  if (keys == Settings_.Keys.end()) return Sdl_->TakePressed(defaultKey);
  bool pressed = false;
  // TakePressed stands left of the || so that it is called for each bound key, even after an
  // earlier one has answered true.
  for (int key : keys->second) pressed = Sdl_->TakePressed(key) || pressed;
  return pressed;
}

// A screenshot that fails is reported on stderr and the game goes on. Looking up the pictures
// folder is inside the try, so an EZanError from there is treated the same way.
void TRunComforts::FrameWait(uint64_t, const TVitrelBoard& board, const std::string& title) {
  if (FastForward_) FastForward_->FrameWait();
  if (ComfortKeyPressed("screenshot", VK_F11)) {
    try {
      const std::string folder = PicturesFolder.empty() ? GetPicturesFolder() : PicturesFolder;
      std::cerr << "zanplayer: screenshot written to "
                << TerminalText(SaveScreenshot(board, folder, title, std::time(nullptr))) << "\n";
    } catch (const EZanError& error) {
      std::cerr << "zanplayer: the screenshot was not written: " << TerminalText(error.what()) << "\n";
    }
  }
}

// SampleFrame is called before the early return, so the sampled input gets its call on each frame
// even while there is no MultiInput to record from.
void TRunComforts::FrameStart(uint64_t next) {
  if (Sampled_) Sampled_->SampleFrame();
  if (!Recorder_ || !MultiInput) return;
  uint32_t buttons = 0;
  // The recording takes the game's buttons after the bindings were applied, not the keys behind
  // them, so playing it back does not depend on how the keys were bound.
  const uint16_t current = MultiInput->Current();
  for (const TButtonOfBit& b : kButtons)
    if (current & b.Bit) buttons |= ScriptBit(b.Button);
  TInputSource& source = MultiInput->Source();
  for (TScriptButton key : kFunctionKeys)
    if (source.IsKeyDown(THeadlessInput::VirtualKeyOf(key))) buttons |= ScriptBit(key);
  Recorder_->Sample(next, buttons);
}

// The flag is set before writing, so the file is written at most once. Later calls give true even
// if the first one failed; the first result is the one to act on.
bool TRunComforts::Finish(uint64_t frame) {
  if (Finished_) return true;
  Finished_ = true;
  return !Recorder_ || Recorder_->Write(frame);
}

uint64_t TRunComforts::Presented() const { return FastForward_ ? FastForward_->Presented() : 0; }

bool TRunComforts::FastForwarding() const { return FastForward_ && FastForward_->FastForwarding(); }
