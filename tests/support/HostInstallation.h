// A host installed for as long as the installation lives, the previous one put back at its end.
#pragma once

// Install is the floor's installing function, which returns the host it replaced; a null host
// withdraws whatever is installed, so that a test sees a call reach none.
template <class THost> class THostInstallation {
public:
  using TInstall = THost* (*)(THost*);
  THostInstallation(TInstall install, THost* host) : Install_(install), Previous_(install(host)) {}
  ~THostInstallation() { Install_(Previous_); }
  THostInstallation(const THostInstallation&) = delete;
  THostInstallation& operator=(const THostInstallation&) = delete;

private:
  TInstall Install_;
  THost* Previous_;
};
