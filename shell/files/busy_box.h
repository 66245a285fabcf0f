#pragma once

namespace korvane {

// The box that stands on the screen while a long disk operation runs (a
// directory read, a search of a drive): two lines of text and no prompt.
// Only one is shown at a time.
void ShowBusyBox(const char* first);
// Writes `second` into the box's second line.
void SetBusyBoxSecondLine(const char* second);
// Takes the box off the screen (nothing when none is shown).
void RemoveBusyBox();

}  // namespace korvane
