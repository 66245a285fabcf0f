#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace korvane {

// One argument of FormatText: a number (16 bits for %c, %d, %h; 32 bits for
// %ld, %lh) or a text for %s. A number meeting %s is an empty text; a text
// meeting a number conversion is 0.
struct FormatArgument {
  uint32_t number = 0;
  const char* text = nullptr;

  FormatArgument() = default;
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> FormatArgument(T value)
      : number(static_cast<uint32_t>(value)) {}
  FormatArgument(const char* value) : text(value) {}
  FormatArgument(const uint8_t* value) : text(reinterpret_cast<const char*>(value)) {}
};

// `value`, or the largest number of `digits` decimal digits when it has
// more: a figure wider than its field shows as the most the field can say,
// never cut to its first digits as FormatText would.
uint32_t FitDigits(uint64_t value, uint32_t digits);

// FormatText with its arguments as a list.
void FormatTextWith(std::span<char> destination, const char* format,
                    std::span<const FormatArgument> arguments);

// Composes `format` with `arguments` into `destination`, ending it with a 00
// byte. The conversions are the shell's own: %c, %d, %h, %s, with an
// optional "0" fill flag, a width, a "." precision and an "l" for 32-bit
// numbers; a width never pads a text, a number wider than its field loses its
// last digits, and an unknown conversion (so "%%") writes nothing. A
// backslash gives ESC ("\ESC"), a byte by number ("\65", "\0x41") or the next
// character itself. Text that does not fit into `destination` is cut.
template <typename... Args>
void FormatText(std::span<char> destination, const char* format, const Args&... arguments) {
  const FormatArgument list[] = {FormatArgument(arguments)..., FormatArgument()};
  FormatTextWith(destination, format, std::span(list, sizeof...(Args)));
}

}  // namespace korvane
