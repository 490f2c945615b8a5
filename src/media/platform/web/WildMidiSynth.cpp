// MIDI music of the web build: the player's own sequencer drives WildMIDI's synthesiser with the
// freepats instruments, note by note, in place of the desktop's SoundFont synthesiser.
#include "media/platform/sdl/FluidMusic.h"

#include <wildmidi_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <internal_midi.h>
#include <patches.h>
}

// The instrument set the page carries, as Debian's freepats package lays it out.
const char* const DefaultSoundFonts[2] = {"/etc/timidity/freepats.cfg", "/etc/timidity/freepats.cfg"};

namespace {
// WildMIDI keeps its instrument table for the whole process: it is read once.
bool LibraryReady(const std::string& config, std::string& error) {
  static int state = 0; // 0 untried, 1 ready, -1 failed
  if (state == 0) {
    state = WildMidi_Init(config.c_str(), static_cast<uint16_t>(MixerRate), 0) == 0 ? 1 : -1;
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
} // namespace

struct TFluidSynth::TImpl {
  struct _mdi* Mdi = nullptr;
  std::vector<int16_t> Pcm;
  ~TImpl() {
    if (Mdi) _WM_freeMDI(Mdi);
  }
  // A song with no events of its own that never ends: every note comes from the sequencer.
  void Rewind() {
    _WM_ResetToStart(Mdi);
    Mdi->extra_info.approx_total_samples = UINT32_MAX;
  }
};

TFluidSynth::TFluidSynth(std::unique_ptr<TImpl> impl) : Impl_(std::move(impl)) {}

TFluidSynth::~TFluidSynth() = default;

std::unique_ptr<TFluidSynth> TFluidSynth::Create(const std::string& soundFont, std::string& error) {
  // A SoundFont named in the settings is not an instrument set of this synthesiser: the page's own is
  // always taken.
  (void)soundFont;
  const std::string config = DefaultSoundFonts[0];
  if (!LibraryReady(config, error)) return nullptr;
  auto impl = std::make_unique<TImpl>();
  impl->Mdi = _WM_initMDI();
  if (!impl->Mdi) {
    error = "the MIDI synthesiser cannot start";
    return nullptr;
  }
  impl->Rewind();
  std::unique_ptr<TFluidSynth> synth(new TFluidSynth(std::move(impl)));
  synth->SoundFont_ = config;
  return synth;
}

void TFluidSynth::Reset() {
  for (uint8_t channel = 0; channel < 16; ++channel)
    Send(_WM_do_control_channel_sound_off, Impl_->Mdi, channel, 0);
  Impl_->Rewind();
}

void TFluidSynth::ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  struct _mdi* mdi = Impl_->Mdi;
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

void TFluidSynth::SystemExclusive(const uint8_t* data, size_t size) {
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
    _WM_do_sysex_gm_reset(Impl_->Mdi, nullptr);
  else if (starts(GsReset, sizeof GsReset))
    _WM_do_sysex_roland_reset(Impl_->Mdi, nullptr);
  else if (starts(XgReset, sizeof XgReset))
    _WM_do_sysex_yamaha_reset(Impl_->Mdi, nullptr);
}

void TFluidSynth::NotesOff() {
  for (uint8_t channel = 0; channel < 16; ++channel)
    Send(_WM_do_control_channel_notes_off, Impl_->Mdi, channel, 0);
}

void TFluidSynth::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::vector<int16_t>& pcm = Impl_->Pcm;
  pcm.assign(static_cast<size_t>(frames) * 2, 0);
  // The song never ends: its sample count is set back so that it is never reached.
  Impl_->Mdi->extra_info.current_sample = 0;
  WildMidi_GetOutput(Impl_->Mdi, reinterpret_cast<int8_t*>(pcm.data()), static_cast<uint32_t>(frames) * 4);
  for (size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
}

TFluidMusic::TFluidMusic(std::shared_ptr<const TMidiSequence> sequence, TFluidSynth& synth)
    : Sequencer_(std::move(sequence), MixerRate), Synth_(synth) {}

bool TFluidMusic::Render(float* out, int frames) { return Sequencer_.Render(Synth_, out, frames); }
