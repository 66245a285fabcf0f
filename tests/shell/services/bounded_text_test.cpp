// The bounded view over fixed text buffers: copies and appends that cut at
// the buffer's capacity and say so, and never write past it.
#include "shell/services/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace korvane {
namespace {

// As an array this also holds the literal's terminating zero, so sizeof kGuard is four and the
// copies and comparisons below cover that zero too.
constexpr char kGuard[] = "\x55\xAA\x55";

// A six-byte buffer (five characters) between guard bytes.
struct Guarded {
  // All three members are char arrays, so no padding lies between them: a write to text[6] would
  // land on the first byte of after.
  char before[sizeof kGuard];
  char text[6];
  char after[sizeof kGuard];
};

enum class Operation { kCopy, kAppend, kCopyCut, kAppendCut };

// The view is passed by value, yet the writes reach the caller's buffer, which the test then
// inspects. Taking string_view lets one table mix literals with sources of explicit length.
bool Apply(BoundedText<6> view, Operation operation, std::string_view text) {
  switch (operation) {
    case Operation::kCopy:
      return view.Copy(text);
    case Operation::kAppend:
      return view.Append(text);
    case Operation::kCopyCut:
      return view.CopyCut(text);
    case Operation::kAppendCut:
      return view.AppendCut(text);
  }
  return false;
}

TEST(BoundedText, CopiesAndAppendsCutAtTheCapacityAndSaySo) {
  struct Case {
    const char* before;
    Operation operation;
    std::string_view text;
    const char* after;
    bool whole;
  };
  // With room for five characters, appending "def" to "abc" leaves space for two, giving "abcde"
  // and false. A source ending at an embedded zero counts as whole, although bytes follow it.
  const Case cases[] = {
      {"", Operation::kCopy, "abc", "abc", true},
      {"", Operation::kCopy, "abcde", "abcde", true},  // exactly the capacity
      {"", Operation::kCopy, "abcdef", "abcde", false},
      {"", Operation::kCopy, "a much longer text", "a muc", false},
      {"wxyz", Operation::kCopy, "ab", "ab", true},  // replaces, does not append
      {"wxyz", Operation::kCopy, "", "", true},
      {"", Operation::kCopy, std::string_view("abcdef", 2), "ab", true},
      {"", Operation::kCopy, std::string_view("a\0bc", 4), "a", true},  // ends at a zero
      {"abc", Operation::kAppend, "de", "abcde", true},
      {"abc", Operation::kAppend, "def", "abcde", false},
      {"", Operation::kAppend, "abc", "abc", true},
      {"abcde", Operation::kAppend, "", "abcde", true},
      {"abcde", Operation::kAppend, "f", "abcde", false},
      {"", Operation::kCopyCut, "abcdefgh", "abcde", false},
      {"", Operation::kCopyCut, "abc", "abc", true},
      {"ab", Operation::kAppendCut, "cdefgh", "abcde", false},
      {"ab", Operation::kAppendCut, "c", "abc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.before << "\" + \"" << c.text << '"');
    Guarded buffer{};
    std::memcpy(buffer.before, kGuard, sizeof kGuard);
    std::memcpy(buffer.after, kGuard, sizeof kGuard);
    // Replaces the zeros from the initialization, so that a missing terminator shows up as stray
    // '#' characters in the string comparison.
    std::memset(buffer.text, '#', sizeof buffer.text);
    std::strcpy(buffer.text, c.before);

    EXPECT_EQ(Apply(Bounded(buffer.text), c.operation, c.text), c.whole);
    EXPECT_STREQ(buffer.text, c.after);
    // A new view is made here, so the length must come from the buffer and not from the view that
    // did the writing.
    EXPECT_EQ(Bounded(buffer.text).size(), std::strlen(c.after));
    EXPECT_EQ(std::memcmp(buffer.before, kGuard, sizeof kGuard), 0);
    EXPECT_EQ(std::memcmp(buffer.after, kGuard, sizeof kGuard), 0);
  }
}

TEST(BoundedText, TakesItsOwnTextAsTheSource) {
  char text[6] = "abcde";
  // Source and destination overlap: the tail "cde" moves to the front of the same array.
  EXPECT_TRUE(Bounded(text).Copy(text + 2));
  EXPECT_STREQ(text, "cde");
  // Appending overwrites the zero that ends the source. Three characters are held and two fit, so
  // "cd" is added and the result is false.
  EXPECT_FALSE(Bounded(text).Append(text));
  EXPECT_STREQ(text, "cdecd");
}

TEST(BoundedText, OverAPointerKeepsToTheCapacityOfItsType) {
  char memory[12];
  std::memset(memory, '#', sizeof memory);
  EXPECT_FALSE(BoundedText<4>::Over(memory + 2).Copy("abcdef"));
  // The explicit length of 12 carries the comparison past the embedded zero, proving that the
  // bytes on both sides of the four-byte view are untouched.
  EXPECT_EQ(std::string_view(memory, sizeof memory), std::string_view("##abc\0######", 12));
}

TEST(BoundedText, AnArrayThatFitsByItsSizeIsCopiedWithoutAnAnswer) {
  using View = BoundedText<6>;
  // "abcde" with its zero is an array of six and always fits, so there is no result to check;
  // "abcdef" needs seven. A pointer carries no size, so it always gets a bool.
  static_assert(std::is_void_v<decltype(std::declval<View&>().Copy("abcde"))>);
  static_assert(std::is_void_v<decltype(std::declval<View&>().Copy(std::declval<char(&)[4]>()))>);
  static_assert(std::is_same_v<decltype(std::declval<View&>().Copy("abcdef")), bool>);
  static_assert(
      std::is_same_v<decltype(std::declval<View&>().Copy(std::declval<const char*>())), bool>);
  static_assert(std::is_same_v<decltype(std::declval<View&>().Copy(std::declval<char*>())), bool>);

  // A source array without its zero byte is read no further than its size.
  const char unterminated[4] = {'w', 'x', 'y', 'z'};
  char text[6] = "ab";
  Bounded(text).Copy(unterminated);
  EXPECT_STREQ(text, "wxyz");
  const char longer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  EXPECT_FALSE(Bounded(text).Copy(longer));
  EXPECT_STREQ(text, "abcde");
}

// A source reached through a pointer, without its zero byte, on the heap
// so that the sanitizer build sees any read past it.
TEST(BoundedText, APointedSourceIsReadNoFurtherThanWhatFitsAndOneByteMore) {
  const auto source = std::make_unique<char[]>(6);
  // Overwrites the zeros that make_unique puts there, leaving no terminator in the block.
  std::memset(source.get(), 'x', 6);
  const char* pointed = source.get();
  char text[6] = "";
  // Five bytes fit, and the sixth, the last of the block, tells that the text was cut.
  EXPECT_FALSE(Bounded(text).Copy(pointed));
  EXPECT_STREQ(text, "xxxxx");
  std::strcpy(text, "ab");
  // Two characters are held, so three fit; with the one extra byte that makes four, exactly what
  // remains from offset 2.
  EXPECT_FALSE(Bounded(text).Append(pointed + 2));
  EXPECT_STREQ(text, "abxxx");
  std::strcpy(text, "abcd");
  EXPECT_FALSE(Bounded(text).AppendCut(pointed + 4));
  EXPECT_STREQ(text, "abcdx");
  EXPECT_FALSE(Bounded(text).CopyCut(pointed));
  EXPECT_STREQ(text, "xxxxx");
}

}  // namespace
}  // namespace korvane
