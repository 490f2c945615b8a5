// Names of keyboard keys and controller buttons as the settings file writes them, and the key
// numbers they stand for (the classic virtual-key numbers the input device uses for key identity).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The key number of a key name, ignoring letter case: letters "A" to "Z", digits "0" to "9",
// "F1" to "F12", "Up", "Down", "Left", "Right", "Space", "Return" (or "Enter"), "Escape" (or
// "Esc"), "Tab", "Backspace", "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "Shift",
// "Ctrl" (or "Control"), and the keypad's "KP0" to "KP9". Empty for any other name.
std::optional<int> KeyByName(std::string_view name);
// The name KeyByName reads for a key number (its first spelling); empty for a number it lacks.
std::string KeyName(int key);

// The controller button number of a name, ignoring letter case: "A", "B", "X", "Y", "Back",
// "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder" (the standard
// controller layout's buttons, numbered 0 to 10 in that order), or a plain joystick's button number
// "0" to "31". Empty for any other name.
std::optional<int> ControllerButtonByName(std::string_view name);
// The name ControllerButtonByName reads for a button number: the standard layout's name for 0 to
// 10, the plain number for 11 to 31; empty for any other number.
std::string ControllerButtonName(int button);
