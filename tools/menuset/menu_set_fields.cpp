/*
 * Converts names and data strings to and from the spelling used in a description. SpellField
 * leaves a text bare when that reads back the same, and otherwise quotes and escapes it.
 * ReadQuotedField undoes the quoted form alone, so the two must agree on the escapes.
 */
#include "tools/menuset/menu_set_fields.h"

namespace korvane {

namespace {

bool NeedsQuotes(std::string_view text, FieldPlace place) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '"') return true;
  if (place == FieldPlace::kName && text.find(" = ") != std::string_view::npos) return true;
  for (char c : text) {
    // The unsigned value keeps bytes from 0x80 up out of the test below where char is signed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string SpellField(std::string_view text, FieldPlace place) {
  if (!NeedsQuotes(text, place)) return std::string(text);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      // Two digits in every case, as the reader demands: byte 9 becomes \x09.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::optional<std::string> ReadQuotedField(std::string_view& text) {
  std::string out;
  // Starts behind the opening quote, which the caller must have checked. `text` changes on success
  // alone.
  size_t i = 1;
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const char escaped = text[i + 1];
    if (escaped == '"' || escaped == '\\') {
      out += escaped;
      i += 2;
    } else if (escaped == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  if (i >= text.size()) return std::nullopt;
  text.remove_prefix(i + 1);
  return out;
}

}  // namespace korvane
