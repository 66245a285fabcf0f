#include <gtest/gtest.h>

#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

class FileListScreenTest : public FileManagerTest {};

TEST_F(FileListScreenTest, DumpScreen) {
  AddFile("README.TXT", 1234);
  AddFile("A", 5, {1991, 12, 25, 9, 30});
  AddDirectory("WORK");
  screen_.Keys({key::kEsc});
  OpenFileManager("*.*", false);
  const ScreenCells& s = screen_.Last();
  for (int row = 0; row < 25; ++row) printf("%2d|%s|\n", row, DialogScreen::Text(s, row).c_str());
}

}  // namespace
}  // namespace korvane::testing
