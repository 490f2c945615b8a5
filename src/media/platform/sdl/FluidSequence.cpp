// Reading standard MIDI files and playing them with a tempo, looping.
#include "media/platform/sdl/FluidSequence.h"

#include "base/ZanMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t DefaultMicrosPerQuarter = 500000;

// A bounded reader: every read past the end fails instead of reading on.
class TByteReader {
public:
  TByteReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
  bool AtEnd() const { return Pos_ >= Size_; }
  size_t Left() const { return Size_ - Pos_; }
  size_t Position() const { return Pos_; }
  bool Byte(uint8_t& out) {
    if (Pos_ >= Size_) return false;
    out = Data_[Pos_++];
    return true;
  }
  bool Peek(uint8_t& out) const {
    if (Pos_ >= Size_) return false;
    out = Data_[Pos_];
    return true;
  }
  bool Big(uint32_t& out, int bytes) {
    if (Left() < static_cast<size_t>(bytes)) return false;
    out = 0;
    for (int i = 0; i < bytes; ++i) out = (out << 8) | Data_[Pos_++];
    return true;
  }
  // The file format's variable-length quantity: at most four bytes of seven bits.
  bool VarLen(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(size_t n) {
    if (Left() < n) return false;
    Pos_ += n;
    return true;
  }
  const uint8_t* Here() const { return Data_ + Pos_; }

private:
  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
};

struct TTrackEvent {
  TMidiEvent Event;
  uint32_t Order;
};

// Reads one track's events into `out`, stopping once it holds more than MaxMidiEvents; returns the
// tick the track ends on.
uint32_t ReadTrack(TByteReader track, std::vector<TTrackEvent>& out, std::vector<uint8_t>& sysex,
                   uint32_t& order) {
  uint64_t tick = 0;
  uint8_t running = 0;
  // Ticks are kept within 32 bits: a track cannot run on beyond that.
  constexpr uint64_t MaxTick = 0x7FFFFFFF;
  while (!track.AtEnd() && out.size() <= MaxMidiEvents) {
    uint32_t delta;
    if (!track.VarLen(delta)) break;
    tick = std::min<uint64_t>(tick + delta, MaxTick);
    uint8_t status;
    if (!track.Peek(status)) break;
    if (status & 0x80) {
      track.Byte(status);
    } else if (running) {
      status = running; // running status: the data byte is read below
    } else {
      break; // data with no status to run on: the rest of the track is unreadable
    }
    TMidiEvent event;
    event.Tick = static_cast<uint32_t>(tick);
    if (status < 0xF0) {
      running = status;
      const uint8_t kind = status & 0xF0;
      uint8_t d1, d2 = 0;
      if (!track.Byte(d1)) break;
      if (kind != 0xC0 && kind != 0xD0 && !track.Byte(d2)) break;
      event.Status = status;
      event.Data1 = d1 & 0x7F;
      event.Data2 = d2 & 0x7F;
      out.push_back({event, order++});
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      uint32_t length;
      if (!track.VarLen(length) || track.Left() < length) break;
      // A 0xF7 packet continues or escapes a message; only complete 0xF0 messages are sent.
      if (status == 0xF0) {
        event.Status = 0xF0;
        event.Value = static_cast<uint32_t>(sysex.size());
        event.SysexSize = length;
        sysex.insert(sysex.end(), track.Here(), track.Here() + length);
        out.push_back({event, order++});
      }
      track.Skip(length);
    } else if (status == 0xFF) {
      running = 0;
      uint8_t type;
      uint32_t length;
      if (!track.Byte(type) || !track.VarLen(length) || track.Left() < length) break;
      if (type == 0x2F) return static_cast<uint32_t>(tick);
      if (type == 0x51 && length == 3) {
        const uint8_t* p = track.Here();
        event.Status = 0xFF;
        event.Value = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (event.Value == 0) event.Value = DefaultMicrosPerQuarter;
        out.push_back({event, order++});
      }
      track.Skip(length);
    } else {
      break; // system common or real-time bytes do not belong in a file
    }
  }
  return static_cast<uint32_t>(tick);
}

} // namespace

std::unique_ptr<TMidiSequence> ParseMidiFile(const uint8_t* data, size_t size, std::string* refusal) {
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return nullptr;
  TByteReader file(data, size);
  file.Skip(4);
  uint32_t headerLength, format, tracks, division;
  if (!file.Big(headerLength, 4) || headerLength < 6 || !file.Big(format, 2) || !file.Big(tracks, 2) ||
      !file.Big(division, 2) || !file.Skip(headerLength - 6))
    return nullptr;
  if (tracks == 0 || division == 0 || format > 2) return nullptr;

  auto sequence = std::make_unique<TMidiSequence>();
  if (division & 0x8000) {
    // Time code: frames per second (negative in the high byte) times ticks per frame.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = static_cast<int>(division & 0xFF);
    if (fps <= 0 || perFrame <= 0) return nullptr;
    sequence->TimeCode = true;
    sequence->TicksPerSecond = static_cast<uint32_t>(fps == 29 ? 30 * perFrame : fps * perFrame);
  }
  sequence->Division = division;

  std::vector<TTrackEvent> events;
  uint32_t order = 0;
  uint32_t found = 0;
  while (found < tracks && file.Left() >= 8) {
    char id[4];
    std::memcpy(id, file.Here(), 4);
    file.Skip(4);
    uint32_t length = 0;
    file.Big(length, 4);
    const size_t available = std::min<size_t>(length, file.Left());
    if (std::memcmp(id, "MTrk", 4) == 0) {
      ++found;
      // Format 2 holds independent songs: only the first is played.
      if (format != 2 || found == 1) {
        const uint32_t end =
            ReadTrack(TByteReader(file.Here(), available), events, sequence->SysexData, order);
        sequence->EndTick = std::max(sequence->EndTick, end);
      }
    }
    file.Skip(available);
  }
  if (events.size() > MaxMidiEvents) {
    if (refusal) *refusal = "holds more than " + std::to_string(MaxMidiEvents) + " MIDI events";
    return nullptr;
  }
  if (found == 0 || sequence->EndTick == 0) return nullptr;
  std::stable_sort(events.begin(), events.end(), [](const TTrackEvent& a, const TTrackEvent& b) {
    return a.Event.Tick != b.Event.Tick ? a.Event.Tick < b.Event.Tick : a.Order < b.Order;
  });
  sequence->Events.reserve(events.size());
  for (const TTrackEvent& e : events) sequence->Events.push_back(e.Event);
  return sequence;
}

TMidiSequencer::TMidiSequencer(std::shared_ptr<const TMidiSequence> sequence, int sampleRate)
    : Sequence_(std::move(sequence)), SampleRate_(std::max(1, sampleRate)) {}

void TMidiSequencer::SetTempoPercent(int percent) { TempoMultiplier_ = Clamp(percent, 10, 1000) / 100.0; }

double TMidiSequencer::FramesPerTick() const {
  const TMidiSequence& s = *Sequence_;
  const double secondsPerTick = s.TimeCode ? 1.0 / s.TicksPerSecond : MicrosPerQuarter_ / 1e6 / s.Division;
  return secondsPerTick * SampleRate_ / TempoMultiplier_;
}

void TMidiSequencer::DispatchDue(IMidiSink& sink, size_t& budget) {
  const TMidiSequence& s = *Sequence_;
  while (budget > 0 && Next_ < s.Events.size() && s.Events[Next_].Tick <= Tick_) {
    --budget;
    const TMidiEvent& e = s.Events[Next_++];
    if (e.Status == 0xFF) {
      MicrosPerQuarter_ = e.Value;
    } else if (e.Status == 0xF0) {
      sink.SystemExclusive(s.SysexData.data() + e.Value, e.SysexSize);
    } else {
      sink.ChannelMessage(e.Status, e.Data1, e.Data2);
    }
  }
}

bool TMidiSequencer::Render(IMidiSink& sink, float* out, int frames) {
  const TMidiSequence& s = *Sequence_;
  const double end = s.EndTick;
  bool wrapped = false;
  size_t budget = DispatchBudget(frames);
  while (frames > 0) {
    DispatchDue(sink, budget);
    if (Tick_ >= end) {
      // Played through: start again (whatever of this pass the budget held back is dropped).
      sink.NotesOff();
      Tick_ = std::fmod(Tick_ - end, end);
      Next_ = 0;
      MicrosPerQuarter_ = DefaultMicrosPerQuarter;
      wrapped = true;
      DispatchDue(sink, budget);
    }
    const double nextTick = Next_ < s.Events.size() ? std::min<double>(s.Events[Next_].Tick, end) : end;
    const double fpt = FramesPerTick();
    // At least one frame per step, so that even absurd tempos make progress.
    // Once the budget is spent the rest of the call is rendered in one step.
    const double wanted = budget == 0 ? frames : std::ceil((nextTick - Tick_) * fpt);
    const int step = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(frames)));
    sink.Render(out, step);
    out += 2 * step;
    frames -= step;
    Tick_ += step / fpt;
  }
  return wrapped;
}
