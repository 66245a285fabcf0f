#pragma once

#include <cstdint>

#include "loader/handoff_block.h"

namespace korvane {

// The product banner: the title line while the shell starts, and the first
// line of the information box.
inline constexpr char kProductBanner[] = "ZUM:Korvane Version 1.00";

// The shell core's working state: where the shell is, which menu set it
// shows, and the flags of the title line's clock.
//
// Invariants: every text is NUL-terminated within its buffer; `currentPath`
// is drive, colon, backslash and directory as DOS last reported it;
// `programDirectory` is `shellPath` without its last backslash and file
// name; `menuSetPath` is the full path of the open menu set file;
// `clockSuspended` equals `clockOffOption` while the menu loop waits for
// input; `topLevel` is set exactly while the root menu of the first menu set
// of a chain is shown (only then is Alt-X active); `warmRestart` is set for
// the one pass after an out-of-memory restart; `handoffAddress` is the far
// address of the loader's block once start-up has found it (null before).
//
// Start-up and the out-of-memory restart reset it all to zero (the restart
// keeps `handoffAddress` and sets `warmRestart`).
struct ShellWorkingState {
  char currentPath[133];
  char programDirectory[82];
  char menuSetName[40];
  char menuSetDirectory[82];
  char menuSetPath[132];
  char menuTitle[42];
  bool clockOffOption;
  bool clockSuspended;
  bool topLevel;
  bool warmRestart;
  platform::FarPtr handoffAddress;
};

// The shell's one working state.
ShellWorkingState& TheShell();

// The loader's block of this run of the shell.
HandoffBlock Handoff();

// Reads the current drive and directory into the current path (the file
// manager, the DOS window and the launcher call it after changing them).
void ReadCurrentPath();

}  // namespace korvane
