#pragma once

#include "install/counted_text.h"

namespace korvane::install {

// Whether the installation changed C:\AUTOEXEC.BAT.
enum class AutoexecChange : bool { kUnchanged = false, kChanged = true };

// The last screen of a first installation: the Korvane directory becomes
// the current drive and directory, so that the user is in it back at the
// DOS prompt, and the screen says how to start Korvane (and, when the path
// was changed, that a restart uses it).
void ShowCompletionScreen(const PathText& install_directory, const PathText& dos_directory,
                          AutoexecChange change);

// Makes `directory` (no trailing backslash) the current drive and directory.
void EnterDirectory(const PathText& directory);

}  // namespace korvane::install
