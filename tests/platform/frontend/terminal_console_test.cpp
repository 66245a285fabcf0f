#include "platform/frontend/terminal_console.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A terminal console on a pseudo-terminal of 100 x 30, whose output is read
// away (and thrown away) so that the console never blocks on it.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    drain_ = std::thread([this] {
      char buffer[4096];
      while (read(master_, buffer, sizeof buffer) > 0) {
      }
    });
    console_ = std::make_unique<TerminalConsole>(slave_, slave_);
  }
  void TearDown() override {
    console_.reset();
    close(slave_);
    close(master_);
    drain_.join();
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::optional<InputEvent> NextEvent() {
    for (int i = 0; i < 50; ++i) {
      if (auto event = console_->Poll(20)) return event;
    }
    return std::nullopt;
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
  std::thread drain_;
  std::unique_ptr<TerminalConsole> console_;
};

TEST_F(TerminalConsoleTest, KeysAndCentredMouseCellsArriveAsThePcSeesThem) {
  std::vector<uint8_t> cells(kScreenBytes, 0x07);
  console_->Show(cells.data(), CursorState{}, PointerState{});
  Type("\x1bOP");
  auto key = NextEvent();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key, 0x3B00);
  // The 80 x 25 screen sits 10 columns and 2 rows into the terminal.
  Type("\x1b[<4;11;3M");
  auto press = NextEvent();
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, InputEvent::Kind::kMouse);
  EXPECT_EQ(press->column, 0);
  EXPECT_EQ(press->row, 0);
  EXPECT_EQ(press->buttons, 1);
  EXPECT_EQ(press->shift_flags, 0x02);
  Type("\x1b[<0;200;60m");
  auto release = NextEvent();
  ASSERT_TRUE(release);
  EXPECT_EQ(release->column, 79);
  EXPECT_EQ(release->row, 24);
  EXPECT_EQ(release->buttons, 0);
}

TEST_F(TerminalConsoleTest, ReleaseGivesBackTheTerminalModesAndReclaimTakesThemAgain) {
  std::vector<uint8_t> cells(kScreenBytes, 0x07);
  console_->Show(cells.data(), CursorState{}, PointerState{});
  EXPECT_FALSE(console_->Poll(0));
  termios modes{};
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);

  console_->Release(true);
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag, original_.c_lflag);
  EXPECT_EQ(modes.c_iflag, original_.c_iflag);

  console_->Reclaim();
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
  console_.reset();
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag, original_.c_lflag);
}

TEST_F(TerminalConsoleTest, AfterAHostCommandOnlyANewLastRowOrAWaitWithTheSameScreenIsDrawn) {
  std::vector<uint8_t> cells(kScreenBytes, 0x07);
  for (size_t i = 0; i < 40; i += 2) cells[i] = 'E';  // the echo on the first row
  console_->Show(cells.data(), CursorState{}, PointerState{});
  console_->Release(true);
  console_->Reclaim();

  // Work frames with the screen the command wrote on leave its output alone.
  uint64_t before = console_->bytes_sent();
  console_->Show(cells.data(), CursorState{}, PointerState{});
  EXPECT_EQ(console_->bytes_sent(), before);
  EXPECT_FALSE(console_->Take(Look{LookKind::kClock, false, cells.data()}, 0));
  EXPECT_EQ(console_->bytes_sent(), before);

  // The pause line: the bottom row of the terminal alone, a line's worth.
  std::vector<uint8_t> paused = cells;
  paused[(kScreenRows - 1) * kScreenColumns * 2] = 'P';
  console_->Show(paused.data(), CursorState{}, PointerState{});
  const uint64_t row = console_->bytes_sent() - before;
  EXPECT_GT(row, 0u);
  EXPECT_LT(row, 400u);

  // A screen new above the last row is the program's own: drawn whole.
  std::vector<uint8_t> window(kScreenBytes, 0x1F);
  before = console_->bytes_sent();
  console_->Show(window.data(), CursorState{}, PointerState{});
  EXPECT_GT(console_->bytes_sent() - before, 1000u);

  // Waiting with the very screen of before the next command: drawn whole.
  console_->Release(true);
  console_->Reclaim();
  before = console_->bytes_sent();
  console_->Show(window.data(), CursorState{}, PointerState{});
  EXPECT_EQ(console_->bytes_sent(), before);
  EXPECT_FALSE(console_->Take(Look{LookKind::kClock, true, window.data()}, 0));
  EXPECT_GT(console_->bytes_sent() - before, 1000u);
}

// Which of DEL and ^H is Backspace follows the terminal's description (its
// kbs); the other byte is Ctrl-Backspace.
TEST_F(TerminalConsoleTest, BackspaceIsTheByteTheTerminalDescriptionNames) {
  struct Case {
    const char* term;
    const char* backspace;
    const char* ctrl_backspace;
  };
  const Case cases[] = {{"xterm-256color", "\x7f", "\x08"}, {"vt100", "\x08", "\x7f"}};
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    console_ = std::make_unique<TerminalConsole>(slave_, slave_);
    // The console's own input mode first: the terminal's line editing
    // would take DEL as its erase character.
    EXPECT_FALSE(console_->Poll(0)) << c.term;
    Type(c.backspace);
    auto backspace = NextEvent();
    ASSERT_TRUE(backspace) << c.term;
    EXPECT_EQ(backspace->key, 0x0E08) << c.term;
    EXPECT_EQ(backspace->shift_flags, 0) << c.term;
    Type(c.ctrl_backspace);
    auto ctrl_backspace = NextEvent();
    ASSERT_TRUE(ctrl_backspace) << c.term;
    EXPECT_EQ(ctrl_backspace->key, 0x0E7F) << c.term;
  }
}

}  // namespace
}  // namespace platform
