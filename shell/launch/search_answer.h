#pragma once

namespace korvane {

// The box that a search shows for each match it asks about: the file name,
// "was found in:", the directory, and "Continue searching (Y/N)? " with a
// one-character answer preset to `preset` ('Y' or 'N'). True to go on (Y),
// false to take the match shown (N or Escape); any other answer is refused
// with "Continue must be Y or N" and asked again.
[[nodiscard]] bool AskContinueSearching(const char* directory, const char* name, char preset);

}  // namespace korvane
