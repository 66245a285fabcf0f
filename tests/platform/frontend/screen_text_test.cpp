/*
 * Checks the translation between code page 437 bytes and Unicode, and the splitting of an 80 x 25
 * buffer of character and attribute pairs into rows of text and rows of hex digits.
 */
#include "platform/frontend/screen_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frontend/cp437.h"

namespace platform {
namespace {

TEST(Cp437, ScreenFormsOfControlGraphicAndLetterCodes) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x10, U'►'}, {0x1E, U'▲'}, {'A', U'A'},
      {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x94, U'ö'}, {0xB0, U'░'}, {0xB1, U'▒'},
      {0xB3, U'│'}, {0xC4, U'─'}, {0xC5, U'┼'}, {0xC9, U'╔'}, {0xDB, U'█'},
      {0xDF, U'▀'}, {0xE1, U'ß'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [code, unicode] : cases) {
    EXPECT_EQ(Cp437ToUnicode(code), unicode) << int(code);
    // The way back is asked only from 0x20 up: 0x00 shows as a space, so a space cannot be
    // expected to lead back to 0x00.
    if (code >= 0x20) {
      EXPECT_EQ(UnicodeToCp437(unicode), code) << int(code);
    }
  }
  EXPECT_FALSE(UnicodeToCp437(U'€'));
}

TEST(ScreenText, RowsOfCharactersAndOfAttributes) {
  std::vector<uint8_t> cells(kScreenBytes, 0);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x1F;
  }
  cells[0] = 0xDA;
  cells[1] = 0x3F;
  cells[(1 * 80 + 79) * 2] = 'x';
  cells[(1 * 80 + 79) * 2 + 1] = 0x93;
  auto text = ScreenTextRows(cells.data());
  auto attributes = ScreenAttributeRows(cells.data());
  EXPECT_EQ(text[0], "┌" + std::string(79, ' '));
  EXPECT_EQ(text[1], std::string(79, ' ') + "x");
  EXPECT_EQ(attributes[0].substr(0, 4), "3F1F");
  // A cell gives two hex digits, so 156 is where column 78 starts: 1F from the fill, then 93 from
  // column 79.
  EXPECT_EQ(attributes[1].substr(156), "1F93");
  EXPECT_EQ(attributes[24].size(), 160u);
}

}  // namespace
}  // namespace platform
