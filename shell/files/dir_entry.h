#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// The width of an entry line and of the buffer that holds it.
constexpr int kEntryLineLength = 44;
constexpr int kEntryTextSize = 46;
// An entry's name and extension ("README.TXT") and its zero.
constexpr int kEntryNameSize = 13;

// One entry of a file or directory list: a text-line item of the list
// engine followed by its entry line.
//
// Invariants: `item.name` points at `text`; `item.displayKind` is the text
// line kind; `item.number` is the entry's place from the head while a sort
// runs; `item.selectionMark` is 0 or the selection marker; `text` holds the
// 44-character entry line: name in columns 0-12, the box character at 13,
// 24 and 35, the date from 15, the time from 27 and "<DIR>   " or the size
// in columns 36-43; `date` and `time` are the DOS date and time that the
// line shows, kept because the line's two-digit year cannot order the years
// across 2000. Like the menus' records it is byte-packed (never take a
// field's address).
struct __attribute__((packed)) DirEntry {
  MenuItem item;
  char text[kEntryTextSize];
  uint16_t date;
  uint16_t time;
};

// The entry that the list engine's item is.
inline DirEntry* AsEntry(MenuItem* item) {
  return reinterpret_cast<DirEntry*>(item);
}
inline const DirEntry* AsEntry(const MenuItem* item) {
  return reinterpret_cast<const DirEntry*>(item);
}

// What an entry line is made of: the fields of a DOS find result.
struct FoundFile {
  const char* name;  // "NAME.EXT", ".."
  uint8_t attributes;
  uint16_t time;  // hours << 11 | minutes << 5
  uint16_t date;  // (year - 1980) << 9 | month << 5 | day
  uint32_t size;
};

// How dates and times are written: the templates and the 24-hour setting.
struct DateTimeStyle {
  const char* dateTemplate;
  const char* timeTemplate;
  bool twentyFourHour;
};

// Writes the entry line of `file` into `line` (kEntryTextSize bytes). The
// date takes 9 columns and the time 6; the year is written with two digits.
void BuildEntryLine(const FoundFile& file, const DateTimeStyle& style, char* line);

// Whether the entry line is that of a directory ("<DIR>   " in columns
// 36-43).
[[nodiscard]] bool IsDirectoryLine(const char* line);
[[nodiscard]] bool IsParentLine(const char* line);
// The size of a file read back from columns 36-43.
[[nodiscard]] uint32_t EntrySize(const char* line);
// The name with extension taken back from the line ("README.TXT"), into
// `name` (kEntryNameSize bytes).
void EntryName(const char* line, char* name);
// Rewrites the name columns of `line` with `name`.
void WriteEntryName(char* line, const char* name);

}  // namespace korvane
