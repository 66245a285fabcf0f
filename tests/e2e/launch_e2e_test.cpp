// The built KORVANE.EXE and KORVANE.OVL installed in a scratch directory,
// run as a user runs them: in a real terminal (a tmux pane) and headless
// with a key script, choosing programs in a submenu and coming back to them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_dumps.h"
#include "tests/support/tmux_session.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;

// A submenu with two programs that run in C:\WORK: one writes its working
// directory into a file, one prints a line and pauses.
constexpr char kMenuSet[] =
    "program Top level = ,N,true\n"
    "submenu Tools\n"
    "  program Where am I = C:\\WORK,N,pwd > here.txt\n"
    "  program Say and pause = C:\\WORK,Y,echo said-by-the-program\n"
    "end\n"
    "list Nested\n"
    "  program Nested say = C:\\WORK,Y,echo said-in-a-list\n"
    "end\n";

// The distribution installed in a scratch directory, which is drive C:.
class InstalledKorvane : public ::testing::Test {
 protected:
  InstalledKorvane() {
    testing::InstallSystem(dir_);
    dir_.MakeDirectory("work");
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET", kMenuSet, "test set", errors));
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.path()}, {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},         {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},       {"COMSPEC", std::nullopt}};
  }

  std::map<std::string, std::optional<std::string>> HeadlessEnvironment() const {
    auto environment = Environment();
    environment["KORVANE_FRONTEND"] = "headless";
    return environment;
  }

  ScratchDirectory dir_;
};

// Whether a row shows `name` as the highlighted item (the pointer in front).
bool Highlighted(const PaneRows& rows, const std::string& name) {
  for (const std::string& row : rows) {
    const size_t at = row.find(name);
    if (at != std::string::npos && row.rfind("►", at) != std::string::npos) return true;
  }
  return false;
}

TEST_F(InstalledKorvane, ProgramsRunInTheirDirectoryAndTheShellComesBackToThem) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("2. Tools", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("1. Where am I", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("1"));
  // Back from the program, on the item that started it.
  ASSERT_TRUE(session.WaitFor(
      [this](const PaneRows& rows) {
        return dir_.Exists("work/here.txt") && Highlighted(rows, "1. Where am I");
      },
      kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(dir_.ReadFile("work/here.txt"), dir_.PathOf("work") + "\n");

  // With pause Y the pause line comes first, on the bottom row, with the
  // program's output still on the screen above it.
  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(last.back().rfind("Press any key to return to Korvane", 0), 0u) << JoinRows(last);
  // The closing wipe left the cursor at the top left: the output starts there.
  EXPECT_EQ(last[0].rfind("said-by-the-program", 0), 0u) << JoinRows(last);
  EXPECT_FALSE(Highlighted(last, "2. Say and pause"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) { return Highlighted(rows, "2. Say and pause"); }, kStepMs, &last))
      << JoinRows(last);

  // A program of a nested item list leaves without the wipe: its output is
  // still not hidden by the menu, and the pause line comes under it.
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("3"));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        return rows.back().rfind("Press any key to return to Korvane", 0) == 0 &&
               JoinRows(rows).find("said-in-a-list") != std::string::npos;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitFor([](const PaneRows& rows) { return Highlighted(rows, "3. Nested"); },
                              kStepMs, &last))
      << JoinRows(last);

  // Alt-X leaves.
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        for (const std::string& row : rows) {
          if (row.find("Alt-X Exit") != std::string::npos) return false;
        }
        return true;
      },
      kStepMs, &last))
      << JoinRows(last);
}

// Runs the installed loader headless with `keys` as its script; the screens
// it appended.
using Environment = std::map<std::string, std::optional<std::string>>;
std::vector<std::string> RunHeadless(Environment environment, const ScratchDirectory& dir,
                                     const std::string& keys, testing::HostRunResult& result,
                                     const Environment& more = {}) {
  dir.WriteFile("keys", keys);
  if (dir.Exists("screens")) dir.WriteFile("screens", "");
  testing::HostRun run;
  run.program = dir.PathOf("KORVANE.EXE");
  run.directory = dir.path();
  run.environment = std::move(environment);
  run.environment["KORVANE_KEYS"] = dir.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir.PathOf("screens");
  for (const auto& [name, value] : more) run.environment[name] = value;
  result = testing::RunHostProgram(run);
  return dir.Exists("screens") ? testing::SplitScreenDumps(dir.ReadFile("screens"))
                               : std::vector<std::string>{};
}

// A script stands for a person at the keyboard: no step needs padding, and
// each screen step shows what the shell shows while it waits.
TEST_F(InstalledKorvane, OneKeyScriptDrivesASessionAcrossProgramRunsWithoutPadding) {
  testing::HostRunResult result;
  const std::vector<std::string> screens =
      RunHeadless(HeadlessEnvironment(), dir_,
                  "text 2\ntext 1\nscreen\n"               // a program in a submenu
                  "text 2\nscreen\nEnter\nscreen\n"        // pause Y
                  "Esc\ntext 3\nscreen\nEnter\nscreen\n",  // a nested list, pause Y
                  result);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("said-by-the-program"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("said-in-a-list"), std::string::npos) << result.output;
  EXPECT_EQ(dir_.ReadFile("work/here.txt"), dir_.PathOf("work") + "\n");

  // The screen steps' dumps come in this order, among the last screens of
  // the shells that left for the programs.
  const char* const expected[] = {
      "► 1. Where am I",    "\nPress any key to return to Korvane",
      "► 2. Say and pause", "\nPress any key to return to Korvane",
      "► 3. Nested",
  };
  size_t next = 0;
  for (const std::string& screen : screens) {
    if (next < std::size(expected) && screen.find(expected[next]) != std::string::npos) ++next;
  }
  EXPECT_EQ(next, std::size(expected)) << JoinRows(PaneRows(screens.begin(), screens.end()));
  // The clock is drawn before the shell waits.
  EXPECT_NE(screens.back().find(", 20"), std::string::npos) << screens.back();
}

// The title-line clock moves on while the shell waits for a key and the
// user does nothing: the host clock starts two seconds before a minute ends.
TEST_F(InstalledKorvane, TheClockMovesOnWhileTheShellIdles) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists("/usr/bin/faketime")) GTEST_SKIP() << "faketime is not installed";
  auto environment = Environment();
  environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  // The sanitizers' runtime need not come first when faketime's is preloaded.
  environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  TmuxSession session(
      "cd '" + dir_.path() + "' && exec faketime -f '@2027-01-04 10:00:58' ./KORVANE.EXE", 80, 25,
      environment);
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("January 4, 2027", kStepMs, &last)) << JoinRows(last);
  const std::string first_title = last[0];
  EXPECT_NE(first_title.find("10:00"), std::string::npos) << first_title;
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) { return rows[0].find("10:01") != std::string::npos; }, kStepMs,
      &last))
      << first_title << "\n"
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

// A key script down a named pipe drives a session across program runs as
// its lines come: the shell waits while the pipe is empty, and the session
// ends when the writer closes it. The last screen of the shell that left for
// the program ends with its name and exit code.
TEST_F(InstalledKorvane, AKeyScriptDownANamedPipeIsTakenAsItComes) {
  const std::string fifo = dir_.PathOf("keys.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  bool first_screen_seen = false;
  std::thread writer([&] {
    std::ofstream keys(fifo);
    keys << "text 2\ntext 1\nscreen\n" << std::flush;
    for (int i = 0; i < kStepMs / 10 && !first_screen_seen; ++i) {
      first_screen_seen = dir_.Exists("screens") &&
                          dir_.ReadFile("screens").find("► 1. Where am I") != std::string::npos;
      if (!first_screen_seen) usleep(10'000);
    }
    keys << "text 2\nEnter\n" << std::flush;
  });
  testing::HostRun run;
  run.program = dir_.PathOf("KORVANE.EXE");
  run.directory = dir_.path();
  run.environment = HeadlessEnvironment();
  run.environment["KORVANE_KEYS"] = fifo;
  run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
  // A session that failed early leaves the writer neither blocked on its
  // open nor killed by a write that nobody reads.
  signal(SIGPIPE, SIG_IGN);
  const testing::HostRunResult result = testing::RunHostProgram(run);
  const int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (unblock >= 0) close(unblock);
  EXPECT_TRUE(first_screen_seen);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(dir_.ReadFile("work/here.txt"), dir_.PathOf("work") + "\n");
  EXPECT_NE(result.output.find("said-by-the-program"), std::string::npos) << result.output;
  const std::string screens = dir_.ReadFile("screens");
  EXPECT_NE(screens.find("\n---- end KORVANE.OVL 2\n"), std::string::npos) << screens;
}

// Ctrl-F1 opens the information box, a click on an item runs it and a click
// on "F1-Help" opens help, with the mouse driver and (keys) without it.
TEST_F(InstalledKorvane, OneStepDoesWhatOneKeyOrClickDoes) {
  for (const char* mouse : {"1", "0"}) {
    SCOPED_TRACE(mouse);
    testing::HostRunResult result;
    std::vector<std::string> screens = RunHeadless(HeadlessEnvironment(), dir_, "Ctrl-F1\nscreen\n",
                                                   result, {{"KORVANE_MOUSE", mouse}});
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens[0].find("Available memory:"), std::string::npos) << screens[0];
  }
  // The first screen has the clock, and a minute's sleep moves it on.
  testing::HostRunResult result;
  std::vector<std::string> screens =
      RunHeadless(HeadlessEnvironment(), dir_, "screen\nsleep 60000\nscreen\n", result);
  ASSERT_GE(screens.size(), 2u);
  const std::string first_title = screens[0].substr(0, screens[0].find('\n'));
  const std::string later_title = screens[1].substr(0, screens[1].find('\n'));
  EXPECT_NE(first_title.find(", 20"), std::string::npos) << first_title;
  EXPECT_NE(first_title, later_title);

  screens = RunHeadless(HeadlessEnvironment(), dir_, "click 3 2\nscreen\n", result);
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].find("Help"), std::string::npos) << screens[0];
  EXPECT_NE(screens[0].find("The menu screen"), std::string::npos) << screens[0];

  // A click on the cell of the main menu's third item.
  screens = RunHeadless(HeadlessEnvironment(), dir_, "screen\n", result);
  ASSERT_FALSE(screens.empty());
  std::istringstream rows(screens[0]);
  std::string row;
  int number = 0;
  size_t column = std::string::npos;
  while (column == std::string::npos && std::getline(rows, row)) {
    ++number;
    column = row.find("3. Nested");
  }
  ASSERT_NE(column, std::string::npos) << screens[0];
  int cell = 0;  // the character column: UTF-8 lead bytes before the text
  for (size_t i = 0; i < column; ++i) cell += (static_cast<uint8_t>(row[i]) & 0xC0) != 0x80;
  const std::string click = "click " + std::to_string(cell + 1) + " " + std::to_string(number);
  screens = RunHeadless(HeadlessEnvironment(), dir_, click + "\nscreen\n", result);
  EXPECT_NE(result.output.find("said-in-a-list"), std::string::npos) << click << result.output;
}

// A help file cut short (or empty) costs the user no shell: it starts and
// F1 answers with what the file still has, or "No help available".
TEST_F(InstalledKorvane, ACutHelpFileStillLetsTheShellStartAndF1Answer) {
  const std::string whole = dir_.ReadFile("KORVANE.HLP");
  for (const size_t size : {size_t{0}, size_t{7}, whole.size() / 3, whole.size() - 1}) {
    SCOPED_TRACE(size);
    dir_.WriteFile("KORVANE.HLP", whole.substr(0, size));
    testing::HostRunResult result;
    const std::vector<std::string> screens =
        RunHeadless(HeadlessEnvironment(), dir_, "F1\nscreen\n", result);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens[0].find("Press Escape to cancel."), std::string::npos) << screens[0];
    if (size == 0) {
      EXPECT_NE(screens[0].find("No help available"), std::string::npos) << screens[0];
    }
  }
}

// A KORVANE.CFG asking for no minimum memory, with a main menu title and
// string A when `strings`.
std::string LowMemoryConfig(bool strings) {
  std::string block(52, '\0');
  block.replace(0, 6, "043090");
  block[8] = strings ? 1 : 0;   // string A follows
  block[12] = 1;                // colour scheme
  block[18] = strings ? 1 : 0;  // the title follows
  block.replace(22, 8, "mm/dd/yy");
  block.replace(36, 5, "hh:mm");
  block[48] = '>';
  block[49] = '*';
  if (!strings) return block;
  for (const std::string text : {"string A", "Main programs"}) {
    block += static_cast<char>(text.size());
    block += text;
    block += '\0';
  }
  return block;
}

// No memory size crashes the shell: from 16 KB up to where the menu shows,
// every run ends in one of the memory messages.
TEST_F(InstalledKorvane, EveryMemorySizeEndsInAMemoryMessageOrTheMenu) {
  for (const bool strings : {false, true}) {
    SCOPED_TRACE(strings);
    dir_.WriteFile("KORVANE.CFG", LowMemoryConfig(strings));
    bool started = false;
    for (int kb = 16; kb <= 640 && !started; ++kb) {
      SCOPED_TRACE(kb);
      testing::HostRunResult result;
      const std::vector<std::string> screens = RunHeadless(
          HeadlessEnvironment(), dir_, "", result, {{"KORVANE_MEMORY", std::to_string(kb)}});
      ASSERT_EQ(result.output.find("terminate"), std::string::npos) << result.output;
      ASSERT_TRUE(result.exit_code == 0 || result.exit_code == 255) << result.output;
      std::string seen = result.output;
      for (const std::string& screen : screens) seen += screen;
      started = seen.find("F1-Help") != std::string::npos;
      const bool told =
          seen.find("You don't have enough memory to run ZUM:Korvane.") != std::string::npos ||
          seen.find("There is not enough memory available to do this operation") !=
              std::string::npos ||
          seen.find("You don't have enough memory to run ZUM: Korvane.") != std::string::npos;
      ASSERT_TRUE(started || told) << seen;
    }
    EXPECT_TRUE(started);
  }
}

// A shell that ends before it reads its script still leaves its message.
TEST_F(InstalledKorvane, AFatalMessageIsLeftInTheScreenFile) {
  std::filesystem::remove(dir_.PathOf("KORVANE.CFG"));
  testing::HostRunResult result;
  std::vector<std::string> screens = RunHeadless(HeadlessEnvironment(), dir_, "", result);
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().rfind("Korvane can't run without a valid configuration file.", 0), 0u)
      << screens.back();

  // The minimum memory of the installed configuration is more than is free.
  dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
  screens = RunHeadless(HeadlessEnvironment(), dir_, "", result, {{"KORVANE_MEMORY", "64"}});
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().rfind("You don't have enough memory to run ZUM:Korvane.", 0), 0u)
      << screens.back();
}

}  // namespace
}  // namespace korvane
