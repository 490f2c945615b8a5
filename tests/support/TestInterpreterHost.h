// A host for the interpreter that records every call made of it; installed while it lives.
#pragma once

#include "interpreter/KyrInterpreter.h"
#include "support/HostInstallation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A test that needs a call to change the game state as a scene would overrides that call and calls
// the recording one too.
class TTestInterpreterHost : public IKyrInterpreterHost {
public:
  void InnStay() override { ++InnStays; }
  void CheckGameOver() override { ++GameOverChecks; }
  void RequestTransfer(int32_t mapId, int32_t x, int32_t y) override { Transfers.push_back({mapId, x, y}); }
  void PerformTransfer() override { ++PerformedTransfers; }
  void HideScreen(int32_t transition) override { ScreenCalls.push_back({'h', transition}); }
  void RevealScreen(int32_t transition) override { ScreenCalls.push_back({'r', transition}); }
  void OpenSaveScreen() override { ++SaveScreens; }
  void FadeOutScene(int sceneId, double step) override { Fades.push_back({sceneId, step}); }
  void OpenShop(TKyrShopRequest request) override { Shop = std::move(request); }
  void OpenNameInput(const TKyrNameRequest& request) override { Name = request; }
  void StartBattle(const TKyrBattleRequest& request) override {
    Battle = request;
    ++Battles;
  }
  void SetBattleBackdrop(const std::string& name) override { Backdrops.push_back(name); }
  void AbortBattle() override { ++Aborts; }

  int InnStays = 0;
  int GameOverChecks = 0;
  std::vector<std::array<int32_t, 3>> Transfers;
  int PerformedTransfers = 0;
  // 'h' for a hide, 'r' for a reveal, with the transition.
  std::vector<std::pair<char, int32_t>> ScreenCalls;
  int SaveScreens = 0;
  std::vector<std::pair<int, double>> Fades;
  std::optional<TKyrShopRequest> Shop;
  std::optional<TKyrNameRequest> Name;
  std::optional<TKyrBattleRequest> Battle;
  int Battles = 0;
  std::vector<std::string> Backdrops;
  int Aborts = 0;

private:
  THostInstallation<IKyrInterpreterHost> Installed_{InstallInterpreterHost, this};
};

// Withdraws whatever host is installed while it lives, so that a test sees a call reach none.
class TNoInterpreterHost : public THostInstallation<IKyrInterpreterHost> {
public:
  TNoInterpreterHost() : THostInstallation(InstallInterpreterHost, nullptr) {}
};
