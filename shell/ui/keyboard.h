#pragma once

#include "shell/ui/key_codes.h"

namespace korvane {

// Waits for a key and returns its code.
[[nodiscard]] KeyCode ReadKey();

// The waiting key's code, left in the buffer, or 0. A waiting Ctrl-Break
// (whole code 0) is taken out and the test repeated.
[[nodiscard]] KeyCode KeyReady();

// As KeyReady, but a waiting Ctrl-F1 is taken out and opens the information
// box (unless that box is already open); 0 is then returned.
[[nodiscard]] KeyCode PollKey();

// Waits until no mouse button is pressed, then drops every key typed ahead.
void FlushInput();

// Waits for a key or a mouse click, updating the title-line clock meanwhile
// when `withClock` is set. Returns the key (taken out of the buffer), or 0
// for a click, after the buttons were released; TheMouse() then tells
// where and with which buttons.
[[nodiscard]] KeyCode WaitForInput(bool withClock);

}  // namespace korvane
