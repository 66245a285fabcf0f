#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// Twenty attribute words (attribute in the high byte, low byte 0), indexed by
// colour role: 0 highlighted item, 1 items and fields, 2 separators and
// lists, 3 dialog title, 4 dialog body, 5-7 help text, 8 shadow over title
// text, 9 shadow, 10 title underline, 11 item numbers and markers, 12
// function-key bar, 13 background, 14 title line, 15 open bar entry, 16 the
// plain screen left to DOS, 17 menu set name and clock, 18 clock separator,
// 19 unused.
using ColorScheme = std::array<uint16_t, 20>;

// The number of built-in schemes: 1 "Cyan and blue", 2 "Blue and black",
// 3 "Red and gray", 4 "Bold monochrome", 5 "Reverse monochrome".
constexpr int kColorSchemes = 5;

// Makes built-in scheme `number` (1-5) the active one; 4 and 5 also set the
// monochrome flag, 1-3 clear it. A number outside 1-5 selects scheme 1.
void SetColorScheme(int number);

// The active scheme. Its entries may be changed for a while (the file
// viewer does) and must be put back.
ColorScheme& ActiveColorScheme();

// The number (1-5) of the active scheme.
int ActiveColorSchemeNumber();

// True while a monochrome scheme is active: windows get frames, not shadows.
bool MonochromeScheme();

}  // namespace korvane
