#include "shell/ui/format_text.h"

#include <algorithm>
#include <cstddef>

namespace korvane {
namespace {

// Writes into the caller's buffer, keeping the last byte for the 00 that
// ends the text.
class Output {
 public:
  explicit Output(std::span<char> destination) : destination_(destination) {}
  void Put(char c) {
    if (length_ + 1 < destination_.size()) destination_[length_++] = c;
  }
  void Finish() {
    if (!destination_.empty()) destination_[length_] = '\0';
  }

 private:
  std::span<char> destination_;
  size_t length_ = 0;
};

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads a number of the format's own syntax, decimal or "0x" and hexadecimal
// digits, and leaves `p` behind it.
uint32_t ReadNumber(const char*& p) {
  uint32_t value = 0;
  if (p[0] == '0' && p[1] == 'x') {
    p += 2;
    for (int digit; (digit = HexDigitValue(*p)) >= 0; ++p) value = value * 16 + digit;
  } else {
    for (; IsDecimalDigit(*p); ++p) value = value * 10 + (*p - '0');
  }
  return value;
}

// How a "d" or "h" conversion lays out its digits.
struct NumberField {
  bool zero_fill = false;
  uint32_t width = 0;
  bool has_precision = false;
  uint32_t precision = 0;
};

// Writes `value` in `base` into its field: fill, the most significant digits
// that fit, and a point before the last `precision` of them.
void PutNumber(Output& out, uint32_t value, uint32_t base, const NumberField& field) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint32_t count = 1;
  for (uint32_t rest = value / base; rest != 0; rest /= base) ++count;
  char digits[12];  // most significant first
  for (uint32_t i = count; i-- > 0; value /= base) digits[i] = kDigits[value % base];

  const uint32_t point = field.has_precision ? 1 : 0;
  uint32_t width = field.width == 0 ? count + point : field.width;
  // A field narrower than the number keeps its leading digits; the point
  // does not count against the width here, so width 5 with precision 2
  // still shows all of 12345 as 123.45.
  if (width < count) count = width;
  for (uint32_t fill = count + point; fill < width; ++fill) out.Put(field.zero_fill ? '0' : ' ');
  if (!field.has_precision) {
    for (uint32_t i = 0; i < count; ++i) out.Put(digits[i]);
    return;
  }
  const uint32_t whole = count > field.precision ? count - field.precision : 0;
  for (uint32_t i = 0; i < whole; ++i) out.Put(digits[i]);
  out.Put('.');
  for (uint32_t i = whole; i < count && i < whole + field.precision; ++i) out.Put(digits[i]);
}

}  // namespace

uint32_t FitDigits(uint64_t value, uint32_t digits) {
  uint64_t largest = 0;
  for (uint32_t i = 0; i < digits && largest < 0xFFFFFFFFu; ++i) largest = largest * 10 + 9;
  return static_cast<uint32_t>(std::min({value, largest, uint64_t{0xFFFFFFFFu}}));
}

void FormatTextWith(std::span<char> destination, const char* format,
                    std::span<const FormatArgument> arguments) {
  Output out(destination);
  size_t next_argument = 0;
  auto take = [&]() -> FormatArgument {
    return next_argument < arguments.size() ? arguments[next_argument++] : FormatArgument();
  };

  const char* p = format;
  while (*p != '\0') {
    const char c = *p++;
    if (c == '\\') {
      if (*p == '\0') break;
      if (Upper(p[0]) == 'E' && Upper(p[1]) == 'S' && Upper(p[2]) == 'C') {
        out.Put('\x1B');
        p += 3;
      } else if (IsDecimalDigit(*p)) {
        out.Put(static_cast<char>(ReadNumber(p) & 0xFF));
      } else {
        out.Put(*p++);
      }
      continue;
    }
    if (c != '%') {
      out.Put(c);
      continue;
    }

    NumberField field;
    if (*p == '0') {
      field.zero_fill = true;
      ++p;
    }
    field.width = ReadNumber(p);
    if (*p == '.') {
      ++p;
      field.has_precision = true;
      field.precision = ReadNumber(p);
    }
    bool wide = false;
    if (*p == 'l') {
      wide = true;
      ++p;
    }
    const char conversion = *p;
    if (conversion == '\0') break;
    ++p;
    switch (conversion) {
      case 'c':
        out.Put(static_cast<char>(take().number & 0xFF));
        break;
      case 's':
        for (const char* s = take().text; s != nullptr && *s != '\0'; ++s) out.Put(*s);
        break;
      case 'd':
      case 'h': {
        const uint32_t number = take().number;
        PutNumber(out, wide ? number : (number & 0xFFFF), conversion == 'd' ? 10 : 16, field);
        break;
      }
      default:
        break;
    }
  }
  out.Finish();
}

}  // namespace korvane
