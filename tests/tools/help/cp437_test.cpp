#include "tools/help/cp437.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Every byte that may stand in a help text has a source character and comes
// back from it; the line end and the topic end have none.
TEST(Cp437Test, EveryTextByteRoundTripsThroughItsCharacter) {
  for (int value = 1; value < 256; ++value) {
    const auto byte = static_cast<uint8_t>(value);
    uint8_t back = 0;
    if (byte == 0x0A) {
      EXPECT_FALSE(ToCp437(FromCp437(byte), back));
      continue;
    }
    ASSERT_TRUE(ToCp437(FromCp437(byte), back)) << "byte " << value;
    EXPECT_EQ(back, byte);
  }
  uint8_t byte = 0;
  EXPECT_TRUE(ToCp437(U'─', byte));
  EXPECT_EQ(byte, 0xC4);
  EXPECT_TRUE(ToCp437(U'│', byte));
  EXPECT_EQ(byte, 0xB3);
  EXPECT_FALSE(ToCp437(U'€', byte));
}

TEST(Cp437Test, Utf8DecodingRejectsBrokenSequences) {
  std::u32string points;
  EXPECT_TRUE(DecodeUtf8("a\xE2\x94\x80z", points));
  EXPECT_EQ(points, U"a─z");
  for (const char* broken : {"\xE2\x94", "\x80", "\xC3(", "\xFF"}) {
    EXPECT_FALSE(DecodeUtf8(broken, points)) << broken;
  }
  std::string text;
  for (char32_t point : std::u32string(U"─é€")) AppendUtf8(point, text);
  ASSERT_TRUE(DecodeUtf8(text, points));
  EXPECT_EQ(points, U"─é€");
}

}  // namespace
}  // namespace korvane
