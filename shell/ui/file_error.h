#pragma once

#include <cstdint>

#include "shell/ui/key_codes.h"

namespace korvane {

// Turns the pending DOS error of a file operation on `directory` and `file`
// (the file may be empty) into words in an Error box that only Esc closes,
// then clears the pending error. Returns 0.
int ReportFileError(const char* directory, const char* file);

// As ReportFileError, but F10 skips the failed item: -1 for F10, 0 for Esc.
int ReportFileErrorOrSkip(const char* directory, const char* file);

// The one-line message for DOS error `code`, without any name (the drive
// status box shows it).
[[nodiscard]] const char* FileErrorText(uint16_t code);

// Shows `first` and `second` (empty: a one-line box) under `title` with the
// prompt lines of `choices` (the MessageBox flags) and returns the key. The
// pending DOS error is cleared first.
KeyCode TwoLineBox(const char* first, const char* second, const char* title, uint16_t choices);

}  // namespace korvane
