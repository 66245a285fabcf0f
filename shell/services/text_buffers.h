#pragma once

#include <cstddef>

namespace korvane {

// `text` copied into `buffer` of `size` bytes, cut to fit; true when the
// whole text fitted.
bool CopyCut(char* buffer, size_t size, const char* text);
template <size_t N>
bool CopyInto(char (&buffer)[N], const char* text) {
  return CopyCut(buffer, N, text);
}

// Which blanks RemoveBlanks takes away.
enum class Blanks { kTrailing, kBoth };
// Removes the trailing blanks of `text` in place, and with kBoth the leading
// ones too.
void RemoveBlanks(char* text, Blanks blanks);

}  // namespace korvane
