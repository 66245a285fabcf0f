#pragma once

#include <string_view>

#include "install/drive_search.h"

namespace korvane::install {

// Which menu set file the found programs become: the first menu set of a
// first installation, or one item in the clipboard after a later one.
enum class FoundMenuFile : int { kFirstMenuSet = 1, kClipboard = 2 };

// The box that tells how many programs were found, shown for 4 seconds.
void ShowFoundCount(int count);

// Writes KORVANE.SET or CLIP.SET into `directory` (no trailing backslash)
// from the run's found programs (at least one), at most ten entries to a
// menu, and frees the run's lists. A first menu set that cannot be created
// is skipped after its message; a clipboard that cannot be created ends the
// installer.
void WriteFoundMenus(FoundMenuFile file, std::string_view directory, FinderRun& run);

}  // namespace korvane::install
