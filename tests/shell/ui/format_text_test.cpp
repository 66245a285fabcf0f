/*
 * Checks the formatter's output against exact expected text. Tables of format, arguments and
 * result all run through one parameterized body that calls FormatTextWith with an argument list;
 * the plain tests after them call FormatText with arguments given directly, and FitDigits, which
 * limits a number before it is laid out. The rows pin down where the layout differs from printf,
 * such as widths that cut and backslash escapes handled at run time.
 */
#include "shell/ui/format_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct FormatCase {
  const char* format;
  std::vector<FormatArgument> arguments;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row shows its format instead of
// a dump of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.format << '"';
}

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, WritesTheShellsOwnLayout) {
  const FormatCase& c = GetParam();
  char buffer[80];
  // With no zero bytes left in the buffer, a forgotten terminator shows up as trailing '#' instead
  // of passing by luck.
  std::fill(std::begin(buffer), std::end(buffer), '#');
  FormatTextWith(buffer, c.format, c.arguments);
  EXPECT_EQ(std::string(buffer), c.expected) << "format: " << c.format;
}

// A width cuts as well as pads, and keeps the leading digits: "%2d" of 123 gives "12". Plain "%d"
// is unsigned 16-bit, so -1 prints as 65535 and 70000 as 70000 - 65536 = 4464; "l" takes 32 bits.
// Text ignores width and precision, and "%%" writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatTextTest,
    ::testing::Values(
        FormatCase{"%d", {0}, "0"}, FormatCase{"%3d", {7}, "  7"}, FormatCase{"%03d", {7}, "007"},
        FormatCase{"%2d", {123}, "12"}, FormatCase{"%1d", {12}, "1"}, FormatCase{"%02d", {5}, "05"},
        FormatCase{"%d", {-1}, "65535"},
        FormatCase{"%d", {70000}, "4464"},  // a 16-bit argument keeps its low word
        FormatCase{"%ld", {70000}, "70000"}, FormatCase{"%9ld", {1234567}, "  1234567"},
        FormatCase{"%lh", {0x3039}, "3039"}, FormatCase{"%h", {255}, "FF"},
        FormatCase{"%lh", {0xDEADBEEFu}, "DEADBEEF"}, FormatCase{"%04h", {0xA}, "000A"},
        FormatCase{"%5.2d", {12345}, "123.45"}, FormatCase{"%4.1d", {5}, "  .5"},
        FormatCase{"%.2d", {1234}, "12.34"}, FormatCase{"%3.1d", {12345}, "12.3"},
        FormatCase{"%0x10d", {7}, "10d"},  // "0" is the fill flag, so "x" is an unknown conversion
        FormatCase{"%00x10d", {7}, "0000000000000007"},
        FormatCase{"%c%c", {'O', 0x14B}, "OK"},  // the low byte of the argument
        FormatCase{"%9s|", {"Jan"}, "Jan|"}, FormatCase{"%.1s", {"text"}, "text"},
        FormatCase{"%s and %s", {"this", "that"}, "this and that"}, FormatCase{"100%%", {}, "100"},
        FormatCase{"a%qb", {}, "ab"}, FormatCase{"%d-%d", {1, 2}, "1-2"},
        FormatCase{"end%", {}, "end"}, FormatCase{"end%05.", {}, "end"}));

// The doubled backslashes reach the formatter as single ones. A number keeps its low byte: 321 -
// 256 = 65, "A".
INSTANTIATE_TEST_SUITE_P(
    Escapes, FormatTextTest,
    ::testing::Values(FormatCase{"\\65", {}, "A"}, FormatCase{"\\0x41", {}, "A"},
                      FormatCase{"\\n", {}, "n"}, FormatCase{"\\\\", {}, "\\"},
                      FormatCase{"\\%d", {}, "%d"}, FormatCase{"\\ESC[", {}, "\x1B["},
                      FormatCase{"\\esc", {}, "\x1B"}, FormatCase{"\\Es", {}, "Es"},
                      FormatCase{"\\321", {}, "A"},  // a number is written as one byte
                      FormatCase{"x\\", {}, "x"}));

// Arguments that the format does not match: a missing number is 0, a missing
// text empty, never a read past the list.
INSTANTIATE_TEST_SUITE_P(Mismatched, FormatTextTest,
                         ::testing::Values(FormatCase{"%d %s|", {}, "0 |"},
                                           FormatCase{"%s|", {42}, "|"},
                                           FormatCase{"%d", {"text"}, "0"}));

TEST(FormatText, TakesArgumentsOfEveryKind) {
  char buffer[80];
  const uint8_t name[] = "WORK.SET";
  FormatText(buffer, "%s %c %3d %lh", name, 'x', static_cast<uint16_t>(42), 0x10000L);
  EXPECT_STREQ(buffer, "WORK.SET x  42 10000");
}

// Eight bytes hold seven characters and the terminator; a one-byte buffer has room for the
// terminator alone.
TEST(FormatText, CutsTextThatDoesNotFitAndEndsIt) {
  char buffer[8];
  FormatText(buffer, "%s and more", "a long text");
  EXPECT_STREQ(buffer, "a long ");
  char none[1] = {'#'};
  FormatText(none, "anything");
  EXPECT_EQ(none[0], '\0');
}

// "%9ld" alone would cut 2147450880 to "214745088", a plausible figure ten times too small. With
// ten digits the 32-bit result is the limit, not the digit count.
TEST(FormatText, AFigureWiderThanItsFieldFitsAsTheLargestItCanSay) {
  struct Case {
    uint64_t value;
    uint32_t digits;
    uint32_t fitted;
  };
  const Case cases[] = {
      {0, 9, 0},
      {999'999'999, 9, 999'999'999},
      {1'000'000'000, 9, 999'999'999},
      {2'147'450'880, 9, 999'999'999},
      {123'456'789, 8, 99'999'999},
      {99'999'999, 8, 99'999'999},
      {0x1'0000'0000ull, 10, 0xFFFF'FFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FitDigits(c.value, c.digits), c.fitted);
  }
  // Laid out, the figure fills its field with nines instead of losing its
  // last digits.
  char buffer[16];
  FormatText(buffer, "%9ld", FitDigits(2'147'450'880, 9));
  EXPECT_STREQ(buffer, "999999999");
}

}  // namespace
}  // namespace korvane
