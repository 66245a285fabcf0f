#pragma once

namespace korvane {

// The shell's working state is spread over its rooms (service layer, screen,
// memory manager, menus, ...). Each room keeps its own state and registers,
// at static initialisation, one function that puts it back to its start
// values; ClearWorkingData runs them all, so start-up and the out-of-memory
// restart reset everything in one call without the rooms knowing each other.
//
// Usage, in a room's .cpp file:
//   namespace { MenuState g_menu; const WorkingStateReset kResetMenu{[] { g_menu = {}; }}; }
//
// Invariant: a reset function touches only its own room's state and never
// fails; the order in which they run is unspecified.
class WorkingStateReset {
 public:
  explicit WorkingStateReset(void (*reset)());
};

// Resets the working state of every room that registered one (start-up and
// the out-of-memory restart).
void ClearWorkingData();

}  // namespace korvane
