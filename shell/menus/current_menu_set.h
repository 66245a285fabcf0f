#pragma once

#include "shell/menus/menu_records.h"

namespace korvane {

// The menu set that the shell shows and edits; null until start-up has
// loaded one. Its header's file name is the full path of the set's file.
// Part of the working state: every restart clears it.
extern MenuSetFile* CurrentMenuSet;

// Saves the current menu set over its file without ever leaving the user
// without one: the set is written to "$$$.SET" in the same directory, which
// then takes the set's name in one step, so an interruption at any point
// leaves either the old file or the new one under that name. A read-only set
// file gets the two-line read-only message. On failure the message has been
// shown, no "$$$.SET" is left behind, the set file is as it was, and the
// caller undoes its change.
[[nodiscard]] bool SaveCurrentMenuSet();

}  // namespace korvane
