// The main form of the player: start-up, the singletons it owns and the main loop.
#include "host/GameMain.h"

#include "base/Errors.h"
#include "base/FileSystem.h"
#include "base/Random.h"
#include "base/TerminalText.h"
#include "data/DataBaseObj.h"
#include "data/GameTexts.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "env/Settings.h"
#include "graphics/GR_System.h"
#include "host/GameBrowser.h"
#include "host/PlayerLook.h"
#include "host/RunComforts.h"
#include "host/SettingsScreen.h"
#include "host/Startup.h"
#include "host/StateDump.h"
#include "host/TestRunner.h"
#include "interpreter/KyrInterpreter.h"
#include "interpreter/ShopInnNameCommands.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/PngWriter.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "media/platform/sdl/FfmpegMovie.h"
#include "media/platform/sdl/SdlCadenza.h"
#include "media/platform/sdl/SdlDesktop.h"
#include "media/platform/sdl/SdlDisplay.h"
#include "media/platform/sdl/SdlInput.h"
#include "scenes/BattleScene.h"
#include "scenes/DebugScene.h"
#include "scenes/FieldScene.h"
#include "scenes/GameOverScene.h"
#include "scenes/KyrScene.h"
#include "scenes/MenuScene.h"
#include "scenes/NameScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/SceneHost.h"
#include "scenes/ShopScene.h"
#include "scenes/TitleScene.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {
// The title's shut-down of a game started from the browser: unwinds the game to the browser.
class EGameShutDown : public EAbort {
public:
  EGameShutDown() : EAbort("Game shut down") {}
};
} // namespace

// The scenes' host for the commands, whose game over fades the scene in the form's slot.
class TFormKyrGameMain::TFormSceneHost final : public TKyrSceneHost {
public:
  explicit TFormSceneHost(const TFormKyrGameMain& form) : Form_(form) {}

protected:
  TKyrScene* SceneOf(int sceneId) const override { return Form_.Scene(sceneId); }

private:
  const TFormKyrGameMain& Form_;
};

// The title's shut-down closes the form.
class TFormKyrGameMain::TFormTitleHost final : public IKyrTitleHost {
public:
  explicit TFormTitleHost(TFormKyrGameMain& form) : Form_(form) {}
  void ShutDown() override { Form_.ShutDownGame(); }

private:
  TFormKyrGameMain& Form_;
};

void TFormKyrGameMain::ShutDownGame() {
  if (Browser_) throw EGameShutDown();
  FormCloseQuery();
  Draw_->Terminate();
}

namespace {
// Only this form's host goes; one a test installed over it stays.
template <class THost> void Withdraw(THost* (*install)(THost*), THost* mine) {
  if (!mine) return;
  THost* installed = install(nullptr);
  if (installed != mine) install(installed);
}
} // namespace

void TFormKyrGameMain::InstallHosts() {
  if (!InterpreterHost_) InterpreterHost_ = std::make_unique<TFormSceneHost>(*this);
  if (!FieldHost_) FieldHost_ = std::make_unique<TKyrFieldHost>();
  if (!MenuHost_) MenuHost_ = std::make_unique<TKyrMenuSaveHost>();
  if (!TitleHost_) TitleHost_ = std::make_unique<TFormTitleHost>(*this);
  InstallInterpreterHost(InterpreterHost_.get());
  InstallFieldHost(FieldHost_.get());
  InstallMessageWindowHost(FieldHost_.get());
  InstallMenuHost(MenuHost_.get());
  InstallTitleHost(TitleHost_.get());
}

void TFormKyrGameMain::WithdrawHosts() {
  Withdraw<IKyrInterpreterHost>(InstallInterpreterHost, InterpreterHost_.get());
  Withdraw<IKyrgFieldHost>(InstallFieldHost, FieldHost_.get());
  Withdraw<IKyrMessageWindowHost>(InstallMessageWindowHost, FieldHost_.get());
  Withdraw<IKyrMenuHost>(InstallMenuHost, MenuHost_.get());
  Withdraw<IKyrTitleHost>(InstallTitleHost, TitleHost_.get());
  InterpreterHost_.reset();
  FieldHost_.reset();
  MenuHost_.reset();
  TitleHost_.reset();
}

// What a headless run adds to the frame waits: the input script, the frame limit and screenshots.
struct TFormKyrGameMain::THeadlessRun {
  TInputScript Script;
};

namespace {
// Function keys the display device reacts to, as the input script names them.
struct TFunctionKey {
  TScriptButton Button;
  int VirtualKey;
};
constexpr TFunctionKey kFunctionKeys[] = {
    {TScriptButton::F4, VK_F4}, {TScriptButton::F5, VK_F5}, {TScriptButton::F12, VK_F12}};
} // namespace

TFormKyrGameMain::TFormKyrGameMain(const TPlayerOptions& options)
    : Line_(options.Line), ExecutableBaseName_(options.ExecutableBaseName), Settings_(options.Settings),
      SettingsPath_(options.SettingsPath), Headless_(options.Line.Headless), Fonts_(options.Fonts),
      GameEncodings_(options.Settings.GameEncodings) {
  // The input script is read first: a malformed one must fail before any window opens.
  Run_ = std::make_unique<THeadlessRun>();
  if (!Line_.InputScript.empty()) Run_->Script = TInputScript::Load(Line_.InputScript);
  if (!Line_.Replay.empty()) Run_->Script = TInputScript::Load(Line_.Replay);
  // A recording needs the seed the game runs with.
  if (!Line_.Record.empty() && !Line_.Seed)
    Line_.Seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
  Comforts_ = std::make_unique<TRunComforts>(Line_, options.Settings, [this] { return FrameNumber_; });

  Finder_ = std::make_unique<TResourceFinder>();
  ResourceFinder = Finder_.get();
  CreateDisplay(options);
  Draw_->OnMain = [this] { VitrelDrawMain(); };
  Draw_->OnFrameWait = [this] { OnFrameWait(); };
  Draw_->OnFrameStart = [this] { OnFrameStart(); };
  // A frame with a screenshot is drawn however far the loop lags.
  Draw_->DrawForced = [this] {
    return std::any_of(Line_.Screenshots.begin(), Line_.Screenshots.end(),
                       [this](const TScreenshotRequest& shot) { return shot.Frame == FrameNumber_ + 1; });
  };
  Draw_->SetFrameRate(60);
  Draw_->SetMaxLag(20);
  Draw_->SetScreenZoom(true);
  Draw_->SetUseMovie(true);
  const bool window = ApplyPositionalArguments(Line_.Arguments);
  // The editor's "Window" always gives a window; otherwise the user's settings decide.
  Draw_->SetScreenMode(window || (!Headless_ && !options.Settings.FullScreen) ? smWindow : smFullScreen);
  if (!Headless_) Draw_->SetSmoothScaling(options.Settings.SmoothScaling);
  if (!options.BrowserFolders.empty()) {
    Browser_ = std::make_unique<TGameBrowser>(options.BrowserFolders, options.ExecutableBaseName);
    Draw_->Start(kDefaultGameTitle);
  } else {
    ExeReadOnly = IsFolderReadOnly(GameFolder);
    GameFolderName = FolderNameOf(GameFolder);
    Draw_->Start(ReadGameTitle(GameFolder, options.ExecutableBaseName));
  }
  // The window's starting size: twice the picture is the zoom's own; other sizes are set here.
  const int scale = options.Settings.WindowScale;
  if (!Headless_ && scale == 1) Draw_->SetScreenZoom(false);
  if (!Headless_ && scale > 2)
    Draw_->SizeWindow(scale * TVitrelDraw::BoardWidth, scale * TVitrelDraw::BoardHeight);
  Comforts_->MoviePlaying = [this] { return Draw_ && Draw_->MoviePlaying(); };
}

void TFormKyrGameMain::CreateDisplay(const TPlayerOptions& options) {
  std::unique_ptr<IVitrelDisplayBackend> display;
  IVitrelMovieSound* movieSound = nullptr;
  if (Headless_) {
    auto headless = std::make_unique<THeadlessDisplay>();
    HeadlessDisplay_ = headless.get();
    movieSound = &headless->MovieSound();
    display = std::move(headless);
    auto recording = std::make_unique<TRecordingCadenza>();
    RecordingSound_ = recording.get();
    Sound_ = std::move(recording);
  } else {
    TSdlRendering rendering = TSdlRendering::Auto;
    SdlRenderingNamed(options.Settings.Renderer, rendering);
    display = Comforts_->WrapDisplay(
        std::make_unique<TSdlDisplay>(options.WindowClock ? options.WindowClock() : nullptr, rendering));
    auto sdl = std::make_unique<TSdlCadenza>();
    if (!options.SoundFont.empty()) sdl->SetSoundFontPath(options.SoundFont);
    sdl->SetMasterVolumes(options.Settings.MusicVolume, options.Settings.SoundVolume);
    sdl->SetLeaveDeviceAtExit(options.EndsProcess);
    // Loading the SoundFont must not hold up the window's first pictures.
    sdl->SetMidiInBackground(true);
    SdlSound_ = sdl.get();
    movieSound = &sdl->MovieSound();
    Sound_ = std::move(sdl);
  }
  // The sound library is "loaded" from here on.
  CadenzaBind(Sound_.get());
  Draw_ = std::make_unique<TVitrelDraw>(std::move(display));
  VitrelDraw = Draw_.get();
  // Movies decode the same way in both kinds of run; headless ones play on the virtual clock. A
  // movie the decoder refused is refused again at once for the rest of the run while it is unchanged.
  auto movies = std::make_shared<TFfmpegMovieOpener>();
  Draw_->SetMoviePlayer([movies](const std::string& path) { return movies->Open(path); }, movieSound);
}

TFormKyrGameMain::~TFormKyrGameMain() {
  CadenzaRelease();
  // The game goes first (its scenes use everything else), then the input; the sound back end and
  // the display device, which the others may still call while going, last.
  CloseGame();
  WithdrawHosts();
  for (auto& scene : Scenes_) scene.reset();
  Look_.reset();
  if (MultiInput == Input_.get()) MultiInput = nullptr;
  Input_.reset();
  CadenzaBind(nullptr);
  Sound_.reset();
  if (VitrelDraw == Draw_.get()) VitrelDraw = nullptr;
  Draw_.reset();
  if (ResourceFinder == Finder_.get()) ResourceFinder = nullptr;
}

void TFormKyrGameMain::FormShow() {
  Draw_->Present();
  CadenzaCreate();
  CadenzaInitMidi();
  CadenzaInitWave();
  SeedRandom(Line_.Seed ? *Line_.Seed
                        : static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::unique_ptr<TInputSource> source;
  // A replay plays its script in a window as well; the window's own keys then serve only the
  // comfort keys (fast-forward, screenshot).
  if (Headless_ || !Line_.Replay.empty()) {
    auto headless = std::make_unique<THeadlessInput>(Run_->Script);
    HeadlessInput_ = headless.get();
    source = std::move(headless);
    if (!Headless_) Comforts_->AttachComfortKeys(std::make_unique<TSdlInput>());
  } else {
    source = Comforts_->LiveSource(std::make_unique<TSdlInput>());
  }
  Input_ = std::make_unique<TMultiInput>(std::move(source));
  MultiInput = Input_.get();
  Comforts_->ApplyBindings(*Input_);
  if (HeadlessInput_) HeadlessInput_->SampleFrame(1);
  Comforts_->FrameStart(1);
  if (!Browser_) OpenGame(GameFolder);
}

void TFormKyrGameMain::OpenGame(const std::string& folder) {
  if (GameOpen_) CloseGame();
  GameFolder = folder;
  if (GameFolder.empty() || GameFolder.back() != '/') GameFolder += '/';
  // A game of the browser takes its start-up values here (the command line's game took them when the
  // form was built, and a test may have changed them since).
  if (Browser_) {
    GameFolderName = FolderNameOf(GameFolder);
    ExeReadOnly = IsFolderReadOnly(GameFolder);
    // Each game starts as the command line says, with its own logos.
    ApplyPositionalArguments(Line_.Arguments);
  }
  // The media folders of the game are listed afresh.
  Finder_->Clear();
  GameOpen_ = true;
  try {
    BuildGame();
  } catch (...) {
    CloseGame();
    throw;
  }
}

void TFormKyrGameMain::BuildGame() {
  MapTree_ = std::make_unique<TKyrMapTree>();
  KyrMapTree = MapTree_.get();
  Map_ = std::make_unique<TKyrMap>();
  KyrMap = Map_.get();
  MapTree_->Load(GameFolder);
  DataBase_ = std::make_unique<TKyrDataBase>();
  DataBase_->LoadDataBase(GameFolder);
  ChooseCodePage();

  // The container creates every game-state object in its order. The system graphic, which the
  // game-system state owns and keeps in step with the game's choice, is attached before the reset
  // so that the reset loads the database's graphic into it.
  SaveData_ = std::make_unique<TKyrgSaveData>();
  SaveData_->System->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>(Fonts_));
  ResetGame();
  MessagePool_ = std::make_unique<TKyrMessagePool>();
  KyrMessagePool = MessagePool_.get();
  MessageWindow_ = std::make_unique<TKyrMessageWindow>();
  KyrMessageWindow = MessageWindow_.get();
  CreateScenes();
}

void TFormKyrGameMain::CloseGame() {
  if (!GameOpen_) return;
  GameOpen_ = false;
  CadenzaStopMusic();
  CadenzaStopSound();
  WithdrawHosts();
  for (auto& scene : Scenes_) scene.reset();
  KyrShopScene = nullptr;
  KyrNameScene = nullptr;
  KyrBattleScene = nullptr;
  // The container withdraws the game-state globals it set.
  SaveData_.reset();
  if (KyrMessagePool == MessagePool_.get()) KyrMessagePool = nullptr;
  MessagePool_.reset();
  if (KyrMessageWindow == MessageWindow_.get()) KyrMessageWindow = nullptr;
  MessageWindow_.reset();
  if (KyrMap == Map_.get()) KyrMap = nullptr;
  Map_.reset();
  if (KyrMapTree == MapTree_.get()) KyrMapTree = nullptr;
  MapTree_.reset();
  DataBase_.reset();
  // The browser's next game starts from a clean environment; the run's runtime package stays.
  if (Browser_) {
    GameFolder.clear();
    GameFolderName.clear();
    ExeReadOnly = false;
    GameCodePageNumber = TCodePage::Default;
  }
}

void TFormKyrGameMain::ChooseCodePage() {
  TUserSettings settings;
  settings.GameEncodings = GameEncodings_;
  const TCodePageChoice choice = ChooseGameCodePage(Line_.Encoding, GameFolder, settings,
                                                    [this] { return GameTexts(*DataBase_, MapTree_.get()); });
  for (const std::string& warning : choice.Warnings) std::cerr << "zanplayer: warning: " << warning << "\n";
  GameCodePageNumber = choice.Number;
  if (const std::string notice = CodePageNotice(choice); !notice.empty()) std::cerr << notice << "\n";
}

void TFormKyrGameMain::CreateScenes() {
  // In the order field, menu, battle, shop, name, save/load, title, game over, debug as each is
  // built; a slot without its scene stays empty, and a slot a test has filled keeps its scene.
  if (!Scenes_[siField]) {
    auto field = std::make_unique<TKyrFieldScene>();
    field->AttachMessageWindow(MessageWindow_.get());
    KyrFieldScene = field.get();
    Scenes_[siField] = std::move(field);
  }
  if (!Scenes_[siMenu]) {
    auto menu = std::make_unique<TKyrMenuScene>();
    KyrMenuScene = menu.get();
    Scenes_[siMenu] = std::move(menu);
  }
  if (!Scenes_[siBattle]) {
    auto battle = std::make_unique<TKyrBattleScene>();
    KyrBattleScene = battle.get();
    Scenes_[siBattle] = std::move(battle);
  }
  if (!Scenes_[siShop]) {
    auto shop = std::make_unique<TKyrShopScene>();
    KyrShopScene = shop.get();
    Scenes_[siShop] = std::move(shop);
  }
  if (!Scenes_[siName]) {
    auto name = std::make_unique<TKyrNameScene>();
    KyrNameScene = name.get();
    Scenes_[siName] = std::move(name);
  }
  if (!Scenes_[siSaveFile]) {
    auto saveFile = std::make_unique<TKyrSaveFileScene>();
    KyrSaveFileScene = saveFile.get();
    Scenes_[siSaveFile] = std::move(saveFile);
  }
  if (!Scenes_[siTitle]) {
    auto title = std::make_unique<TKyrTitleScene>();
    KyrTitleScene = title.get();
    Scenes_[siTitle] = std::move(title);
  }
  if (!Scenes_[siGameOver]) {
    auto gameOver = std::make_unique<TKyrGameOverScene>();
    KyrGameOverScene = gameOver.get();
    Scenes_[siGameOver] = std::move(gameOver);
  }
  if (!Scenes_[siDebug]) {
    auto debug = std::make_unique<TKyrDebugScene>();
    KyrDebugScene = debug.get();
    Scenes_[siDebug] = std::move(debug);
  }
  // The floors below reach the scenes and the form through one host each; the commands' game over
  // fades out the scene of the form's slot it is called from.
  InstallHosts();
}

bool TFormKyrGameMain::FormCloseQuery() {
  CloseQueried_ = true;
  for (int i = 0; i < 2; ++i) {
    Draw_->Board().Clear();
    Draw_->Present();
  }
  CadenzaRelease();
  return true;
}

TKyrScene* TFormKyrGameMain::Scene(int sceneId) const {
  return sceneId >= 0 && sceneId < SceneCount ? Scenes_[sceneId].get() : nullptr;
}

void TFormKyrGameMain::SetScene(int sceneId, std::unique_ptr<TKyrScene> scene) {
  if (sceneId < 0 || sceneId >= SceneCount) throw EInternalError("no scene slot " + std::to_string(sceneId));
  Scenes_[sceneId] = std::move(scene);
}

bool TFormKyrGameMain::FieldForcesDraw() const {
  return KyrFieldScene && Scenes_[siField].get() == KyrFieldScene && KyrFieldScene->ForceDraw;
}

std::string TFormKyrGameMain::ErrorMessage() const { return Draw_ ? Draw_->ErrorMessage() : std::string(); }

void TFormKyrGameMain::ResetGame() { SaveData_->ResetGameState(); }

void TFormKyrGameMain::BattleTestSetUp() {
  KyrgSystem->SceneId = siBattle;
  const std::string& troop = Line_.Arguments[3];
  int troopId = 0;
  // One optional sign: from_chars takes a minus itself, so a plus is skipped only before a digit.
  const bool plus = troop.size() > 1 && troop[0] == '+' && troop[1] != '-';
  const char* begin = troop.data() + (plus ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, troop.data() + troop.size(), troopId);
  if (troop.empty() || ec != std::errc() || end != troop.data() + troop.size())
    throw EZanError("Invalid Monsters Group");
  // The troop, the test background and escape allowed; the rest as a battle begins without a script.
  if (KyrBattleScene) {
    KyrBattleScene->Setup = TKyrgBattleSetup{};
    KyrBattleScene->Setup.TroopId = troopId;
    KyrBattleScene->Setup.BackdropName = KyrSystem ? KyrSystem->TestBackground : std::string();
    KyrBattleScene->Setup.EscapeAllowed = true;
    KyrBattleScene->ResultTarget = {};
  }

  // The test party replaces the party the game would start with.
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  while (party.MemberTotal() > 0) {
    const int32_t before = party.MemberTotal();
    party.RemoveMember(party.MemberId(0));
    if (party.MemberTotal() == before) break;
  }
  if (KyrSystem) {
    for (int32_t i = 0; i < KyrSystem->TestParty.Count(); ++i) {
      const TKyrTestPlayerItem& entry = *KyrSystem->TestParty.Items(i);
      party.AddMember(entry.HeroId);
      TKyrgPlayerItem* hero = KyrgPlayer->Find(entry.HeroId);
      if (!hero) continue;
      // Down to the lowest level and up to the entry's, learning skills as on an ordinary level-up.
      hero->LoseLevels(100);
      hero->GainLevels(entry.Level - 1, false);
      // The hero's starting equipment is dropped, not put into the inventory; then the entry's
      // items are worn where the hero may wear them, each taken from the inventory when it holds one.
      for (int slot = 0; slot < 5; ++slot) hero->SetEquipmentRaw(slot, 0);
      for (int slot = 0; slot < 5; ++slot)
        if (hero->CanEquip(slot, entry.Equipment(slot))) hero->Equip(slot, entry.Equipment(slot));
      hero->RecoverAll();
    }
    // 99 of every item usable in battle.
    for (int32_t item = 1; KyrItem && item <= KyrItem->Count(); ++item)
      if (party.ItemUsableNow(item)) party.AddItems(item, 99);
  }
  KyrgSystem->PlayMusic(KyrgSystem->SystemMusic(msBattle));
  KyrgSystem->PlaySound(KyrgSystem->SystemSound(TKyrgSoundSlot::BattleStart));
}

void TFormKyrGameMain::VitrelDrawMain() {
  if (!Browser_) {
    PlayGame();
    return;
  }
  for (;;) {
    if (!GameOpen_) RunBrowser();
    try {
      PlayGame();
      return;
    } catch (const EVitrelDrawReset&) {
      throw;
    } catch (const EGameShutDown&) {
      CloseGame();
    } catch (const EAbort&) {
      throw;
    } catch (const EZanError& error) {
      // A game of the browser that fails is said in a message, then listed with its error.
      const std::string message = error.what();
      CloseGame();
      Draw_->Backend().ShowMessageBox(kDefaultGameTitle, message);
      if (ChosenGame_ >= 0) Browser_->SetProblem(static_cast<size_t>(ChosenGame_), message);
    }
  }
}

void TFormKyrGameMain::RunBrowser() {
  TVitrelDraw& draw = *Draw_;
  CadenzaStopMusic();
  CadenzaStopSound();
  // The problems found by starting a game stay listed until the list is made afresh.
  if (ChosenGame_ < 0 || Browser_->Games().empty()) Browser_->Rescan(RuntimePackagePath);
  MultiInput->Flush();
  int frame = 0;
  for (;;) {
    if (SettingsKeyPressed()) {
      RunSettingsScreen();
      Browser_->Rescan(RuntimePackagePath);
    }
    MultiInput->Poll();
    const int chosen = Browser_->Update(*MultiInput);
    if (chosen >= 0) {
      const TBrowserGame game = Browser_->Games()[static_cast<size_t>(chosen)];
      ChosenGame_ = chosen;
      for (const std::string& warning : GameIniWarnings(game.Folder, ExecutableBaseName_))
        std::cerr << "zanplayer: warning: " << TerminalText(warning) << "\n";
      try {
        OpenGame(game.Folder);
        return;
      } catch (const std::bad_alloc&) {
        Browser_->SetProblem(static_cast<size_t>(chosen), "Out of memory");
      } catch (const EZanError& error) {
        Browser_->SetProblem(static_cast<size_t>(chosen), error.what());
      }
      std::cerr << "zanplayer: " << TerminalText(game.FolderName)
                << " cannot start: " << TerminalText(Browser_->Games()[static_cast<size_t>(chosen)].Problem)
                << "\n";
    }
    if (draw.FrameIsDrawn()) {
      Browser_->Draw(Look(), frame);
      Look().Show(draw.Board());
      draw.Present();
    }
    ++frame;
    draw.WaitFrame();
  }
}

TPlayerLook& TFormKyrGameMain::Look() {
  if (!Look_) Look_ = std::make_unique<TPlayerLook>(Fonts_);
  return *Look_;
}

bool TFormKyrGameMain::SettingsKeyPressed() {
  if (!MultiInput || !Line_.Record.empty() || !Line_.Replay.empty()) return false;
  const bool down = MultiInput->Source().IsKeyDown(VK_F1);
  const bool pressed = down && !F1WasDown_;
  F1WasDown_ = down;
  return pressed;
}

void TFormKyrGameMain::RunSettingsScreen() {
  TVitrelDraw& draw = *Draw_;
  // The game's picture comes back as it was; its frame clock and scenes stand still meanwhile.
  const TVitrelBoard saved = draw.Board();
  struct TShownGuard {
    bool& Flag;
    ~TShownGuard() { Flag = false; }
  } guard{SettingsShown_};
  SettingsShown_ = true;
  TSettingsScreen screen(Settings_, SettingsPath_);
  if (DataBase_) {
    screen.GameFolderName = GameFolderName;
    screen.GameCodePage = GameCodePageNumber;
  }
  screen.OnChange = [this](const TUserSettings& settings) { ApplySettings(settings); };
  MultiInput->Flush();
  int frame = 0;
  for (;;) {
    MultiInput->Poll();
    screen.Update(*MultiInput);
    if (screen.Done()) break;
    if (draw.FrameIsDrawn()) {
      screen.Draw(Look(), frame);
      Look().Show(draw.Board());
      draw.Present();
    }
    ++frame;
    draw.WaitFrame();
  }
  Settings_ = screen.Settings();
  draw.Board() = saved;
  draw.Present();
  // The key that left the screen is not the game's.
  MultiInput->Flush();
  F1WasDown_ = MultiInput->Source().IsKeyDown(VK_F1);
}

void TFormKyrGameMain::ApplySettings(const TUserSettings& settings) {
  if (!Headless_) {
    if (settings.FullScreen != Settings_.FullScreen)
      Draw_->SetScreenMode(settings.FullScreen ? smFullScreen : smWindow);
    if (settings.SmoothScaling != Settings_.SmoothScaling) Draw_->SetSmoothScaling(settings.SmoothScaling);
    if (settings.WindowScale != Settings_.WindowScale) {
      Draw_->SetScreenZoom(settings.WindowScale != 1);
      Draw_->SizeWindow(settings.WindowScale * TVitrelDraw::BoardWidth,
                        settings.WindowScale * TVitrelDraw::BoardHeight);
    }
    if (SdlSound_ &&
        (settings.MusicVolume != Settings_.MusicVolume || settings.SoundVolume != Settings_.SoundVolume))
      SdlSound_->SetMasterVolumes(settings.MusicVolume, settings.SoundVolume);
  }
  if (settings.RuntimePackagePath != Settings_.RuntimePackagePath)
    RuntimePackagePath = AbsoluteFolder(settings.RuntimePackagePath);
  Comforts_->UpdateSettings(settings);
  if (Input_) Comforts_->ApplyBindings(*Input_);
  // A code page chosen for the game being played: its text is read in it from now on.
  if (DataBase_ && settings.GameEncodings != Settings_.GameEncodings) {
    GameEncodings_ = settings.GameEncodings;
    if (const auto found = settings.GameEncodings.find(GameEncodingKey(GameFolderName));
        found != settings.GameEncodings.end())
      GameCodePageNumber = found->second;
  }
  Settings_ = settings;
}

void TFormKyrGameMain::PlayGame() {
  TVitrelDraw& draw = *Draw_;
  CadenzaStopMusic();
  CadenzaStopSound();
  draw.Board().Clear();
  draw.Board().Brightness = 0;
  draw.Present();
  ResetGame();
  if (KyrMessagePool) KyrMessagePool->Clear();
  if (KyrMessageWindow) KyrMessageWindow->Reset();
  for (int id : {siField, siMenu, siBattle, siShop, siName, siSaveFile, siTitle, siGameOver})
    if (Scenes_[id]) Scenes_[id]->Reset();
  // Holding F12 keeps the screen black; 20 more frames pass after it is released.
  while (MultiInput->IsKeyHeld(VK_F12)) draw.WaitFrame();
  for (int i = 0; i < 20; ++i) draw.WaitFrame();
  if (IsBattleTest)
    BattleTestSetUp();
  else
    KyrgSystem->SceneId = siTitle;

  for (;;) {
    if (IsBattleTest && KyrgSystem->SceneId != siBattle) {
      ShutDownGame();
      return;
    }
    if (SettingsKeyPressed()) RunSettingsScreen();
    const int previous = KyrgSystem->SceneId;
    // A 32-bit counter that wraps (a loaded game may stand at its top).
    KyrgSystem->FrameCount = static_cast<int32_t>(static_cast<uint32_t>(KyrgSystem->FrameCount) + 1u);
    MultiInput->Poll();
    TKyrScene* scene = Scene(previous);
    if (scene) scene->Update();
    // A scene switch runs the new scene's first update at once: no drawing, no wait.
    if (KyrgSystem->SceneId != previous) continue;
    if (draw.FrameIsDrawn() || (previous == siField && FieldForcesDraw())) {
      if (scene) scene->Draw();
      draw.Present();
    }
    draw.WaitFrame();
  }
}

void TFormKyrGameMain::OnFrameWait() {
  ++FrameNumber_;
  // The function keys of a script reach the display device as if pressed on its window.
  if (HeadlessInput_) {
    for (const TFunctionKey& key : kFunctionKeys)
      if (Run_->Script.IsDown(key.Button, FrameNumber_) && !Run_->Script.IsDown(key.Button, FrameNumber_ - 1))
        Draw_->PostKeyDown(key.VirtualKey);
  }
  for (const TScreenshotRequest& shot : Line_.Screenshots)
    if (shot.Frame == FrameNumber_) WritePng(Draw_->Board(), shot.Path);
  Comforts_->FrameWait(FrameNumber_, Draw_->Board(), Draw_->ApplicationTitle());
  if (OnFrame) OnFrame(FrameNumber_);
  if (Line_.Frames && FrameNumber_ >= *Line_.Frames) throw EVitrelDrawAbort();
}

void TFormKyrGameMain::OnFrameStart() {
  if (RecordingSound_) RecordingSound_->AdvanceFrames(1);
  if (HeadlessInput_) HeadlessInput_->SampleFrame(FrameNumber_ + 1);
  Comforts_->FrameStart(FrameNumber_ + 1);
}

uint64_t TFormKyrGameMain::PresentedFrames() const {
  return HeadlessDisplay_ ? static_cast<uint64_t>(HeadlessDisplay_->PresentCount()) : Comforts_->Presented();
}

int TFormKyrGameMain::Run() {
  try {
    FormShow();
  } catch (const std::exception& error) {
    Draw_->AppException(error);
    return Draw_->Terminated() && !Draw_->ErrorMessage().empty() ? 1 : 0;
  }
  int status = Draw_->Run();
  // A recording asked for and not written is a failed run, whatever the game did.
  if (!Comforts_->Finish(FrameNumber_)) status = 1;
  // Closing the window (or a headless run reaching its last frame) closes the form the way Shut
  // down does; after an error the device has already ended the program without asking the form.
  if (!CloseQueried_ && Draw_->ErrorMessage().empty()) FormCloseQuery();
  return status;
}

namespace {
// Reports an error that happened before or outside the display device's own handler: in a message
// box where there is a desktop to show one, else as one line on stderr.
void ReportStartupError(const TCommandLine& line, const std::string& caption, const std::string& message) {
  bool shown = false;
  if (!line.Headless) {
    try {
      TSdlDisplay().ShowMessageBox(caption, message);
      shown = true;
    } catch (const std::exception&) {
      // No display for a message box either: the line below says it.
    }
  }
  if (!shown) THeadlessDisplay().ShowMessageBox(caption, message);
  if (!line.StateOut.empty()) WriteStateFile(line.StateOut, nullptr, message);
}

// A start-up failure that is ours, not the game's: one line on stderr (and in the state file).
int FailStartup(const TCommandLine& line, const std::string& message) {
  std::cerr << "zanplayer: " << TerminalText(message) << "\n";
  if (!line.StateOut.empty()) WriteStateFile(line.StateOut, nullptr, message);
  return 1;
}

int RunForm(const TCommandLine& line, const TUserSettings& settings, const std::string& settingsPath,
            const std::string& executable, const std::vector<std::string>& browserFolders,
            const TPlatformHooks& hooks);

int RunPlayer(int argc, char** argv, const TPlatformHooks& hooks) {
  if (argc > 1 && std::string_view(argv[1]) == "test") return RunTests(argc - 1, argv + 1);
  TCommandLineResult parsed = ParseCommandLine(argc, argv);
  if (parsed.ExitStatus) return *parsed.ExitStatus;
  TCommandLine& line = parsed.Line;

  ResetGameEnvironment();
  const std::string settingsPath = line.ConfigFile.empty() ? DefaultSettingsPath() : line.ConfigFile;
  // A settings file named on the command line must be there; the usual one may be missing.
  const TUserSettings settings = TUserSettings::Load(settingsPath, !line.ConfigFile.empty());
  for (const std::string& warning : settings.Warnings)
    std::cerr << "zanplayer: warning: " << TerminalText(warning) << "\n";
  RuntimePackagePath = line.RuntimePackage ? *line.RuntimePackage : settings.RuntimePackagePath;
  RuntimePackagePath = AbsoluteFolder(RuntimePackagePath);
  const std::string executable = ExecutablePath();
  std::error_code ec;
  if (line.Sample) {
    const TSampleGameLookup sample = FindSampleGame(executable);
    if (sample.Folder.empty()) {
      std::string searched;
      for (const std::string& folder : sample.Searched) searched += (searched.empty() ? "" : " or ") + folder;
      return FailStartup(line, "the sample game is not installed: no ZAN_RT.kdb in " + searched);
    }
    GameFolder = sample.Folder;
  } else {
    GameFolder = ResolveGameFolder(line.GameFolder, std::filesystem::current_path(ec).string(), executable);
  }

  // A folder that cannot be opened is said as such before anything else is asked of it.
  if (const std::string problem = GameFolderProblem(GameFolder); !problem.empty())
    return FailStartup(line, problem);
  // Without a game the browser opens: on the folder --game names when it holds games, else on the
  // folders of the user's GamesPath.
  std::vector<std::string> browserFolders;
  if (!FindPathNoCase(GameFolder, "ZAN_RT.kdb")) {
    if (!line.GameFolder.empty() && !HoldsGames(GameFolder))
      return FailStartup(line, "no game in " + GameFolder + ": its database ZAN_RT.kdb is missing");
    browserFolders = line.GameFolder.empty() ? GamesFolders(settings.GamesPath) : std::vector{GameFolder};
    if (!line.Record.empty() || !line.Replay.empty())
      return FailStartup(line, "--record and --replay play one game: name its folder with --game DIR");
    GameFolder.clear();
  }
  if (!browserFolders.empty())
    return RunForm(line, settings, settingsPath, executable, browserFolders, hooks);

  for (const std::string& warning : GameIniWarnings(GameFolder, ExecutableBaseName(executable)))
    std::cerr << "zanplayer: warning: " << TerminalText(warning) << "\n";
  // Games that do not carry all their media need the runtime package configured.
  if (!ReadFullPackageFlag(GameFolder) && RuntimePackagePath.empty()) {
    ReportStartupError(line, "Zan Atelier", "RunTime Package not found. Install Zanpak.exe");
    std::cerr << "zanplayer: this game needs the runtime package folder: set RuntimePackagePath in "
              << TerminalText(settingsPath) << ", or pass --runtime-package DIR\n";
    return 1;
  }

  // A replay brings its own seed and arguments, and plays only on the data files it was made with.
  if (!line.Replay.empty()) {
    try {
      PrepareReplay(line, GameFolder);
    } catch (const EZanError& error) {
      return FailStartup(line, error.what());
    }
  }
  return RunForm(line, settings, settingsPath, executable, {}, hooks);
}

// Builds the main form and runs it: on the game folder, or on the browser's folders when given.
int RunForm(const TCommandLine& line, const TUserSettings& settings, const std::string& settingsPath,
            const std::string& executable, const std::vector<std::string>& browserFolders,
            const TPlatformHooks& hooks) {
  if (!line.Headless) {
    const std::string problem = SdlDisplayProblem();
    if (!problem.empty()) return FailStartup(line, problem);
  }
  TPlayerOptions options;
  options.SettingsPath = settingsPath;
  options.BrowserFolders = browserFolders;
  options.Settings = settings;
  options.Line = line;
  options.SoundFont = settings.SoundFont;
  options.Fonts = TFontFiles::FromSettings(settings);
  options.ExecutableBaseName = ExecutableBaseName(executable);
  options.EndsProcess = true;
  options.WindowClock = hooks.WindowClock;
  std::unique_ptr<TFormKyrGameMain> form;
  try {
    form = std::make_unique<TFormKyrGameMain>(options);
  } catch (const EInputScriptError& error) {
    std::cerr << "zanplayer: " << TerminalText(error.what()) << "\n";
    return 2;
  } catch (const std::exception& error) {
    ReportStartupError(line, kDefaultGameTitle, error.what());
    return 1;
  }
  form->OnFrame = hooks.OnFrame;
  int status = form->Run();
  // A state file asked for and not written fails the run: a test reading it would find none, or an
  // old one.
  if (!line.StateOut.empty() && !WriteStateFile(line.StateOut, form.get(), form->ErrorMessage())) status = 1;
  return status;
}
} // namespace

int RunZanPlayer(int argc, char** argv, const TPlatformHooks& hooks) {
  // A write that reaches the file-size limit (ulimit -f) must fail like one to a full disk, which
  // every writer handles (a save keeps the old file), instead of the signal ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // Nothing leaves the program as an exception: whatever was not reported is said here.
  try {
    return RunPlayer(argc, argv, hooks);
  } catch (const std::bad_alloc&) {
    std::cerr << "zanplayer: Out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << "zanplayer: " << TerminalText(error.what()) << "\n";
  } catch (...) {
    std::cerr << "zanplayer: unknown error\n";
  }
  return 1;
}
