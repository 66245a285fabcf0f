// The help texts of the distribution: they compile, fit the windows that
// show them, and cover every place of the shell that asks for help.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/help/help_decompiler.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF4 = 0x3E00;
constexpr uint16_t kReference = 0x58;

// The help window shows 47 columns and the reference pane 59; a reference
// text fits the pane's 10000-byte buffer with at most 153 lines.
constexpr size_t kHelpColumns = 47;
constexpr size_t kReferenceColumns = 59;
constexpr size_t kReferenceLines = 153;

std::vector<HelpTopic> ReadTexts() {
  std::vector<HelpTopic> topics;
  std::vector<std::string> errors;
  EXPECT_TRUE(
      ParseHelpSourceDirectory(std::string(KORVANE_SOURCE_DIR) + "/data/help", topics, errors));
  for (const std::string& error : errors) ADD_FAILURE() << error;
  return topics;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HelpTextsTest, CompileIntoOneHelpFile) {
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  EXPECT_TRUE(BuildHelpFile(ReadTexts(), file, errors));
  for (const std::string& error : errors) ADD_FAILURE() << error;
}

// Decompiling the help file and compiling the result again gives the same
// file: the decompiler's sources are a faithful starting point for editors.
TEST(HelpTextsTest, DecompileToSourcesThatCompileToTheSameFile) {
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  ASSERT_TRUE(BuildHelpFile(ReadTexts(), file, errors));
  std::vector<HelpTopic> decoded;
  std::string error;
  ASSERT_TRUE(ReadHelpFileTopics(file, decoded, error)) << error;
  std::vector<HelpTopic> reparsed;
  ASSERT_TRUE(ParseHelpSource(FormatHelpSource(decoded), "decompiled", reparsed, errors));
  std::vector<uint8_t> again;
  ASSERT_TRUE(BuildHelpFile(reparsed, again, errors));
  EXPECT_EQ(again, file);
}

// Markers take no column; each pair opens and closes with the same marker,
// since one state serves both and a stray one colours the rest of the line.
TEST(HelpTextsTest, FitTheirWindowsWithBalancedMarkers) {
  for (const HelpTopic& topic : ReadTexts()) {
    const bool reference = topic.path[0] == kReference;
    const std::vector<std::string> lines = SplitLines(topic.text);
    if (reference) {
      EXPECT_LE(lines.size(), kReferenceLines) << topic.origin;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      size_t columns = 0;
      char open = 0;
      for (char c : line) {
        if (c == '^' || c == '~') {
          if (open == 0) {
            open = c;
          } else {
            EXPECT_EQ(c, open) << topic.origin << " line " << k + 1 << ": " << line;
            open = 0;
          }
          continue;
        }
        ++columns;
      }
      EXPECT_EQ(open, 0) << topic.origin << " line " << k + 1 << " leaves a marker open";
      EXPECT_LE(columns, reference ? kReferenceColumns : kHelpColumns)
          << topic.origin << " line " << k + 1 << ": " << line;
    }
  }
}

// Every place that pushes help words: the menu screen, each pull-down item
// with the fields of its forms, the pop-ups, the file manager's own bar,
// the pages of "Customer information", the DOS command reference, and the
// main bar's pull-downs opened from the main menu title field.
TEST(HelpTextsTest, CoverEveryPlaceThatAsksForHelp) {
  std::vector<std::vector<uint16_t>> wanted = {
      {1},
      {kF2},
      {kF3},
      {kF4},
      // DOS utilities
      {kF2, '1'},
      {kF2, '1', 1},
      {kF2, '1', 80},
      {kF2, '2'},
      {kF2, '2', 1},
      {kF2, '3'},
      {kF2, '3', 1},
      {kF2, '3', 123},
      {123},
      {kF2, '4'},
      {kF2, '4', 12},
      {kF2, '4', 1},
      // the file manager's pull-downs and forms
      {kF2, '1', kF2},
      {kF2, '1', kF3},
      {kF2, '1', kF4},
      {kF2, '1', kF2, '4', 1},
      {kF2, '1', kF2, '4', 80},
      {kF2, '1', kF2, '5', 1},
      {kF2, '1', kF2, '5', 80},
      {kF2, '1', kF2, '7', 12},
      {kF2, '1', kF3, '4', 12},
      {kF2, '1', kF3, '6', 12},
      {kF2, '1', kF3, '7', 80},
      // Menu setup, the "Add a menu item" pop-up and the item forms
      {kF3, '2', '1', 40},
      {kF3, '2', '1', 123},
      {kF3, '2', '1', 80},
      {kF3, '2', '1', 1},
      {kF3, '2', '2', 40},
      {kF3, '2', '3', 40},
      {kF3, '2', '3', 80},
      {kF3, '2', '3', 1},
      {kF3, '3', 40},
      {kF3, '3', 123},
      {kF3, '3', 80},
      {kF3, '3', 1},
      // Configuration and its pop-ups
      {kF4, '2', 40},
      {kF4, '3', 80},
      {kF4, '3', 1},
      {kF4, '4', 80},
  };
  // Items by their character: DOS utilities 4, Menu setup 6, Configuration
  // 5; file manager: File operations 8, Directory operations 7, Display
  // options 7; the pop-ups: Add a menu item 3, colours 5, information 5.
  auto items = [&wanted](std::vector<uint16_t> path, int count) {
    for (int i = 0; i < count; ++i) {
      std::vector<uint16_t> item = path;
      item.push_back(static_cast<uint16_t>('1' + i));
      wanted.push_back(item);
    }
  };
  items({kF2}, 4);
  items({kF3}, 6);
  items({kF4}, 5);
  items({kF2, '1', kF2}, 8);
  items({kF2, '1', kF3}, 7);
  items({kF2, '1', kF4}, 7);
  // The same pull-downs where the file list picks a program or a menu set
  // file, and the directory operations of the destination chooser.
  for (std::vector<uint16_t> picker :
       {std::vector<uint16_t>{kF3, '2', '1'}, {kF3, '3'}, {kF3, '2', '3'}, {kF4, '3'}}) {
    picker.push_back(kF2);
    items(picker, 8);
    picker.back() = kF3;
    items(picker, 7);
    picker.back() = kF4;
    items(picker, 7);
  }
  items({kF2, '1', kF2, '4', kF3}, 7);
  items({kF2, '1', kF2, '5', kF3}, 7);
  items({kF3, '2'}, 3);
  items({kF4, '1'}, 5);
  items({kF4, '5'}, 5);
  for (uint16_t topic = '1'; topic <= '5'; ++topic) wanted.push_back({kF4, '5', topic, 1});
  // The main bar's pull-downs open over the main menu title field too.
  items({kF4, '2', kF2}, 4);
  items({kF4, '2', kF3}, 6);
  items({kF4, '2', kF4}, 5);
  items({kF4, '2', kF4, '1'}, 5);
  items({kF4, '2', kF4, '5'}, 5);
  for (uint16_t topic = '1'; topic <= '5'; ++topic) {
    wanted.push_back({kF4, '2', kF4, '5', topic, 1});
  }
  wanted.push_back({kF4, '2', kF4, '2', 40});
  for (uint16_t command = 1; command <= 37; ++command) {
    for (uint16_t section = 1; section <= 3; ++section) {
      wanted.push_back({kReference, command, section});
    }
  }

  std::set<std::vector<uint16_t>> present;
  for (const HelpTopic& topic : ReadTexts()) {
    present.insert(topic.path);
    present.insert(topic.aliases.begin(), topic.aliases.end());
    EXPECT_FALSE(topic.text.empty()) << topic.origin << " has no text";
  }
  for (const auto& path : wanted) {
    std::string words;
    for (uint16_t word : path) words += HelpWordText(word) + " ";
    EXPECT_TRUE(present.count(path) == 1) << "no topic for " << words;
  }
}

}  // namespace
}  // namespace korvane
