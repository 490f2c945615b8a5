// The main form of the player: start-up, the singletons it owns, and the main loop that drives the
// scenes once per frame.
#pragma once

#include "env/Settings.h"
#include "graphics/FontEngine.h"
#include "host/CommandLine.h"
#include "world/KyrgSystem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TVitrelDraw;
class TMultiInput;
class ICadenzaBackend;
class IVitrelDisplayBackend;
class IVitrelClock;
class TInputSource;
class THeadlessDisplay;
class THeadlessInput;
class TRecordingCadenza;
class TKyrScene;
class TKyrFieldHost;
class TKyrMenuSaveHost;
class TKyrDataBase;
class TKyrMapTree;
class TKyrMap;
class TKyrgSaveData;
class TKyrMessagePool;
class TKyrMessageWindow;
class TResourceFinder;
class TRunComforts;
class TGameBrowser;
class TPlayerLook;
class TSdlCadenza;

// Everything start-up decided before the form is created.
struct TPlayerOptions {
  TCommandLine Line;
  std::string ExecutableBaseName = "zanplayer";
  std::string SoundFont;                    // from the user's settings; empty for the default
  TFontFiles Fonts = TFontFiles::Default(); // the text's font files, from the user's settings
  TUserSettings Settings;                   // the rest of the user's settings
  // The process ends with the form: the sound device is silenced at the close, not waited for.
  bool EndsProcess = false;
  std::string SettingsPath; // the file the settings screen writes (empty: none)
  // Not empty: the player opens the game browser on these folders instead of a game.
  std::vector<std::string> BrowserFolders;
  // Makes the frame clock of a run in a window; unset, the system's clock (a test's window run gives
  // one that moves only when waited on, so it does not sleep through its frames).
  std::function<std::unique_ptr<IVitrelClock>()> WindowClock;
};

// The main form. It owns every singleton of the program (the display device, the input, the sound
// back end, the data files, the game state and the nine scenes) and frees them in its destructor.
// In a headless run it also counts frames for --frames and --screenshot and feeds the input script.
class TFormKyrGameMain {
public:
  // Builds the form with the platform back ends of the run (SDL, or headless for --headless).
  explicit TFormKyrGameMain(const TPlayerOptions& options);
  ~TFormKyrGameMain();
  TFormKyrGameMain(const TFormKyrGameMain&) = delete;
  TFormKyrGameMain& operator=(const TFormKyrGameMain&) = delete;

  // The form becomes visible: sound and input are created, then the game's data files, game state
  // and scenes (OpenGame), unless the form opens the game browser. A scene slot that already holds
  // a scene (a test's) keeps it.
  void FormShow();
  // Builds the game of `folder` afresh: the start-up values of the game environment, its data files,
  // the game state and the scenes. On a failure what was built is taken down again and the error
  // passes on.
  void OpenGame(const std::string& folder);
  // Takes the game down again, scenes first, and leaves every game global empty; the display
  // device, the sound and the input stay.
  void CloseGame();
  bool GameOpen() const { return GameOpen_; }
  // The game browser, while the player was started with one (whether or not a game runs).
  const TGameBrowser* Browser() const { return Browser_.get(); }
  // Whether the browser is open: the player was started with it and no game runs.
  bool BrowserOpen() const { return Browser_ && !GameOpen_; }
  // Whether the settings screen is on the screen.
  bool SettingsShown() const { return SettingsShown_; }
  // Blacks both display buffers and lets the sound output go; closing is always allowed. Run calls
  // it when the window was closed, unless a scene already closed the form.
  bool FormCloseQuery();
  // The display device's OnMain: the reset, then the frame loop until it is unwound or ends.
  void VitrelDrawMain();
  // FormShow, then the idle loop until the program ends; returns the exit status
  // (0, or 1 after an error message).
  int Run();

  // The scene of a slot; an empty slot updates and draws nothing.
  TKyrScene* Scene(int sceneId) const;
  void SetScene(int sceneId, std::unique_ptr<TKyrScene> scene);

  // Frames waited since the process started (the N of --frames and --screenshot).
  uint64_t FrameNumber() const { return FrameNumber_; }
  bool Headless() const { return Headless_; }
  THeadlessDisplay* HeadlessDisplayBackend() const { return HeadlessDisplay_; }
  TRecordingCadenza* RecordingSound() const { return RecordingSound_; }
  // The text of the error message that ended the run, empty if none.
  std::string ErrorMessage() const;
  // Whether the field scene asks for this frame to be drawn even when the loop lags.
  bool FieldForcesDraw() const;
  // Pictures shown on the output since the start.
  uint64_t PresentedFrames() const;
  // Called at every frame wait with its number, after the frame's screenshots (the test runner's
  // expectations are checked here).
  std::function<void(uint64_t frame)> OnFrame;
  // Replays, bindings, fast-forward and the screenshot key.
  TRunComforts& Comforts() { return *Comforts_; }

private:
  void CreateDisplay(const TPlayerOptions& options);
  void PlayGame();
  void BuildGame();
  void RunBrowser();
  // F1 went down since the last frame (never in a recorded or replayed run).
  bool SettingsKeyPressed();
  // Shows the settings screen until it is left; the game under it stands still.
  void RunSettingsScreen();
  void ApplySettings(const TUserSettings& settings);
  TPlayerLook& Look();
  void ResetGame();
  void CreateScenes();
  // Decides the code page the game text is read in (command line, ini, settings, detection).
  void ChooseCodePage();
  void BattleTestSetUp();
  void OnFrameWait();
  void OnFrameStart();

  TCommandLine Line_;
  std::string ExecutableBaseName_;
  TUserSettings Settings_;
  std::string SettingsPath_;
  bool GameOpen_ = false;
  bool SettingsShown_ = false;
  bool F1WasDown_ = false;
  int ChosenGame_ = -1;
  bool Headless_ = false;
  bool CloseQueried_ = false;
  uint64_t FrameNumber_ = 0;
  TFontFiles Fonts_;
  // The per-game code pages of the user's settings, for the choice made once the data is loaded.
  std::map<std::string, int> GameEncodings_;

  // Media folders do not change while a game runs: their listings are kept for the run.
  std::unique_ptr<TResourceFinder> Finder_;
  std::unique_ptr<TVitrelDraw> Draw_;
  std::unique_ptr<ICadenzaBackend> Sound_;
  std::unique_ptr<TMultiInput> Input_;
  std::unique_ptr<TKyrMapTree> MapTree_;
  std::unique_ptr<TKyrMap> Map_;
  std::unique_ptr<TKyrDataBase> DataBase_;
  // Owns every game-state object (KyrgSystem among them) and resets them in their order.
  std::unique_ptr<TKyrgSaveData> SaveData_;
  // The text lines waiting for the message window (level-ups, the battle).
  std::unique_ptr<TKyrMessagePool> MessagePool_;
  // The one message box of the game.
  std::unique_ptr<TKyrMessageWindow> MessageWindow_;
  std::array<std::unique_ptr<TKyrScene>, SceneCount> Scenes_;
  // The hosts the floors below call (the commands, the party, the message window, the menu and the
  // title), installed while the game's scenes exist.
  class TFormSceneHost;
  class TFormTitleHost;
  std::unique_ptr<TFormSceneHost> InterpreterHost_;
  std::unique_ptr<TKyrFieldHost> FieldHost_;
  std::unique_ptr<TKyrMenuSaveHost> MenuHost_;
  std::unique_ptr<TFormTitleHost> TitleHost_;
  void InstallHosts();
  void WithdrawHosts();
  // The end of the game: a game started from the browser goes back to it; otherwise the form closes,
  // which ends the program (only closing the window ends a browser run).
  void ShutDownGame();

  THeadlessDisplay* HeadlessDisplay_ = nullptr;
  THeadlessInput* HeadlessInput_ = nullptr;
  TRecordingCadenza* RecordingSound_ = nullptr;
  struct THeadlessRun;
  std::unique_ptr<THeadlessRun> Run_;
  std::unique_ptr<TRunComforts> Comforts_;
  TSdlCadenza* SdlSound_ = nullptr;
  std::unique_ptr<TGameBrowser> Browser_;
  std::unique_ptr<TPlayerLook> Look_;
};

// What a platform other than the desktop's brings to a run of the player (the main file fills it).
struct TPlatformHooks {
  // Makes the frame clock of a run in a window (unset: the system's clock).
  std::function<std::unique_ptr<IVitrelClock>()> WindowClock;
  // Called after each frame of the run with its number (a page hands control back to its browser).
  std::function<void(uint64_t frame)> OnFrame;
};

// Runs the player with the process's command line; returns the exit status.
int RunZanPlayer(int argc, char** argv, const TPlatformHooks& hooks = {});
