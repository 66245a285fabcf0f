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

}  // namespace korvane
