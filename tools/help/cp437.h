#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The characters of code page 437 as Unicode code points, so that help
// sources can be written and read as UTF-8 text.

// The code page 437 byte that shows `code_point`; false when it has none.
// Bytes 00h and 0Ah have no source form: they end a topic and a line.
[[nodiscard]] bool ToCp437(char32_t code_point, uint8_t& byte);
// The code point shown for a code page 437 byte.
[[nodiscard]] char32_t FromCp437(uint8_t byte);

// Splits UTF-8 text into code points; false for malformed text.
[[nodiscard]] bool DecodeUtf8(std::string_view text, std::u32string& code_points);
// Appends the UTF-8 form of `code_point`.
void AppendUtf8(char32_t code_point, std::string& text);

}  // namespace korvane
