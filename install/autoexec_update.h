#pragma once

#include "install/counted_text.h"

namespace korvane::install {

// The last step of a first installation: when drive C has room, asks
// whether Korvane is to start with the computer, puts the Korvane directory
// (`install_directory`, no trailing backslash) and the DOS directory (when
// known) on the path in C:\AUTOEXEC.BAT, keeping the old file as
// C:\AUTOEXEC.OLD, appends the start lines if asked, and shows the
// completion screen.
void UpdateAutoexec(const PathText& install_directory, const PathText& dos_directory);

// A batch-file line is a PATH line when it starts with "PATH " or "PATH=".
[[nodiscard]] bool IsPathLine(const LineText& line);

// The last entry of a PATH line: what follows its last ";", "=" or blank
// (looking back from the next-to-last character), in upper case.
[[nodiscard]] LineText LastPathEntry(const LineText& line);

// Puts `entry` at the front of a PATH line's directories: "PATH=" + entry +
// the rest of the line after the blanks and "=" that follow "PATH".
[[nodiscard]] LineText InsertPathEntry(const LineText& line, std::string_view entry);

}  // namespace korvane::install
