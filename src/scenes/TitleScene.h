// The title scene: the start-up logos, the title picture with its music, and the command window
// that starts a new game, continues a saved one or shuts the program down.
#pragma once

#include "media/VitrelSheet.h"
#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"

#include <string>
#include <string_view>

class TKyrVocabulary;

// The three commands of the title, in window order.
enum TKyrTitleCommand : int { tcNewGame = 0, tcContinue = 1, tcShutDown = 2 };

// The title's command window: the vocabulary's three texts, continue greyed out while no save
// slot holds a game.
class TKyrTitleCommandWindow : public TKyrWindow {
public:
  bool ContinueEnabled = false;

protected:
  void DrawItem(int x, int y, int item) override;
};

// What the title asks of the main form: its shut-down, which closes the form (ending the program,
// or going back to the game browser the game was started from). The main form installs one host
// for the whole game.
class IKyrTitleHost {
public:
  virtual ~IKyrTitleHost() = default;
  virtual void ShutDown() = 0;
};

// Installs the host the title calls (none to withdraw it); the previous one is returned so that a
// caller can put it back.
IKyrTitleHost* InstallTitleHost(IKyrTitleHost* host);
// The installed host; a call that finds none is an internal error naming the call.
IKyrTitleHost& TitleHost(const char* call);

// Scene 6. On the first entry of a normal run it shows the three built-in logos; every entry
// then shows the title picture and the commands.
class TKyrTitleScene : public TKyrScene {
public:
  // Where the window sits with the title picture shown, and without it.
  static constexpr int WindowTopWithTitle = 148, WindowTopWithoutTitle = 88;
  static constexpr int WindowHeight = 64;

  TKyrTitleScene();
  ~TKyrTitleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // One built-in logo: faded in, held for 20 frames and then up to 60 more unless the decide key
  // is held, faded out.
  void ShowLogo(std::string_view name);
  // Fades the title away to a black board and resets the scene; the next entry is not a first
  // showing.
  void Leave();

  // The window is 16 pixels wider than six per byte of the longest of the three command texts.
  static int CommandWindowWidth(const TKyrVocabulary& vocabulary);
  // True when some save slot from 1 to 15 holds a game (a save time above 0).
  static bool AnySavedGame();
  // The shut-down command: the decision sound, the music and the scene faded out, then the title
  // host closes the form.
  void ShutDown();

  // The first showing since the last reset: the window opens with its animation and the title
  // picture fades in slowly.
  bool FirstShow = true;
  bool ContinueEnabled = false;
  // The logo, then the title picture.
  TVitrelSheet Picture;
  TKyrTitleCommandWindow CommandWindow;

protected:
  void Build() override;

private:
  void NewGame();
  void Continue();
};

extern TKyrTitleScene* KyrTitleScene;
