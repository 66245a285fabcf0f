#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/screen.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

// A message of up to three lines at column 2 from row 2, as the program's
// static tables hold them.
struct Message {
  explicit Message(std::vector<const char*> labels) {
    for (size_t i = 0; i < labels.size(); ++i) {
      lines[i].label = labels[i];
      lines[i].row = static_cast<uint16_t>(2 + i);
      lines[i].column = 2;
      if (i > 0) {
        lines[i].previous = &lines[i - 1];
        lines[i - 1].next = &lines[i];
      }
    }
    dialog.firstLine = &lines[0];
  }
  DialogLine lines[3];
  Dialog dialog;
};

// The columns 24..53 (0-based) of `row`: the box of the test below with its
// shadow column and one cell of the screen on either side.
std::string Region(const ScreenCells& screen, int row) {
  return DialogScreen::Text(screen, row).substr(24, 30);
}
std::string RegionAttributes(const ScreenCells& screen, int row) {
  return DialogScreen::Attributes(screen, row).substr(48, 60);
}
std::string Repeat(const char* cell, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell;
  return text;
}

// A one-line Error box: title box, body, prompt line and recoloured shadows,
// cell by cell; afterwards the screen is as before.
TEST(MessageBoxTest, DrawsTitledBoxAndRestoresTheScreen) {
  DialogScreen screen;
  Message message({"Hello"});
  const ScreenCells before = screen.Now();
  UseBlockCursor();
  ShowCursor();
  screen.Keys({key::kEsc});

  EXPECT_EQ(MessageBox(kAllowEsc, message.dialog, "Error"), key::kEsc);

  // Body: columns 26..53, rows 10..16 (1-based); title box rows 7..10.
  EXPECT_EQ(message.dialog.left, 26);
  EXPECT_EQ(message.dialog.right, 53);
  EXPECT_EQ(message.dialog.top, 10);
  EXPECT_EQ(message.dialog.bottom, 16);
  const ScreenCells& shown = screen.Last();
  const std::string blank(28, ' ');
  const std::vector<std::string> text = {
      std::string(30, ' '),
      " " + blank + " ",
      " " + std::string(11, ' ') + "Error" + std::string(12, ' ') + " ",
      " " + std::string(28, '_') + " ",
      " " + blank + " ",
      "  Hello" + std::string(22, ' ') + " ",
      " " + blank + " ",
      "  Press Escape to cancel." + std::string(4, ' ') + " ",
      " " + blank + " ",
      " " + blank + " ",
      " " + blank + " ",
      std::string(30, ' '),
  };
  const std::vector<std::string> attributes = {
      Repeat("07", 30),
      "07" + Repeat("0B", 28) + "07",
      "10" + Repeat("0B", 28) + "07",
      "10" + Repeat("08", 28) + "07",
      "10" + Repeat("38", 28) + "07",
      std::string("1038") + Repeat("31", 5) + Repeat("38", 22) + "07",
      "10" + Repeat("38", 28) + "07",
      std::string("1038") + Repeat("31", 23) + Repeat("38", 4) + "07",
      "10" + Repeat("38", 28) + "07",
      "10" + Repeat("38", 28) + "07",
      "10" + Repeat("38", 28) + "07",
      Repeat("10", 28) + "0707",
  };
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Region(shown, 5 + i), text[i]) << "row " << 5 + i;
    EXPECT_EQ(RegionAttributes(shown, 5 + i), attributes[i]) << "row " << 5 + i;
  }
  EXPECT_EQ(screen.Now(), before);
  // The cursor has its shape back (the video BIOS keeps it at 0040:0060).
  EXPECT_EQ(screen.machine().memory().ReadWord(0x40, 0x60), TheVideo().blockCursor);
}

// A line that reaches column 74 is cut there; the rest goes on the next row
// at column 2 and the lines after it move down, in the box only.
TEST(MessageBoxTest, CutsALongLineOnceAtColumn74) {
  DialogScreen screen;
  const std::string longLine = std::string(72, 'a') + "TAILTAIL";  // 80 characters
  const std::string alsoLong = std::string(73, 'b');
  Message message({longLine.c_str(), "Next line.", alsoLong.c_str()});
  screen.Keys({key::kEsc});

  (void)MessageBox(kAllowEsc, message.dialog, nullptr);

  const ScreenCells& shown = screen.Last();
  const int left = message.dialog.left;  // screen column of body column 1 (1-based)
  const int top = message.dialog.top;
  auto at = [&](int column, int row, int count) {
    return DialogScreen::TextAt(shown, left + column - 2, top + row - 2, count);
  };
  EXPECT_EQ(at(2, 2, 73), std::string(72, 'a') + " ");
  EXPECT_EQ(at(2, 3, 9), "TAILTAIL ");
  EXPECT_EQ(at(2, 4, 11), "Next line. ");
  EXPECT_EQ(at(2, 5, 73), alsoLong);  // a message is cut only once
  EXPECT_EQ(at(2, 7, 23), "Press Escape to cancel.");
  // The static description is as it was.
  EXPECT_EQ(message.lines[0].label, longLine.c_str());
  EXPECT_EQ(message.lines[1].row, 3);
  EXPECT_EQ(message.lines[2].row, 4);
  EXPECT_EQ(message.lines[2].next, nullptr);
}

TEST(MessageBoxTest, LineLimitHidesTheLinesBeyondIt) {
  DialogScreen screen;
  Message message({"First.", "Second."});
  message.dialog.lineLimit = 1;
  screen.Keys({key::kEsc});

  (void)MessageBox(kAllowEsc, message.dialog, "Caution");

  const ScreenCells& shown = screen.Last();
  const int top = message.dialog.top;
  const int column = message.dialog.left;  // 0-based column of body column 2
  EXPECT_EQ(DialogScreen::TextAt(shown, column, top, 7), "First. ");
  EXPECT_EQ(DialogScreen::TextAt(shown, column, top + 1, 8), std::string(8, ' '));
  EXPECT_EQ(DialogScreen::TextAt(shown, column, top + 2, 23), "Press Escape to cancel.");
}

// The prompt lines of each flag combination, in their order, one blank row
// below the text.
TEST(MessageBoxTest, PromptLinesFollowTheFlags) {
  const char* esc = "Press Escape to cancel.";
  const char* enter = "Press Enter to proceed.";
  const char* f10 = "Press F10 to skip and go on to the next one.";
  struct Case {
    uint16_t flags;
    std::vector<const char*> prompts;
    KeyCode closing;
  };
  const Case cases[] = {
      {kAllowEsc, {esc}, key::kEsc},
      {kAllowEnter, {enter}, key::kEnter},
      {kAllowEsc | kAllowEnter, {esc, enter}, key::kEnter},
      {kAllowF10, {f10}, key::kF10},
      {kAllowEsc | kAllowF10, {esc, f10}, key::kF10},
      {kAllowEsc | kAllowEnter | kAllowF10, {esc, enter, f10}, key::kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    DialogScreen screen;
    Message message({"Text."});
    screen.Keys({c.closing});
    EXPECT_EQ(MessageBox(c.flags, message.dialog, "Caution"), c.closing);
    const ScreenCells& shown = screen.Last();
    const int column = message.dialog.left;
    const int textRow = message.dialog.top;  // 0-based row of body row 2
    EXPECT_EQ(DialogScreen::TextAt(shown, column, textRow + 1, 44), std::string(44, ' '));
    for (size_t i = 0; i < c.prompts.size(); ++i) {
      const std::string prompt = c.prompts[i];
      EXPECT_EQ(DialogScreen::TextAt(shown, column, textRow + 2 + static_cast<int>(i),
                                     static_cast<int>(prompt.size())),
                prompt);
    }
  }
}

// Keys that the flags do not allow are read and ignored.
TEST(MessageBoxTest, OnlyTheAllowedKeysCloseTheBox) {
  struct Case {
    uint16_t flags;
    std::vector<KeyCode> keys;
    KeyCode result;
  };
  const Case cases[] = {
      {kAllowEsc, {key::kEnter, key::kF10, 'y', key::kEsc}, key::kEsc},
      {kAllowEsc | kAllowEnter, {key::kF10, 'n', key::kEnter}, key::kEnter},
      {kAllowEnter, {key::kEsc, key::kEnter}, key::kEnter},
      {kAllowEsc | kAllowF10, {key::kEnter, key::kF10}, key::kF10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    DialogScreen screen;
    Message message({"Go on?"});
    for (KeyCode k : c.keys) screen.Keys({k});
    EXPECT_EQ(MessageBox(c.flags, message.dialog, "Caution"), c.result);
    EXPECT_TRUE(screen.AllInputTaken());
  }
}

TEST(MessageBoxTest, ErrorBoxClosesOnlyWithEscAndClearsThePendingError) {
  DialogScreen screen;
  Message message({"The drive is not ready."});
  LastDosError = 21;
  screen.Keys({key::kEnter, key::kF10, key::kEsc});
  ErrorBox(message.dialog);
  EXPECT_EQ(LastDosError, 0);
  EXPECT_TRUE(screen.AllInputTaken());
  EXPECT_NE(DialogScreen::Text(screen.Last(), message.dialog.top - 3).find("Error"),
            std::string::npos);
}

// Clicks: the right button is Esc; a click on a prompt line's row is its
// key, the Enter line's only within the box; other clicks do nothing.
TEST(MessageBoxTest, ClicksOnPromptLinesAndTheRightButton) {
  platform::MachineOptions mouse;
  mouse.mouse = 1;
  struct Click {
    int column;      // relative to the box's left edge (1-based screen column)
    int promptLine;  // 0 Esc, 1 Enter, 2 F10, -1 the text row
    uint8_t buttons;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    KeyCode result;
  };
  const Case cases[] = {
      {"right button", {{5, -1, 2}}, key::kEsc},
      {"Esc line, far left of the box", {{-20, 0, 1}}, key::kEsc},
      {"Enter line inside the box", {{3, 1, 1}}, key::kEnter},
      {"Enter line outside, then F10 line", {{-3, 1, 1}, {60, 2, 1}}, key::kF10},
      {"text row, then Esc line", {{3, -1, 1}, {3, 0, 1}}, key::kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScreen screen(mouse);
    Message message({"Replace it?"});
    // Show the box once to learn where the layout puts it.
    screen.Keys({key::kEsc});
    (void)MessageBox(kAllowEsc | kAllowEnter | kAllowF10, message.dialog, "Caution");
    const int boxLeft = message.dialog.left;
    const int textRow = message.dialog.top;  // 0-based row of body row 2
    for (const Click& click : c.clicks) {
      const int row = click.promptLine < 0 ? textRow : textRow + 2 + click.promptLine;
      const int column = boxLeft - 1 + click.column;
      screen.Click(column < 0 ? 0 : column, row, click.buttons);
    }
    EXPECT_EQ(MessageBox(kAllowEsc | kAllowEnter | kAllowF10, message.dialog, "Caution"), c.result);
    EXPECT_TRUE(screen.AllInputTaken());
  }
}

}  // namespace
}  // namespace korvane
