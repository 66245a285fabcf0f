#pragma once

#include "install/counted_text.h"

namespace korvane::install {

// The installer's two single-line edit fields, drawn in the current window
// in the current attribute with the normal cursor shown while they run.

// The path field: 40 characters from column 10 of `row`, holding `path`,
// the cursor after it. Positions 2 and 3 hold ":" and "\" and are never
// edited, so a drive is changed by typing over position 1; at most 39
// characters can be typed. Enter ends it; the result is the text up to the
// first blank at or after position 2.
PathText EditPathField(const PathText& path, int row);

// The drive field: `count` + 1 characters from column 16 of row 14, holding
// the `count` letters of `letters`, the cursor after them; at most `count`
// letters can be held. Enter ends it and leaves the `count` characters of
// the field in `letters`.
void EditDriveField(char* letters, int count);

}  // namespace korvane::install
