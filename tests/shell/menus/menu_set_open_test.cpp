// Joining a directory and a file name into a path buffer of fixed size.
#include "shell/menus/menu_set_open.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace korvane {
namespace {

TEST(JoinPath, OneBackslashBetweenAndCutToTheBuffer) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  };
  const Case cases[] = {
      {"C:\\", "KORVANE.SET", "C:\\KORVANE.SET"},
      {"C:\\MENUS", "WORK.SET", "C:\\MENUS\\WORK.SET"},
      {"C:\\MENUS\\", "WORK.SET", "C:\\MENUS\\WORK.SET"},
      {"", "WORK.SET", "\\WORK.SET"},
      {"C:\\ABCDEFGH", "WORKFILE.SET", "C:\\ABCDEFGH\\WORKFILE.SE"},            // the name cut
      {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ", "A.SET", "C:\\ABCDEFGHIJKLMNOPQRST"},  // the directory cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    struct {
      char path[24];
      char guard[4];
    } buffer;
    std::memset(&buffer, '#', sizeof buffer);
    JoinPath(buffer.path, c.directory, c.name);
    EXPECT_STREQ(buffer.path, c.joined);
    EXPECT_EQ(std::string_view(buffer.guard, sizeof buffer.guard), "####");
  }
}

}  // namespace
}  // namespace korvane
