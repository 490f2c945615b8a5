// The message window: up to four lines of text typed out with inline control codes, a face, the
// gold window, and below the text either up to four choices or a number entry.
#pragma once

#include "ui/GameWindows.h"
#include "world/KyrgScripter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKyrMessagePool;

// What the message window asks of the field scene above it: the party's screen y for the automatic
// position. The main form installs one host for the whole game.
class IKyrMessageWindowHost {
public:
  virtual ~IKyrMessageWindowHost() = default;
  virtual int PartyScreenY() const = 0;
};

// Installs the host the message window calls (none to withdraw it); the previous one is returned so
// that a caller can put it back.
IKyrMessageWindowHost* InstallMessageWindowHost(IKyrMessageWindowHost* host);
// The installed host; a call that finds none is an internal error naming the call.
IKyrMessageWindowHost& MessageWindowHost(const char* call);

// The one message box of the game, 320 by 80. A page starts with StartPage; its lines are added
// with AddLine (and AddChoice), which expands the codes that name heroes and variables at once.
// Update then types the lines character by character, obeying the typing codes (colour, speed,
// pauses, waits for a key, instant text, the gold window), and afterwards waits for a key, runs the
// choice cursor or the number entry. A choice goes to the frame that asked for it, while that frame
// exists; an entered number into a game variable.
class TKyrMessageWindow : public TKyrWindow {
public:
  static constexpr int MaxLines = 4;
  static constexpr int MinSpeed = 1, MaxSpeed = 20; // 1 types fastest
  static constexpr int MaxNumberDigits = 9;         // the most a 32-bit variable holds in full

  // Position comes from the game-system state's message position.
  TKyrMessageWindow();

  // Places and opens the window for a new page and clears the page's state. In the field scene it
  // follows the message settings (position, automatic position by the party's screen y,
  // transparency) and unfolds unless it was shown in the previous page; elsewhere it stands at the
  // bottom and opens at once.
  void StartPage();
  // Appends a line with hero names, variable values and half spaces expanded; ignored once four
  // lines are held. A first line that begins with the gold code shows the gold window at once.
  void AddLine(std::string_view text);
  // Appends a choice as a line indented by two spaces; the first choice fixes where the cursor rows
  // start. Ignored, like a line, once the window is full.
  void AddChoice(std::string_view text);
  // Takes the pool's next page: lines until four are held or an empty line ends a page that has
  // some (empty lines before the first are dropped).
  void AddPoolPage(TKyrMessagePool& pool);
  int LineCount() const { return static_cast<int>(Lines.size()); }
  // Opens the gold window (only in the field scene, and only when it is not already shown).
  void ShowGold();
  // The lines as a reader sees them: the typing codes removed, "\\" as one backslash, "$$" as one
  // "$" and the half space as a space (code-page-932 bytes; built-in glyphs stay "$" and a letter).
  std::vector<std::string> ShownLines() const;
  // Back to the state of a new game: released, position from the message settings, no page.
  void Reset();

  // Also clears the lines, releases the gold window and forgets the previous page.
  void Release() override;
  // Also closes the gold window; in the battle scene the window is released at once.
  void Close() override;
  void Update() override;
  void Draw(TVitrelBoard& board) override;
  using TKyrWindow::Draw;

  TKyrGoldWindow GoldWindow;
  // The lines after add-time expansion (code-page-932 bytes, typing codes still in).
  std::vector<std::string> Lines;
  int TypingLine = 0;
  int CharPos = 0;  // byte position in the typing line
  int PenX = 0;     // pixel offset of the next character
  int Position = 2; // 0 top, 1 middle, 2 bottom
  int TextColor = 0;
  int Speed = 1;
  int Wait = 0; // frames before typing goes on
  bool WaitForKey = false;
  bool AutoClose = false;
  bool InstantMode = false;

  // Set by the caller after StartPage for choices and number entry.
  int CancelKind = 0; // 0: cancel does nothing; k: cancel writes k - 1
  // Where the chosen index goes: the asking frame's block byte, nowhere once that frame is gone.
  // StartPage and Release forget it.
  TKyrgResultSlot ResultTarget;
  int32_t NumberValue = 0;
  int NumberDigits = 0; // 0: no number entry
  int32_t NumberVariable = 0;
  // The inn's question: choice 0 costs InnPrice gold and buzzes when the party has less.
  bool InnMode = false;
  int32_t InnPrice = 0;
  // The window was shown in the previous page: the next page opens without unfolding.
  bool KeepOpen = false;

private:
  // The typing, the choice or number entry and the inn's question of a page back to none.
  void ClearPageState();
  // One frame of typing; returns when the frame's share of the page is typed.
  void Type();
  // Applies a typing code at CharPos other than colour, speed and "\\".
  void ApplyCode(char code);
  // After the page is typed: closing on a key, choices or number entry.
  void Finish();
  void FinishChoice();
  void FinishNumber();
  void ChangeDigit(int delta);
  void DrawNumber();
  bool FaceShown() const;
  bool FaceOnLeft() const;

  // The next line begins: instant mode is taken from the test play's Shift again.
  bool LineStarts_ = true;
  // The number entry's cursor is set up on the digits.
  bool NumberEntryReady_ = false;
};

extern TKyrMessageWindow* KyrMessageWindow;
