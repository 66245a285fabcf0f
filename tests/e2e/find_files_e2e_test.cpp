// Find files in the built programs, in a real terminal: from the DOS
// utilities pull-down over a drive whose host tree has a link back up, each
// match answered, to the box that says the search is over.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The row below the one that reads "was found in:", trimmed.
std::string FoundDirectory(const PaneRows& rows) {
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const size_t at = rows[i].find("was found in:");
    if (at == std::string::npos) continue;
    std::string directory = rows[i + 1].substr(at);
    return directory.substr(0, directory.find(' '));
  }
  return "";
}

TEST(FindFilesEndToEnd, EveryMatchOfADriveIsShownDeepestFirst) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP"}) {
    dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, std::string("c/") + file);
  }
  dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "c/KORVANE.CFG");
  std::vector<std::string> errors;
  ASSERT_TRUE(WriteMenuSetFile(dir.PathOf("c"), "KORVANE.SET", "program Top = ,N,true\n",
                               "test set", errors));
  dir.WriteFile("d/notes.txt", "1");
  dir.WriteFile("d/sub/deep/notes.txt", "2");
  dir.WriteFile("d/sub/other.txt", "3");
  symlink("..", dir.PathOf("d/sub/deep/up").c_str());

  TmuxSession session("cd '" + dir.PathOf("c") + "' && ./KORVANE.EXE", 80, 25,
                      {{"KORVANE_DRIVES", "C=" + dir.PathOf("c") + ";D=" + dir.PathOf("d")},
                       {"KORVANE_FRONTEND", std::nullopt},
                       {"KORVANE_KEYS", std::nullopt},
                       {"KORVANE_SCREEN", std::nullopt}});
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"F2"}));
  ASSERT_TRUE(session.WaitForText("4. Find files", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("4"));
  ASSERT_TRUE(session.WaitForText("Filename or wildcard specification:", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendText("notes.txt"));
  ASSERT_TRUE(session.WaitForText("specification: notes.txt", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Tab"}));
  ASSERT_TRUE(session.SendText("d"));
  ASSERT_TRUE(session.WaitForText("Drive to search: d", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));

  for (const char* directory : {"D:\\SUB\\DEEP", "D:\\"}) {
    ASSERT_TRUE(session.WaitFor(
        [&](const PaneRows& rows) { return FoundDirectory(rows) == directory; }, kStepMs, &last))
        << directory << "\n"
        << JoinRows(last);
    EXPECT_NE(JoinRows(last).find("NOTES.TXT"), std::string::npos) << JoinRows(last);
    EXPECT_NE(JoinRows(last).find("Continue searching (Y/N)? Y"), std::string::npos)
        << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"Enter"}));
  }
  ASSERT_TRUE(session.WaitForText("Korvane has finished searching the disk.", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Filename or wildcard specification: notes.txt", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape", "Escape", "M-x"}));
}

}  // namespace
}  // namespace korvane
