// Text from outside the program (game data, file names, script and settings lines) made safe to
// print on a terminal.
#pragma once

#include <string>
#include <string_view>

// The text as UTF-8 that a terminal shows as it stands: valid UTF-8 is kept, other text is read as
// the game's code page (GameCodePage) and decoded. Control characters (escape sequences among them), the
// characters that turn the direction of text, and bytes that decode as neither are written as
// "\xNN" (a byte) or "\u{NNNN}" (a character), so that no byte of a data file can move the cursor,
// clear the screen, retitle the window or fake a line of output.
std::string TerminalText(std::string_view text);
// The same for a text that must stay on one line of its own (a message box said on stderr): its line
// breaks become spaces, as a box would show them, and nothing else of it can break the line.
std::string TerminalLine(std::string_view text);
