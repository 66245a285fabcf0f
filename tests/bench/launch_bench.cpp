// The round trip of choosing a program item whose command is `true` and
// coming back to the menu, against the host shell running `true` alone, and
// the peak memory of the loader and the shell. Headless, from the built
// distribution installed in a scratch directory; then in an 80 x 25
// pseudo-terminal, with both wipes, the time from the key to the last byte
// of the menu back on its item and the bytes sent meanwhile (goals: at most
// 120 ms and 30 KB).
//
// A session with one launch runs the shell twice and the command once; a
// session without one runs the shell once. Their difference is one round
// trip: leaving, the command interpreter, and the shell's start on the way
// back. A session with two launches, less one with one, is a round trip
// again in the same session, where the loader has the directories along
// PATH listed already (it keeps a listing while its directory is unchanged).
// The four kinds of run take turns, and each round trip is the median of the
// differences within each turn, so that a busy moment of the machine weighs
// on both sides of a difference alike.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_run.h"
#include "tools/menuset/menu_set_output.h"

namespace {

using korvane::testing::HostRun;
using korvane::testing::RunHostProgram;
using korvane::testing::ScratchDirectory;

constexpr int kRuns = 200;
constexpr int kTerminalRuns = 20;

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time of one run of `run` in milliseconds; false when it failed.
bool TimeRun(const HostRun& run, double& milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto result = RunHostProgram(run);
  milliseconds = Milliseconds(std::chrono::steady_clock::now() - start);
  if (result.exit_code == 0) return true;
  std::fprintf(stderr, "%s ended with %d:\n%s\n", run.program.c_str(), result.exit_code,
               result.output.c_str());
  return false;
}

struct TerminalTrip {
  double milliseconds = 0;
  size_t bytes = 0;
};

// Round trips of the item in a pseudo-terminal, from the key that chooses it
// to the last byte of the menu drawn again; empty when it could not be run.
std::vector<TerminalTrip> TerminalRoundTrips(const ScratchDirectory& dir, int count) {
  korvane::testing::TerminalRun terminal(dir.path());
  if (terminal.master() < 0) return {};
  terminal.ReadUntilQuiet(1000);
  std::vector<TerminalTrip> trips;
  for (int i = 0; i < count; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    if (write(terminal.master(), "1", 1) != 1) break;
    auto last = sent;
    TerminalTrip trip;
    trip.bytes = terminal.ReadUntilQuiet(300, &last);
    trip.milliseconds = Milliseconds(last - sent);
    if (trip.bytes == 0) break;
    trips.push_back(trip);
  }
  return trips;
}

}  // namespace

int main() {
  ScratchDirectory dir;
  korvane::testing::InstallSystem(dir);
  std::vector<std::string> errors;
  if (!korvane::WriteMenuSetFile(dir.path(), "KORVANE.SET", "program True = ,N,true\n", "bench",
                                 errors)) {
    std::fprintf(stderr, "%s\n", errors.empty() ? "menu set not written" : errors[0].c_str());
    return 1;
  }
  // One launch: "1" chooses the item; the sleeps carry the script over the
  // looks for input of the shell starting again, which then ends with it.
  dir.WriteFile("launch.keys", "text 1\nsleep 1\n");
  dir.WriteFile("twice.keys", "text 1\nsleep 1\ntext 1\nsleep 1\n");
  dir.WriteFile("stay.keys", "");

  HostRun shell;
  shell.program = dir.PathOf("KORVANE.EXE");
  shell.directory = dir.path();
  shell.environment = {{"KORVANE_FRONTEND", "headless"},
                       {"KORVANE_DRIVES", "C=" + dir.path()},
                       {"KORVANE_KEYS_FD", std::nullopt},
                       {"KORVANE_SCREEN", std::nullopt},
                       {"COMSPEC", std::nullopt}};
  HostRun launch = shell;
  launch.environment["KORVANE_KEYS"] = dir.PathOf("launch.keys");
  HostRun twice = shell;
  twice.environment["KORVANE_KEYS"] = dir.PathOf("twice.keys");
  HostRun stay = shell;
  stay.environment["KORVANE_KEYS"] = dir.PathOf("stay.keys");
  HostRun bare;
  bare.program = "/bin/sh";
  bare.arguments = {"-c", "true"};
  bare.directory = dir.path();

  std::vector<double> sessions, stays, round_trips, again_trips, bare_runs;
  for (int i = 0; i < kRuns; ++i) {
    double with_launch = 0, with_two = 0, without_launch = 0, sh_true = 0;
    if (!TimeRun(launch, with_launch) || !TimeRun(twice, with_two) ||
        !TimeRun(stay, without_launch) || !TimeRun(bare, sh_true)) {
      return 1;
    }
    sessions.push_back(with_launch);
    stays.push_back(without_launch);
    round_trips.push_back(with_launch - without_launch);
    again_trips.push_back(with_two - with_launch);
    bare_runs.push_back(sh_true);
  }
  const double round_trip = Median(round_trips);
  const double again_trip = Median(again_trips);
  const double with_launch = Median(sessions);
  const double without_launch = Median(stays);
  const double sh_true = Median(bare_runs);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);

  std::printf(
      "launch round trip, median of %d: %.2f ms (session %.2f ms, without launch %.2f ms)\n", kRuns,
      round_trip, with_launch, without_launch);
  std::printf("bare sh -c true, median of %d:   %.2f ms\n", kRuns, sh_true);
  std::printf("ratio round trip / sh -c true:   %.2f (goal <= 3)\n", round_trip / sh_true);
  std::printf("round trip again in the session: %.2f ms, ratio %.2f\n", again_trip,
              again_trip / sh_true);
  std::printf("peak memory of a child (loader, shell, sh): %.2f MB (goal <= 8 MB)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);

  const std::vector<TerminalTrip> trips = TerminalRoundTrips(dir, kTerminalRuns);
  if (trips.empty()) {
    std::fprintf(stderr, "the item did not run in the terminal\n");
    return 1;
  }
  std::vector<double> trip_ms, trip_kb;
  for (const TerminalTrip& trip : trips) {
    trip_ms.push_back(trip.milliseconds);
    trip_kb.push_back(static_cast<double>(trip.bytes) / 1024.0);
  }
  std::printf(
      "round trip in an 80 x 25 terminal, median of %zu: %.1f ms (goal <= 120 ms), %.1f KB "
      "(goal <= 30 KB)\n",
      trips.size(), Median(trip_ms), Median(trip_kb));
  return 0;
}
