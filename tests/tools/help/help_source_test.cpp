/*
 * Feeds small help sources through the parser and compares the topics or error messages that come
 * out. The cases go through Parse, which names the source "t.txt", so expected origins and errors
 * start with that name and a line number counted from 1. The last test runs the other way first:
 * it formats ready-made topics with FormatHelpSource and parses the result. Each call of Parse
 * starts with empty vectors, so no case depends on another.
 */
#include "tools/help/help_source.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct Parsed {
  bool ok;
  std::vector<HelpTopic> topics;
  std::vector<std::string> errors;
};

// Tests stream errors.front() only when ok is false, so they rely on a failed parse leaving at
// least one error.
Parsed Parse(const std::string& source) {
  Parsed parsed;
  parsed.ok = ParseHelpSource(source, "t.txt", parsed.topics, parsed.errors);
  return parsed;
}

TEST(HelpSourceTest, ReadsKeyPathWordsInEveryForm) {
  const Parsed parsed = Parse("@ F1 F2 F10 '3' 'A' 123 58h 0\nText\n");
  ASSERT_TRUE(parsed.ok) << parsed.errors.front();
  ASSERT_EQ(parsed.topics.size(), 1u);
  // A function key has its scan code in the high byte: F1 is 3Bh, so F10 is 3Bh + 9 = 44h and
  // gives 0x4400. A quoted character stands for its code, and a trailing h makes the number
  // hexadecimal.
  EXPECT_EQ(parsed.topics[0].path,
            (std::vector<uint16_t>{0x3B00, 0x3C00, 0x4400, '3', 'A', 123, 0x58, 0}));
  EXPECT_EQ(parsed.topics[0].origin, "t.txt:1");
}

TEST(HelpSourceTest, PathsAfterABarShareTheText) {
  // The first bar has blanks around it and the second has none; both must separate paths. The
  // first path becomes the topic's path, the later ones its aliases in source order.
  const Parsed parsed = Parse("@ F2 '3' 123 | 123|58h 1\nCommand\n");
  ASSERT_TRUE(parsed.ok) << parsed.errors.front();
  ASSERT_EQ(parsed.topics.size(), 1u);
  EXPECT_EQ(parsed.topics[0].path, (std::vector<uint16_t>{0x3C00, '3', 123}));
  EXPECT_EQ(parsed.topics[0].aliases, (std::vector<std::vector<uint16_t>>{{123}, {0x58, 1}}));
  EXPECT_FALSE(Parse("@ 1 | \nText\n").ok);  // an empty path after the bar
}

TEST(HelpSourceTest, KeepsLinesAndDropsTrailingBlanksAndEmptyLines) {
  const Parsed parsed = Parse(
      "@# a comment before the first topic\n"
      "\n"
      "@ 1\n"
      "First line   \n"
      "\n"
      "~Third~ ─ line\r\n"
      "@# comments inside a topic are not text\n"
      "\n"
      "\n"
      "@ 2\n"
      "\n"
      "\n");
  ASSERT_TRUE(parsed.ok) << parsed.errors.front();
  ASSERT_EQ(parsed.topics.size(), 2u);
  // The empty line between two text lines stays, while those before the next header go, as do the
  // blanks after "First line" and the carriage return. The rule character arrives as its single
  // code page 437 byte, C4h.
  EXPECT_EQ(parsed.topics[0].text, "First line\n\n~Third~ \xC4 line\n");
  EXPECT_EQ(parsed.topics[1].text, "");
}

TEST(HelpSourceTest, ALineOf64CharactersFitsAndOneOf65DoesNot) {
  EXPECT_TRUE(Parse("@ 1\n" + std::string(64, 'x') + "\n").ok);
  // Code page 437 characters count one each, whatever their UTF-8 length.
  std::string rule;
  // Each of these characters takes three bytes in UTF-8, so the line is 192 bytes long and passes
  // only if the limit counts characters.
  for (int i = 0; i < 64; ++i) rule += "─";
  EXPECT_TRUE(Parse("@ 1\n" + rule + "\n").ok);
  const Parsed parsed = Parse("@ 1\n" + std::string(65, 'x') + "\n");
  EXPECT_FALSE(parsed.ok);
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0], "t.txt:2: the line has 65 characters; at most 64 fit a line");
}

TEST(HelpSourceTest, ReportsEveryBadInputWithItsLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Some cases sit just past a limit: 65536 is one more than a 16-bit word holds, and the last
  // path has eleven words. E2 82 AC is a whole character outside the code page, while E2 82 alone
  // is a cut sequence, so the two need different messages.
  const Case cases[] = {
      {"@ 1\nStop here!\n", "t.txt:2: \"!\" ends a topic and cannot appear in help text"},
      {"@ 1\na\tb\n", "t.txt:2: a tab has no column of its own; use blanks"},
      {"@ 1\n\xE2\x82\xAC\n", "t.txt:2: a character that code page 437 does not have"},
      {"@ 1\n\xE2\x82\n", "t.txt:2: the line is not UTF-8 text"},
      {"@topic 1\n", "t.txt:1: unknown directive (a text line cannot start with \"@\")"},
      {"Loose text\n@ 1\n", "t.txt:1: text before the first topic header"},
      {"@\nText\n", "t.txt:1: a topic header needs a key path"},
      {"@ F11\n", "t.txt:1: \"F11\" is not a key path word"},
      {"@ 65536\n", "t.txt:1: \"65536\" is not a key path word"},
      {"@ 'ab'\n", "t.txt:1: \"'ab'\" is not a key path word"},
      {"@ 1Gh\n", "t.txt:1: \"1Gh\" is not a key path word"},
      {"@ 1 2 3 4 5 6 7 8 9 10 11\n", "t.txt:1: a key path has at most 10 words"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.source);
    EXPECT_FALSE(parsed.ok) << c.source;
    // One fault gives one message: after the bare "@" header, the text below it must not be
    // reported as loose text too.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.source;
    EXPECT_EQ(parsed.errors[0], c.error);
  }
}

TEST(HelpSourceTest, FormattedTopicsReadBackUnchanged) {
  // Topic text is held in code page 437 bytes, so C4h, 18h and 19h must become UTF-8 in the source
  // and turn back when parsed.
  const std::vector<HelpTopic> topics = {
      {{0x3E00, '5', 'A', 1}, "Registering\n\n\xC4\xC4 ^key^\n", "", {}},
      {{0x58, 37, 3}, "\x18 and \x19\n", "", {{123}, {0x3C00, '3', 123}}},
      {{80, 0}, "", "", {}},
  };
  const std::string source = FormatHelpSource(topics);
  const Parsed parsed = Parse(source);
  ASSERT_TRUE(parsed.ok) << parsed.errors.front();
  ASSERT_EQ(parsed.topics.size(), topics.size());
  // Origins are not compared: they are empty here, and the parser fills them in.
  for (size_t i = 0; i < topics.size(); ++i) {
    EXPECT_EQ(parsed.topics[i].path, topics[i].path);
    EXPECT_EQ(parsed.topics[i].text, topics[i].text);
    EXPECT_EQ(parsed.topics[i].aliases, topics[i].aliases);
  }
  EXPECT_EQ(source.substr(0, 14), "@ F4 '5' 'A' 1");
  // 58h is the code of X, so the formatter writes it as 'X'; the parser reads both forms as the
  // same word.
  EXPECT_NE(source.find("@ 'X' 37 3 | 123 | F2 '3' 123\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane
