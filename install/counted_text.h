#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane::install {

// A counted string of at most `Capacity` characters, as the installer keeps
// its paths (80), batch-file lines (255), file names (12) and titles (40).
// Whatever would go beyond the capacity is cut, never refused.
// Invariant: `length` <= Capacity and `text[length]` is 0. Packed (it is
// bytes only) so that the installer's packed records may hold it.
template <size_t Capacity>
struct __attribute__((packed)) CountedText {
  uint8_t length = 0;
  char text[Capacity + 1] = {};

  CountedText() = default;
  CountedText(std::string_view from) { Assign(from); }  // NOLINT: cut copies read as assignments

  void Assign(std::string_view from) {
    length = 0;
    text[0] = '\0';
    Append(from);
  }
  void Append(std::string_view more) {
    for (char c : more) {
      if (length == Capacity) break;
      text[length++] = c;
    }
    text[length] = '\0';
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  // Keeps the first `count` characters (no more than there are).
  void Cut(size_t count) {
    if (count < length) {
      length = static_cast<uint8_t>(count);
      text[length] = '\0';
    }
  }

  size_t size() const { return length; }
  bool empty() const { return length == 0; }
  char back() const { return length == 0 ? '\0' : text[length - 1]; }
  const char* c_str() const { return text; }
  std::string_view view() const { return std::string_view(text, length); }
  operator std::string_view() const { return view(); }  // NOLINT: read where a text is read
};

// The installer's kinds of text.
using PathText = CountedText<80>;
using LineText = CountedText<255>;
using FileNameText = CountedText<12>;
using TitleText = CountedText<40>;

// Upper case of a to z only, as DOS names compare.
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

template <size_t Capacity>
void UpperCaseInPlace(CountedText<Capacity>& text) {
  for (size_t i = 0; i < text.length; ++i) text.text[i] = UpperAscii(text.text[i]);
}

// Byte comparison with a to z taken as A to Z.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// True when `text` holds `part` anywhere, a to z taken as A to Z.
inline bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (SameIgnoringCase(text.substr(at, part.size()), part)) return true;
  }
  return false;
}

// Takes one trailing backslash or semicolon off a directory.
template <size_t Capacity>
void RemoveTrailingSeparator(CountedText<Capacity>& directory) {
  if (directory.back() == '\\' || directory.back() == ';') directory.Cut(directory.size() - 1);
}

}  // namespace korvane::install
