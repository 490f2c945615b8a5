// A message window host that answers the party's screen y and counts the questions; installed while
// it lives.
#pragma once

#include "support/HostInstallation.h"
#include "ui/MessageWindow.h"

class TTestMessageWindowHost : public IKyrMessageWindowHost {
public:
  int PartyScreenY() const override {
    ++Questions;
    return PartyY;
  }

  // A y in the middle of the screen, where the automatic position keeps the configured one.
  int PartyY = 128;
  mutable int Questions = 0;

private:
  THostInstallation<IKyrMessageWindowHost> Installed_{InstallMessageWindowHost, this};
};
