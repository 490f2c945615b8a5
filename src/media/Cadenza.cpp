// Forwarding of the sound library's exports to the bound back end.
#include "media/Cadenza.h"

namespace {
ICadenzaBackend* Bound = nullptr;
} // namespace

void CadenzaBind(ICadenzaBackend* backend) { Bound = backend; }
ICadenzaBackend* CadenzaBound() { return Bound; }

int CadenzaCreate() { return Bound ? Bound->Create() : 0; }
int CadenzaInitMidi() { return Bound ? Bound->InitMidi() : 0; }
int CadenzaInitWave() { return Bound ? Bound->InitWave() : 0; }
void CadenzaRelease() {
  if (Bound) Bound->Release();
}
void CadenzaPlayMusic(const std::string& path) {
  if (Bound) Bound->PlayMusic(path);
}
void CadenzaFadeInMusic(int milliseconds) {
  if (Bound) Bound->FadeInMusic(milliseconds);
}
void CadenzaSetMusicVolume(int volume) {
  if (Bound) Bound->SetMusicVolume(volume);
}
void CadenzaSetMusicSpeed(int percent) {
  if (Bound) Bound->SetMusicSpeed(percent);
}
void CadenzaSetMusicPanpot(int balance) {
  if (Bound) Bound->SetMusicPanpot(balance);
}
void CadenzaStopMusic() {
  if (Bound) Bound->StopMusic();
}
void CadenzaFadeOutMusic(int milliseconds) {
  if (Bound) Bound->FadeOutMusic(milliseconds);
}
int CadenzaGetMusicPlaying() { return Bound ? Bound->GetMusicPlaying() : 0; }
int CadenzaGetMusicLooping() { return Bound ? Bound->GetMusicLooping() : 0; }
void CadenzaPlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  if (Bound) Bound->PlaySoundEx(path, volume, tempo, balance);
}
void CadenzaStopSound() {
  if (Bound) Bound->StopSound();
}
void CadenzaReserveSound(const std::string& path) {
  if (Bound) Bound->ReserveSound(path);
}
void CadenzaCancelSound(const std::string& path) {
  if (Bound) Bound->CancelSound(path);
}
void CadenzaTermWave() {
  if (Bound) Bound->TermWave();
}
int CadenzaGetMidiTick() { return Bound ? Bound->GetMidiTick() : 0; }
int CadenzaGetVersion() { return Bound ? Bound->GetVersion() : 0; }
void CadenzaTermMidi() {
  if (Bound) Bound->TermMidi();
}
int CadenzaCheckValidMidi(const std::string& path) { return Bound ? Bound->CheckValidMidi(path) : 0; }
int CadenzaCheckValidWave(const std::string& path) { return Bound ? Bound->CheckValidWave(path) : 0; }
void CadenzaPlaySound(const std::string& path) {
  if (Bound) Bound->PlaySound(path);
}
void CadenzaCacheSound(const std::string& path) {
  if (Bound) Bound->CacheSound(path);
}
