// The shipped help file holds the DOS command reference that the DOS window
// shows: every command has a text in each of its three sections.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/dosutil/dos_reference.h"
#include "shell/help/help_file.h"
#include "shell/help/help_trees.h"
#include "shell/services/stream.h"
#include "shell/ui/memory.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

TEST(DosReferenceTest, TheShippedHelpFileHasEveryCommandInEverySection) {
  // Drive C: is mapped to this directory, so the copy must be in place before OpenHelpFile looks
  // in C:\.
  testing::ScratchDirectory dir;
  dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/KORVANE.HLP", "KORVANE.HLP");
  platform::MachineOptions options;
  options.drives = "C=" + dir.path();
  options.host_directory = dir.path();
  testing::DialogScreen screen(options);
  ASSERT_TRUE(OpenHelpFile("C:\\"));
  Menu* list = DosCommandList();
  ASSERT_EQ(list->itemCount, 37);
  std::vector<char> buffer(kReferenceBufferSize);
  // Each line takes a fixed stride in the buffer, so this limit keeps a long text from running
  // past its end.
  constexpr int kMaxLines = static_cast<int>(kReferenceBufferSize / help_format::kLineStride);
  int number = 1;
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next, ++number) {
    for (uint16_t section = 1; section <= 3; ++section) {
      SCOPED_TRACE(std::string(item->name) + " section " + std::to_string(section));
      // A topic is found by the command's position in the list, counted from 1, and its section:
      // the first command's second section is {0x58, 1, 2}. Reordering the list without
      // renumbering the topics would pair commands with the wrong texts.
      const uint16_t words[] = {0x58, static_cast<uint16_t>(number), section};
      const int lines = LoadHelpText(3, words, buffer.data(), kMaxLines);
      ASSERT_GT(lines, 0);
      // A positive line count doesn't prove the topic exists, as the placeholder is itself a line.
      EXPECT_STRNE(buffer.data(), "No help available");
      EXPECT_GT(std::strlen(buffer.data()), 0u);
    }
  }
  (void)StreamClose(TheHelpFile().stream);
}

}  // namespace
}  // namespace korvane
