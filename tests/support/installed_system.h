#pragma once

#include <map>
#include <optional>
#include <string>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {

// Installs the built system in `directory` of `dir` (its top when empty) as
// INSTALL would leave it: the loader, the shell and the help file, and the
// colour template as KORVANE.CFG. The menu set is the caller's.
void InstallSystem(const ScratchDirectory& dir, const std::string& directory = "");

// Runs the loader installed at the top of `dir` headless in `environment`,
// with `keys` as its script and the screens going to dir's "screens".
HostRunResult RunInstalledHeadless(const ScratchDirectory& dir,
                                   std::map<std::string, std::optional<std::string>> environment,
                                   const std::string& keys);

}  // namespace korvane::testing
