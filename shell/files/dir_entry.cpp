/*
 * Turns a DOS find result into the fixed-column text line of a list entry, and reads name, size
 * and kind back out of such a line. BuildEntryLine fills the columns from left to right, with the
 * date and time laid out by the user's templates. The reading functions rely on exactly those
 * columns, so a change to a width or position has to be made on both sides. WriteEntryName changes
 * the name columns alone, which lets a rename keep the rest of the line.
 */
#include "shell/files/dir_entry.h"

#include <cstring>

#include "shell/services/bounded_text.h"
#include "shell/ui/format_text.h"

namespace korvane {
namespace {

constexpr char kBox = '\xB3';
constexpr char kDirectoryColumns[] = "<DIR>   ";
constexpr int kNameColumns = 13;
constexpr int kSizeColumn = 36;
constexpr int kDateColumns = 9;
constexpr int kTimeColumns = 6;

// `upper` must be a capital letter; 32 is the distance to its small form in ASCII.
bool IsLetter(char c, char upper) {
  return c == upper || c == upper + 32;
}

// Appends a two-character number: the first of a field blank-padded, every
// later one zero-padded.
void PutNumber(char*& out, int value, bool& first) {
  // Two digits are taken, so values must stay below 100. For example, 7 gives " 7" as the first
  // number and "07" later.
  char digits[8];
  FormatText(digits, first ? "%2d" : "%02d", value);
  first = false;
  *out++ = digits[0];
  *out++ = digits[1];
}

// Pads `text` from `used` characters with blanks to `width` and ends it.
void PadTo(char* text, int used, int width) {
  while (used < width) text[used++] = ' ';
  // The zero lands one place past the field, so the buffer needs width + 1 bytes. Within an entry
  // line the next column overwrites it.
  text[width] = '\0';
}

// The date (9 columns) as the date template writes it.
void FormatEntryDate(uint16_t date, const char* dateTemplate, char* out) {
  const int day = date & 0x1F;
  const int month = (date >> 5) & 0x0F;
  // The year less 1900, shown with two digits so that the line keeps its
  // columns after 1999.
  const int year = ((date >> 9) + 80) % 100;
  // A template "MM-DD-YY" writes 5 March 2001 as " 3-05-01": the year field is 21, and (21 + 80) %
  // 100 is 1. At most 8 characters are written, which leaves the ninth column blank.
  char* p = out;
  bool first = true;
  for (const char* t = dateTemplate; *t != '\0' && p - out < 8;) {
    if (IsLetter(*t, 'D') || IsLetter(*t, 'M') || IsLetter(*t, 'Y')) {
      const int value = IsLetter(*t, 'D') ? day : IsLetter(*t, 'M') ? month : year;
      if (p - out > 6) break;
      PutNumber(p, value, first);
      // A number's letter is taken together with the character after it, unless the template ends
      // there.
      t += t[1] != '\0' ? 2 : 1;
    } else {
      *p++ = *t++;
    }
  }
  PadTo(out, static_cast<int>(p - out), kDateColumns);
}

// The time (6 columns) as the time template and the 24-hour setting write
// it.
void FormatEntryTime(uint16_t time, const char* timeTemplate, bool twentyFourHour, char* out) {
  int hour = time >> 11;
  const int minute = (time >> 5) & 0x3F;
  char indicator = ' ';
  // Midnight becomes 12 with 'a', noon stays 12 with 'p', and 15 becomes 3 with 'p'. With
  // "HH:MMa", 15:05 is written " 3:05p". In 24-hour style the indicator is a blank.
  if (!twentyFourHour) {
    indicator = hour < 12 ? 'a' : 'p';
    if (hour == 0) hour = 12;
    if (hour > 12) hour -= 12;
  }
  char* p = out;
  bool first = true;
  for (const char* t = timeTemplate; *t != '\0' && p - out < kTimeColumns;) {
    if (IsLetter(*t, 'H') || IsLetter(*t, 'M')) {
      if (p - out > kTimeColumns - 2) break;
      PutNumber(p, IsLetter(*t, 'H') ? hour : minute, first);
      t += t[1] != '\0' ? 2 : 1;
    } else if (IsLetter(*t, 'A') || IsLetter(*t, 'P')) {
      *p++ = indicator;
      ++t;
    } else {
      *p++ = *t++;
    }
  }
  PadTo(out, static_cast<int>(p - out), kTimeColumns);
}

}  // namespace

void WriteEntryName(char* line, const char* name) {
  std::memset(line, ' ', kNameColumns);
  // Handled apart because the search for a dot below would take ".." for an extension and put it
  // at column 8.
  if (std::strcmp(name, "..") == 0) {
    line[0] = '.';
    line[1] = '.';
    return;
  }
  const char* dot = std::strchr(name, '.');
  const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  // The extension starts at column 8 with its dot, whatever the length of the base: README.TXT
  // becomes "README  .TXT ". The cuts at 8 and 5 characters keep both parts inside the 13 name
  // columns.
  std::memcpy(line, name, base < 8 ? base : 8);
  if (dot != nullptr) {
    const size_t extension = std::strlen(dot);
    std::memcpy(line + 8, dot, extension < 5 ? extension : 5);
  }
}

void BuildEntryLine(const FoundFile& file, const DateTimeStyle& style, char* line) {
  WriteEntryName(line, file.name);
  char* p = line + kNameColumns;
  *p++ = kBox;
  *p++ = ' ';
  FormatEntryDate(file.date, style.dateTemplate, p);
  p += kDateColumns;
  *p++ = kBox;
  *p++ = ' ';
  *p++ = ' ';
  FormatEntryTime(file.time, style.timeTemplate, style.twentyFourHour, p);
  p += kTimeColumns;
  *p++ = ' ';
  *p++ = ' ';
  *p++ = kBox;
  if ((file.attributes & 0x10) != 0) {
    // Nine bytes are the eight columns and the zero that ends the line.
    std::memcpy(p, kDirectoryColumns, 9);
  } else {
    FormatText(std::span<char>(p, 9), "%8ld", FitDigits(file.size, 8));
  }
}

bool IsDirectoryLine(const char* line) {
  return std::memcmp(line + kSizeColumn, kDirectoryColumns, 8) == 0;
}

bool IsParentLine(const char* line) {
  return line[0] == '.' && line[1] == '.';
}

// Stops at the first character that is no digit, so a directory line gives 0 and "   12345" gives
// 12345.
uint32_t EntrySize(const char* line) {
  uint32_t size = 0;
  const char* p = line + kSizeColumn;
  const char* end = p + 8;
  while (p < end && *p == ' ') ++p;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) size = size * 10 + static_cast<uint32_t>(*p - '0');
  return size;
}

// Undoes the padding of WriteEntryName. In "README  .TXT " the dot is at 8, the base shrinks to 6
// characters and the extension ends at 12, which gives "README.TXT". A name without a dot runs up
// to the box character.
void EntryName(const char* line, char* name) {
  int end = 0;
  while (end < kNameColumns && line[end] != kBox && line[end] != '.') ++end;
  if (IsParentLine(line)) end = 0;
  int base = end;
  while (base > 0 && line[base - 1] == ' ') --base;
  auto text = BoundedText<kEntryNameSize>::Over(name);
  text.CopyCut(std::string_view(line, static_cast<size_t>(base)));
  if (IsParentLine(line)) {
    text.Copy("..");
    return;
  }
  if (end < kNameColumns && line[end] == '.') {
    int stop = end;
    while (stop < kNameColumns && line[stop] != kBox) ++stop;
    while (stop > end && line[stop - 1] == ' ') --stop;
    text.AppendCut(std::string_view(line + end, static_cast<size_t>(stop - end)));
  }
}

}  // namespace korvane
