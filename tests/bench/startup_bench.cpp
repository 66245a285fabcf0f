// Start-up against the size of the current directory: the loader and the
// shell started in an empty directory and in one of 20,000 files, up to the
// end of an empty key script (the shell's first wait for input, where it
// leaves). Headless, from the built distribution installed in a scratch
// directory. The two kinds of run take turns, so that a busy moment of the
// machine weighs on both alike.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tools/menuset/menu_set_output.h"

namespace {

using korvane::testing::HostRun;
using korvane::testing::RunHostProgram;
using korvane::testing::ScratchDirectory;

constexpr int kRuns = 100;
constexpr int kFiles = 20'000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time of one run in milliseconds; false when it failed.
bool TimeRun(const HostRun& run, std::vector<double>& times) {
  const auto start = std::chrono::steady_clock::now();
  const auto result = RunHostProgram(run);
  times.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  if (result.exit_code == 0) return true;
  std::fprintf(stderr, "%s ended with %d:\n%s\n", run.program.c_str(), result.exit_code,
               result.output.c_str());
  return false;
}

}  // namespace

int main() {
  ScratchDirectory dir;
  korvane::testing::InstallSystem(dir, "KORVANE");
  std::vector<std::string> errors;
  if (!korvane::WriteMenuSetFile(dir.PathOf("KORVANE"), "KORVANE.SET", "program True = ,N,true\n",
                                 "bench", errors)) {
    std::fprintf(stderr, "%s\n", errors.empty() ? "menu set not written" : errors[0].c_str());
    return 1;
  }
  dir.MakeDirectory("empty");
  dir.MakeDirectory("many");
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = dir.PathOf("many/a file of the user " + std::to_string(i) + ".txt");
    close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  dir.WriteFile("stay.keys", "");

  HostRun empty;
  empty.program = dir.PathOf("KORVANE/KORVANE.EXE");
  empty.directory = dir.PathOf("empty");
  empty.environment = {
      {"KORVANE_FRONTEND", "headless"},          {"KORVANE_DRIVES", "C=" + dir.path()},
      {"KORVANE_KEYS", dir.PathOf("stay.keys")}, {"KORVANE_KEYS_FD", std::nullopt},
      {"KORVANE_SCREEN", std::nullopt},          {"COMSPEC", std::nullopt}};
  HostRun many = empty;
  many.directory = dir.PathOf("many");

  std::vector<double> empties, manies;
  for (int i = 0; i < kRuns; ++i) {
    if (!TimeRun(empty, empties) || !TimeRun(many, manies)) return 1;
  }
  const double in_empty = Median(empties);
  const double in_many = Median(manies);
  std::printf("start-up, median of %d: empty directory %.2f ms, %d files %.2f ms\n", kRuns,
              in_empty, kFiles, in_many);
  std::printf("ratio %.2f (goal <= 1.2)\n", in_many / in_empty);
  // The first start in the new directory finds nothing of it in the host's
  // caches yet.
  std::printf("first start: empty directory %.2f ms, %d files %.2f ms\n", empties[0], kFiles,
              manies[0]);
  return 0;
}
