#include "shell/services/working_state.h"

#include <vector>

namespace korvane {
namespace {

// The reset functions of every room, filled during static initialisation
// (hence a function-local static: it exists before the first registration).
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

WorkingStateReset::WorkingStateReset(void (*reset)()) {
  Resets().push_back(reset);
}

void ClearWorkingData() {
  for (auto* reset : Resets()) reset();
}

}  // namespace korvane
