#pragma once

#include <cstdint>

namespace korvane {

// Whether F1 closes the help window (menus and fields) or is ignored
// ("Customer information", whose pages only Esc closes).
enum class HelpF1 { kCloses, kIgnored };

// Looks the words up in the help file and shows the topic found (or "No
// help available") in the help window under `title`, a page of 14 lines at
// a time; returns when the user closes the window. The help file must be
// open (OpenHelpFile), as it is whenever the shell runs.
void ShowHelp(int count, const uint16_t* words, const char* title, HelpF1 f1);

// The DOS command reference's pending flag: set while the text of a newly
// highlighted command waits for the highlight to rest, so that the wait for
// input loads it. The help window takes the flag away while it is shown and
// gives it back afterwards, so that the reference is never drawn over help.
bool& ReferenceTextPending();

}  // namespace korvane
