#pragma once

namespace korvane {

// The colour roles of help text: its base, and the two emphasis roles that
// the markers "^" and "~" switch to.
constexpr int kHelpTextRole = 5;
constexpr int kHelpCaretRole = 6;
constexpr int kHelpTildeRole = 7;

// Writes `text` at the current output position. With the help text role as
// `baseRole`, "^" and "~" switch emphasis on (roles 6 and 7) and either one
// switches it off again; they take no column. With any other base role they
// are ordinary characters. Returns the number of characters shown.
int WriteMarkedText(const char* text, int baseRole);

// Copies into `part` as much of `line` as `columns` columns show, the
// markers (which take no column) kept; `part` holds the whole line at most.
void FitMarkedText(const char* line, int columns, char* part);

}  // namespace korvane
