// Fuzz target for message text from the game's data: lines with any control codes and brackets
// added to the message window and typed, answered and closed frame by frame with scripted keys.
// The first byte chooses the scene, the face, a number entry and how many lines are choices.
// Links: zan_ui zan_platform_headless
#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelSheet.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/InputScript.h"
#include "ui/MessageWindow.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The party stands in the middle of the screen, where the automatic position keeps the configured
// one.
class TMiddleParty : public IKyrMessageWindowHost {
public:
  int PartyScreenY() const override { return 128; }
};

struct TWorld {
  TWorld() {
    InstallMessageWindowHost(&PartyOnScreen);
    System.AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    SystemGraphicOf(&System)->Sheet.SetSize(160, 80);
    KyrgSystem = &System;
    Heroes.Get(1).NameOverride = "Alex";
    KyrgPlayer = &Heroes;
    KyrgPartyInfo = &Party;
    // Decide, cancel and the directions in turns, and Shift for a while.
    std::string script = "1-40 shift\n";
    for (int frame = 1; frame < 700; frame += 3) {
      static const char* const buttons[] = {"decide", "up", "right", "down", "left", "cancel"};
      script += std::to_string(frame) + " " + buttons[(frame / 3) % 6] + "\n";
    }
    Script = TInputScript::Parse(script);
  }
  TKyrgSystem System;
  TKyrgPlayer Heroes;
  TKyrgPartyInfo Party;
  TInputScript Script;
  TMiddleParty PartyOnScreen;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  world.System.Clear();
  world.System.SceneId = (flags & 1) != 0 ? 0 : 2;
  world.System.MessageTransparent = (flags >> 1) & 1;
  world.System.FaceName = (flags & 4) != 0 ? "Face" : "";
  world.System.EventMessage = 1;
  world.System.FaceRight = (flags >> 3) & 1;
  IsTestPlay = (flags & 0x80) != 0;
  auto source = std::make_unique<THeadlessInput>(world.Script);
  THeadlessInput* input = source.get();
  TMultiInput multiInput(std::move(source));
  MultiInput = &multiInput;

  TKyrMessageWindow window;
  TKyrgScriptData caller; // the frame a choice answers to
  TVitrelBoard board(320, 240);
  try {
    window.StartPage();
    const int choices = (flags >> 4) & 3;
    std::vector<std::string_view> lines;
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (static_cast<int>(lines.size() - i) <= choices) {
        window.AddChoice(lines[i]);
      } else {
        window.AddLine(lines[i]);
      }
    }
    window.CancelKind = flags % 6;
    window.ResultTarget = caller.ResultSlot(0);
    window.NumberDigits = (flags & 0x40) != 0 ? (flags % 11) : 0;
    window.NumberVariable = 1;
    for (uint64_t frame = 1; frame <= 700 && window.HasSheet(); ++frame) {
      input->SampleFrame(frame);
      multiInput.Poll();
      window.Update();
      window.Draw(board);
      (void)window.ShownLines();
    }
  } catch (const EZanError&) {
    // An unknown hero's name: the lookup's error, as a game would report it.
  }
  MultiInput = nullptr;
  IsTestPlay = false;
  return 0;
}
