#include "platform/frontend/headless_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// A key script in a memory file, and a screen file in a fresh temporary
// directory.
class HeadlessConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvane-headless-XXXXXX";
    directory_ = mkdtemp(pattern);
    screen_path_ = directory_ + "/screens.txt";
  }
  void TearDown() override {
    unlink(screen_path_.c_str());
    rmdir(directory_.c_str());
    if (script_fd_ >= 0) close(script_fd_);
  }

  HeadlessConsole& Start(const std::string& script) {
    script_fd_ = memfd_create("script", MFD_CLOEXEC);
    EXPECT_EQ(write(script_fd_, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    lseek(script_fd_, 0, SEEK_SET);
    console_ = std::make_unique<HeadlessConsole>(script_fd_, screen_path_, clock_);
    return *console_;
  }

  std::string Screens() const {
    std::ifstream in(screen_path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string directory_, screen_path_;
  int script_fd_ = -1;
  ScriptClock clock_;
  std::unique_ptr<HeadlessConsole> console_;
};

TEST_F(HeadlessConsoleTest, ScriptLinesBecomeEventsInOrder) {
  HeadlessConsole& console =
      Start("# keys\n\nEnter\ntext aB\nclick 3 2 shift\nclick 1 1 right\nAlt-X\n");
  struct Expected {
    InputEvent::Kind kind;
    uint16_t key;
    uint8_t buttons, column, row, shift_flags;
  };
  const Expected expected[] = {
      {InputEvent::Kind::kKey, 0x1C0D, 0, 0, 0, 0},
      {InputEvent::Kind::kKey, 0x1E61, 0, 0, 0, 0},
      {InputEvent::Kind::kKey, 0x3042, 0, 0, 0, 0},
      {InputEvent::Kind::kMouse, 0, 1, 2, 1, 0x02},
      {InputEvent::Kind::kMouse, 0, 0, 2, 1, 0x02},
      {InputEvent::Kind::kMouse, 0, 2, 0, 0, 0},
      {InputEvent::Kind::kMouse, 0, 0, 0, 0, 0},
      {InputEvent::Kind::kKey, 0x2D00, 0, 0, 0, 0x08},
      {InputEvent::Kind::kEndOfInput, 0, 0, 0, 0, 0},
      {InputEvent::Kind::kEndOfInput, 0, 0, 0, 0, 0},
  };
  for (const Expected& e : expected) {
    auto event = console.Poll(0);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, e.kind);
    EXPECT_EQ(event->key, e.key);
    EXPECT_EQ(event->buttons, e.buttons);
    EXPECT_EQ(event->column, e.column);
    EXPECT_EQ(event->row, e.row);
    EXPECT_EQ(event->shift_flags, e.shift_flags);
  }
}

TEST_F(HeadlessConsoleTest, OnlySleepMovesTheClock) {
  HeadlessConsole& console = Start("sleep 1500\nEsc\n");
  clock_.Sleep(10'000);
  EXPECT_EQ(clock_.MonotonicMilliseconds(), 0u);
  EXPECT_FALSE(console.Poll(100));
  EXPECT_EQ(clock_.MonotonicMilliseconds(), 1500u);
  EXPECT_EQ(console.Poll(100)->key, 0x011B);
}

TEST_F(HeadlessConsoleTest, ScreensAreAppendedAsTextAndOnceMoreAtTheEnd) {
  HeadlessConsole& console = Start("screen\n");
  std::vector<uint8_t> cells(kScreenBytes);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  const uint8_t row0[] = {0xC9, 0xCD, 'A', 0x01, 0xB1};
  for (size_t i = 0; i < sizeof row0; ++i) cells[i * 2] = row0[i];
  cells[(24 * 80 + 79) * 2] = 'Z';
  console.Show(cells.data(), CursorState{}, PointerState{});
  EXPECT_EQ(console.Poll(0)->kind, InputEvent::Kind::kEndOfInput);

  std::string blank(80, ' ');
  std::string screen = "╔═A☺▒" + std::string(75, ' ') + "\n";
  for (int row = 1; row < 24; ++row) screen += blank + "\n";
  screen += std::string(79, ' ') + "Z\n----\n";
  EXPECT_EQ(Screens(), screen + screen);
}

TEST_F(HeadlessConsoleTest, ReadsNoFurtherThanTheLinesItTook) {
  HeadlessConsole& console = Start("Enter\nEsc\nTab\n");
  EXPECT_EQ(console.Poll(0)->key, 0x1C0D);
  // A program started now reads on from the same open file.
  EXPECT_EQ(lseek(script_fd_, 0, SEEK_CUR), 6);
  HeadlessConsole child(script_fd_, screen_path_, clock_);
  EXPECT_EQ(child.Poll(0)->key, 0x011B);
  EXPECT_EQ(console.Poll(0)->key, 0x0F09);
}

}  // namespace
}  // namespace platform
