// Format diskettes as a user runs it in a terminal: the built programs in a
// tmux pane, a blank 360 KB image as A:, the command chosen from the DOS
// utilities pull-down.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;

TEST(FormatInATerminal, FormatsABlankDisketteFromThePullDown) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP", "KORVANE.SET"}) {
    dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, file);
  }
  dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
  const std::map<std::string, std::optional<std::string>> environment = {
      {"KORVANE_DRIVES", "A=" + dir.PathOf("disk.img") + ":360K;C=" + dir.path()},
      {"KORVANE_FRONTEND", std::nullopt},
      {"KORVANE_KEYS", std::nullopt},
      {"KORVANE_SCREEN", std::nullopt},
      {"KORVANE_DISK_FAULTS", std::nullopt}};
  TmuxSession session("cd '" + dir.path() + "' && ./KORVANE.EXE", 80, 25, environment);
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendKeys({"F2"}));
  ASSERT_TRUE(session.WaitForText("Format diskettes", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(session.WaitForText("Drive to format:", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(last[1], "F1-Help") << JoinRows(last);
  ASSERT_TRUE(session.SendText("a"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Format another diskette (Y/N)? N", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("F2-DOS utilities", kStepMs, &last)) << JoinRows(last);

  const std::string image = dir.ReadFile("disk.img");
  ASSERT_EQ(image.size(), 368'640u);
  EXPECT_EQ(image.substr(0, 3), "\xEB\x33\x90");
  EXPECT_EQ(image.substr(510, 2), "\x55\xAA");
  EXPECT_EQ(image.substr(512, 3), "\xFD\xFF\xFF");
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

}  // namespace
}  // namespace korvane
