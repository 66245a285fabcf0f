// The terminal front end in a real terminal: the key echo program runs in a
// tmux pane, keys are sent as a user types them, and the pane is read back.

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend/key_decoder.h"
#include "tests/support/tmux_session.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::TmuxSession;

// How long one step may take before the test gives up: far more than a
// step needs, so that a loaded machine does not fail a test.
constexpr int kStepMs = 5000;

const char kNotice[] = "Korvane needs a terminal of at least 80 x 25 characters.";
const char kBefore[] = "output before the program";
const char kProgramText[] = "key echo: a line before the screen";
const char kEnd[] = "end of the command line";

// The key echo program's screen as the terminal must show it, code page 437
// as Unicode, for the process `pid` and the key line `key`.
PaneRows KeyEchoScreen(const std::string& pid, const std::string& key) {
  auto framed = [](const std::string& text) {
    // Each box character is three bytes of UTF-8 and one column.
    int columns = 0;
    for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
    return "║ " + text + std::string(static_cast<size_t>(77 - columns), ' ') + "║";
  };
  std::string edge;
  for (int i = 0; i < 78; ++i) edge += "═";
  PaneRows rows{"╔" + edge + "╗"};
  std::vector<std::string> inside(23);
  inside[0] = "KEY ECHO";
  inside[2] = "┌──┬──┐ ░▒▓█ ■∙≡ ►◄↑↓ ü£ß";
  inside[3] = "└──┴──┘";
  inside[4] = "pid " + pid;
  inside[6] = key;
  inside[22] = "q ends, s crashes, a aborts";
  for (const std::string& text : inside) rows.push_back(framed(text));
  rows.push_back("╚" + edge + "╝");
  return rows;
}

// `rows` moved `columns` to the right, as a centred screen is.
PaneRows Shifted(const PaneRows& rows, int columns) {
  PaneRows shifted;
  for (const std::string& row : rows) shifted.push_back(std::string(columns, ' ') + row);
  return shifted;
}

// The process id that the key echo screen shows, or "" before it shows.
std::string ShownPid(const PaneRows& rows) {
  static const std::regex kPid("║ pid ([0-9]+) ");
  for (const std::string& row : rows) {
    std::smatch match;
    if (std::regex_search(row, match, kPid)) return match[1];
  }
  return "";
}

// Where `text` first occurs in `rows` at or after `from`, or -1.
int RowOf(const PaneRows& rows, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(rows.size()); ++i) {
    if (rows[static_cast<size_t>(i)].find(text) != std::string::npos) return i;
  }
  return -1;
}

bool RowsEqual(const PaneRows& pane, const PaneRows& expected, int first_row) {
  for (size_t i = 0; i < expected.size(); ++i) {
    const size_t row = static_cast<size_t>(first_row) + i;
    if (row >= pane.size() || pane[row] != expected[i]) return false;
  }
  return true;
}

uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

// Runs the key echo program in a pane between two lines of the host shell:
// a line printed before it and, when it has ended, its exit status and the
// terminal modes (stty), so that tests see what the program left behind.
class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the program with `tail` in a pane of `columns` x `rows` and
  // waits for its screen (or, with `wait_for_screen` false, only starts it).
  void Start(int columns, int rows, const std::string& tail = "", bool wait_for_screen = true) {
    const std::string command =
        std::string("ulimit -c 0; echo '") + kBefore +
        "'; echo \"modes before $(stty -g | cksum)\"; " KORVANE_KEY_ECHO + tail +
        "; echo \"exit=$?\"; echo \"modes after $(stty -g | cksum)\"; stty -a; "
        "echo '" +
        kEnd + "'; exec sleep 60";
    session_ = std::make_unique<TmuxSession>(
        command, columns, rows,
        std::map<std::string, std::optional<std::string>>{{"KORVANE_FRONTEND", std::nullopt},
                                                          {"KORVANE_KEYS", std::nullopt},
                                                          {"KORVANE_KEYS_FD", std::nullopt},
                                                          {"KORVANE_SCREEN", std::nullopt},
                                                          {"LANG", "C.UTF-8"},
                                                          {"LC_ALL", std::nullopt},
                                                          {"LC_CTYPE", std::nullopt}});
    ASSERT_TRUE(session_->started());
    if (!wait_for_screen) return;
    PaneRows last;
    ASSERT_TRUE(session_->WaitFor([](const PaneRows& pane) { return !ShownPid(pane).empty(); },
                                  kStepMs, &last))
        << JoinRows(last);
    pid_ = ShownPid(last);
  }

  // Presses one key and expects the program to show `code` as the next key
  // it read; false when no key arrived at all.
  bool ExpectKey(const std::string& key, const std::string& code) {
    if (!session_->SendKeys({key})) {
      ADD_FAILURE() << "tmux could not send " << key;
      return false;
    }
    return ExpectShown(key, code);
  }

  bool ExpectShown(const std::string& what, const std::string& code) {
    static const std::regex kKeyLine("key #([0-9]{2}): ([0-9A-F-]{4})");
    const int expected = ++keys_read_;
    int count = 0;
    std::string shown;
    PaneRows last;
    const bool arrived = session_->WaitFor(
        [&](const PaneRows& pane) {
          for (const std::string& row : pane) {
            std::smatch match;
            if (!std::regex_search(row, match, kKeyLine)) continue;
            count = std::stoi(match[1]);
            shown = match[2];
            return count != expected - 1;
          }
          return false;
        },
        kStepMs, &last);
    if (!arrived) {
      ADD_FAILURE() << what << " did not arrive\n" << JoinRows(last);
      return false;
    }
    // A key read as two counts once (and the next keys are counted on from there).
    keys_read_ = count;
    EXPECT_EQ(shown, code) << what << "\n" << JoinRows(last);
    EXPECT_EQ(keys_read_, expected) << what << " arrived as more than one key";
    return true;
  }

  // Waits for the host shell to finish the command line; the pane's whole
  // history then.
  PaneRows WaitForEnd() {
    PaneRows last;
    EXPECT_TRUE(session_->WaitForText(kEnd, kStepMs, &last)) << JoinRows(last);
    return session_->History();
  }

  std::unique_ptr<TmuxSession> session_;
  std::string pid_;
  int keys_read_ = 0;
};

TEST_F(TerminalEndToEnd, TheScreenShowsCodePage437AsUnicodeWithTheCursorWhereThePcHasIt) {
  Start(80, 25);
  const PaneRows screen = KeyEchoScreen(pid_, "key #00: ----");
  PaneRows last;
  EXPECT_TRUE(session_->WaitFor(
      [&](const PaneRows& pane) {
        return pane == screen &&
               session_->Format("#{cursor_flag} #{cursor_x},#{cursor_y}") == "1 15,7";
      },
      kStepMs, &last))
      << JoinRows(last) << session_->Format("cursor #{cursor_flag} #{cursor_x},#{cursor_y}");
  // One screen, as a PC has: never the alternate one.
  EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
}

TEST_F(TerminalEndToEnd, KeysArriveAsTheirBiosCodes) {
  Start(80, 25);
  // Esc alone is answered at once, as quickly as a letter, not after the
  // wait for the rest of a sequence: the quickest of a few of each, so that
  // a busy moment weighs on neither.
  uint64_t quickest_esc = UINT64_MAX, quickest_letter = UINT64_MAX;
  for (int i = 0; i < 5; ++i) {
    uint64_t sent = NowMs();
    ASSERT_TRUE(ExpectKey("Escape", "011B"));
    quickest_esc = std::min(quickest_esc, NowMs() - sent);
    sent = NowMs();
    ASSERT_TRUE(ExpectKey("x", "2D78"));
    quickest_letter = std::min(quickest_letter, NowMs() - sent);
  }
  EXPECT_LT(quickest_esc, quickest_letter + platform::KeyDecoder::kSequenceTimeoutMs / 2)
      << "Esc waited for more bytes: " << quickest_esc << " ms against " << quickest_letter
      << " ms for a letter";

  struct Case {
    const char* key;  // as tmux names it
    const char* code;
  };
  const Case cases[] = {
      {"Enter", "1C0D"},
      {"F1", "3B00"},
      {"F10", "4400"},
      {"C-F1", "5E00"},
      {"Up", "4800"},
      {"Down", "5000"},
      {"Left", "4B00"},
      {"Right", "4D00"},
      {"Home", "4700"},
      {"End", "4F00"},
      {"PPage", "4900"},
      {"NPage", "5100"},
      {"IC", "5200"},
      {"DC", "5300"},
      {"C-Home", "7700"},
      {"C-End", "7500"},
      {"C-PPage", "8400"},
      {"C-NPage", "7600"},
      {"M-x", "2D00"},
      {"M-1", "7800"},
      {"C-a", "1E01"},
      {"Tab", "0F09"},
      {"BTab", "0F00"},
      {"BSpace", "0E08"},
      {"x", "2D78"},
      {"X", "2D58"},
      {"Escape", "011B"},
      // Keys, not the terminal's signals or flow control.
      {"C-c", "2E03"},
      {"C-s", "1F13"},
      {"C-q", "1011"},
      {"C-z", "2C1A"},
      {"C-\\", "2B1C"},
  };
  for (const Case& c : cases) {
    if (!ExpectKey(c.key, c.code)) return;
  }

  // The terminal's Backspace is DEL (its terminfo says so); the other
  // byte, which terminals send for Ctrl-Backspace, is Ctrl-Backspace.
  ASSERT_TRUE(session_->SendBytes({0x08}));
  ASSERT_TRUE(ExpectShown("Ctrl-Backspace (08h)", "0E7F"));
  // A character typed as UTF-8 is the code page's character.
  ASSERT_TRUE(session_->SendText("ü"));
  ASSERT_TRUE(ExpectShown("ü", "0081"));
}

TEST_F(TerminalEndToEnd, TheScreenIsCentredInALargerTerminalAndRedrawnAfterEveryResize) {
  Start(100, 30);
  PaneRows last;
  const PaneRows centred = Shifted(KeyEchoScreen(pid_, "key #00: ----"), 10);
  EXPECT_TRUE(session_->WaitFor(
      [&](const PaneRows& pane) { return pane[0].empty() && RowsEqual(pane, centred, 2); }, kStepMs,
      &last))
      << JoinRows(last);

  ASSERT_TRUE(session_->Resize(70, 20));
  EXPECT_TRUE(session_->WaitFor(
      [](const PaneRows& pane) {
        if (pane.size() != 20 || pane[0] != kNotice) return false;
        for (size_t row = 1; row < pane.size(); ++row) {
          if (!pane[row].empty()) return false;
        }
        return true;
      },
      kStepMs, &last))
      << JoinRows(last);

  ASSERT_TRUE(session_->Resize(80, 25));
  const PaneRows full = KeyEchoScreen(pid_, "key #00: ----");
  EXPECT_TRUE(session_->WaitFor([&](const PaneRows& pane) { return pane == full; }, kStepMs, &last))
      << JoinRows(last);
  // Keys go on arriving, and the redrawn screen goes on changing.
  ASSERT_TRUE(ExpectKey("F10", "4400"));
  EXPECT_EQ(session_->Screen(), KeyEchoScreen(pid_, "key #01: 4400"));
}

TEST_F(TerminalEndToEnd, StartingInATooSmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  Start(70, 20, "", false);
  PaneRows last;
  EXPECT_TRUE(session_->WaitForText(kNotice, kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(last[0], kNotice) << JoinRows(last);
  ASSERT_TRUE(session_->Resize(80, 25));
  EXPECT_TRUE(session_->WaitFor(
      [](const PaneRows& pane) { return pane == KeyEchoScreen(ShownPid(pane), "key #00: ----"); },
      kStepMs, &last))
      << JoinRows(last);
}

TEST_F(TerminalEndToEnd, ACommandGetsTheTerminalAsTheHostLeftItAndTheScreenComesBackAfterIt) {
  Start(80, 25);
  ASSERT_TRUE(session_->SendKeys({"c"}));
  PaneRows last;
  ASSERT_TRUE(session_->WaitForText("type a line:", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(session_->Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
  EXPECT_EQ(session_->Format("#{cursor_flag}"), "1");
  // What is typed is echoed, and Enter ends the line.
  ASSERT_TRUE(session_->SendText("some words"));
  EXPECT_TRUE(session_->WaitForText("some words", kStepMs, &last)) << JoinRows(last);
  // The terminal grows while the command has it; the screen comes back
  // centred in the new size.
  ASSERT_TRUE(session_->Resize(100, 30));
  ASSERT_TRUE(session_->SendKeys({"Enter"}));

  const PaneRows screen = Shifted(KeyEchoScreen(pid_, "key #01: 2E63"), 10);
  EXPECT_TRUE(session_->WaitFor(
      [&](const PaneRows& pane) { return pane[0].empty() && RowsEqual(pane, screen, 2); }, kStepMs,
      &last))
      << JoinRows(last);
  // The command's output is kept, above the screen.
  PaneRows history = session_->History();
  EXPECT_GE(RowOf(history, "got some words"), 0) << JoinRows(history);
  // The program has the terminal in its own modes again: a key arrives alone
  // (the c that ran the command was the first key).
  keys_read_ = 1;
  ASSERT_TRUE(ExpectKey("F1", "3B00"));
}

// One way for the program to end, and the status the host shell reports.
struct Ending {
  const char* name;
  const char* key;  // the key that ends it; nullptr: SIGTERM from outside
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class TerminalAfterTheProgram : public TerminalEndToEnd,
                                public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalAfterTheProgram, IsSaneAgainWithWhatWasWrittenBeforeStillAbove) {
  const Ending& ending = GetParam();
  Start(80, 25);
  // A key read shows that the program has the terminal in its own modes;
  // the cursor it hides must come back too.
  ASSERT_TRUE(ExpectKey("h", "2368"));
  PaneRows last;
  ASSERT_TRUE(session_->WaitFor(
      [&](const PaneRows&) { return session_->Format("#{cursor_flag}") == "0"; }, kStepMs, &last))
      << JoinRows(last);
  if (ending.key != nullptr) {
    ASSERT_TRUE(session_->SendKeys({ending.key}));
  } else {
    ASSERT_EQ(kill(std::stoi(pid_), SIGTERM), 0);
  }
  PaneRows history = WaitForEnd();
  const std::string text = JoinRows(history);

  // The terminal modes are exactly those the program found.
  const std::regex kModes("modes (before|after) ([0-9]+ [0-9]+)");
  std::string before, after;
  for (std::sregex_iterator it(text.begin(), text.end(), kModes), end; it != end; ++it) {
    ((*it)[1] == "before" ? before : after) = (*it)[2];
  }
  EXPECT_FALSE(before.empty()) << text;
  EXPECT_EQ(after, before) << text;
  // Lines are read and echoed again, as a shell's user expects.
  const int exit_row = RowOf(history, "exit=" + std::to_string(ending.status));
  ASSERT_GE(exit_row, 0) << text;
  // What the host wrote after the program starts a line of its own.
  EXPECT_EQ(history[static_cast<size_t>(exit_row)].rfind("exit=", 0), 0u) << text;
  std::set<std::string> words;
  for (size_t row = static_cast<size_t>(exit_row); row < history.size(); ++row) {
    std::istringstream line(history[row]);
    for (std::string word; line >> word;) words.insert(word);
  }
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"}) {
    EXPECT_EQ(words.count(mode), 1u) << mode << "\n" << text;
    EXPECT_EQ(words.count(std::string("-") + mode), 0u) << mode << "\n" << text;
  }
  // Mouse reports are off and the cursor is shown.
  EXPECT_EQ(session_->Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
  EXPECT_EQ(session_->Format("#{cursor_flag}#{alternate_on}"), "10");
  // One screen: the shell's line before the program, the program's own
  // text, its screen and what came after follow each other in one history.
  const int before_row = RowOf(history, kBefore);
  const int text_row = RowOf(history, kProgramText, before_row + 1);
  const int screen_row = RowOf(history, "║ KEY ECHO", text_row + 1);
  EXPECT_GE(before_row, 0) << text;
  EXPECT_GT(text_row, before_row) << text;
  EXPECT_GT(screen_row, text_row) << text;
  EXPECT_GT(exit_row, screen_row) << text;
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalAfterTheProgram,
                         ::testing::Values(Ending{"Normally", "q", 7},
                                           Ending{"KilledBySigterm", nullptr, 128 + SIGTERM},
                                           Ending{"CrashingOnABadAddress", "s", 128 + SIGSEGV},
                                           Ending{"Aborting", "a", 128 + SIGABRT}),
                         [](const ::testing::TestParamInfo<Ending>& case_info) {
                           return std::string(case_info.param.name);
                         });

// Where the locale is not UTF-8, lines, corners and shades go out in the
// terminal's line-drawing set (the pane keeps its letters, lqqk for a box),
// and characters the locale lacks as "?": never as raw UTF-8.
TEST_F(TerminalEndToEnd, OutsideAUtf8LocaleLinesAndShadesUseTheTerminalsLineDrawingSet) {
  TmuxSession session(KORVANE_KEY_ECHO "; exec sleep 60", 80, 25,
                      {{"KORVANE_FRONTEND", std::nullopt},
                       {"KORVANE_KEYS", std::nullopt},
                       {"KORVANE_KEYS_FD", std::nullopt},
                       {"LANG", "C"},
                       {"LC_ALL", std::nullopt},
                       {"LC_CTYPE", std::nullopt}});
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("KEY ECHO", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(last[0], "l" + std::string(78, 'q') + "k") << JoinRows(last);
  EXPECT_EQ(last[3].substr(0, 30), "x lqqwqqk haa0 ~~? +,-. ?}?   ") << JoinRows(last);
  EXPECT_EQ(last[24], "m" + std::string(78, 'q') + "j") << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"q"}));
}

// A terminal that cannot show the screen gets one line that says what it
// lacks and what TERM should name, and the program ends with exit code 1.
TEST_F(TerminalEndToEnd, ATerminalWithoutCursorAddressingGetsOneClearLine) {
  struct Case {
    const char* term;
    const char* lacking;
  };
  const Case cases[] = {{"dumb", "the terminal TERM=dumb has no cursor addressing"},
                        {"no-such-terminal", "the terminal TERM=no-such-terminal is not known"}};
  for (const Case& c : cases) {
    TmuxSession session(
        std::string("TERM=") + c.term + " " KORVANE_KEY_ECHO "; echo \"exit=$?\"; exec sleep 60",
        80, 25,
        {{"KORVANE_FRONTEND", std::nullopt},
         {"KORVANE_KEYS", std::nullopt},
         {"KORVANE_KEYS_FD", std::nullopt}});
    ASSERT_TRUE(session.started());
    PaneRows last;
    ASSERT_TRUE(session.WaitForText("exit=", kStepMs, &last)) << JoinRows(last);
    // The line as written, wherever the pane wrapped it.
    std::string text;
    for (const std::string& row : last) text += row;
    const std::string line = std::string("Korvane cannot show its screen: ") + c.lacking;
    EXPECT_NE(text.find(line), std::string::npos) << JoinRows(last);
    EXPECT_NE(text.find("; set TERM to name a terminal such as xterm-256color.exit=1"),
              std::string::npos)
        << JoinRows(last);
    EXPECT_EQ(RowOf(last, "KEY ECHO"), -1) << JoinRows(last);
  }
}

TEST_F(TerminalEndToEnd, DosTextOfAProgramWithoutAScreenStaysAsItWasWritten) {
  Start(80, 25, " text", false);
  PaneRows history = WaitForEnd();
  // Nothing of a screen came between: the program's line follows the
  // shell's, and the exit status follows it on the next line.
  const int before_row = RowOf(history, kBefore);
  const int text_row = RowOf(history, kProgramText);
  EXPECT_GE(before_row, 0) << JoinRows(history);
  EXPECT_GT(text_row, before_row) << JoinRows(history);
  EXPECT_EQ(RowOf(history, "exit=3"), text_row + 1) << JoinRows(history);
}

}  // namespace
}  // namespace korvane
