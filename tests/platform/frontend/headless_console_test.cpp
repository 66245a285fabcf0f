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
    console_.reset();
    unlink(screen_path_.c_str());
    rmdir(directory_.c_str());
    if (script_fd_ >= 0) close(script_fd_);
  }

  void Start(const std::string& script) {
    script_fd_ = memfd_create("script", MFD_CLOEXEC);
    EXPECT_EQ(write(script_fd_, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    lseek(script_fd_, 0, SEEK_SET);
    console_ = std::make_unique<HeadlessConsole>(script_fd_, screen_path_, clock_);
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

  // A look of `kind` over the screen `cells_`.
  std::optional<InputEvent> Look(LookKind kind, bool waiting) {
    return console_->Take(platform::Look{kind, waiting, cells_.data()}, 0);
  }

  std::array<uint8_t, kScreenBytes> cells_ = BlankCells();

  static std::array<uint8_t, kScreenBytes> BlankCells() {
    std::array<uint8_t, kScreenBytes> cells{};
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    return cells;
  }
};

TEST_F(HeadlessConsoleTest, ScriptLinesBecomeEventsInOrder) {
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
    auto event = Look(LookKind::kMouse, true);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, e.kind);
    EXPECT_EQ(event->key, e.key);
    EXPECT_EQ(event->buttons, e.buttons);
    EXPECT_EQ(event->column, e.column);
    EXPECT_EQ(event->row, e.row);
    EXPECT_EQ(event->shift_flags, e.shift_flags);
  }
}

// Plain steps wait for a waiting look; the clock takes only sleeps and
// screens; `during` steps go to the next look of their kind, waiting or not;
// the release of a click goes at the next look at the keys or the mouse.
TEST_F(HeadlessConsoleTest, EachStepGoesToTheLookThatMayTakeIt) {
  Start("Enter\nsleep 1500\nduring Esc\nduring click 5 5\nduring screen\nclick 2 2\nF1\n");
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  EXPECT_FALSE(Look(LookKind::kMouse, false));
  EXPECT_FALSE(Look(LookKind::kClock, true));
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x1C0D);
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  EXPECT_EQ(Look(LookKind::kClock, true)->kind, InputEvent::Kind::kScriptStep);
  EXPECT_EQ(clock_.MonotonicMilliseconds(), 1500u);
  EXPECT_FALSE(Look(LookKind::kMouse, false));
  EXPECT_EQ(Look(LookKind::kKeyboard, false)->key, 0x011B);
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  EXPECT_EQ(Look(LookKind::kMouse, false)->buttons, 1);
  EXPECT_EQ(Look(LookKind::kKeyboard, false)->buttons, 0);
  EXPECT_FALSE(Look(LookKind::kMouse, false));
  EXPECT_EQ(Look(LookKind::kKeyboard, false)->kind, InputEvent::Kind::kScriptStep);
  EXPECT_EQ(Screens().size(), static_cast<size_t>(25 * 81 + 5));
  EXPECT_FALSE(Look(LookKind::kClock, true));
  EXPECT_EQ(Look(LookKind::kMouse, true)->buttons, 1);
  EXPECT_FALSE(Look(LookKind::kClock, true));
  EXPECT_EQ(Look(LookKind::kMouse, false)->buttons, 0);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x3B00);
}

TEST_F(HeadlessConsoleTest, OnlySleepMovesTheClock) {
  Start("sleep 1500\nEsc\n");
  clock_.Sleep(10'000);
  EXPECT_EQ(clock_.MonotonicMilliseconds(), 0u);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->kind, InputEvent::Kind::kScriptStep);
  EXPECT_EQ(clock_.MonotonicMilliseconds(), 1500u);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x011B);
}

TEST_F(HeadlessConsoleTest, ScreensAreAppendedAsTextAndOnceMoreAtTheEnd) {
  Start("screen\n");
  const uint8_t row0[] = {0xC9, 0xCD, 'A', 0x01, 0xB1};
  for (size_t i = 0; i < sizeof row0; ++i) cells_[i * 2] = row0[i];
  cells_[(24 * 80 + 79) * 2] = 'Z';
  EXPECT_EQ(Look(LookKind::kClock, true)->kind, InputEvent::Kind::kScriptStep);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->kind, InputEvent::Kind::kEndOfInput);

  std::string blank(80, ' ');
  std::string screen = "╔═A☺▒" + std::string(75, ' ') + "\n";
  for (int row = 1; row < 24; ++row) screen += blank + "\n";
  screen += std::string(79, ' ') + "Z\n----\n";
  EXPECT_EQ(Screens(), screen + screen);
}

// A program that ends leaves its last screen in the file, unless the last
// dump already shows it; one that never drew anything leaves nothing.
TEST_F(HeadlessConsoleTest, AProgramsLastScreenIsAppendedWhenItIsNew) {
  Start("");
  console_.reset();
  EXPECT_EQ(Screens(), "");
  for (const char* message : {"Fatal", "Fatal", "Other"}) {
    HeadlessConsole program(-1, screen_path_, clock_);
    std::array<uint8_t, kScreenBytes> cells = BlankCells();
    for (size_t i = 0; message[i] != '\0'; ++i) cells[i * 2] = static_cast<uint8_t>(message[i]);
    program.Show(cells.data(), CursorState{}, PointerState{});
  }
  const std::string dumps = Screens();
  EXPECT_EQ(dumps.size(), 2 * static_cast<size_t>(25 * 81 + 5));
  EXPECT_EQ(dumps.rfind("Fatal", 0), 0u);
  EXPECT_NE(dumps.find("\nOther"), std::string::npos);
}

// A line's steps stay in the file until one is taken, so that a program
// ending in the middle of its work leaves them to the next program.
TEST_F(HeadlessConsoleTest, ReadsNoFurtherThanTheLinesItTook) {
  Start("Enter\nEsc\nTab\n");
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x1C0D);
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  EXPECT_EQ(lseek(script_fd_, 0, SEEK_CUR), 6);
  HeadlessConsole child(script_fd_, screen_path_, clock_);
  EXPECT_EQ(child.Take(platform::Look{LookKind::kKeyboard, true, cells_.data()}, 0)->key, 0x011B);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x0F09);
}

}  // namespace
}  // namespace platform
