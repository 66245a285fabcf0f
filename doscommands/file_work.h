#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace korvane::dos_commands {

// One entry that find first / find next gave.
struct FoundEntry {
  std::string name;  // "NAME.EXT"
  uint8_t attributes = 0;
  uint32_t size = 0;
  platform::FileStamp stamp;
};

// Every entry matching `pattern` ("C:\DIR\*.TXT") with `attributes` as the
// search mask, without "." and "..", in the drive's order; the DOS error of
// find first when there is none (18 for "no more files" too).
platform::DosResult<std::vector<FoundEntry>> FindEntries(const std::string& pattern,
                                                         uint8_t attributes);
constexpr uint8_t kEverything =
    platform::kAttributeHidden | platform::kAttributeSystem | platform::kAttributeDirectory;

// A path taken apart at its last backslash or drive colon: "C:\A\B.TXT"
// into "C:\A\" and "B.TXT", "A:X" into "A:" and "X".
struct SplitName {
  std::string directory;  // empty, or ends in '\' or ':'
  std::string name;
};
SplitName Split(std::string_view path);

// `directory` (as Split gives it, or a path without a closing backslash)
// and `name` joined by one backslash.
std::string JoinPath(std::string_view directory, std::string_view name);

// The drive a path names (0 = A), the current one when it names none.
uint8_t DriveOf(std::string_view path);
// False when the path starts with a drive letter that names no drive.
bool DriveExists(std::string_view path);
// "C:\DIR\NAME" for a path relative to the current drive and directory,
// with "." and ".." taken away; upper case.
std::string FullPath(std::string_view path);
bool HasWildcards(std::string_view name);
// True for an existing directory (a drive's root is one).
bool IsDirectory(const std::string& path);
bool Exists(const std::string& path);

// The DOS message of a failure with a DOS error code.
const char* ErrorText(uint16_t code);

// Copies one file to a new or replaced `target`, with its date and time. A
// target that cannot be written whole is removed again, so that a full disk
// leaves no half copy, and an existing target is replaced only once the
// copy is complete.
platform::DosStatus CopyFile(const std::string& source, const std::string& target);

// `name` ("REPORT.TXT") as a target pattern ("*.BAK", "??PORT.*") makes
// it: ? keeps the name's character there, * the rest of its part (name or
// extension), other characters replace it.
std::string ApplyNamePattern(const std::string& name, const std::string& pattern);

// Writes `contents` as the whole of `path`, with `stamp` and `attributes`,
// as CopyFile places its copy: an existing file is replaced only once the
// new one is whole, and nothing is left behind when it cannot be.
platform::DosStatus WriteWholeFile(const std::string& path, const std::string& contents,
                                   platform::FileStamp stamp, uint8_t attributes);

// Makes `path` and the directories above it that are missing.
bool MakeDirectories(const std::string& path);

// The error code CopyFile answers for a disk that filled up.
constexpr uint16_t kDiskFull = 0xFFFF;

// A date as DOS's country setting writes it ("mm-dd-yy", "mm/dd/yyyy");
// empty when it is no date. The value is a FAT date word.
std::optional<uint16_t> ParseDate(std::string_view text);
// The date and time of a stamp as "01-04-27" and " 1:39p".
std::string DateText(uint16_t date);
std::string TimeText(uint16_t time);

// The whole file, or the error code.
platform::DosResult<std::string> ReadWholeFile(const std::string& path);

}  // namespace korvane::dos_commands
