// A field host for the party that records what it is asked; installed while it lives.
#pragma once

#include "support/HostInstallation.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"

#include <vector>

// Answers whether the message window shows from MessageShown; a battle met is noted and switches the
// scene number to the battle, as the game's host does without a field scene.
class TTestFieldHost : public IKyrgFieldHost {
public:
  bool MessageWindowShown() const override {
    ++MessageQuestions;
    return MessageShown;
  }
  void StartBattle(const TKyrgBattleSetup& setup) override {
    Battles.push_back(setup);
    if (KyrgSystem) KyrgSystem->SceneId = siBattle;
  }

  bool MessageShown = false;
  mutable int MessageQuestions = 0;
  std::vector<TKyrgBattleSetup> Battles;

private:
  THostInstallation<IKyrgFieldHost> Installed_{InstallFieldHost, this};
};
