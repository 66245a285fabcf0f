#include "shell/help/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/services/stream.h"
#include "shell/services/working_state.h"
#include "shell/ui/memory.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

// The shell as the running program on a machine whose drive C: is a scratch
// directory, with its memory manager set up.
class HelpFileTest : public ::testing::Test {
 protected:
  HelpFileTest() : machine_(Options()) {
    const uint16_t psp = machine_.StartProgram("C:\\KORVANE.OVL");
    (void)machine_.dos().Resize(psp, 0x400);
    ClearWorkingData();
    InitMemory();
  }
  ~HelpFileTest() override {
    if (TheHelpFile().stream != 0) (void)StreamClose(TheHelpFile().stream);
  }

  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "C=" + dir_.path();
    options.host_directory = dir_.path();
    options.program_directory = dir_.path();
    return options;
  }

  void WriteHelpFile(const std::string& source) {
    std::vector<HelpTopic> topics;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseHelpSource(source, "t.txt", topics, errors));
    std::vector<uint8_t> file;
    ASSERT_TRUE(BuildHelpFile(topics, file, errors));
    dir_.WriteFile("KORVANE.HLP", std::string(file.begin(), file.end()));
  }

  std::vector<std::string> Load(const std::vector<uint16_t>& words, int max_lines) {
    std::vector<char> buffer(static_cast<size_t>(max_lines) * 65);
    const int count =
        LoadHelpText(static_cast<int>(words.size()), words.data(), buffer.data(), max_lines);
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.emplace_back(&buffer[static_cast<size_t>(k) * 65]);
    return lines;
  }

  testing::ScratchDirectory dir_;
  testing::TestMachine machine_;
};

TEST_F(HelpFileTest, OpensTheFileAndLoadsTopicsThroughTheServiceLayer) {
  WriteHelpFile(
      "@ 1\nThe main menu\n\nChoose an item.\n\n"
      "@ F2 '3' 123\nCommand field\n"
      "@ 58h 37 1\nXcopy\n");
  ASSERT_TRUE(OpenHelpFile("C:\\"));
  EXPECT_NE(TheHelpFile().stream, 0);
  EXPECT_EQ(TheHelpFile().trees.lineCount, 4);  // three line ends in the longest topic
  ASSERT_NE(TheHelpFile().lineBuffer, nullptr);

  EXPECT_EQ(Load({1}, 5), (std::vector<std::string>{"The main menu", "", "Choose an item."}));
  EXPECT_EQ(Load({0x58, 37, 1}, 5), (std::vector<std::string>{"Xcopy"}));
  EXPECT_EQ(Load({0x3C00, '3', 123}, 5), (std::vector<std::string>{"Command field"}));
  // A path without a topic, and an intermediate node without a text.
  EXPECT_EQ(Load({0x3C00, '4'}, 5), (std::vector<std::string>{"No help available"}));
  EXPECT_EQ(Load({0x58, 37}, 5), (std::vector<std::string>{"No help available"}));
  EXPECT_EQ(LastDosError, 0);
}

// A line count that no memory holds drops the topics: the file still opens
// and every lookup says "No help available".
TEST_F(HelpFileTest, ALineCountBeyondTheMemoryLeavesNoHelp) {
  WriteHelpFile("@ 1\nThe main menu\n");
  std::string bytes = dir_.ReadFile("KORVANE.HLP");
  bytes[13] = bytes[14] = '\xFF';
  dir_.WriteFile("KORVANE.HLP", bytes);
  ASSERT_TRUE(OpenHelpFile("C:\\"));
  EXPECT_EQ(TheHelpFile().trees.lineCount, 1);
  EXPECT_EQ(Load({1}, 1), (std::vector<std::string>{"No help available"}));
  EXPECT_EQ(LastDosError, 0);
}

// A file cut at any byte still opens, unreported, and answers every lookup
// with what the cut spared of its text, or "No help available".
TEST_F(HelpFileTest, AFileCutAnywhereOpensAndAnswersWhatItCan) {
  WriteHelpFile("@ 1\nThe main menu\n\nChoose an item.\n\n@ 2\nFiles\n");
  const std::string whole = dir_.ReadFile("KORVANE.HLP");
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    dir_.WriteFile("KORVANE.HLP", whole.substr(0, size));
    ASSERT_TRUE(OpenHelpFile("C:\\"));
    EXPECT_NE(TheHelpFile().stream, 0);
    for (const uint16_t topic : {uint16_t{1}, uint16_t{2}}) {
      const std::vector<std::string> lines = Load({topic}, 5);
      ASSERT_FALSE(lines.empty());
      if (lines != std::vector<std::string>{"No help available"}) {
        // What the cut spared of the text.
        const std::string text = topic == 1 ? "The main menu" : "Files";
        EXPECT_EQ(text.rfind(lines.front(), 0), 0u) << lines.front();
      }
    }
    EXPECT_EQ(LastDosError, 0);
    CloseHelpFile();
  }
  // The whole file finds both topics.
  EXPECT_EQ(Load({2}, 5), (std::vector<std::string>{"No help available"}));
  ASSERT_TRUE(OpenHelpFile("C:\\"));
  EXPECT_EQ(Load({2}, 5), (std::vector<std::string>{"Files"}));
}

}  // namespace
}  // namespace korvane
