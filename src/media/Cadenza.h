// The sound library's exports as free functions, forwarding to whichever back end is bound.
//
// The player calls music and sound through these functions only. A back end (the SDL mixer for a
// real run, the recording one for headless runs and tests) is bound with CadenzaBind; with none
// bound every call does nothing and every query answers 0, as if the library had no device.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

// One virtual method per export of the sound library. Paths are file-system paths ready to open as
// the resource lookup returns them; a path that names no file, or a file that cannot be decoded, is
// ignored by the back end.
class ICadenzaBackend {
public:
  virtual ~ICadenzaBackend() = default;

  // Start-up, in this order when the main window is shown; non-zero on success (callers ignore it).
  virtual int Create() = 0;
  virtual int InitMidi() = 0;
  virtual int InitWave() = 0;
  // Stops everything and lets the output go; harmless when called more than once.
  virtual void Release() = 0;

  // Starts the music, looping. Volume, tempo and balance carry over from the previous music.
  virtual void PlayMusic(const std::string& path) = 0;
  // Fades the music just started in from silence over the given time.
  virtual void FadeInMusic(int milliseconds) = 0;
  virtual void SetMusicVolume(int volume) = 0;  // 0..100
  virtual void SetMusicSpeed(int percent) = 0;  // tempo in percent, 100 normal
  virtual void SetMusicPanpot(int balance) = 0; // 0 left, 50 centre, 100 right
  virtual void StopMusic() = 0;
  // Fades out and then stops; 0 stops at once.
  virtual void FadeOutMusic(int milliseconds) = 0;
  // Non-zero while music sounds, a fade-out included until it has ended.
  virtual int GetMusicPlaying() = 0;
  // Non-zero once the music has played through to its end since it was started.
  virtual int GetMusicLooping() = 0;

  // A sound effect, overlapping those already playing: volume 0..100, tempo percent, balance 0..100.
  virtual void PlaySoundEx(const std::string& path, int volume, int tempo, int balance) = 0;
  virtual void StopSound() = 0;
  // Keeps a decoded sound ready so that playing it needs no file access; cancel lets it go.
  virtual void ReserveSound(const std::string& path) = 0;
  virtual void CancelSound(const std::string& path) = 0;
  // Wave output off (before a movie) and, through InitWave, on again; reservations are dropped.
  virtual void TermWave() = 0;
  // The MIDI sequencer's current tick; 0 for wave music or no music.
  virtual int GetMidiTick() = 0;

  // Exports the player binds but never calls; kept so that the table is complete.
  virtual int GetVersion() = 0;
  virtual void TermMidi() = 0;
  virtual int CheckValidMidi(const std::string& path) = 0;
  virtual int CheckValidWave(const std::string& path) = 0;
  virtual void PlaySound(const std::string& path) = 0;  // volume 100, tempo 100, centre
  virtual void CacheSound(const std::string& path) = 0; // the same as ReserveSound
};

// Binds the back end that the free functions forward to (the "loaded library"); nullptr unbinds.
// The caller keeps ownership and unbinds before destroying it.
void CadenzaBind(ICadenzaBackend* backend);
// The bound back end, or nullptr.
ICadenzaBackend* CadenzaBound();
// The last sound effects played through the bound back end, oldest first, by file name without
// folder and wave extension; binding a back end starts the list afresh.
constexpr size_t CadenzaRecentSoundLimit = 16;
const std::deque<std::string>& CadenzaRecentSounds();

int CadenzaCreate();
int CadenzaInitMidi();
int CadenzaInitWave();
void CadenzaRelease();
void CadenzaPlayMusic(const std::string& path);
void CadenzaFadeInMusic(int milliseconds);
void CadenzaSetMusicVolume(int volume);
void CadenzaSetMusicSpeed(int percent);
void CadenzaSetMusicPanpot(int balance);
void CadenzaStopMusic();
void CadenzaFadeOutMusic(int milliseconds);
int CadenzaGetMusicPlaying();
int CadenzaGetMusicLooping();
void CadenzaPlaySoundEx(const std::string& path, int volume, int tempo, int balance);
void CadenzaStopSound();
void CadenzaReserveSound(const std::string& path);
void CadenzaCancelSound(const std::string& path);
void CadenzaTermWave();
int CadenzaGetMidiTick();
int CadenzaGetVersion();
void CadenzaTermMidi();
int CadenzaCheckValidMidi(const std::string& path);
int CadenzaCheckValidWave(const std::string& path);
void CadenzaPlaySound(const std::string& path);
void CadenzaCacheSound(const std::string& path);
