// Find files in the built programs: from the DOS utilities pull-down over a
// drive whose host tree has a link back up, in a real terminal and headless
// with a key script, each match answered or the walk stopped with Esc.

#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;
constexpr char kFinished[] = "Korvane has finished searching the disk.";

// The row below the one that reads "was found in:", up to its first blank.
std::string FoundDirectory(const std::vector<std::string>& rows) {
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const size_t at = rows[i].find("was found in:");
    if (at == std::string::npos) continue;
    const std::string directory = rows[i + 1].substr(at);
    return directory.substr(0, directory.find(' '));
  }
  return "";
}

// The distribution installed as drive C:, and drive D: with NOTES.TXT in
// its root and two levels down, where a link leads back up.
class FindFilesEndToEnd : public ::testing::Test {
 protected:
  FindFilesEndToEnd() {
    testing::InstallSystem(dir_, "c");
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.PathOf("c"), "KORVANE.SET", "program Top = ,N,true\n",
                                 "test set", errors));
    dir_.WriteFile("d/notes.txt", "1");
    dir_.WriteFile("d/sub/deep/notes.txt", "2");
    dir_.WriteFile("d/sub/other.txt", "3");
    symlink("..", dir_.PathOf("d/sub/deep/up").c_str());
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.PathOf("c") + ";D=" + dir_.PathOf("d")},
            {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt}};
  }

  // Runs the shell headless with `keys` (one step a line) after the steps
  // that open Find files and ask for NOTES.TXT on drive D:; the screens it
  // dumped, each as its rows.
  std::vector<std::vector<std::string>> RunHeadless(const std::string& keys) {
    dir_.WriteFile("keys", "F2\ntext 4\ntext notes.txt\nTab\ntext d\nEnter\n" + keys);
    testing::HostRun run;
    run.program = dir_.PathOf("c/KORVANE.EXE");
    run.directory = dir_.PathOf("c");
    run.environment = Environment();
    run.environment["KORVANE_FRONTEND"] = "headless";
    run.environment["KORVANE_KEYS"] = dir_.PathOf("keys");
    run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
    const testing::HostRunResult result = testing::RunHostProgram(run);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::vector<std::vector<std::string>> screens(1);
    std::istringstream lines(dir_.ReadFile("screens"));
    std::string line;
    while (std::getline(lines, line)) {
      if (line == "----" || line.rfind("---- end ", 0) == 0) {
        screens.emplace_back();
      } else {
        screens.back().push_back(line);
      }
    }
    screens.pop_back();
    return screens;
  }

  static bool Shows(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ScratchDirectory dir_;
};

TEST_F(FindFilesEndToEnd, InATerminalEveryMatchIsShownDeepestFirst) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.PathOf("c") + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"F2"}));
  ASSERT_TRUE(session.WaitForText("4. Find files", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("4"));
  ASSERT_TRUE(session.WaitForText("Filename or wildcard specification:", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendText("notes.txt"));
  ASSERT_TRUE(session.WaitForText(": notes.txt", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Tab"}));
  ASSERT_TRUE(session.SendText("d"));
  ASSERT_TRUE(session.WaitForText("Drive to search: d", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));

  for (const char* directory : {"D:\\SUB\\DEEP", "D:\\"}) {
    ASSERT_TRUE(session.WaitFor(
        [&](const PaneRows& rows) { return FoundDirectory(rows) == directory; }, kStepMs, &last))
        << directory << "\n"
        << JoinRows(last);
    EXPECT_TRUE(Shows(last, "NOTES.TXT")) << JoinRows(last);
    EXPECT_TRUE(Shows(last, "Continue searching (Y/N)? Y")) << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"Enter"}));
  }
  ASSERT_TRUE(session.WaitForText(kFinished, kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Filename or wildcard specification: notes.txt", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape", "Escape", "M-x"}));
}

TEST_F(FindFilesEndToEnd, HeadlessTheScriptAnswersEachMatch) {
  const std::vector<std::vector<std::string>> screens =
      RunHeadless("screen\nEnter\nscreen\nEnter\nscreen\nEnter\nEsc\nEsc\n");
  ASSERT_GE(screens.size(), 3u);
  EXPECT_EQ(FoundDirectory(screens[0]), "D:\\SUB\\DEEP");
  EXPECT_EQ(FoundDirectory(screens[1]), "D:\\");
  EXPECT_TRUE(Shows(screens[2], kFinished));
}

TEST_F(FindFilesEndToEnd, HeadlessEscDuringTheWalkStopsItWithoutTheFinishedBox) {
  const std::vector<std::vector<std::string>> screens =
      RunHeadless("during Esc\nscreen\nEsc\nEsc\n");
  ASSERT_FALSE(screens.empty());
  // Back at the dialog: nothing was found and nothing says the search ended.
  EXPECT_TRUE(Shows(screens[0], "Filename or wildcard specification: notes.txt"));
  for (const std::vector<std::string>& rows : screens) {
    EXPECT_EQ(FoundDirectory(rows), "");
    EXPECT_FALSE(Shows(rows, kFinished));
  }
}

}  // namespace
}  // namespace korvane
