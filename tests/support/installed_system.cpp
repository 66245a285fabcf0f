/*
 * Copies the built files from KORVANE_DIST_DIR into a scratch directory, renaming the
 * configuration template on the way.
 */
#include "tests/support/installed_system.h"

namespace korvane::testing {

void InstallSystem(const ScratchDirectory& dir, const std::string& directory) {
  // "SUB" gives "SUB/KORVANE.EXE", while an empty directory adds no slash.
  const std::string prefix = directory.empty() ? "" : directory + "/";
  const std::string dist = KORVANE_DIST_DIR;
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP"}) {
    dir.CopyIn(dist + "/" + file, prefix + file);
  }
  dir.CopyIn(dist + "/COLOR.CFG", prefix + "KORVANE.CFG");
}

}  // namespace korvane::testing
