#pragma once

namespace korvane {

// The one non-local exit of the shell: an operation that cannot go on
// (out of memory, the screen-save heap full, a command waiting to run, Alt-X)
// abandons its work by throwing this, and the nearest recovery point that
// catches it resumes with `value`. Only the recovery points catch it: the
// start-up's recovery point (positive: leave the shell; negative: restart
// after running out of memory) and the one that the menu set reader sets up
// while it reads.
struct RecoveryJump {
  int value;
};

// Abandons the current operation and resumes at the nearest recovery point
// with `value`.
[[noreturn]] void ReturnToRecoveryPoint(int value);

// The value with which a switch to another menu set returns to the menu
// restart point: the menu loop starts again on the new set's main menu. The
// menu restart point catches only this value and hands every other one on
// to the recovery point.
constexpr int kMenuRestart = 1;

// Starts the menu loop again on the main menu of the current menu set, with
// the window stack emptied.
[[noreturn]] void ReturnToMenuRestartPoint();

}  // namespace korvane
