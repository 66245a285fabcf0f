// The closing and opening wipes, step by step.

#include "shell/launch/screen_wipes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ui/screen.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

// A picture whose every cell tells its column: a letter per column, the
// attribute 1Fh.
std::vector<uint8_t> ColumnPicture() {
  // A cell is two bytes, the character and then its attribute, so 25 rows of 80 columns take 25 *
  // 80 * 2 = 4000 bytes.
  std::vector<uint8_t> cells(4000);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The remainder keeps the characters between '0' and 'o', so they repeat after 64 columns:
      // column 64 shows '0' again, like column 0.
      cells[(row * 80 + column) * 2] = static_cast<uint8_t>('0' + column % 64);
      cells[(row * 80 + column) * 2 + 1] = 0x1F;
    }
  }
  return cells;
}

std::string ColumnRow(int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>('0' + column % 64);
  return text;
}

TEST(ScreenWipesTest, TheClosingWipePartsThePictureInTheMiddle) {
  DialogScreen screen;
  const std::vector<uint8_t> picture = ColumnPicture();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      PutCharAt(row, column, 0x1F00, static_cast<char>(picture[(row * 80 + column) * 2]));
    }
  }
  // The first step moves both halves outwards by one cell: columns 1 to 39 land in 0 to 38 and
  // columns 40 to 78 in 41 to 79. The old columns 0 and 79 are pushed off, and two blanks open at
  // columns 39 and 40.
  ClosingWipeStep(39);
  const std::string first = DialogScreen::Text(screen.Now(), 7);
  EXPECT_EQ(first, ColumnRow(1, 39) + "  " + ColumnRow(40, 78));
  EXPECT_EQ(DialogScreen::Attributes(screen.Now(), 7).substr(78, 4), "0707");
  for (int k = 38; k >= 1; --k) ClosingWipeStep(k);
  // The last cells slide out at the edges; the BIOS clear takes them.
  const std::string last = DialogScreen::Text(screen.Now(), 24);
  EXPECT_EQ(last.substr(1, 78), std::string(78, ' '));

  // The single steps have left little on the screen, so a character in the corner gives the whole
  // wipe something to clear.
  PutCharAt(0, 0, 0x1F00, 'Q');
  ClosingWipe();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(screen.Now(), row), std::string(80, ' '));
  }
}

TEST(ScreenWipesTest, TheOpeningWipeSlidesThePictureInFromBothEdges) {
  DialogScreen screen;
  const std::vector<uint8_t> picture = ColumnPicture();
  OpeningWipeStep(40, picture.data());
  const std::string first = DialogScreen::Text(screen.Now(), 3);
  // After one step column 39 stands twice at the left edge and column 40 twice at the right, with
  // the 76 cells between them still blank.
  EXPECT_EQ(first.substr(0, 2), ColumnRow(39, 39) + ColumnRow(39, 39));
  EXPECT_EQ(first.substr(78, 2), ColumnRow(40, 40) + ColumnRow(40, 40));
  EXPECT_EQ(first.substr(2, 76), std::string(76, ' '));
  for (int k = 39; k >= 2; --k) OpeningWipeStep(k, picture.data());
  // One step before the end only the two edge columns are missing.
  const std::string almost = DialogScreen::Text(screen.Now(), 3);
  EXPECT_EQ(almost.substr(1, 78), ColumnRow(1, 78));

  // Blanks the picture that the single steps built up, so that the full wipe can't pass on what
  // they left.
  FillScreen(' ');
  OpeningWipe(picture.data());
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(screen.Now(), row), ColumnRow(0, 79));
    EXPECT_EQ(DialogScreen::Attributes(screen.Now(), row), [] {
      std::string attributes;
      for (int i = 0; i < 80; ++i) attributes += "1F";
      return attributes;
    }());
  }
}

}  // namespace
}  // namespace korvane
