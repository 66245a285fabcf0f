#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character that code page 437 shows for `code` (the PC's
// graphic forms, so 01h is a smiling face and B3h a box-drawing line).
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 byte that shows `character`, if the code page has one.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// Appends `character` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace platform
