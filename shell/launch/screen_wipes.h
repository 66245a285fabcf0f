#pragma once

#include <cstdint>

namespace korvane {

// The pictures of leaving for a program and coming back: the closing wipe
// parts the screen in the middle and slides both halves out at the edges;
// the opening wipe slides a new picture in from both edges until it closes
// in the middle. Each step waits for the display's next vertical retrace, so
// that every step is seen.

// Plays the closing wipe on the 80 x 25 screen and clears it to attribute 07.
void ClosingWipe();

// Clears the screen to attribute 07 at once, as the closing wipe ends: a
// program of a nested item list leaves without the wipe, but its output
// still starts on a blank screen rather than over the menu.
void ClearWithoutWipe();

// Reveals `picture` (80 x 25 cells of character and attribute, 4,000 bytes)
// with the opening wipe; at the end the screen equals it.
void OpeningWipe(const uint8_t* picture);

// One step of each wipe, for k = 39 down to 1 (closing) and 40 down to 1
// (opening).
void ClosingWipeStep(int k);
void OpeningWipeStep(int k, const uint8_t* picture);

}  // namespace korvane
