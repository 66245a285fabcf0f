#pragma once

#include <cstddef>

#include "shell/services/bounded_text.h"

namespace korvane {

// How start-up looks for its menu set.
enum class MenuSetStart { kFirstStart, kReturning };

// Finds the menu set file that start-up opens and makes its full path the
// menu set path. Returning from a program, it is the menu set directory
// joined with the menu set name. On a first start at the top of the link
// chain the name from the loader is resolved first: a trailing "-t" switches
// the clock off, an empty name becomes KORVANE.SET, a drive or directory part
// gives the menu set directory, a missing extension becomes ".SET", and the
// result is written back into menuSetName; then the menu set directory, the
// current path and the program directory are tried in this order and the
// one that holds the file is written into menuSetDir. False when no
// candidate opens or the name is not a valid file name (a DOS error may be
// pending).
[[nodiscard]] bool FindMenuSetFile(MenuSetStart start);

// `directory` joined with `name` by one backslash into `path`, cut to fit.
template <size_t N>
void JoinPath(char (&path)[N], const char* directory, const char* name) {
  auto joined = Bounded(path);
  joined.CopyCut(directory);
  const size_t length = joined.size();
  if (length == 0 || path[length - 1] != '\\') joined.AppendCut("\\");
  joined.AppendCut(name);
}

}  // namespace korvane
