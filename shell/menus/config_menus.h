#pragma once

#include <cstdint>

#include "shell/config/config.h"

namespace korvane {

// What the settings show in the built-in menus.

// Puts the colours pop-up's cursor on scheme `scheme` (on the first scheme
// when `scheme` is none of the five).
void PointColorsPopUpAt(uint16_t scheme);

// Puts the menu marker of `config` in front of the Display options entries
// that match its directory setting and sort order, and clears the mark of
// every other entry of the pull-down.
void MarkDisplayOptions(const ShellConfig& config);

// Saves a changed directory setting or sort order and moves the Display
// options marks to it (they follow the settings in memory, saved or not).
void SaveDisplayOptions();

// Shows the settings just read in the built-in menus: the colours pop-up's
// cursor and the Display options marks.
void ShowSettingsInMenus(const ShellConfig& config);

}  // namespace korvane
