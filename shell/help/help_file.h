#pragma once

#include <cstdint>

#include "shell/help/help_trees.h"

namespace korvane {

// The open help file: set up once by OpenHelpFile and kept while the shell
// runs. Invariants once open: `stream` is the open KORVANE.HLP, both trees
// are complete, and `lineBuffer` holds trees.lineCount lines of
// help_format::kLineStride bytes.
struct HelpFile {
  uint16_t stream;
  HelpTrees trees;
  char* lineBuffer;
};

// The shell's one help file.
HelpFile& TheHelpFile();

// Opens KORVANE.HLP in `programDirectory`, reads both trees and allocates
// the line buffer. A file that does not open is reported (file-error report
// with name and directory) and gives false: the shell cannot go on without
// its help file. A damaged one is kept with what of its index could be read
// whole (perhaps nothing), unreported.
[[nodiscard]] bool OpenHelpFile(const char* programDirectory);

// Closes the open help file (nothing when none is open), so that a restart
// of the shell that opens it again does not hold two handles to it.
void CloseHelpFile();

// The index node that the words lead to (null: none). A topic exists when
// the node is found and its text offset is not 0.
[[nodiscard]] const HelpIndexNode* FindHelpTopic(int count, const uint16_t* words);

// Decodes the topic at the help file's current position into `buffer`, at
// most `maxLines` lines `stride` bytes apart; `lineCount` receives the lines
// up to the last non-empty one.
void DecodeHelpText(char* buffer, int stride, int maxLines, int& lineCount);

// Looks the words up and decodes their topic into `buffer` (lines 65 bytes
// apart, at most `maxLines`), or puts the one line "No help available"
// there. Returns the number of lines.
int LoadHelpText(int count, const uint16_t* words, char* buffer, int maxLines);

}  // namespace korvane
