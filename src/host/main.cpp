// The player's entry point: everything else lives in the subsystem libraries.
#include "host/GameMain.h"

#ifdef __EMSCRIPTEN__
#include "media/platform/web/WebPage.h"

// In a web page the frames wait on the browser's animation frames, a headless run hands control back
// to the browser in slices, and the page is told when the run has ended.
int main(int argc, char** argv) {
  THeadlessSlicer slicer;
  TPlatformHooks hooks;
  hooks.WindowClock = [&slicer] { return std::make_unique<TWebFrameClock>(slicer); };
  hooks.OnFrame = [&slicer](uint64_t frame) { slicer.FrameDone(frame); };
  const int status = RunZanPlayer(argc, argv, hooks);
  ReportWebRunFinished(status);
  return status;
}
#else
int main(int argc, char** argv) { return RunZanPlayer(argc, argv); }
#endif
