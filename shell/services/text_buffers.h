#pragma once

namespace korvane {

// Which blanks RemoveBlanks takes away.
enum class Blanks { kTrailing, kBoth };
// Removes the trailing blanks of `text` in place, and with kBoth the leading
// ones too.
void RemoveBlanks(char* text, Blanks blanks);

}  // namespace korvane
