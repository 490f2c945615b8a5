// Hosts for the menu and the title that record the calls made of them; installed while they live.
#pragma once

#include "scenes/MenuScene.h"
#include "scenes/TitleScene.h"
#include "support/HostInstallation.h"

#include <utility>

// The save scene's return is handed out once from SaveReturn.
class TTestMenuHost : public IKyrMenuHost {
public:
  void OpenSaveScene() override { ++SaveScenesOpened; }
  bool TakeSaveReturn() override {
    ++SaveReturnsAsked;
    return std::exchange(SaveReturn, false);
  }

  bool SaveReturn = false;
  int SaveScenesOpened = 0;
  int SaveReturnsAsked = 0;

private:
  THostInstallation<IKyrMenuHost> Installed_{InstallMenuHost, this};
};

class TTestTitleHost : public IKyrTitleHost {
public:
  void ShutDown() override { ++ShutDowns; }

  int ShutDowns = 0;

private:
  THostInstallation<IKyrTitleHost> Installed_{InstallTitleHost, this};
};
