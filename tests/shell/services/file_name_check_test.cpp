// The file-name check that Find files, renaming, making directories and the
// program search share.
#include "shell/services/file_name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(FileNameCheck, EachRuleWithAndWithoutWildcards) {
  struct Case {
    const char* text;
    bool withWildcards;
    bool withoutWildcards;
    int dots;
  };
  const Case cases[] = {
      {"README.TXT", true, true, 1},
      {"README", true, true, 0},
      {"ABCDEFGH.XYZ", true, true, 1},
      {"ABCDEFGHI", false, false, 0},  // nine before the dot
      {"A.WXYZ", false, false, 1},     // four after it
      {"A.B.C", false, false, 2},
      {"*.*", true, false, 1},
      {"*.TXT", true, false, 1},
      {"ABCDEFGH*.XYZ*", true, false, 1},  // a star is not counted
      {"A*B*.TXT", false, false, 1},       // but only one on each side
      {"A.*X*", false, false, 1},
      {"R?ADME.T?T", true, false, 1},
      {"????????.???", true, false, 1},
      {"?????????", false, false, 0},  // a "?" counts as a character
      {".TXT", true, false, 1},        // a name needs a character before the dot
      {".", true, false, 1},
      {"", true, false, 0},
      {"NAME.", true, true, 1},
      {"MY FILE", false, false, 0},
      {"TAB\tNAME", false, false, 0},
      {"A\\B", false, false, 0},
      {"C:NAME", false, false, 0},
      {"\x7F", false, false, 0},
      {"\x84NDERN.TXT", true, true, 1},  // code page letters are letters
      {"~$!#%&'().-@^_`{}", false, false, 1},
      {"~$!#%&'(", true, true, 0},
      {")-@^_`{}.~!#", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int dots = -1;
    EXPECT_EQ(CheckFileName(c.text, Wildcards::kAllowed, &dots), c.withWildcards);
    EXPECT_EQ(dots, c.dots);
    EXPECT_EQ(CheckFileName(c.text, Wildcards::kRefused), c.withoutWildcards);
  }
  for (char forbidden : std::string("\"+,/:;<=>[]|")) {
    const char text[] = {'A', forbidden, '\0'};
    SCOPED_TRACE(text);
    EXPECT_FALSE(CheckFileName(text, Wildcards::kAllowed));
  }
}

}  // namespace
}  // namespace korvane
