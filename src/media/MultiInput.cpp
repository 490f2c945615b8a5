// The input device: sampling of the devices into button sets and the per-frame poll.
#include "media/MultiInput.h"

// Turns key, mouse and joystick state into 16-bit button sets in two stages. SampleDevices and
// KeyWentDown run when the source reports a change: the first replaces Current_, and both OR new
// presses into Latched_. Poll then takes those two sets and derives the held, pressed and repeated
// buttons and one walking direction. The sets passed between the stages are atomics because the
// source may report on another thread.
TMultiInput* MultiInput = nullptr;

namespace {

uint16_t BitOf(int button) { return static_cast<uint16_t>(1u << button); }

} // namespace

const TMultiInput::TKeyMap& TMultiInput::DefaultKeyMap() {
  // The decide row keeps an empty third slot before Z.
  static const TKeyMap map = {{
      {VK_DOWN, VK_NUMPAD2, 'J'},
      {VK_LEFT, VK_NUMPAD4, 'H'},
      {VK_RIGHT, VK_NUMPAD6, 'L'},
      {VK_UP, VK_NUMPAD8, 'K'},
      {VK_SPACE, VK_RETURN, 0, 'Z'},
      {VK_ESCAPE, VK_NUMPAD0, VK_INSERT, 'X', 'C', 'V', 'B', 'N'},
      {},
      {},
      {},
      {},
  }};
  return map;
}

const TMultiInput::TJoystickMap& TMultiInput::DefaultJoystickMap() {
  // Each entry is a mask of joystick buttons, any of which is enough: 0x5 lets joystick button 0
  // or 2 press button 4, and 0x2 lets joystick button 1 press button 5. A zero mask never matches.
  static const TJoystickMap map = {0, 0, 0, 0, 0x5u, 0x2u, 0, 0, 0, 0};
  return map;
}

uint64_t TMultiInput::SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TMultiInput::TMultiInput(std::unique_ptr<TInputSource> source, TClock clock)
    : Source_(std::move(source)), Clock_(std::move(clock)), KeyMap_(DefaultKeyMap()),
      JoystickMap_(DefaultJoystickMap()) {
  // Calibration comes before registering as listener, so no notification can sample the devices
  // against half-computed thresholds.
  Calibrate();
  Source_->SetListener(this);
}

TMultiInput::~TMultiInput() {
  Source_->SetListener(nullptr);
  if (MultiInput == this) MultiInput = nullptr;
}

void TMultiInput::Calibrate() {
  JoystickPresent_ = false;
  JoystickDisabled_ = false;
  XLow_ = XHigh_ = YLow_ = YHigh_ = 0;
  TJoystickRange range;
  if (!Source_->GetJoystickRange(range)) return;
  JoystickPresent_ = true;
  // The dead zone is a quarter of the half range on either side of the centre.
  const int xCentre = (range.XMax + range.XMin) >> 1;
  // For an axis of 0..65535 the centre is 32767 and the dead zone 8191, so positions 24576 to
  // 40958 count as neutral.
  const int xDead = ((range.XMax - range.XMin) >> 1) * 25 / 100;
  XLow_ = xCentre - xDead;
  XHigh_ = xCentre + xDead;
  const int yCentre = (range.YMax + range.YMin) >> 1;
  const int yDead = ((range.YMax - range.YMin) >> 1) * 25 / 100;
  YLow_ = yCentre - yDead;
  YHigh_ = yCentre + yDead;

  // The readings themselves are discarded; only their duration matters. A joystick too slow to
  // read is left out of sampling until the next calibration.
  const uint64_t start = Clock_();
  TJoystickState state;
  for (int i = 0; i < CalibrationReads; ++i) {
    Source_->ReadJoystick(state);
    if (Clock_() - start > CalibrationLimitMs) {
      JoystickDisabled_ = true;
      return;
    }
  }
}

void TMultiInput::JoystickChanged() { Calibrate(); }

void TMultiInput::ClearAll() {
  Current_.store(0, std::memory_order_relaxed);
  Latched_.store(0, std::memory_order_relaxed);
  Held_.store(0, std::memory_order_relaxed);
  Pressed_.store(0, std::memory_order_relaxed);
  Repeated_.store(0, std::memory_order_relaxed);
}

void TMultiInput::SampleDevices() {
  // Clearing on lost focus keeps keys from sticking. A key still down when focus returns is
  // latched as a new press, since the previous set is then empty.
  if (!Source_->IsActive()) {
    ClearAll();
    return;
  }
  const uint16_t previous = Current_.load(std::memory_order_relaxed);
  uint16_t current = 0;
  if (Source_->ReadButtons(current)) {
    for (int button = 0; button < InputButtonCount; ++button)
      for (int key : KeyMap_[button])
        if (key != 0 && Source_->IsTypedKeyDown(key)) current |= BitOf(button);
    Current_.store(current, std::memory_order_relaxed);
    // Only buttons that were up in the last sample are latched: previous 0x01 and current 0x11 add
    // 0x10. ORing keeps earlier presses until Poll collects them.
    Latched_.fetch_or(static_cast<uint16_t>(current & ~previous), std::memory_order_acq_rel);
    return;
  }

  TJoystickState joy;
  if (JoystickPresent_ && !JoystickDisabled_ && Source_->ReadJoystick(joy)) {
    if (joy.Y > YHigh_) current |= ibDown;
    if (joy.X < XLow_) current |= ibLeft;
    if (joy.X > XHigh_) current |= ibRight;
    if (joy.Y < YLow_) current |= ibUp;
    for (int button = 0; button < InputButtonCount; ++button)
      if (joy.Buttons & JoystickMap_[button]) current |= BitOf(button);
  }

  // With Alt held the keyboard buttons are off, so Alt+Enter never counts as decide.
  if (!Source_->IsKeyDown(VK_MENU)) {
    for (int button = 0; button < InputButtonCount; ++button) {
      for (int key : KeyMap_[button]) {
        if (key != 0 && Source_->IsKeyDown(key)) {
          current |= BitOf(button);
          break;
        }
      }
    }
  }

  if (Source_->IsKeyDown(VK_LBUTTON)) current |= ibMouseLeft;
  if (Source_->IsKeyDown(VK_RBUTTON)) current |= ibMouseRight;
  if (Source_->IsKeyDown(VK_SHIFT)) current |= ibShift;
  if (Source_->IsKeyDown(VK_CONTROL)) current |= ibCtrl;

  Current_.store(current, std::memory_order_relaxed);
  Latched_.fetch_or(static_cast<uint16_t>(current & ~previous), std::memory_order_acq_rel);
}

// Touches Latched_ but not Current_, so a short tap can show up as pressed without being held.
void TMultiInput::KeyWentDown(int virtualKey) {
  if (!Source_->IsActive()) return;
  uint16_t bits = 0;
  switch (virtualKey) {
  case VK_LBUTTON:
    bits = ibMouseLeft;
    break;
  case VK_RBUTTON:
    bits = ibMouseRight;
    break;
  case VK_SHIFT:
    bits = ibShift;
    break;
  case VK_CONTROL:
    bits = ibCtrl;
    break;
  default:
    // Zero marks an empty slot in the key map, so letting it through would match every button with
    // such a slot.
    if (virtualKey == 0 || Source_->IsKeyDown(VK_MENU)) return;
    for (int button = 0; button < InputButtonCount; ++button) {
      for (int key : KeyMap_[button]) {
        if (key == virtualKey) bits |= BitOf(button);
      }
    }
  }
  if (bits != 0) Latched_.fetch_or(bits, std::memory_order_acq_rel);
}

bool TMultiInput::IsKeyHeld(int virtualKey) const { return Source_->IsKeyDown(virtualKey); }

void TMultiInput::Poll() {
  Source_->BeginPoll();
  if (!Source_->IsActive()) ClearAll();

  const uint16_t held = Current_.load(std::memory_order_relaxed);
  // Reading and emptying in one atomic step means a press arriving meanwhile is kept for the next
  // poll.
  const uint16_t pressed = Latched_.exchange(0, std::memory_order_acq_rel);
  Held_.store(held, std::memory_order_relaxed);
  Pressed_.store(pressed, std::memory_order_relaxed);

  // Key repeat: the highest newly pressed button repeats on the frame it went down and then, from
  // the 24th frame of the hold, every 4th frame.
  if (pressed != 0) {
    RepeatCount_ = 1;
    for (int button = 0; button < InputButtonCount; ++button) {
      if (pressed & BitOf(button)) RepeatButton_ = button;
    }
  }
  uint16_t repeated = 0;
  if (RepeatCount_ >= 1 && (held & BitOf(RepeatButton_))) {
    if (RepeatCount_ == 1 || (RepeatCount_ >= 6 * RepeatInterval_ && RepeatCount_ % RepeatInterval_ == 0)) {
      repeated = BitOf(RepeatButton_);
    }
    // Counts only while the button stays held; a new press starts again from 1.
    ++RepeatCount_;
    // Within the repeating phase only the counter's remainder matters: keep it from overflowing.
    const int wrap = RepeatInterval_ << 20;
    // The amount subtracted is a multiple of the interval, so the rhythm is unchanged, and what
    // remains is still far beyond the initial delay.
    if (RepeatCount_ > 2 * wrap) RepeatCount_ -= wrap;
  }
  Repeated_.store(repeated, std::memory_order_relaxed);

  // One direction for walking; when both axes are held, the axis added last wins.
  int dx = 0, dy = 0;
  if (held & ibDown) ++dy;
  if (held & ibUp) --dy;
  if (held & ibLeft) --dx;
  if (held & ibRight) ++dx;
  // AxisPreference_ holds the axis last held alone, 1 for horizontal. Adding up while walking left
  // therefore drops dx and gives idUp. Opposite keys have already cancelled to 0.
  if (dx != 0 && dy != 0) {
    if (AxisPreference_ == 0) {
      dy = 0;
    } else {
      dx = 0;
    }
  } else if (dx != 0) {
    AxisPreference_ = 1;
  } else if (dy != 0) {
    AxisPreference_ = 0;
  }
  if (dy > 0) {
    Direction_ = idDown;
  } else if (dx < 0) {
    Direction_ = idLeft;
  } else if (dx > 0) {
    Direction_ = idRight;
  } else if (dy < 0) {
    Direction_ = idUp;
  } else {
    Direction_ = idNone;
  }
}

// The first poll moves latched presses into Pressed_; the second finds the latch empty and clears
// them, unless a new press came in between. Held buttons stay held.
void TMultiInput::Flush() {
  Poll();
  Poll();
}
