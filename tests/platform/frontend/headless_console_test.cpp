#include "platform/frontend/headless_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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
    console_ = std::make_unique<HeadlessConsole>(script_fd_, -1, screen_path_, clock_);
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

// A program that waits at one kind of look only, as a key read does, takes
// a `during` step meant for the other kind there rather than wait on it for
// good, and reaches the script's end.
TEST_F(HeadlessConsoleTest, AWaitingLookTakesADuringStepOfTheOtherKind) {
  Start("during click 5 5\nduring Esc\n");
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  EXPECT_FALSE(Look(LookKind::kClock, true));
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->buttons, 1);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->buttons, 0);
  EXPECT_FALSE(Look(LookKind::kMouse, false));
  EXPECT_EQ(Look(LookKind::kMouse, true)->key, 0x011B);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->kind, InputEvent::Kind::kEndOfInput);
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
    HeadlessConsole program(-1, -1, screen_path_, clock_);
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
  HeadlessConsole child(script_fd_, -1, screen_path_, clock_);
  EXPECT_EQ(child.Take(platform::Look{LookKind::kKeyboard, true, cells_.data()}, 0)->key, 0x011B);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x0F09);
}

// A text line that types nothing the code page has is passed over, as a
// comment is, and never read again.
TEST_F(HeadlessConsoleTest, ATextOfNothingShowableIsPassedOver) {
  Start("text\ntext \u20ac\ntext \u20ac\u20ac\nEnter\n");
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x1C0D);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->kind, InputEvent::Kind::kEndOfInput);
}

// The end of a program's screen file: its last screen with the line that
// names it and its exit code; a program after it that ends on the same
// screen adds nothing, one with another screen its own dump.
TEST_F(HeadlessConsoleTest, AProgramsLastScreenEndsWithItsNameAndExitCode) {
  Start("");
  cells_[0] = 'S';
  console_->Show(cells_.data(), CursorState{}, PointerState{});
  console_->Ended("KORVANE.OVL", 2);
  console_.reset();
  const std::string ended = Screens();
  EXPECT_EQ(ended.size(),
            static_cast<size_t>(25 * 81) + std::string("---- end KORVANE.OVL 2\n").size());
  EXPECT_EQ(ended.substr(ended.size() - 23), "---- end KORVANE.OVL 2\n");
  {
    HeadlessConsole loader(-1, -1, screen_path_, clock_);
    loader.Show(cells_.data(), CursorState{}, PointerState{});
    loader.Ended("KORVANE.EXE", 0);
  }
  EXPECT_EQ(Screens(), ended);
  {
    HeadlessConsole other(-1, -1, screen_path_, clock_);
    cells_[0] = 'T';
    other.Show(cells_.data(), CursorState{}, PointerState{});
  }
  EXPECT_EQ(Screens().substr(ended.size()).rfind("T", 0), 0u);
  EXPECT_EQ(Screens().substr(Screens().size() - 5), "----\n");
}

// A key script down a named pipe: lines are taken as they arrive, an empty
// pipe makes a waiting look wait for the next line and a look at work go on
// without one, a line read but not taken stays for the next program of the
// session, and the script is used up only when every writer has closed it.
TEST_F(HeadlessConsoleTest, AScriptDownAPipeIsTakenAsItArrives) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  script_fd_ = memfd_create("arrived", MFD_CLOEXEC);
  console_ = std::make_unique<HeadlessConsole>(script_fd_, ends[0], screen_path_, clock_);
  auto send = [&ends](const std::string& text) {
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };

  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  send("Enter\nEs");
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x1C0D);
  // Half a line is not a step yet.
  EXPECT_FALSE(Look(LookKind::kKeyboard, false));
  std::thread writer([&send] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    send("c\nTab\n");
  });
  auto esc = Look(LookKind::kKeyboard, true);
  writer.join();
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->key, 0x011B);
  // The parent at work reads the Tab line but does not take it; the
  // program it starts does.
  EXPECT_FALSE(Look(LookKind::kClock, false));
  {
    HeadlessConsole child(script_fd_, ends[0], screen_path_, clock_);
    EXPECT_EQ(child.Take(platform::Look{LookKind::kKeyboard, true, cells_.data()}, 0)->key, 0x0F09);
  }
  send("F1\n");
  close(ends[1]);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->key, 0x3B00);
  EXPECT_EQ(Look(LookKind::kKeyboard, true)->kind, InputEvent::Kind::kEndOfInput);
  close(ends[0]);
}

}  // namespace
}  // namespace platform
