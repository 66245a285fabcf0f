#pragma once

#include <cstdint>

namespace korvane {

// The width of a line of the file viewer.
constexpr int kViewLineLength = 80;

// Reads the next screen line of the open file `handle` through the
// sequential byte reader into `line` (81 bytes), padded with blanks to 80
// columns: NUL and Ctrl-Z show as blanks, a TAB runs to the next multiple
// of 8, a carriage return (with the line feed after it) or a line feed
// alone ends the line, and an 80-character line swallows the line end that
// follows it. False at the end of the file with nothing read.
[[nodiscard]] bool ReadViewerLine(uint16_t handle, char* line);

}  // namespace korvane
