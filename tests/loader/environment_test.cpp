/*
 * Writes a small DOS environment block into the test machine's memory and checks two lookups over
 * it: a variable's value by its prefix, and the program path stored behind the strings.
 */
#include "loader/environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/test_machine.h"

namespace korvane {
namespace {

using namespace std::string_literals;

constexpr uint16_t kSegment = 0x3000;

class EnvironmentTest : public ::testing::Test {
 protected:
  // Lays out `strings` as DOS does: NUL-terminated strings, an empty one,
  // the string count and the program path.
  void Store(const std::string& strings, const std::string& program) {
    // The count needs the `s` suffix: a plain literal would end at its first NUL and lose the
    // count's high byte. With no strings the block is 00 01 00 and then the path.
    std::string block = strings + '\0' + "\x01\x00"s + program + '\0';
    std::memcpy(machine_.memory().At(kSegment, 0), block.data(), block.size());
  }
  const char* Find(const char* prefix) {
    return FindEnvironmentValue(machine_.memory(), kSegment, prefix);
  }
  testing::TestMachine machine_;
};

TEST_F(EnvironmentTest, MatchesNamesCaseSensitivelyAtTheStartOfAString) {
  // XPATH, path and PATHS stand before PATH, so a search that matches too loosely returns "no" or
  // "low".
  Store("XPATH=no\0path=low\0PATHS=no\0PATH=C:\\BIN;D:\\\0COMSPEC=C:\\COMMAND.COM\0"s,
        "C:\\KORVANE\\KORVANE.EXE");
  EXPECT_STREQ(Find("PATH="), "C:\\BIN;D:\\");
  EXPECT_STREQ(Find("COMSPEC="), "C:\\COMMAND.COM");
  EXPECT_EQ(Find("comspec="), nullptr);
  EXPECT_EQ(Find("TEMP="), nullptr);
  EXPECT_STREQ(EnvironmentProgramPath(machine_.memory(), kSegment), "C:\\KORVANE\\KORVANE.EXE");
}

TEST_F(EnvironmentTest, EmptyEnvironmentStillHasTheProgramPath) {
  Store("", "A:\\KORVANE.EXE");
  EXPECT_EQ(Find("COMSPEC="), nullptr);
  EXPECT_STREQ(EnvironmentProgramPath(machine_.memory(), kSegment), "A:\\KORVANE.EXE");
}

}  // namespace
}  // namespace korvane
