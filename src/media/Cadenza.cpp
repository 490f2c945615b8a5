// Forwarding of the sound library's exports to the bound back end.
#include "media/Cadenza.h"

#include <algorithm>
#include <cctype>

namespace {
// Free functions pass each call to one bound back end, held as a pointer that this code never
// deletes. With none bound, commands do nothing and queries give 0, so callers need no check. The
// two calls that play a sound effect also note its name in a short list, which CadenzaBind clears.
ICadenzaBackend* Bound = nullptr;
// The sound effects handed to the bound library, oldest first.
std::deque<std::string> Recent;

// The file name without its folder and without the wave extension the lookup added.
std::string SoundName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of four characters or fewer is kept whole, so ".wav" alone does not become empty.
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    // Only a copy of the ending is lowered: "Sound/Door.WAV" gives "Door" with its capital kept.
    // The unsigned char parameter matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tail == ".wav") name.resize(name.size() - 4);
  }
  return name;
}

void NoteSound(const std::string& path) {
  if (!Bound) return;
  // The new name goes in first and the oldest drop out after, so a 17th sound pushes out the
  // first.
  Recent.push_back(SoundName(path));
  while (Recent.size() > CadenzaRecentSoundLimit) Recent.pop_front();
}
} // namespace

// The previous back end is neither released nor stopped here; that is left to the caller.
// Unbinding with nullptr empties the list too.
void CadenzaBind(ICadenzaBackend* backend) {
  Bound = backend;
  Recent.clear();
}
// The reference is to the live list, so later sounds and a new binding change what the caller
// sees; copy it to keep a snapshot.
const std::deque<std::string>& CadenzaRecentSounds() { return Recent; }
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
// The name is noted before the call, so it is listed even if the back end ignores the path.
void CadenzaPlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  NoteSound(path);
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
// Undone by CadenzaInitWave; reserved sounds have to be reserved again after that.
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
// Noted in the same list as CadenzaPlaySoundEx.
void CadenzaPlaySound(const std::string& path) {
  NoteSound(path);
  if (Bound) Bound->PlaySound(path);
}
void CadenzaCacheSound(const std::string& path) {
  if (Bound) Bound->CacheSound(path);
}
