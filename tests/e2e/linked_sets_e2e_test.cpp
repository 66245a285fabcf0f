// Linked menu sets across real runs of the built programs in a tmux pane:
// the chain lives in the loader's hand-off block, so a program run two
// levels down comes back to its item in its set, and Esc climbs the chain
// onto each linking item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

bool Highlighted(const PaneRows& rows, const std::string& name) {
  for (const std::string& row : rows) {
    const size_t at = row.find(name);
    if (at != std::string::npos && row.rfind("►", at) != std::string::npos) return true;
  }
  return false;
}

TEST(LinkedSetsEndToEnd, AProgramTwoLinksDownComesBackAndEscClimbsTheChain) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  testing::InstallSystem(dir);
  dir.MakeDirectory("work");
  std::vector<std::string> errors;
  ASSERT_TRUE(WriteMenuSetFile(dir.path(), "KORVANE.SET",
                               "program Top = ,N,true\nlink Level one = L1.SET\n", "top", errors));
  ASSERT_TRUE(WriteMenuSetFile(dir.path(), "L1.SET",
                               "program Stay = ,N,true\nlink Level two = L2.SET\n", "l1", errors));
  ASSERT_TRUE(WriteMenuSetFile(
      dir.path(), "L2.SET",
      "program First = ,N,true\nprogram Where am I = C:\\WORK,N,pwd > here.txt\n", "l2", errors));
  TmuxSession session("cd '" + dir.path() + "' && ./KORVANE.EXE", 80, 25,
                      {{"KORVANE_DRIVES", "C=" + dir.path()},
                       {"KORVANE_FRONTEND", std::nullopt},
                       {"KORVANE_KEYS", std::nullopt},
                       {"KORVANE_KEYS_FD", std::nullopt},
                       {"KORVANE_SCREEN", std::nullopt},
                       {"COMSPEC", std::nullopt}});
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("2. Level one", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("2. Level two", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("2. Where am I", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("2"));
  // Back from the program: the set two links down, on its item, under the
  // linking item's name.
  ASSERT_TRUE(session.WaitFor(
      [&dir](const PaneRows& rows) {
        return dir.Exists("work/here.txt") && Highlighted(rows, "2. Where am I") &&
               rows[0].find("Level two") != std::string::npos;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        return Highlighted(rows, "2. Level two") && rows[0].find("Level one") != std::string::npos;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        return Highlighted(rows, "2. Level one") && rows[1].find("Alt-X Exit") != std::string::npos;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

}  // namespace
}  // namespace korvane
