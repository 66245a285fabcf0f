// XCOPY of a tree of 1,000 files, as the distribution's program started by
// hand, against the host's `cp -r` of the same tree.

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// The product, 10 x 100 = 1,000 files, is also the count in the printed line, so changing either
// constant keeps the report right.
constexpr int kDirectories = 10;
constexpr int kFilesEach = 100;
constexpr int kRuns = 5;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Wall time of one run, with the program's start and end included. A failing program is reported
// on standard error, but its time is returned and summed all the same, so the averages count only
// when no failure was printed.
double Time(const korvane::testing::HostRun& run) {
  const auto start = std::chrono::steady_clock::now();
  const korvane::testing::HostRunResult result = korvane::testing::RunHostProgram(run);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (result.exit_code != 0)
    std::fprintf(stderr, "%s failed: %s\n", run.program.c_str(), result.output.c_str());
  return seconds;
}

}  // namespace

int main() {
  korvane::testing::ScratchDirectory scratch;
  const std::string text(1000, 'x');
  for (int d = 0; d < kDirectories; ++d) {
    for (int f = 0; f < kFilesEach; ++f) {
      scratch.WriteFile("src/dir" + std::to_string(d) + "/file" + std::to_string(f) + ".txt", text);
    }
  }
  double xcopy = 0, cp = 0;
  for (int run = 0; run < kRuns; ++run) {
    korvane::testing::HostRun dos;
    dos.program = std::string(KORVANE_DIST_DIR) + "/DOS/XCOPY.EXE";
    dos.arguments = {"SRC", "X" + std::to_string(run) + "\\", "/S", "/E"};
    dos.directory = scratch.path();
    dos.environment["KORVANE_DRIVES"] = "C=" + scratch.path();
    dos.environment["KORVANE_FRONTEND"] = "headless";
    dos.environment["KORVANE_KEYS"] = "/dev/null";
    dos.environment["KORVANE_SCREEN"] = scratch.PathOf("screen");
    xcopy += Time(dos);
    korvane::testing::HostRun host;
    host.program = "/bin/cp";
    // The target c0, c1 and so on does not exist yet, so cp makes it the copy of src itself; in an
    // existing directory it would make c0/src instead.
    host.arguments = {"-r", scratch.PathOf("src"), scratch.PathOf("c" + std::to_string(run))};
    cp += Time(host);
  }
  // The sums are in seconds: 0.5 s over 5 runs prints as 100.0 ms. The ratio needs no division by
  // the runs, as both sums cover the same number.
  std::printf("XCOPY /S /E of %d files: %.1f ms, cp -r: %.1f ms, ratio %.1f\n",
              kDirectories * kFilesEach, xcopy / kRuns * 1000, cp / kRuns * 1000, xcopy / cp);
  return 0;
}
