#pragma once

#include "shell/ui/key_codes.h"

namespace korvane {

// What the menu screen lends to the keyboard, mouse and dialog code, which
// sit below it: the menus fill these in when they start, and every hook left
// empty does nothing (a key or click meant for it is ignored).
//
// Invariant: a hook never changes the hooks; the dialog code calls each one
// only from the places named beside it.
struct UiHooks {
  // Ctrl-F1 while a key is awaited: the information box.
  void (*showInformationBox)() = nullptr;
  // F1 in an input field: the help window for the help-context stack, which
  // F1 closes again.
  void (*showFieldHelp)() = nullptr;
  // Help coming up (true) or going (false): the bar offers "F1-Help" only
  // while help is up, and the bar shown before comes back after it (before
  // the menu screen has drawn a bar there is none to change).
  void (*helpOnlyBar)(bool helpUp) = nullptr;
  // While input is awaited with the clock: the title-line clock.
  void (*clockTick)() = nullptr;
  // F2, F3 or F4 in an input field: runs the pull-down of the current bar
  // that the key opens.
  void (*openPullDown)(KeyCode key) = nullptr;
  // Another extended key in an input field: FindHotKey's answer
  // (0 not a hot key, 1 done, 2 done and leave, 3 hand the key back).
  int (*findHotKey)(KeyCode key) = nullptr;
  // A click on the function-key bar (screen row 2) at 1-based `column` 8 or
  // beyond: the key it means there (Alt-X, Esc, F2 + entry index) or 0.
  KeyCode (*functionKeyBarClick)(int column) = nullptr;
};

// The shell's one set of hooks.
UiHooks& TheUiHooks();

}  // namespace korvane
