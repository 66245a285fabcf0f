// Prints what a waiting Korvane costs the host: the share of one core that
// the processes of its terminal session use over 10 seconds at each place
// where it waits for the user (goal: at most 1 %), and how long a key takes
// to reach the screen at the main menu (goal: within 10 ms). The built
// distribution runs installed in a scratch directory, in a tmux pane of
// 80 x 25; INSTALL runs from a copy of the distribution.

#include <dirent.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_run.h"
#include "tests/support/tmux_session.h"
#include "tools/menuset/menu_set_output.h"

namespace {

using korvane::testing::JoinRows;
using korvane::testing::PaneRows;
using korvane::testing::ScratchDirectory;
using korvane::testing::TmuxSession;

constexpr int kMeasureSeconds = 10;
constexpr int kStepMs = 10000;
constexpr int kLatencyKeys = 20;

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The CPU time in clock ticks that the processes of session `session` have
// used so far (those still running).
long SessionCpuTicks(long session) {
  long total = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses: state,
    // ppid, pgrp, session, ..., utime (14th field) and stime (15th).
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value && values.size() < 13;) values.push_back(value);
    if (values.size() < 13 || std::atol(values[3].c_str()) != session) continue;
    total += std::atol(values[11].c_str()) + std::atol(values[12].c_str());
  }
  closedir(proc);
  return total;
}

// The share of one core used by the pane's session over the measuring time.
double IdleShare(const TmuxSession& session) {
  const long leader = std::atol(session.Format("#{pane_pid}").c_str());
  const long before = SessionCpuTicks(leader);
  const double start = NowMs();
  sleep(kMeasureSeconds);
  const long after = SessionCpuTicks(leader);
  const double seconds = (NowMs() - start) / 1000.0;
  return 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) /
         seconds;
}

struct Place {
  const char* name;
  std::vector<std::string> keys;  // from the main menu
  const char* shows;              // text on the screen once there
  std::vector<std::string> back;  // to the main menu again
};

bool Reach(TmuxSession& session, const Place& place) {
  PaneRows last;
  if (!session.SendKeys(place.keys) || !session.WaitForText(place.shows, kStepMs, &last)) {
    std::fprintf(stderr, "%s: \"%s\" did not show\n%s", place.name, place.shows,
                 JoinRows(last).c_str());
    return false;
  }
  return true;
}

// Milliseconds from writing a key to the pseudo-terminal until the first
// byte of the screen's answer, for `count` keys that each change the screen
// (Down and Up in turn on the main menu).
std::vector<double> KeyLatencies(const ScratchDirectory& dir, int count) {
  korvane::testing::TerminalRun terminal(dir.path());
  if (terminal.master() < 0) return {};
  terminal.ReadUntilQuiet(1000);
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    const char* key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
    const double sent = NowMs();
    if (write(terminal.master(), key, 3) != 3) break;
    pollfd ready{terminal.master(), POLLIN, 0};
    if (poll(&ready, 1, 2000) <= 0) break;
    latencies.push_back(NowMs() - sent);
    terminal.ReadUntilQuiet(200);
  }
  return latencies;
}

}  // namespace

int main() {
  if (!TmuxSession::Available()) {
    std::fprintf(stderr, "tmux is not installed\n");
    return 1;
  }
  ScratchDirectory dir;
  korvane::testing::InstallSystem(dir);
  std::vector<std::string> errors;
  if (!korvane::WriteMenuSetFile(dir.path(), "KORVANE.SET",
                                 "program Pause = ,Y,true\nprogram True = ,N,true\n", "bench",
                                 errors)) {
    std::fprintf(stderr, "%s\n", errors.empty() ? "menu set not written" : errors[0].c_str());
    return 1;
  }
  const std::map<std::string, std::optional<std::string>> environment = {
      {"KORVANE_DRIVES", "C=" + dir.path()}, {"KORVANE_FRONTEND", std::nullopt},
      {"KORVANE_KEYS", std::nullopt},        {"KORVANE_KEYS_FD", std::nullopt},
      {"KORVANE_SCREEN", std::nullopt},      {"COMSPEC", std::nullopt}};

  std::printf("CPU share of one core over %d s while waiting (goal <= 1 %%)\n", kMeasureSeconds);
  {
    TmuxSession session("cd '" + dir.path() + "' && exec ./KORVANE.EXE", 80, 25, environment);
    const Place places[] = {
        {"main menu", {}, "Alt-X Exit", {}},
        {"pull-down", {"F2"}, "Format diskettes", {"Escape"}},
        {"dialog", {"F2", "Down", "Enter"}, "Drive to format:", {"Escape", "Escape"}},
        {"help window", {"F1"}, "The menu screen", {"Escape"}},
        {"pause line", {"1"}, "Press any key to return to Korvane", {"Enter"}},
        {"file manager", {"M-f"}, "Files in C:\\", {"Escape"}},
    };
    for (const Place& place : places) {
      if (!session.started() || !Reach(session, place)) return 1;
      std::printf("  %-14s %5.2f %%\n", place.name, IdleShare(session));
      PaneRows last;
      if (!session.SendKeys(place.back) || !session.WaitForText("Alt-X Exit", kStepMs, &last)) {
        std::fprintf(stderr, "%s: the main menu did not come back\n%s", place.name,
                     JoinRows(last).c_str());
        return 1;
      }
    }
    (void)session.SendKeys({"M-x"});
  }
  {
    ScratchDirectory target;
    ScratchDirectory source;
    source.CopyIn(std::string(KORVANE_DIST_DIR) + "/INSTALL", "INSTALL");
    auto install_environment = environment;
    install_environment["KORVANE_DRIVES"] = "C=" + target.path() + ";D=" + source.path();
    TmuxSession session("cd '" + source.path() + "' && exec ./INSTALL", 80, 25,
                        install_environment);
    const Place install{"INSTALL", {}, "Do you have a color monitor (Y/N) ?", {}};
    if (!session.started() || !Reach(session, install)) return 1;
    std::printf("  %-14s %5.2f %%\n", install.name, IdleShare(session));
  }

  std::vector<double> latencies = KeyLatencies(dir, kLatencyKeys);
  if (latencies.empty()) {
    std::fprintf(stderr, "no key reached the screen\n");
    return 1;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "key to screen at the main menu, %zu keys: median %.2f ms, worst %.2f ms (goal <= 10 ms)\n",
      latencies.size(), latencies[latencies.size() / 2], latencies.back());
  return 0;
}
