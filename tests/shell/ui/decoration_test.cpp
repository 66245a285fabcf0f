/*
 * Draws shadows, frames and the background and compares whole screen rows of characters and
 * attributes, so that a cell painted outside the expected area fails as well. The shadow and frame
 * calls take their position from the window pushed last, which is why they stand between
 * PushWindow and PopWindow. Colour scheme, attribute and screen hooks are global: the fixture
 * starts each test from a known scheme, attribute and fill, and resets the scheme and hooks
 * afterwards. Expected rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/ui/screen.h"
#include "shell/ui/video_adapter.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

// Repeats a string, not a char, since a box character takes several bytes in UTF-8. A count of 0
// or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A screen row of dots with `middle` put in from 1-based column `column`
// (`width` columns wide, when `middle` holds box characters).
std::string DotsWith(int column, const std::string& middle, int width) {
  // The width counts screen columns, not bytes: column 9 with one shade character gives 8 dots,
  // the shade and 71 dots. Both must stay within the 80 columns, as a negative count would become
  // a huge size_t.
  return std::string(static_cast<size_t>(column - 1), '.') + middle +
         std::string(static_cast<size_t>(80 - (column - 1) - width), '.');
}
std::string DotsWith(int column, const std::string& middle) {
  // Holds for ASCII text, where one byte is one column.
  return DotsWith(column, middle, static_cast<int>(middle.size()));
}
// An attribute row of `fill` with `middle` (two digits a cell) from `column`.
std::string AttributesWith(const std::string& fill, int column, const std::string& middle) {
  std::string row = Repeat(fill, 80);
  // Column 9 starts at digit 16. As many digits go out as come in, so the row keeps its 160.
  return row.replace(static_cast<size_t>(column - 1) * 2, middle.size(), middle);
}

class DecorationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scheme comes first because it decides what an attribute index means: 4 gives 38h here,
    // but 07h under scheme 4.
    SetColorScheme(1);
    (void)InitVideo();
    SetAttr(4);  // 38h in "Cyan and blue"
    FillScreen('.');
  }
  void TearDown() override {
    SetColorScheme(1);
    // A lambda left in the global hooks could still be called by drawing in later tests.
    TheScreenHooks() = {};
  }

  // Screen row `row`, 1-based.
  std::string Text(int row) { return shell_.TextRow(row - 1); }
  std::string Attributes(int row) { return shell_.AttributeRow(row - 1); }

  testing::ShellProgram shell_;
};

TEST_F(DecorationTest, ARecolouredShadowFollowsTheCellsBeneath) {
  // PutCharAt takes row and column from 0, so (5, 8) is row 6, column 9.
  PutCharAt(5, 8, 0x0000, 'A');   // black stays black
  PutCharAt(6, 8, 0x0B00, 'T');   // title text darkens (attribute 8)
  PutCharAt(7, 8, 0x0B00, ' ');   // a blank title cell goes black
  PutCharAt(8, 9, 0x0800, '_');   // the title underline vanishes
  PutCharAt(8, 10, 0x0800, 'x');  // anything else takes the shadow colour
  // The window covers columns 10 to 20 and rows 5 to 8, ends included. Its shadow lies one column
  // to the left and one row below.
  PushWindow(10, 5, 20, 8);
  DrawShadow(true, false);
  EXPECT_EQ(OpenWindowCount(), 1);
  PopWindow();

  // Column 9 from row 6 to row 9, and row 9 from column 10 to 19.
  EXPECT_EQ(Attributes(5), Repeat("38", 80));
  EXPECT_EQ(Text(6), DotsWith(9, "A"));
  EXPECT_EQ(Attributes(6), AttributesWith("38", 9, "00"));
  EXPECT_EQ(Text(7), DotsWith(9, "T"));
  EXPECT_EQ(Attributes(7), AttributesWith("38", 9, "08"));
  EXPECT_EQ(Text(8), DotsWith(9, " "));
  EXPECT_EQ(Attributes(8), AttributesWith("38", 9, "00"));
  EXPECT_EQ(Text(9), DotsWith(10, "_x"));
  // Eleven cells, columns 9 to 19: a dot, the vanished underline, the 'x' and eight more dots.
  EXPECT_EQ(Attributes(9), AttributesWith("38", 9,
                                          "10"
                                          "00"
                                          "10" +
                                              Repeat("10", 8)));
  EXPECT_EQ(Attributes(10), Repeat("38", 80));
}

TEST_F(DecorationTest, TheShadePatternAndTheShadowWithoutBottom) {
  PushWindow(10, 5, 20, 8);
  DrawShadow(false, false);
  PopWindow();
  EXPECT_EQ(Text(5), std::string(80, '.'));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(Text(row), DotsWith(9, "▒", 1)) << row;
    EXPECT_EQ(Attributes(row), AttributesWith("38", 9, "10")) << row;
  }
  EXPECT_EQ(Text(9), DotsWith(9, Repeat("▒", 11), 11));
  EXPECT_EQ(Attributes(9), AttributesWith("38", 9, Repeat("10", 11)));

  // The first shadow is still on the screen, so the dots are put back before the second one.
  SetAttr(4);
  FillScreen('.');
  PushWindow(10, 5, 20, 8);
  // With the second flag set all of row 9 stays untouched, the corner in column 9 included.
  DrawShadow(false, true);
  PopWindow();
  for (int row = 6; row <= 8; ++row) EXPECT_EQ(Text(row), DotsWith(9, "▒", 1)) << row;
  EXPECT_EQ(Text(9), std::string(80, '.'));
}

TEST_F(DecorationTest, MonochromeSchemesDrawNoShadow) {
  for (int scheme : {4, 5}) {
    // Changing the scheme doesn't recolour cells already on the screen; they keep 38h, so any
    // drawing would show.
    SetColorScheme(scheme);
    PushWindow(10, 5, 20, 8);
    DrawShadow(false, false);
    DrawShadow(true, false);
    PopWindow();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(Text(row), std::string(80, '.')) << row;
      EXPECT_EQ(Attributes(row), Repeat("38", 80)) << row;
    }
  }
}

TEST_F(DecorationTest, FramesInMonochromeLeaveTheLastColumnForTheRightEdge) {
  SetColorScheme(4);
  const struct {
    uint16_t edges;
    // Twelve columns, because the left edge lies outside the window in column 9, while the right
    // edge takes the window's own last column, 20. The bottom edge is row 9, below the window.
    const char* rows[5];  // screen rows 5..9, columns 9..20
  } cases[] = {
      {kFrameTop | kFrameLeft | kFrameBottom | kFrameRight,
       {"│▀▀▀▀▀▀▀▀▀▀│", "│          │", "│          │", "│          │", "└──────────┘"}},
      {kFrameLeft | kFrameBottom | kFrameRight,
       {"│          │", "│          │", "│          │", "│          │", "└──────────┘"}},
      {kFrameTop | kFrameLeft | kFrameRight,
       {"│▀▀▀▀▀▀▀▀▀▀│", "│          │", "│          │", "│          │", "............"}},
      {kFrameBottom,
       {".          .", ".          .", ".          .", ".          .", "───────────."}},
      {kFrameRight,
       {".          │", ".          │", ".          │", ".          │", "............"}},
      {kFrameForced | kFrameLeft | kFrameRight,
       {"│..........│", "│..........│", "│..........│", "│..........│", "............"}},
  };
  // Without kFrameForced, columns 10 to 19 are blanked even if a single edge is asked for, and
  // column 20 keeps its dot unless the right edge is drawn. Forced edges leave the dots inside.
  for (const auto& c : cases) {
    SetAttr(4);
    FillScreen('.');
    PushWindow(10, 5, 20, 8);
    SetAttr(4);
    DrawFrame(c.edges);
    EXPECT_EQ(OpenWindowCount(), 1);
    PopWindow();
    EXPECT_EQ(Text(4), std::string(80, '.'));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Text(5 + i), DotsWith(9, c.rows[i], 12)) << "edges " << c.edges << " row " << 5 + i;
    }
    EXPECT_EQ(Text(10), std::string(80, '.'));
  }
  // Frame characters take the current attribute.
  EXPECT_EQ(Attributes(5), AttributesWith("07", 9, Repeat("07", 12)));
}

TEST_F(DecorationTest, InColourAFrameOnlyClearsTheWindowUnlessForced) {
  PushWindow(10, 5, 20, 8);
  // Index 1 gives 31h, which tells the cleared cells from the 38h around them.
  SetAttr(1);
  DrawFrame(kFrameTop | kFrameLeft | kFrameBottom | kFrameRight);
  PopWindow();
  EXPECT_EQ(Text(4), std::string(80, '.'));
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(Text(row), DotsWith(10, std::string(11, ' '))) << row;
    EXPECT_EQ(Attributes(row), AttributesWith("38", 10, Repeat("31", 11))) << row;
  }
  EXPECT_EQ(Text(9), std::string(80, '.'));

  PushWindow(10, 5, 20, 8);
  DrawFrame(kFrameForced | kFrameBottom | kFrameLeft);
  PopWindow();
  // The screen wasn't refilled, so these cells were already blank from the first call.
  EXPECT_EQ(Text(8), DotsWith(9, "│" + std::string(11, ' '), 12));
  EXPECT_EQ(Text(9), DotsWith(9, "└" + Repeat("─", 10), 11));
}

TEST_F(DecorationTest, TheBackgroundIsShadedInColourAndBlankInMonochrome) {
  // Static, so that the hooks can count without a capture, and reset because statics outlive a
  // repeated run.
  static int bars, titles;
  bars = titles = 0;
  TheScreenHooks().drawFunctionKeyBar = [] {
    ++bars;
    // This text survives only if the hook runs after the shading of row 2.
    PutTextAt(1, 0, 0x0300, "F1-Help");
  };
  TheScreenHooks().drawTitleLine = [] { ++titles; };
  PushWindow(10, 5, 20, 8);
  PaintBackground();
  // The whole screen is painted although a small window is current, and that window must be
  // current again afterwards.
  EXPECT_EQ(OpenWindowCount(), 1);
  EXPECT_EQ(GetWindowRect().left, 10);
  PopWindow();
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(Text(1), Repeat("▒", 80));
  EXPECT_EQ(Text(2), "F1-Help" + Repeat("▒", 73));
  EXPECT_EQ(Attributes(25), Repeat("18", 80));

  SetColorScheme(5);
  RepaintScreen();
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(Text(1), std::string(80, ' '));
  EXPECT_EQ(Text(2), "F1-Help" + std::string(73, ' '));
  EXPECT_EQ(Attributes(25), Repeat("07", 80));
}

}  // namespace
}  // namespace korvane
