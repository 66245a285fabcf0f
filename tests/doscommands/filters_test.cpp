// FIND, SORT and MORE, on files and on what is typed at the console.
#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

class FiltersTest : public DosCommandTest {
 protected:
  void SetUp() override {
    // "Smith" with a capital stands in the first line and, as part of a longer word, in the last;
    // "smith, carl" shows that case matters to FIND.
    scratch_.WriteFile("c/people.txt", "Smith, Anna\r\nJones, Bob\r\nsmith, carl\r\nSmithers\r\n");
    scratch_.WriteFile("c/other.txt", "nobody here\r\n");
    Boot();
  }
};

TEST_F(FiltersTest, FindShowsCountsAndNumbersTheLinesThatHoldTheText) {
  // The exit code is 0 when a line was found in at least one file, 1 when there was none and 2 for
  // an error. A quote inside the text is written twice, so the sixth case looks for: say "hi".
  struct Case {
    const char* tail;
    int code;
    const char* expected;
  } cases[] = {
      {"\"Smith\" PEOPLE.TXT", 0, "\n---------- PEOPLE.TXT\nSmith, Anna\nSmithers\n"},
      {"/V \"Smith\" people.txt", 0, "\n---------- PEOPLE.TXT\nJones, Bob\nsmith, carl\n"},
      {"/C \"Smith\" PEOPLE.TXT OTHER.TXT", 0,
       "\n---------- PEOPLE.TXT: 2\n\n---------- OTHER.TXT: 0\n"},
      {"/N \"o\" PEOPLE.TXT", 0, "\n---------- PEOPLE.TXT\n[2]Jones, Bob\n"},
      {"\"Smith\" OTHER.TXT", 1, "\n---------- OTHER.TXT\n"},
      {"\"say \"\"hi\"\"\" OTHER.TXT", 1, "\n---------- OTHER.TXT\n"},
      {"\"x\" NONE.TXT", 2, "File not found - NONE.TXT\n"},
      {"Smith PEOPLE.TXT", 2, "Parameter format not correct\n"},
      {"", 2, "Required parameter missing\n"},
      {"/X \"a\" PEOPLE.TXT", 2, "Invalid switch - /X\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(&FindMain, c.tail), c.code) << c.tail;
    EXPECT_EQ(output(), c.expected) << c.tail;
  }
}

TEST_F(FiltersTest, FindAndSortReadWhatIsTypedUpToCtrlZ) {
  // \r is the Enter key and \x1A is Ctrl-Z, echoed as ^Z. The count is of lines and not of
  // occurrences: "banana" holds "an" twice but counts once, which with "can" gives 2. No heading
  // appears, as there is no file name.
  EXPECT_EQ(Run(&FindMain, "/C \"an\"", "banana\rcan\rnone\r\x1A\r"), 0);
  // The console echoes the typed lines; the count comes after them.
  EXPECT_EQ(output(), "banana\ncan\nnone\n^Z\n2\n");
  EXPECT_EQ(Run(&SortMain, "", "pear\rApple\rbanana\r\x1A\r"), 0);
  EXPECT_EQ(output(), "pear\nApple\nbanana\n^Z\nApple\nbanana\npear\n");
}

TEST_F(FiltersTest, SortOrdersReversedAndFromAColumn) {
  // The capital A among small letters shows that case is ignored, and the digits in column 3 give
  // an order unlike that of the letters.
  scratch_.WriteFile("c/list.txt", "b 3\r\nA 2\r\nc 1\r\na 9\r\n");
  // /+3 compares from the third character on, so the digits 1, 2, 3, 9 decide. /+40 lies past the
  // end of every line, so all are equal and stay in the order of the file.
  struct Case {
    const char* tail;
    const char* expected;
  } cases[] = {
      {"LIST.TXT", "A 2\na 9\nb 3\nc 1\n"},
      {"/R LIST.TXT", "c 1\nb 3\na 9\nA 2\n"},
      {"/+3 LIST.TXT", "c 1\nA 2\nb 3\na 9\n"},
      {"/+40 LIST.TXT", "b 3\nA 2\nc 1\na 9\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(&SortMain, c.tail), 0) << c.tail;
    EXPECT_EQ(output(), c.expected) << c.tail;
  }
  EXPECT_EQ(Run(&SortMain, "/Q LIST.TXT"), 1);
  EXPECT_EQ(output(), "Invalid switch - /Q\n");
  EXPECT_EQ(Run(&SortMain, "NONE.TXT"), 1);
  EXPECT_EQ(output(), "File not found - NONE.TXT\n");
}

TEST_F(FiltersTest, MoreStopsAfterEachScreenful) {
  std::string keys;
  for (int i = 1; i <= 25; ++i) keys += "line " + std::to_string(i) + "\r";
  keys += " ";  // the key for the next page
  keys += "line 26\r\x1A\r";
  EXPECT_EQ(Run(&MoreMain, "", keys), 0);
  const std::string shown = output();
  const size_t more = shown.find("-- More --");
  ASSERT_NE(more, std::string::npos) << shown;
  // 24 lines were shown before the pause (each after its echo), line 25 after it.
  EXPECT_NE(shown.rfind("line 24\nline 24\n", more), std::string::npos);
  EXPECT_NE(shown.find("line 25\n", more), std::string::npos);
  EXPECT_EQ(shown.find("-- More --", more + 1), std::string::npos);
  EXPECT_EQ(Run(&MoreMain, "FILE.TXT"), 1);
  EXPECT_EQ(output(), "Invalid parameter - FILE.TXT\n");
}

}  // namespace
}  // namespace korvane::testing
