// Format diskettes as a user runs it: the built programs in a tmux pane, and
// headless with key scripts that need no padding, a blank image as A:, the
// command chosen from the DOS utilities pull-down.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_dumps.h"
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

// The distribution in a scratch directory (drive C:) with a blank 720 KB
// image as A:, run headless with a key script.
class HeadlessFormat : public ::testing::Test {
 protected:
  HeadlessFormat() {
    for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP", "KORVANE.SET"}) {
      dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, file);
    }
    dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
  }

  // Runs the script (after the steps that start the command and give drive
  // A:) and returns the screens it dumped, split at the "----" lines.
  std::vector<std::string> Run(const std::string& script) {
    dir_.WriteFile("keys", "F2\nDown\nEnter\ntext a\nEnter\n" + script);
    testing::HostRun run;
    run.program = dir_.PathOf("KORVANE.EXE");
    run.directory = dir_.path();
    run.environment = {
        {"KORVANE_DRIVES", "A=" + dir_.PathOf("disk.img") + ":720K;C=" + dir_.path()},
        {"KORVANE_FRONTEND", "headless"},
        {"KORVANE_KEYS", dir_.PathOf("keys")},
        {"KORVANE_SCREEN", dir_.PathOf("screens")},
        {"KORVANE_DISK_FAULTS", std::nullopt},
        {"COMSPEC", std::nullopt}};
    const testing::HostRunResult result = testing::RunHostProgram(run);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return testing::SplitScreenDumps(dir_.ReadFile("screens"));
  }

  std::string Image() const { return dir_.ReadFile("disk.img"); }

  ScratchDirectory dir_;
};

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// Enter starts the format and the next plain step already answers the
// question: the tracks in between take no step.
TEST_F(HeadlessFormat, APlainScriptFormatsAndAnswersTheQuestion) {
  const std::vector<std::string> screens = Run("screen\nEnter\n");
  ASSERT_GE(screens.size(), 1u);
  EXPECT_TRUE(Shows(screens[0], "Format another diskette (Y/N)? N")) << screens[0];
  const std::string image = Image();
  ASSERT_EQ(image.size(), 737'280u);
  EXPECT_EQ(image.substr(510, 2), "\x55\xAA");
  EXPECT_EQ(image.substr(512, 3), "\xF9\xFF\xFF");
}

// Esc while the tracks are laid down. The look that throws away the keys
// typed before the format began takes the first step done meanwhile (here
// a screen of the progress window); the next, between the first two tracks,
// takes Esc.
TEST_F(HeadlessFormat, EscDuringTheFormatCancelsIt) {
  const std::vector<std::string> screens =
      Run("during screen\nduring Esc\nscreen\nEsc\nscreen\nEnter\n");
  ASSERT_GE(screens.size(), 3u);
  EXPECT_TRUE(Shows(screens[0], "Formatting diskette in drive A:")) << screens[0];
  EXPECT_TRUE(Shows(screens[0], "  0% Complete")) << screens[0];
  EXPECT_TRUE(Shows(screens[1], "The format operation was cancelled.")) << screens[1];
  EXPECT_TRUE(Shows(screens[2], "Format another diskette (Y/N)? N")) << screens[2];
  // Only the first tracks were laid down, and no boot sector written.
  const std::string image = Image();
  ASSERT_EQ(image.size(), 737'280u);
  EXPECT_EQ(static_cast<uint8_t>(image[0]), 0xF6);
  EXPECT_EQ(image[image.size() - 1], '\0');
}

TEST_F(HeadlessFormat, TheRightButtonDuringTheFormatCancelsIt) {
  const std::vector<std::string> screens = Run("during click 40 12 right\nscreen\nEsc\nEnter\n");
  ASSERT_GE(screens.size(), 1u);
  EXPECT_TRUE(Shows(screens[0], "The format operation was cancelled.")) << screens[0];
  EXPECT_EQ(static_cast<uint8_t>(Image()[0]), 0xF6);
}

}  // namespace
}  // namespace korvane
