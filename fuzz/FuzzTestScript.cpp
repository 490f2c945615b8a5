// Fuzz target: an input script with expectations, a replay's header and the input lines on
// arbitrary text give their errors, never a crash or a hang.
// Links: zan_host
#include "host/Replay.h"
#include "host/TestRunner.h"
#include "media/platform/headless/InputScript.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<TExpectation> expectations = ParseExpectations(text);
    const nlohmann::json state = {{"switches", {true}},
                                  {"variables", {1}},
                                  {"items", {{"1", 2}}},
                                  {"gold", 5},
                                  {"scene", 0},
                                  {"map", 1},
                                  {"x", 2},
                                  {"y", 3},
                                  {"message", {"Hi"}}};
    for (const TExpectation& e : expectations)
      if (!e.Picture) (void)CheckState(e, state);
  } catch (const ETestScriptError&) {
  }
  try {
    (void)TInputScript::Parse(text).LastFrame();
  } catch (const EInputScriptError&) {
  }
  const TReplayHeader header = TReplayHeader::Parse(text);
  try {
    CheckReplayFiles(header, {{"ZAN_RT.kdb", 10, 0x1234}}, "fuzz.replay");
  } catch (const EReplayError&) {
  }
  return 0;
}
