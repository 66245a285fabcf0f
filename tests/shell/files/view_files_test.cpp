/*
 * Checks the file manager's viewer by comparing whole screen rows. Each test queues all its keys,
 * runs the file manager to its end and only then examines the screens recorded at the waits for
 * input: entry n is the screen on which key n, counted from 0, was pressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltV = 0x2F00;

class ViewFilesTest : public FileManagerTest {
 protected:
  static std::string Row(const ScreenCells& screen, int row) {
    return DialogScreen::Text(screen, row);
  }
  static std::string Padded(const std::string& text) {
    // Blanks up to column 80 make a comparison catch leftovers behind the text; `text` may have at
    // most 80 characters, as the subtraction is unsigned.
    return text + std::string(80 - text.size(), ' ');
  }
};

TEST_F(ViewFilesTest, PagesAndTheLineRules) {
  std::string text;
  text += "first\tcol8\r\n";              // a tab to column 8
  text += std::string(80, 'w') + "\r\n";  // exactly 80: one screen line
  // The NUL is appended as a char because a literal would end at it. Each control byte must show
  // as one blank, and 0x1A must not end the file.
  text += std::string("nul") + '\0' + "z" + '\x1A' + "!\r\n";
  text += "lone\nfeed\r\n";             // a line feed alone ends a line too
  text += std::string(80, 'x') + "\n";  // 80 and a line feed: one screen line
  text += "cr\ralone\r\n";              // so does a carriage return alone
  for (int i = 9; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "no end";
  AddText("DOC.TXT", text);
  // KORVANE, DOC.TXT: select it, view, PgDn, then the end.
  screen_.Keys({key::kDown, key::kAltS, kAltV, key::kPgDn, key::kEnter, key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  const auto& seen = screen_.InputScreens();
  const ScreenCells& first = seen[3];
  EXPECT_EQ(Row(first, 0), Padded("Viewing D:\\DOC.TXT"));
  EXPECT_EQ(Row(first, 1), Padded("first   col8"));
  EXPECT_EQ(Row(first, 2), std::string(80, 'w'));
  EXPECT_EQ(Row(first, 3), Padded("nul z !"));
  EXPECT_EQ(Row(first, 4), Padded("lone"));
  EXPECT_EQ(Row(first, 5), Padded("feed"));
  EXPECT_EQ(Row(first, 6), std::string(80, 'x'));
  EXPECT_EQ(Row(first, 7), Padded("cr"));
  EXPECT_EQ(Row(first, 8), Padded("alone"));
  EXPECT_EQ(Row(first, 9), Padded("line 9"));
  EXPECT_EQ(Row(first, 23), Padded("line 23"));
  EXPECT_EQ(Row(first, 24), Padded("Press PgDn for more, Esc to cancel"));
  const ScreenCells& second = seen[4];
  EXPECT_EQ(Row(second, 1), Padded("line 24"));
  EXPECT_EQ(Row(second, 7), Padded("line 30"));
  EXPECT_EQ(Row(second, 8), Padded("no end"));
  EXPECT_EQ(Row(second, 9), Padded(""));
  EXPECT_EQ(Row(second, 24), Padded("End of file -- Press Enter to continue"));
  // The file list is back afterwards.
  EXPECT_TRUE(Shows(seen[5], "Files in D:\\*.*"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(ViewFilesTest, SeveralFilesOneAfterAnother) {
  AddText("A.TXT", "alpha\r\n");
  AddText("B.TXT", "bravo");
  // Alt-S also moves down, so two presses mark both files; Alt-U drops the marks, or Esc would ask
  // about them.
  screen_.Keys(
      {key::kDown, key::kAltS, key::kAltS, kAltV, key::kEnter, key::kEnter, key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  const auto& seen = screen_.InputScreens();
  EXPECT_EQ(Row(seen[4], 1), Padded("alpha"));
  EXPECT_EQ(Row(seen[4], 24),
            Padded("End of file -- Press Enter to view next file, Esc to cancel"));
  EXPECT_EQ(Row(seen[5], 0), Padded("Viewing D:\\B.TXT"));
  EXPECT_EQ(Row(seen[5], 1), Padded("bravo"));
  EXPECT_EQ(Row(seen[5], 24), Padded("End of file -- Press Enter to continue"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing
