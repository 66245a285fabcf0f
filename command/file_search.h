#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Dos;
}

namespace korvane::command {

// One entry that a search found.
struct FoundEntry {
  std::string name;  // "NAME.EXT"
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
};

// The entries matching a pattern ("C:\DIR\*.TXT") with DOS's attribute rule
// (ordinary files always, hidden, system and directories when asked for),
// "." and ".." left out unless `with_dots`.
std::vector<FoundEntry> FindEntries(platform::Dos& dos, const std::string& pattern,
                                    uint8_t attributes, bool with_dots = false);

// The directory part of a path, with its separator ("C:\DIR\", "A:", "").
std::string DirectoryPart(std::string_view path);
// The last name of a path ("*.TXT").
std::string NamePart(std::string_view path);
bool HasWildcards(std::string_view text);
// Whether a name is the device `device` (CON, NUL), with or without a colon.
bool IsDevice(std::string_view name, std::string_view device);
// Whether a DOS path names a directory (the root of a drive included).
bool IsDirectory(platform::Dos& dos, const std::string& path);
// `directory` (a DirectoryPart or a directory path) joined with a name.
std::string Joined(const std::string& directory, std::string_view name);
// A name made from `pattern` as REN and COPY make it from an old name: ?
// keeps the old name's character, * the rest of its name or extension.
std::string NameFromPattern(std::string_view old_name, std::string_view pattern);
// The full DOS path of a path ("C:\DIR\NAME"), as TRUENAME gives it.
std::string FullPath(platform::Dos& dos, std::string_view path);

// " Volume in drive C is LABEL" / "has no label", and the serial line
// when the disk has a serial number.
std::vector<std::string> VolumeLines(platform::Dos& dos, uint8_t drive);

}  // namespace korvane::command
