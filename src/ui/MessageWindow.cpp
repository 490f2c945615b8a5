// The message window: placing a page, expanding and typing its control codes, the face, the gold
// window, choices and number entry.
#include "ui/MessageWindow.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "ui/WindowHelpers.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgLookups.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgUnit.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

TKyrMessageWindow* KyrMessageWindow = nullptr;

namespace {
IKyrMessageWindowHost* InstalledMessageWindowHost = nullptr;
} // namespace

IKyrMessageWindowHost* InstallMessageWindowHost(IKyrMessageWindowHost* host) {
  return std::exchange(InstalledMessageWindowHost, host);
}

IKyrMessageWindowHost& MessageWindowHost(const char* call) {
  if (!InstalledMessageWindowHost) throw EInternalError(std::string("no message window host for ") + call);
  return *InstalledMessageWindowHost;
}

namespace {

constexpr char HalfSpace = '\x01'; // a 3-pixel space

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The byte length of the character at pos: a lead byte and its trail byte belong together, so a
// trail byte that happens to be a backslash or a bracket is never read as one. Which bytes lead
// is the game's code page's to say (single-byte pages have none).
size_t CharLength(std::string_view text, size_t pos) { return GameCodePage().CharLength(text, pos); }

bool IsLeadByte(unsigned char c) { return GameCodePage().IsLeadByte(c); }

// The value of the longest prefix of the text that is a decimal integer (optional sign), or -1
// when not even a digit leads it. Digits past the 32-bit range end the prefix.
int32_t LongestInteger(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  int64_t value = 0;
  bool any = false;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    const int64_t next = value * 10 + (text[pos] - '0');
    if ((negative ? -next : next) < std::numeric_limits<int32_t>::min() ||
        (negative ? -next : next) > std::numeric_limits<int32_t>::max())
      break;
    value = next;
    any = true;
  }
  if (!any) return -1;
  return static_cast<int32_t>(negative ? -value : value);
}

// A bracketed number: from a "[" at pos to the next "]" (or the end of the text). Gives the value
// (-1 without a "[") and the position after the number.
struct TBracketNumber {
  int32_t Value;
  size_t End;
};
TBracketNumber ReadBracketNumber(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != '[') return {-1, pos};
  size_t close = pos + 1;
  while (close < text.size() && text[close] != ']') close += CharLength(text, close);
  const size_t end = std::min(close, text.size());
  return {LongestInteger(text.substr(pos + 1, end - pos - 1)), std::min(end + 1, text.size())};
}

// The name of hero n; 0 is the first party member (an empty party looks up hero 0, which fails).
std::string HeroName(int32_t hero) {
  if (hero == 0 && KyrgPartyInfo != nullptr) hero = KyrgPartyInfo->MemberId(0);
  if (KyrgPlayer == nullptr) throw EZanError("Invalid Hero");
  return KyrgPlayer->CheckedGet(hero).GetName();
}

// The codes that are replaced when a line is added: hero names, variable values and the half
// space. "\\" and the typing codes stay for the typing.
std::string ExpandAddTimeCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t length = CharLength(text, pos);
    if (text[pos] != '\\' || length != 1 || pos + 1 >= text.size()) {
      out.append(text.substr(pos, length));
      pos += length;
      continue;
    }
    const char code = Upper(text[pos + 1]);
    if (code == 'N' || code == 'V') {
      const TBracketNumber number = ReadBracketNumber(text, pos + 2);
      if (code == 'N') {
        out += HeroName(number.Value);
      } else {
        out += std::to_string(KyrgSystem != nullptr ? KyrgSystem->GetVariable(number.Value) : 0);
      }
      pos = number.End;
    } else if (code == '_') {
      out.push_back(HalfSpace);
      pos += 2;
    } else {
      const size_t codeLength = 1 + CharLength(text, pos + 1);
      out.append(text.substr(pos, codeLength));
      pos += codeLength;
    }
  }
  return out;
}

// The bytes typed in one step at pos. A double-byte character is a step of its own; at speed 1
// two half-width characters are one step, at slower speeds one. "$" and a letter (a built-in
// glyph) and "$$" always go together.
size_t StepLength(std::string_view line, size_t pos, int speed) {
  const unsigned char first = static_cast<unsigned char>(line[pos]);
  if (IsLeadByte(first)) return pos + 1 < line.size() ? 2 : 1;
  if (pos + 1 >= line.size()) return 1;
  const unsigned char second = static_cast<unsigned char>(line[pos + 1]);
  if (IsLeadByte(second) || second == '\\' || (second == '$' && first != '$')) return 1;
  if (speed > 1 && first != '$') return 1;
  return 2;
}

} // namespace

TKyrMessageWindow::TKyrMessageWindow() {
  if (KyrgSystem != nullptr) Position = KyrgSystem->MessagePosition;
}

bool TKyrMessageWindow::FaceShown() const { return KyrgSystem != nullptr && KyrgSystem->FaceVisible(); }

bool TKyrMessageWindow::FaceOnLeft() const { return FaceShown() && KyrgSystem->FaceRight == 0; }

// ---------------------------------------------------------------------------------------------------
// Pages

void TKyrMessageWindow::StartPage() {
  Columns = 1;
  if (KyrgSceneIs(siField)) {
    Position = KyrgSystem->MessagePosition;
    if (KyrgSystem->MessageAutoPosition != 0) {
      const int y = MessageWindowHost("PartyScreenY").PartyScreenY();
      if (y <= 112) {
        Position = 2;
      } else if (y > 151) {
        Position = 0;
      }
    }
    Open(0, 80 * Position, 320, 80, !KeepOpen);
    KeepOpen = true;
    // A transparent window shows only its text, face and cursor.
    Composite.Transparent = KyrgSystem->MessageTransparent != 0;
    if (Composite.Transparent) {
      Composite.FillRect(Composite.BoundsRect(), 0);
      Background.FillRect(Background.BoundsRect(), 0);
    }
  } else {
    Position = 2;
    Open(0, 160, 320, 80, false);
    Composite.Transparent = false;
  }
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  MarginLeft = 14;
  ItemWidth = Width - 28;
  ResultTarget = {};
  ClearPageState();
}

void TKyrMessageWindow::ClearPageState() {
  TypingLine = CharPos = PenX = 0;
  TextColor = 0;
  Speed = 1;
  Wait = 0;
  WaitForKey = AutoClose = false;
  CancelKind = 0;
  NumberValue = 0;
  NumberDigits = 0;
  NumberVariable = 0;
  InnMode = false;
  LineStarts_ = true;
  NumberEntryReady_ = false;
}

void TKyrMessageWindow::AddPoolPage(TKyrMessagePool& pool) {
  while (pool.Count() > 0 && LineCount() < MaxLines) {
    std::string text = pool.Pop();
    if (text.empty()) {
      if (LineCount() > 0) break;
      continue;
    }
    AddLine(text);
  }
}

void TKyrMessageWindow::AddLine(std::string_view text) {
  if (LineCount() >= MaxLines) return;
  Lines.push_back(ExpandAddTimeCodes(text));
  if (LineCount() == 1 && text.substr(0, 2) == "\\$") ShowGold();
}

void TKyrMessageWindow::AddChoice(std::string_view text) {
  // A choice without a row of its own would put the cursor below the text.
  if (LineCount() >= MaxLines) return;
  if (ItemCount == 0) MarginTop = LineCount() * 16 + 8;
  AddLine("  " + std::string(text));
  ItemCount += 1;
}

void TKyrMessageWindow::ShowGold() {
  if (!KyrgSceneIs(siField)) return;
  if (GoldWindow.HasSheet() && GoldWindow.CloseState == 0) return;
  bool animate = true;
  // Dismissed in this very frame: it comes back in place.
  if (GoldWindow.CloseState == 1) {
    GoldWindow.Release();
    animate = false;
  }
  GoldWindow.OpenAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, animate);
}

std::vector<std::string> TKyrMessageWindow::ShownLines() const {
  std::vector<std::string> shown;
  for (const std::string& line : Lines) {
    std::string out;
    size_t pos = 0;
    while (pos < line.size()) {
      const size_t length = CharLength(line, pos);
      if (length == 2) {
        out.append(line, pos, 2);
        pos += 2;
      } else if (line[pos] == '\\' && pos + 1 < line.size()) {
        const char code = Upper(line[pos + 1]);
        if (code == 'C' || code == 'S') {
          pos = ReadBracketNumber(line, pos + 2).End;
        } else if (code == '\\') {
          out.push_back('\\');
          pos += 2;
        } else {
          pos += 1 + CharLength(line, pos + 1);
        }
      } else if (line[pos] == '$' && pos + 1 < line.size() && line[pos + 1] == '$') {
        out.push_back('$');
        pos += 2;
      } else {
        out.push_back(line[pos] == HalfSpace ? ' ' : line[pos]);
        pos += 1;
      }
    }
    shown.push_back(std::move(out));
  }
  return shown;
}

void TKyrMessageWindow::Reset() {
  Release();
  Position = KyrgSystem != nullptr ? KyrgSystem->MessagePosition : 2;
  ClearPageState();
  InstantMode = false;
  InnPrice = 0;
}

void TKyrMessageWindow::Release() {
  TKyrWindow::Release();
  Lines.clear();
  GoldWindow.Release();
  KeepOpen = false;
  ResultTarget = {};
}

void TKyrMessageWindow::Close() {
  GoldWindow.Close();
  if (KyrgSceneIs(siBattle)) {
    Release();
    return;
  }
  TKyrWindow::Close();
}

// ---------------------------------------------------------------------------------------------------
// Frames

void TKyrMessageWindow::Update() {
  if (HasSheet()) TKyrWindow::Update();
  if (GoldWindow.HasSheet()) GoldWindow.Update();
  if (!HasSheet() || OpenState != 8) return;
  if (Wait > 0) {
    Wait -= 1;
    return;
  }
  if (WaitForKey) {
    if (!Pressed(ibDecide | ibCancel)) return;
    WaitForKey = false;
  }
  if (TypingLine < LineCount()) {
    Type();
    return;
  }
  Finish();
}

void TKyrMessageWindow::ApplyCode(char code) {
  switch (code) {
  case '$':
    ShowGold();
    break;
  case '!':
    WaitForKey = true;
    break;
  case '.':
    if (!InstantMode) Wait += 15;
    break;
  case '|':
    if (!InstantMode) Wait += 60;
    break;
  case '>':
    InstantMode = true;
    break;
  case '<':
    InstantMode = false;
    break;
  case '^':
    AutoClose = true;
    break;
  default:
    break; // an unknown code is skipped
  }
}

void TKyrMessageWindow::Type() {
  const auto beginLine = [this] {
    InstantMode = IsTestPlay && MultiInput != nullptr && MultiInput->IsHeld(ibShift);
    LineStarts_ = false;
  };
  while (TypingLine < LineCount()) {
    if (LineStarts_) beginLine();
    const std::string_view line = Lines[static_cast<size_t>(TypingLine)];
    const size_t size = line.size();
    size_t pos = static_cast<size_t>(CharPos);

    // Codes in front of the next character.
    bool stop = false;
    while (pos < size && line[pos] == '\\' && pos + 1 < size) {
      const char code = Upper(line[pos + 1]);
      if (code == 'C' || code == 'S') {
        const TBracketNumber number = ReadBracketNumber(line, pos + 2);
        if (code == 'C') {
          if (number.Value >= 0 && number.Value <= 19) TextColor = number.Value;
        } else {
          Speed = std::clamp(number.Value, MinSpeed, MaxSpeed);
        }
        pos = number.End;
        continue;
      }
      if (code == '\\') {
        // The second backslash is typed as a character.
        pos += 1;
        break;
      }
      ApplyCode(line[pos + 1]);
      pos += 1 + CharLength(line, pos + 1);
      CharPos = static_cast<int>(pos);
      if (WaitForKey) FrameCounter = 0;
      // Instant text goes on past a wait for a key: the key is awaited once this frame's typing
      // stops.
      if (InstantMode) continue;
      if (!InstantMode) Wait = std::max(Wait, Speed - 1);
      stop = true;
      break;
    }
    CharPos = static_cast<int>(pos);
    if (stop) return;

    size_t length = 0;
    if (pos < size) {
      length = StepLength(line, pos, Speed);
      const std::string_view step = line.substr(pos, length);
      const bool faceShown = FaceShown();
      if (PenX <= (faceShown ? 226 : 298))
        DrawTextAt(PenX + (FaceOnLeft() ? 80 : 8), TypingLine * 16 + 8, step, TextColor, true);
      CharPos += static_cast<int>(length);
      PenX += 6 * static_cast<int>(length);
      if (step == "$$") PenX -= 6;
      PenX -= 3 * static_cast<int>(std::count(step.begin(), step.end(), HalfSpace));
    }
    if (static_cast<size_t>(CharPos) >= size) {
      CharPos = PenX = 0;
      TypingLine += 1;
      if (TypingLine < LineCount()) beginLine();
    }

    if (TypingLine < LineCount()) {
      if (InstantMode) continue;
      if (Speed >= 2) Wait = std::max(Wait, static_cast<int>(length) * Speed / 2);
      return;
    }

    // The page is typed.
    FrameCounter = 0;
    if (ItemCount > 0) {
      if (FaceShown()) {
        ItemWidth = Width - 100;
        MarginLeft = FaceOnLeft() ? 86 : 14;
      }
      SetFocused(true);
    }
    Wait = 1;
    return;
  }
}

void TKyrMessageWindow::Finish() {
  // A number entry asked for on a page with choices takes their place.
  if (NumberDigits > 0 && !NumberEntryReady_) {
    NumberEntryReady_ = true;
    ComposeItem(Index, false); // a choice cursor shown before goes
    NumberDigits = std::min(NumberDigits, MaxNumberDigits);
    Columns = ItemCount = NumberDigits;
    Index = 0;
    MarginLeft = FaceOnLeft() ? 92 : 20;
    MarginTop = LineCount() * 16 + 8;
    ItemWidth = 6;
    ColumnWidth = 12;
    SetFocused(true);
    return;
  }
  if (!Focused) {
    if (AutoClose || Pressed(ibDecide | ibCancel)) Close();
    return;
  }
  if (NumberEntryReady_) {
    FinishNumber();
  } else {
    FinishChoice();
  }
}

void TKyrMessageWindow::FinishChoice() {
  if (Pressed(ibDecide)) {
    const int32_t gold = KyrgPartyInfo != nullptr ? KyrgPartyInfo->Gold : 0;
    if (InnMode && Index == 0 && gold < InnPrice) {
      KyrgPlaySystemSound(TKyrgSoundSlot::Buzzer);
      return;
    }
    KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
    ResultTarget.Deliver(static_cast<uint8_t>(Index));
    Close();
    return;
  }
  if (Pressed(ibCancel) && CancelKind != 0) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cancel);
    ResultTarget.Deliver(static_cast<uint8_t>(CancelKind - 1));
    Close();
  }
}

void TKyrMessageWindow::ChangeDigit(int delta) {
  int32_t place = 1;
  for (int i = Index + 1; i < std::min(NumberDigits, MaxNumberDigits); ++i) place *= 10;
  const int32_t digit = (NumberValue / place) % 10;
  const int32_t changed = (digit + delta + 10) % 10;
  NumberValue += (changed - digit) * place;
  KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
}

void TKyrMessageWindow::FinishNumber() {
  if (Repeated(ibUp)) ChangeDigit(+1);
  if (Repeated(ibDown)) ChangeDigit(-1);
  if (Pressed(ibDecide)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
    if (KyrgSystem != nullptr) KyrgSystem->SetVariable(NumberVariable, NumberValue);
    Close();
  }
}

void TKyrMessageWindow::DrawNumber() {
  const int count = std::clamp(NumberDigits, 0, MaxNumberDigits);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.*d", count, static_cast<int>(NumberValue));
  const int y = TypingLine * 16 + 8;
  // The digit under the cursor is the one that may have changed: its cell is drawn afresh, and the
  // cursor composed over it last.
  Contents.FillRect(ContentRect(Index), 0);
  for (int i = 0; i < count && digits[i] != '\0'; ++i)
    DrawTextAt(12 * i + MarginLeft, y, std::string_view(digits + i, 1), 0, true);
  ComposeItem(Index, true);
}

void TKyrMessageWindow::Draw(TVitrelBoard& board) {
  if (HasSheet()) {
    if (Focused && NumberEntryReady_) DrawNumber();
    TKyrWindow::Draw(board);
    if (IsOpen() && FaceShown()) {
      TVitrelSheet& face = KyrgSystem->FaceSheet();
      board.Draw(Left + (FaceOnLeft() ? 16 : 256), Top + 16, face, face.BoundsRect());
    }
    const bool awaitingKey = WaitForKey || TypingLine >= LineCount();
    if (!Focused && NumberDigits == 0 && (FrameCounter / ArrowBlinkFrames) % 2 == 0 && awaitingKey &&
        !AutoClose)
      WindowGraphic().DrawDownArrow(board, Left + Width / 2 - 8, Top + Height - 8);
  }
  GoldWindow.Draw(board);
}
