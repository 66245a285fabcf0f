/*
 * Copies the built files into a scratch directory and runs the loader there, steered by a key
 * script and environment variables; the run starts KORVANE.EXE at the top, so InstallSystem with
 * an empty directory comes first.
 */
#include "tests/support/installed_system.h"

namespace korvane::testing {

void InstallSystem(const ScratchDirectory& dir, const std::string& directory) {
  const std::string prefix = directory.empty() ? "" : directory + "/";
  const std::string dist = KORVANE_DIST_DIR;
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP"}) {
    dir.CopyIn(dist + "/" + file, prefix + file);
  }
  dir.CopyIn(dist + "/COLOR.CFG", prefix + "KORVANE.CFG");
}

HostRunResult RunInstalledHeadless(const ScratchDirectory& dir,
                                   std::map<std::string, std::optional<std::string>> environment,
                                   const std::string& keys) {
  dir.WriteFile("keys", keys);
  HostRun run;
  run.program = dir.PathOf("KORVANE.EXE");
  run.directory = dir.path();
  run.environment = std::move(environment);
  // Set after the caller's map is moved in, so these three entries win over the caller's own.
  run.environment["KORVANE_FRONTEND"] = "headless";
  run.environment["KORVANE_KEYS"] = dir.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir.PathOf("screens");
  return RunHostProgram(run);
}

}  // namespace korvane::testing
