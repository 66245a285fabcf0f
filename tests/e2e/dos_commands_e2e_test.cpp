// The DOS commands at the PC's own prompt in a real terminal (a tmux pane):
// typed at COMMAND.COM, through its pipes, and FORMAT's dialogue, XCOPY and
// CHKDSK on a diskette image that the host's tools then check.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;

class DosCommandsAtThePrompt : public ::testing::Test {
 protected:
  DosCommandsAtThePrompt() {
    dir_.WriteFile("c/names.txt", "pear\r\napple\r\nplum\r\n");
    dir_.WriteFile("c/proj/sub/a.txt", "a");
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.PathOf("c") + ";A=" + dir_.PathOf("a.img") + ":720K"},
            {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},
            {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},
            {"COMSPEC", std::nullopt}};
  }

  ScratchDirectory dir_;
};

TEST_F(DosCommandsAtThePrompt, TypedCommandsShowDosOutputAndFormatMakesADiskette) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.PathOf("c") + "' && '" + KORVANE_DIST_DIR + "/COMMAND.COM'", 80,
                      25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("C:\\>", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("TREE PROJ /A"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitForText("\\---SUB", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("TYPE NAMES.TXT | SORT /R | FIND \"p\""));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        for (size_t i = 0; i + 2 < rows.size(); ++i) {
          if (rows[i] == "plum" && rows[i + 1] == "pear" && rows[i + 2] == "apple") return true;
        }
        return false;
      },
      kStepMs, &last))
      << JoinRows(last);

  ASSERT_TRUE(session.SendText("FORMAT A: /V:WORK"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("and press ENTER when ready...", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Format another (Y/N)?", kStepMs, &last)) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("Format complete."), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendText("n"));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        for (const std::string& row : rows) {
          if (row.rfind("C:\\>", 0) == 0 && row.size() == 4) return true;
        }
        return false;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendText("XCOPY PROJ A:\\PROJ\\ /S"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitForText("      1 File(s) copied", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("CHKDSK A:"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitForText("available allocation units on disk", kStepMs, &last))
      << JoinRows(last);
  EXPECT_NE(JoinRows(last).find(" Volume WORK created"), std::string::npos) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("bytes in 1 user files"), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendText("EXIT"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));

  // fsck.fat finds nothing to mend; it may only note that the boot sector,
  // which has no extended record, keeps no copy of the root's label.
  testing::HostRun fsck;
  fsck.program = "/sbin/fsck.fat";
  fsck.arguments = {"-n", dir_.PathOf("a.img")};
  const testing::HostRunResult checked = testing::RunHostProgram(fsck);
  EXPECT_TRUE(checked.exit_code == 0 || (checked.output.find("label") != std::string::npos &&
                                         checked.output.find("Reclaimed") == std::string::npos &&
                                         checked.output.find("Free cluster") == std::string::npos))
      << checked.output;
  testing::HostRun mlabel;
  mlabel.program = "/usr/bin/mlabel";
  mlabel.arguments = {"-s", "-i", dir_.PathOf("a.img"), "::"};
  mlabel.environment["MTOOLS_SKIP_CHECK"] = "1";
  EXPECT_NE(testing::RunHostProgram(mlabel).output.find("WORK"), std::string::npos);
}

}  // namespace
}  // namespace korvane
