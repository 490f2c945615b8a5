// MIDI music of the web build: the player's own sequencer drives WildMIDI's synthesiser with the
// freepats instruments, note by note, in place of the desktop's SoundFont synthesiser module.
#include "media/platform/web/WildMidiSynth.h"

#include <wildmidi_lib.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <internal_midi.h>
#include <patches.h>
}

namespace {
// The instrument set the page carries, as Debian's freepats package lays it out.
constexpr const char* InstrumentSet = "/etc/timidity/freepats.cfg";

// WildMIDI keeps its instrument table for the whole process: it is read once.
bool LibraryReady(const std::string& config, int sampleRate, std::string& error) {
  static int state = 0; // 0 untried, 1 ready, -1 failed
  if (state == 0) {
    state = WildMidi_Init(config.c_str(), static_cast<uint16_t>(sampleRate), 0) == 0 ? 1 : -1;
    if (state < 0) {
      const char* text = WildMidi_GetError();
      error = config + ": " + (text ? text : "the instruments cannot be loaded");
      WildMidi_ClearError();
    }
  }
  return state > 0;
}

void Send(void (*handler)(struct _mdi*, struct _event_data*), struct _mdi* mdi, uint8_t channel,
          uint32_t value) {
  struct _event_data data;
  data.channel = channel;
  data.data.value = value;
  handler(mdi, &data);
}

// The synthesiser: one song with no events of its own that never ends, every note sent by the
// sequencer.
class TWildMidiSynth final : public IModuleMidiSynth {
public:
  explicit TWildMidiSynth(struct _mdi* mdi) : Mdi_(mdi) { Rewind(); }
  ~TWildMidiSynth() override { _WM_freeMDI(Mdi_); }
  TWildMidiSynth(const TWildMidiSynth&) = delete;
  TWildMidiSynth& operator=(const TWildMidiSynth&) = delete;

  const char* SoundFontPath() const override { return InstrumentSet; }
  void Reset() override;
  void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SystemExclusive(const uint8_t* data, size_t size) override;
  void NotesOff() override;
  void Render(float* out, int frames) override;

private:
  void Rewind() {
    _WM_ResetToStart(Mdi_);
    Mdi_->extra_info.approx_total_samples = UINT32_MAX;
  }

  struct _mdi* Mdi_;
  std::vector<int16_t> Pcm_;
};
} // namespace

void TWildMidiSynth::Reset() {
  for (uint8_t channel = 0; channel < 16; ++channel) Send(_WM_do_control_channel_sound_off, Mdi_, channel, 0);
  Rewind();
}

void TWildMidiSynth::ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  struct _mdi* mdi = Mdi_;
  const uint8_t channel = status & 0x0F;
  data1 &= 0x7F;
  data2 &= 0x7F;
  switch (status & 0xF0) {
  case 0x80:
    Send(_WM_do_note_off, mdi, channel, (data1 << 8) | data2);
    break;
  case 0x90:
    // A drum channel plays an instrument per note: it is loaded at its first note.
    if (mdi->channel[channel].isdrum)
      _WM_load_patch(mdi, static_cast<uint16_t>((mdi->channel[channel].bank << 8) | (data1 | 0x80)));
    Send(_WM_do_note_on, mdi, channel, (data1 << 8) | data2);
    break;
  case 0xA0:
    Send(_WM_do_aftertouch, mdi, channel, (data1 << 8) | data2);
    break;
  case 0xB0: {
    void (*handler)(struct _mdi*, struct _event_data*) = nullptr;
    switch (data1) {
    case 0:
      handler = _WM_do_control_bank_select;
      break;
    case 6:
      handler = _WM_do_control_data_entry_course;
      break;
    case 7:
      handler = _WM_do_control_channel_volume;
      break;
    case 8:
      handler = _WM_do_control_channel_balance;
      break;
    case 10:
      handler = _WM_do_control_channel_pan;
      break;
    case 11:
      handler = _WM_do_control_channel_expression;
      break;
    case 38:
      handler = _WM_do_control_data_entry_fine;
      break;
    case 64:
      handler = _WM_do_control_channel_hold;
      break;
    case 96:
      handler = _WM_do_control_data_increment;
      break;
    case 97:
      handler = _WM_do_control_data_decrement;
      break;
    case 98:
      handler = _WM_do_control_non_registered_param_fine;
      break;
    case 99:
      handler = _WM_do_control_non_registered_param_course;
      break;
    case 100:
      handler = _WM_do_control_registered_param_fine;
      break;
    case 101:
      handler = _WM_do_control_registered_param_course;
      break;
    case 120:
      handler = _WM_do_control_channel_sound_off;
      break;
    case 121:
      handler = _WM_do_control_channel_controllers_off;
      break;
    case 123:
      handler = _WM_do_control_channel_notes_off;
      break;
    default:
      break;
    }
    if (handler) Send(handler, mdi, channel, data2);
    break;
  }
  case 0xC0:
    if (!mdi->channel[channel].isdrum)
      _WM_load_patch(mdi, static_cast<uint16_t>((mdi->channel[channel].bank << 8) | data1));
    Send(_WM_do_patch, mdi, channel, data1);
    break;
  case 0xD0:
    Send(_WM_do_channel_pressure, mdi, channel, data1);
    break;
  case 0xE0:
    Send(_WM_do_pitch, mdi, channel, (data2 << 7) | data1);
    break;
  default:
    break;
  }
}

void TWildMidiSynth::SystemExclusive(const uint8_t* data, size_t size) {
  // The resets are what games send; the synthesiser takes no other system messages.
  static constexpr uint8_t GmReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01};
  static constexpr uint8_t GsReset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F};
  static constexpr uint8_t XgReset[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E};
  auto starts = [&](const uint8_t* prefix, size_t length) {
    if (size >= length && std::memcmp(data, prefix, length) == 0) return true;
    // The message may come without its leading 0xF0.
    return size + 1 >= length && std::memcmp(data, prefix + 1, length - 1) == 0;
  };
  if (starts(GmReset, sizeof GmReset))
    _WM_do_sysex_gm_reset(Mdi_, nullptr);
  else if (starts(GsReset, sizeof GsReset))
    _WM_do_sysex_roland_reset(Mdi_, nullptr);
  else if (starts(XgReset, sizeof XgReset))
    _WM_do_sysex_yamaha_reset(Mdi_, nullptr);
}

void TWildMidiSynth::NotesOff() {
  for (uint8_t channel = 0; channel < 16; ++channel) Send(_WM_do_control_channel_notes_off, Mdi_, channel, 0);
}

void TWildMidiSynth::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::vector<int16_t>& pcm = Pcm_;
  pcm.assign(static_cast<size_t>(frames) * 2, 0);
  // The song never ends: its sample count is set back so that it is never reached.
  Mdi_->extra_info.current_sample = 0;
  WildMidi_GetOutput(Mdi_, reinterpret_cast<int8_t*>(pcm.data()), static_cast<uint32_t>(frames) * 4);
  for (size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
}

IModuleMidiSynth* CreateWebMidiSynth(int version, const char* soundFont, int sampleRate, char* error,
                                     size_t errorSize) {
  // A SoundFont named in the settings is not an instrument set of this synthesiser: the page's own is
  // always taken.
  (void)soundFont;
  std::string reason;
  struct _mdi* mdi = nullptr;
  if (version != PlatformModuleVersion)
    reason = "the synthesiser was built for another player";
  else if (LibraryReady(InstrumentSet, sampleRate, reason) && !(mdi = _WM_initMDI()))
    reason = "the MIDI synthesiser cannot start";
  if (!mdi) {
    if (error && errorSize > 0) {
      std::strncpy(error, reason.c_str(), errorSize - 1);
      error[errorSize - 1] = '\0';
    }
    return nullptr;
  }
  return new TWildMidiSynth(mdi);
}
