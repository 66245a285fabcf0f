#pragma once

#include <string>

#include "tests/support/scratch_directory.h"

namespace korvane::testing {

// Installs the built system in `directory` of `dir` (its top when empty) as
// INSTALL would leave it: the loader, the shell and the help file, and the
// colour template as KORVANE.CFG. The menu set is the caller's.
void InstallSystem(const ScratchDirectory& dir, const std::string& directory = "");

}  // namespace korvane::testing
