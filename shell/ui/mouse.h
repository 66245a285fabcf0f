#pragma once

#include <cstdint>

namespace korvane {

// A text cell of the screen, 0-based (column 0..79, row 0..24), as the mouse
// code reports and takes positions.
struct MouseCell {
  uint8_t column = 0;
  uint8_t row = 0;
  friend bool operator==(MouseCell, MouseCell) = default;
};

// The buttons of a mouse mask: bit 0 left, bit 1 right.
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 2;

// The shell's view of the mouse.
//
// Invariants: without a driver (`present` false) `visible` stays false and
// every mouse call does nothing. `clickButtons` and `clickCell` describe the
// last click that a wait for input took: the buttons seen and the cell where
// the button went down. `pressSeen` tells whether the last MouseButtons
// found a new press, which then happened at `pressCell`.
struct MouseState {
  bool present = false;
  bool visible = false;
  uint8_t clickButtons = 0;
  MouseCell clickCell;
  bool pressSeen = false;
  MouseCell pressCell;
};

// The shell's one mouse state.
MouseState& TheMouse();

// Finds the mouse driver and sets up the text pointer, then puts the pointer
// at `saved` when `restorePosition` is set (back from a program) or at the
// top right corner (first start). The pointer stays hidden.
void MouseInit(bool restorePosition, MouseCell saved);
void ShowPointer();
void HidePointer();
// The buttons held now or pressed since the last look (bit 0 left, bit 1
// right); the driver's press counters are cleared. 0 without a mouse.
[[nodiscard]] uint8_t MouseButtons();
// The buttons held now, leaving the press counters alone (so that a wait
// for a button to go up does not swallow the next click).
[[nodiscard]] uint8_t MouseHeld();
// The cell under the pointer (column 0, row 0 without a mouse).
[[nodiscard]] MouseCell MousePosition();
void SetMousePosition(uint8_t column, uint8_t row);

// Notes a click that a wait for input has seen with MouseButtons: `buttons`
// and the cell where it went down (the pointer's cell when the button was
// held from before).
void RecordClick(uint8_t buttons);
// Waits until no mouse button is held.
void WaitForRelease();

}  // namespace korvane
