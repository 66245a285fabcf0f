/*
 * Converts between Unicode code points and the bytes of help texts, and between UTF-8 and code
 * points. The platform's table supplies the glyphs; this layer withholds the two bytes that
 * structure a text. A parser decodes a line first and then maps each code point, while a formatter
 * maps a byte back and appends it as UTF-8.
 */
#include "tools/help/cp437.h"

#include "platform/frontend/cp437.h"

namespace korvane {

namespace {

// Bytes that end a topic and a line in a help text, so they have no glyph
// in a source.
bool EndsTextOrLine(uint8_t byte) {
  return byte == 0x00 || byte == 0x0A;
}

}  // namespace

bool ToCp437(char32_t code_point, uint8_t& byte) {
  const std::optional<uint8_t> code = platform::UnicodeToCp437(code_point);
  if (!code || EndsTextOrLine(*code)) return false;
  byte = *code;
  return true;
}

char32_t FromCp437(uint8_t byte) {
  return EndsTextOrLine(byte) ? 0 : platform::Cp437ToUnicode(byte);
}

// On failure, `code_points` keeps the characters decoded before the malformed one.
bool DecodeUtf8(std::string_view text, std::u32string& code_points) {
  code_points.clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size() && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3h A9h gives 03h << 6 | 29h = E9h.
      value = value << 6 | (next & 0x3F);
    }
    code_points.push_back(value);
    i += extra + 1;
  }
  return true;
}

void AppendUtf8(char32_t code_point, std::string& text) {
  platform::AppendUtf8(text, code_point);
}

}  // namespace korvane
