// Reading MIDI files and sequencing them: event order, timing, tempo, looping and damaged files.
#include "media/platform/sdl/FluidSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

void Big(TBytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void VarLen(TBytes& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

// Builds a MIDI file from tracks of raw event bytes (each track gets its chunk header).
TBytes MidiFile(int format, int division, const std::vector<TBytes>& tracks) {
  TBytes out = {'M', 'T', 'h', 'd'};
  Big(out, 6, 4);
  Big(out, format, 2);
  Big(out, static_cast<uint32_t>(tracks.size()), 2);
  Big(out, division, 2);
  for (const TBytes& t : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Big(out, static_cast<uint32_t>(t.size()), 4);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

// One track: (delta, bytes) pairs, closed by an end-of-track meta event after `endDelta`.
TBytes Track(const std::vector<std::pair<uint32_t, TBytes>>& events, uint32_t endDelta = 0) {
  TBytes out;
  for (const auto& [delta, bytes] : events) {
    VarLen(out, delta);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  VarLen(out, endDelta);
  out.insert(out.end(), {0xFF, 0x2F, 0x00});
  return out;
}

struct TSent {
  int64_t Frame;
  uint8_t Status, Data1, Data2;
  bool operator==(const TSent&) const = default;
};

// Records what the sequencer sends and at which output frame.
class TRecordingSink : public IMidiSink {
public:
  void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    Sent.push_back({Frame, status, data1, data2});
  }
  void SystemExclusive(const uint8_t* data, size_t size) override { Sysex.emplace_back(data, data + size); }
  void NotesOff() override { NotesOffFrames.push_back(Frame); }
  void Render(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 0.0f;
    Frame += frames;
  }
  int64_t Frame = 0;
  std::vector<TSent> Sent;
  std::vector<TBytes> Sysex;
  std::vector<int64_t> NotesOffFrames;
};

std::unique_ptr<TMidiSequence> Parse(const TBytes& bytes) {
  return ParseMidiFile(bytes.data(), bytes.size());
}

// Renders in blocks of the given size until `frames` frames have been produced.
bool RenderFrames(TMidiSequencer& sequencer, TRecordingSink& sink, int frames, int block = 512) {
  std::vector<float> buffer(2 * static_cast<size_t>(block));
  bool wrapped = false;
  while (frames > 0) {
    const int n = std::min(frames, block);
    wrapped |= sequencer.Render(sink, buffer.data(), n);
    frames -= n;
  }
  return wrapped;
}

// 96 ticks per quarter at the default 120 beats per minute: one tick is 44100 / 192 frames.
constexpr double FramesPerTick = 44100.0 / 192.0;

} // namespace

TEST(MidiFile, TracksAreMergedInTickOrderWithRunningStatus) {
  const TBytes file = MidiFile(
      1, 96,
      {Track({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, {96, {0xC0, 0x05}}}),
       Track({{0, {0x90, 0x3C, 0x64}}, {48, {0x3C, 0x00}}, {48, {0x40, 0x50}}, {0, {0xE0, 0x00, 0x40}}},
             48)});
  const auto seq = Parse(file);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->Division, 96u);
  EXPECT_FALSE(seq->TimeCode);
  EXPECT_EQ(seq->EndTick, 144u);
  ASSERT_EQ(seq->Events.size(), 6u);
  const std::vector<std::pair<uint32_t, uint8_t>> expected = {{0, 0xFF},  {0, 0x90},  {48, 0x90},
                                                              {96, 0xC0}, {96, 0x90}, {96, 0xE0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seq->Events[i].Tick, expected[i].first) << i;
    EXPECT_EQ(seq->Events[i].Status, expected[i].second) << i;
  }
  EXPECT_EQ(seq->Events[0].Value, 500000u);
  EXPECT_EQ(seq->Events[2].Data1, 0x3C);
  EXPECT_EQ(seq->Events[2].Data2, 0x00) << "running status carries the note-on";
  EXPECT_EQ(seq->Events[3].Data1, 0x05);
}

TEST(MidiFile, DamagedOrForeignFilesAreRejected) {
  const TBytes good = MidiFile(0, 96, {Track({{0, {0x90, 0x3C, 0x64}}}, 96)});
  ASSERT_NE(Parse(good), nullptr);

  TBytes wrongTag = good;
  wrongTag[0] = 'X';
  TBytes noTracks = MidiFile(0, 96, {});
  TBytes zeroDivision = MidiFile(0, 0, {Track({{0, {0x90, 0x3C, 0x64}}}, 96)});
  TBytes emptyTrack = MidiFile(0, 96, {Track({}, 0)});
  TBytes headerOnly(good.begin(), good.begin() + 14);
  TBytes hugeHeader = good;
  hugeHeader[4] = 0x7F; // header length far beyond the file
  TBytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0};
  TBytes dataWithoutStatus = MidiFile(0, 96, {TBytes{0x00, 0x3C, 0x64, 0x60, 0xFF, 0x2F, 0x00}});
  const std::vector<std::pair<const char*, const TBytes*>> cases = {
      {"wrong tag", &wrongTag},      {"no tracks", &noTracks},
      {"division 0", &zeroDivision}, {"empty track", &emptyTrack},
      {"header only", &headerOnly},  {"huge header", &hugeHeader},
      {"wave file", &riff},          {"data without status", &dataWithoutStatus}};
  for (const auto& [name, bytes] : cases) EXPECT_EQ(Parse(*bytes), nullptr) << name;
  EXPECT_EQ(ParseMidiFile(nullptr, 0), nullptr);
  for (size_t cut = 0; cut < 14; ++cut) EXPECT_EQ(ParseMidiFile(good.data(), cut), nullptr) << cut;
}

TEST(MidiFile, ATrackCutShortKeepsWhatWasReadAndNothingIsReadPastTheEnd) {
  TBytes file =
      MidiFile(0, 96, {Track({{0, {0x90, 0x3C, 0x64}}, {96, {0x80, 0x3C, 0x00}}, {96, {0x90, 0x40}}})});
  // Cut inside the last note-on: its second data byte and the end of track are gone.
  const size_t cut = file.size() - 5;
  // The track length in the header still claims the full size; the reader must stay within the file.
  const auto seq = ParseMidiFile(file.data(), cut);
  ASSERT_NE(seq, nullptr);
  ASSERT_EQ(seq->Events.size(), 2u);
  EXPECT_EQ(seq->EndTick, 192u) << "the length reached before the cut";

  // Every prefix of a file parses or is rejected without reading beyond it.
  for (size_t n = 0; n <= file.size(); ++n) ParseMidiFile(file.data(), n);
}

TEST(MidiFile, OverlongNumbersAndSystemExclusive) {
  // A five-byte variable-length delta is not allowed and ends the track there.
  TBytes overlong =
      MidiFile(0, 96, {TBytes{0x00, 0x90, 0x3C, 0x64, 0x81, 0x80, 0x80, 0x80, 0x00, 0x80, 0x3C, 0x00}});
  const auto seq = Parse(overlong);
  EXPECT_EQ(seq, nullptr) << "only the note at tick 0 remains: no length";

  const TBytes sysex = MidiFile(
      0, 96, {Track({{0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, {0, {0x90, 0x3C, 0x64}}}, 10)});
  const auto withSysex = Parse(sysex);
  ASSERT_NE(withSysex, nullptr);
  TMidiSequencer sequencer(std::shared_ptr<const TMidiSequence>(Parse(sysex)), 44100);
  TRecordingSink sink;
  RenderFrames(sequencer, sink, 10);
  ASSERT_EQ(sink.Sysex.size(), 1u);
  EXPECT_EQ(sink.Sysex[0], (TBytes{0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(sink.Sent.size(), 1u);

  // A meta event claiming more bytes than the track holds ends the track without reading on.
  const TBytes badMeta = MidiFile(0, 96, {TBytes{0x00, 0x90, 0x3C, 0x64, 0x60, 0xFF, 0x01, 0x7F, 'a'}});
  EXPECT_NE(Parse(badMeta), nullptr);
}

TEST(MidiSequencer, EventsAreSentOnTheirFrameAtTheFilesTempo) {
  const TBytes file = MidiFile(0, 96,
                               {Track({{0, {0x90, 0x3C, 0x64}},
                                       {96, {0x80, 0x3C, 0x00}},
                                       {0, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}}, // 250000: twice as fast
                                       {96, {0x90, 0x40, 0x64}}},
                                      96)});
  TMidiSequencer sequencer(std::shared_ptr<const TMidiSequence>(Parse(file)), 44100);
  TRecordingSink sink;
  EXPECT_FALSE(RenderFrames(sequencer, sink, 40000));
  ASSERT_EQ(sink.Sent.size(), 3u);
  EXPECT_EQ(sink.Sent[0].Frame, 0);
  // Events land on the first frame at or after their time.
  EXPECT_NEAR(sink.Sent[1].Frame, 96 * FramesPerTick, 1.0);
  EXPECT_NEAR(sink.Sent[2].Frame, 96 * FramesPerTick + 96 * FramesPerTick / 2, 1.0);
  EXPECT_NEAR(sequencer.Tick(), 192 + (40000 - 96 * 1.5 * FramesPerTick) / (FramesPerTick / 2), 1.0);
}

TEST(MidiSequencer, TempoPercentScalesTime) {
  const TBytes file = MidiFile(0, 96, {Track({{0, {0x90, 0x3C, 0x64}}, {96, {0x80, 0x3C, 0x00}}}, 96)});
  struct TCase {
    int Percent;
    double Scale;
  };
  for (const TCase& c : {TCase{100, 1.0}, TCase{200, 0.5}, TCase{50, 2.0}, TCase{1, 10.0}}) {
    TMidiSequencer sequencer(std::shared_ptr<const TMidiSequence>(Parse(file)), 44100);
    sequencer.SetTempoPercent(c.Percent);
    TRecordingSink sink;
    RenderFrames(sequencer, sink, static_cast<int>(100 * FramesPerTick * c.Scale));
    ASSERT_EQ(sink.Sent.size(), 2u) << c.Percent;
    EXPECT_NEAR(sink.Sent[1].Frame, 96 * FramesPerTick * c.Scale, 1.0) << c.Percent;
  }
}

TEST(MidiSequencer, LoopsAtTheEndAndStartsAgainWithTheOpeningTempo) {
  const TBytes file = MidiFile(
      0, 96,
      {Track({{0, {0x90, 0x3C, 0x64}}, {48, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}}, {48, {0x80, 0x3C, 0x00}}},
             0)});
  auto seq = std::shared_ptr<const TMidiSequence>(Parse(file));
  ASSERT_EQ(seq->EndTick, 96u);
  TMidiSequencer sequencer(seq, 44100);
  TRecordingSink sink;
  // One pass: 48 ticks at 120 bpm, 48 at 240 bpm.
  const double pass = 48 * FramesPerTick + 48 * FramesPerTick / 2;
  EXPECT_FALSE(RenderFrames(sequencer, sink, static_cast<int>(pass) - 10));
  EXPECT_TRUE(sink.NotesOffFrames.empty());
  EXPECT_TRUE(RenderFrames(sequencer, sink, 20));
  ASSERT_EQ(sink.NotesOffFrames.size(), 1u);
  EXPECT_NEAR(sink.NotesOffFrames[0], pass, 1.0);
  EXPECT_LT(sequencer.Tick(), 2);
  // The second pass runs at the opening tempo again, so it lasts as long as the first.
  RenderFrames(sequencer, sink, static_cast<int>(pass));
  ASSERT_EQ(sink.NotesOffFrames.size(), 2u);
  EXPECT_NEAR(sink.NotesOffFrames[1], 2 * pass, 2.0);
  ASSERT_GE(sink.Sent.size(), 4u);
  EXPECT_EQ(sink.Sent[2], (TSent{sink.NotesOffFrames[0], 0x90, 0x3C, 0x64}));
}

TEST(MidiSequencer, AbsurdTempoStillMakesProgress) {
  // One tick long at the fastest possible tempo: many passes per block, but every call returns.
  const TBytes file =
      MidiFile(0, 960, {Track({{0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x01}}, {0, {0x90, 0x3C, 0x64}}}, 1)});
  TMidiSequencer sequencer(std::shared_ptr<const TMidiSequence>(Parse(file)), 44100);
  sequencer.SetTempoPercent(1000);
  TRecordingSink sink;
  EXPECT_TRUE(RenderFrames(sequencer, sink, 1000));
  EXPECT_EQ(sink.Frame, 1000);
}

TEST(MidiSequencer, TimeCodeDivisionCountsTicksPerSecond) {
  // 25 frames per second, 40 ticks per frame: 1000 ticks per second.
  const TBytes file = MidiFile(0, 0xE728, {Track({{0, {0x90, 0x3C, 0x64}}, {500, {0x80, 0x3C, 0x00}}}, 500)});
  auto seq = std::shared_ptr<const TMidiSequence>(Parse(file));
  ASSERT_NE(seq, nullptr);
  EXPECT_TRUE(seq->TimeCode);
  EXPECT_EQ(seq->TicksPerSecond, 1000u);
  TMidiSequencer sequencer(seq, 44100);
  TRecordingSink sink;
  RenderFrames(sequencer, sink, 30000);
  ASSERT_EQ(sink.Sent.size(), 2u);
  EXPECT_NEAR(sink.Sent[1].Frame, 22050, 1.0);
}

TEST(MidiFile, AFileWithMoreEventsThanTheLimitIsRefusedWithAReason) {
  // Program changes under running status: two bytes an event, the cheapest a file can hold.
  const auto programChanges = [](size_t count) {
    TBytes track = {0x00, 0xC0, 0x00};
    for (size_t i = 1; i < count; ++i) track.insert(track.end(), {0x00, 0x01});
    track.insert(track.end(), {0x01, 0xFF, 0x2F, 0x00});
    return track;
  };
  struct TCase {
    std::vector<size_t> Tracks; // events per track
    bool Refused;
  };
  for (const TCase& c : {TCase{{MaxMidiEvents}, false}, TCase{{MaxMidiEvents + 1}, true},
                         TCase{{MaxMidiEvents / 2, MaxMidiEvents / 2 + 1}, true}}) {
    std::vector<TBytes> tracks;
    for (size_t count : c.Tracks) tracks.push_back(programChanges(count));
    const TBytes file = MidiFile(1, 96, tracks);
    std::string refusal;
    const auto seq = ParseMidiFile(file.data(), file.size(), &refusal);
    SCOPED_TRACE(std::to_string(c.Tracks.size()) + " tracks, " + std::to_string(c.Tracks.back()) +
                 " in the last");
    if (c.Refused) {
      EXPECT_EQ(seq, nullptr);
      EXPECT_NE(refusal.find(std::to_string(MaxMidiEvents)), std::string::npos) << refusal;
    } else {
      ASSERT_NE(seq, nullptr);
      EXPECT_EQ(seq->Events.size(), MaxMidiEvents);
      EXPECT_TRUE(refusal.empty());
    }
  }
  // Damage is no refusal: nothing is said.
  std::string refusal;
  const TBytes cut = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0};
  EXPECT_EQ(ParseMidiFile(cut.data(), cut.size(), &refusal), nullptr);
  EXPECT_TRUE(refusal.empty());
}

TEST(MidiSequencer, APassShorterThanAFrameSendsABoundedNumberOfEvents) {
  // Thousands of notes on tick 0 of a music one tick long at the fastest tempo: every frame is a
  // pass of its own, and sending all of them at each would stall the audio thread.
  class TCountingSink : public IMidiSink {
  public:
    void ChannelMessage(uint8_t, uint8_t, uint8_t) override { ++Events; }
    void SystemExclusive(const uint8_t*, size_t) override { ++Events; }
    void NotesOff() override {}
    void Render(float* out, int frames) override {
      std::fill(out, out + 2 * frames, 0.0f);
      Frames += frames;
    }
    size_t Events = 0;
    int64_t Frames = 0;
  };
  std::vector<std::pair<uint32_t, TBytes>> events = {{0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x01}}};
  for (int i = 0; i < 5000; ++i) events.push_back({0, {0x90, static_cast<uint8_t>(i % 128), 0x40}});
  const TBytes file = MidiFile(0, 960, {Track(events, 1)});
  TMidiSequencer sequencer(std::shared_ptr<const TMidiSequence>(Parse(file)), 44100);
  sequencer.SetTempoPercent(1000);
  TCountingSink sink;
  constexpr int Block = 1024, Blocks = 43;
  std::vector<float> buffer(2 * Block);
  bool wrapped = false;
  for (int i = 0; i < Blocks; ++i) wrapped |= sequencer.Render(sink, buffer.data(), Block);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(sink.Frames, int64_t{Block} * Blocks);
  EXPECT_GT(sink.Events, 0u);
  EXPECT_LE(sink.Events, Blocks * TMidiSequencer::DispatchBudget(Block));
}
