/*
 * Collects dump lines into the last element, which a separator line closes.
 */
#include "tests/support/screen_dumps.h"

#include <sstream>

namespace korvane::testing {

std::vector<std::string> SplitScreenDumps(const std::string& dump) {
  std::vector<std::string> screens(1);
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "----" || line.rfind("---- end ", 0) == 0) {
      screens.emplace_back();
    } else {
      screens.back() += line + "\n";
    }
  }
  // What follows the last separator is dropped, so an empty dump gives no screens.
  screens.pop_back();
  return screens;
}

}  // namespace korvane::testing
