#pragma once

#include <string>
#include <vector>

namespace korvane::testing {

// The screens that a headless run appended to its screen file, split at the
// "----" lines (and the "---- end NAME CODE" lines behind a program's last
// screen), each its rows with a newline after each.
std::vector<std::string> SplitScreenDumps(const std::string& dump);

}  // namespace korvane::testing
