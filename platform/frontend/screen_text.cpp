/*
 * Splits a text screen's memory into one string per row, characters and attributes separately;
 * `cells` must hold kScreenBytes readable bytes.
 */
#include "platform/frontend/screen_text.h"

#include "platform/frontend/cp437.h"

namespace platform {

std::array<std::string, kScreenRows> ScreenTextRows(const uint8_t* cells) {
  std::array<std::string, kScreenRows> rows;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      AppendUtf8(rows[row], Cp437ToUnicode(cells[(row * kScreenColumns + column) * 2]));
    }
  }
  return rows;
}

std::array<std::string, kScreenRows> ScreenAttributeRows(const uint8_t* cells) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::string, kScreenRows> rows;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // The attribute follows its character: row 1, column 2 has its character at byte 164 and its
      // attribute at 165. An attribute of 1Fh adds "1F".
      uint8_t attribute = cells[(row * kScreenColumns + column) * 2 + 1];
      rows[row] += kHex[attribute >> 4];
      rows[row] += kHex[attribute & 15];
    }
  }
  return rows;
}

}  // namespace platform
