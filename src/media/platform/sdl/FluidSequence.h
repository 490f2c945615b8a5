// Standard MIDI files read into one time-ordered event list, and the sequencer that plays such a
// list against a synthesiser at a tempo, looping, with the current tick known at every moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One channel message, system-exclusive message or tempo change at an absolute tick.
struct TMidiEvent {
  uint32_t Tick = 0;
  uint8_t Status = 0; // 0x80..0xEF channel messages, 0xF0 system exclusive, 0xFF tempo change
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  uint32_t Value = 0;     // tempo: microseconds per quarter note; system exclusive: offset in SysexData
  uint32_t SysexSize = 0; // bytes of the system-exclusive message, without its leading 0xF0
};

// A parsed file: every track merged, ordered by tick (events of one tick keep their file order).
struct TMidiSequence {
  std::vector<TMidiEvent> Events;
  std::vector<uint8_t> SysexData;
  // Ticks per quarter note, or, for time-code files, ticks per second (TicksPerSecond set).
  uint32_t Division = 96;
  bool TimeCode = false;
  uint32_t TicksPerSecond = 0;
  // The tick at which the music has played through: the last track's end.
  uint32_t EndTick = 0;
};

// The most events a file may hold: music for a game has a few thousand, and each costs memory and
// time at every pass.
constexpr size_t MaxMidiEvents = size_t{1} << 18;

// Reads a standard MIDI file ("MThd" header, "MTrk" chunks, running status, meta and system
// exclusive events). Returns nullptr for anything that is not a playable file: wrong header, no
// track, a division of 0, or no length at all. A track cut short keeps the events read before the
// cut, since damaged files usually still play. A file with more than MaxMidiEvents events is
// refused: nullptr, with the reason in `refusal` when one is given.
std::unique_ptr<TMidiSequence> ParseMidiFile(const uint8_t* data, size_t size,
                                             std::string* refusal = nullptr);

// What the sequencer plays into.
class IMidiSink {
public:
  virtual ~IMidiSink() = default;
  virtual void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  virtual void SystemExclusive(const uint8_t* data, size_t size) = 0;
  // Ends every sounding note before the music starts again from its beginning.
  virtual void NotesOff() = 0;
  // Produces frames of interleaved stereo sound with everything sent so far.
  virtual void Render(float* out, int frames) = 0;
};

// Plays a sequence at a sample rate: events are sent when their tick is reached, the file's tempo
// changes apply, and a multiplier speeds the whole music up or down. At the end tick the music
// starts again from tick 0 (with the file's opening tempo).
//
// One call sends at most DispatchBudget(frames) events: a file whose pass lasts less than a frame
// (a tick long at an absurd tempo) would otherwise send all its events for every frame rendered.
// Events over the budget are sent late, in the next call, or not at all once the music starts over.
class TMidiSequencer {
public:
  TMidiSequencer(std::shared_ptr<const TMidiSequence> sequence, int sampleRate);
  // Tempo in percent of the file's own (clamped to 10..1000).
  void SetTempoPercent(int percent);
  // Renders frames into out; true when the music reached its end and started again within them.
  bool Render(IMidiSink& sink, float* out, int frames);
  // The current tick, counted from the start of the present pass through the music.
  int Tick() const { return static_cast<int>(Tick_); }
  static size_t DispatchBudget(int frames) { return 256 + static_cast<size_t>(frames > 0 ? frames : 0) / 4; }
  const TMidiSequence& Sequence() const { return *Sequence_; }

private:
  double FramesPerTick() const;
  void DispatchDue(IMidiSink& sink, size_t& budget);

  std::shared_ptr<const TMidiSequence> Sequence_;
  int SampleRate_;
  double Tick_ = 0.0;
  size_t Next_ = 0;
  uint32_t MicrosPerQuarter_ = 500000;
  double TempoMultiplier_ = 1.0;
};
