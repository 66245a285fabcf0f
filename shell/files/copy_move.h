#pragma once

#include <cstdint>

namespace korvane {

// The answers of the commands on one file: done, cancel the command, skip
// this file, copy it again (after a disk change), and done over an existing
// file (a rename that replaced one).
constexpr int kFileDone = 1;
constexpr int kFileCancel = 0;
constexpr int kFileSkip = -1;
constexpr int kFileAgain = 2;
constexpr int kFileReplaced = 2;

// Whether a rename moves a file into another directory (or only gives it
// a new name in place), and whether a copy leaves its source.
enum class MoveFlag { kMove, kRename };
enum class Transfer { kCopy, kMove };

// Copies `name` of `sourceDir` into `destinationDir` through `buffer`;
// kMove deletes the source once the copy is complete and closed.
int CopyOneFile(const char* sourceDir, const char* name, const char* destinationDir,
                uint8_t* buffer, uint32_t bufferSize, Transfer transfer);

// Renames `sourceName` of `sourceDir` to `destinationName` of
// `destinationDir` (one drive), asking before it replaces a file.
int MoveOneFileByRename(const char* sourceDir, const char* sourceName, const char* destinationDir,
                        const char* destinationName, MoveFlag move);

// Asks about an existing destination: Enter (replace), F10 (skip) or Esc.
uint16_t ReplaceCheck(const char* destinationPath);

}  // namespace korvane
