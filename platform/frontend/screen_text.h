#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kScreenBytes = kScreenRows * kScreenColumns * 2;

// The characters of an 80 x 25 text screen (4,000 bytes of character and
// attribute cells), one UTF-8 string per row, code page 437 shown as Unicode.
std::array<std::string, kScreenRows> ScreenTextRows(const uint8_t* cells);

// The attributes of the same screen, one row of 80 two-digit hex values
// ("3F3F31...") per screen row.
std::array<std::string, kScreenRows> ScreenAttributeRows(const uint8_t* cells);

}  // namespace platform
