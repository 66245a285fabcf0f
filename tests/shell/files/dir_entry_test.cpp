/*
 * Checks the fixed-width text line that the file list shows for a directory entry, in both
 * directions. Found files with packed DOS dates and times are turned into lines and compared byte
 * for byte with the expected text. Name, kind and size are then read back from the line alone, so
 * the column layout is itself the data format. Renaming has to respect the same columns.
 */
#include "shell/files/dir_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Packs a date as DOS does: years since 1980 from bit 9, the month from bit 5, the day below. 5
// March 1990 gives 10 << 9 | 3 << 5 | 5 = 0x1465. A year before 1980 would not fit.
constexpr uint16_t Date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// The five low bits, where DOS keeps the seconds, stay zero; 14:07 gives 0x70E0.
constexpr uint16_t Time(int hour, int minute) {
  return static_cast<uint16_t>(hour << 11 | minute << 5);
}

std::string Line(const FoundFile& file, const DateTimeStyle& style) {
  char line[kEntryTextSize];
  BuildEntryLine(file, style, line);
  return line;
}

// The box character between the columns, as the tests write it.
std::string Boxed(std::string text) {
  // Expected lines can so be typed with a plain '|', which no name in these cases contains.
  for (char& c : text) {
    if (c == '|') c = '\xB3';
  }
  return text;
}

TEST(DirEntryTest, EntryLinesByteForByte) {
  const DateTimeStyle usual{"mm-dd-yy", "hh:mma", false};
  const DateTimeStyle european{"dd.mm.yy", "hh:mm", true};
  struct Case {
    const char* what;
    FoundFile file;
    DateTimeStyle style;
    const char* line;
  };
  // The edges covered are hours 0 and 12, which both print as 12 on the 12-hour clock, the year
  // 2000, and sizes at and above the eight digits of the column.
  const Case cases[] = {
      {"name and extension",
       {"README.TXT", 0x20, Time(14, 7), Date(1990, 3, 5), 1234},
       usual,
       "README  .TXT |  3-05-90 |   2:07p  |    1234"},
      {"no extension",
       {"A", 0x20, Time(9, 30), Date(1991, 12, 25), 0},
       usual,
       "A            | 12-25-91 |   9:30a  |       0"},
      {"the parent",
       {"..", 0x10, Time(0, 0), Date(1992, 1, 1), 0},
       usual,
       "..           |  1-01-92 |  12:00a  |<DIR>   "},
      {"a directory",
       {"WORK", 0x10, Time(12, 0), Date(1999, 6, 30), 0},
       usual,
       "WORK         |  6-30-99 |  12:00p  |<DIR>   "},
      {"midnight, 24 hours",
       {"X.C", 0x20, Time(0, 5), Date(1993, 7, 4), 42},
       european,
       "X       .C   |  4.07.93 |   0:05   |      42"},
      {"noon, 24 hours",
       {"X.C", 0x20, Time(12, 0), Date(1993, 7, 4), 42},
       european,
       "X       .C   |  4.07.93 |  12:00   |      42"},
      {"a year after 2000 keeps two digits",
       {"NEW.DOC", 0x20, Time(23, 59), Date(2001, 2, 3), 99999999},
       usual,
       "NEW     .DOC |  2-03-01 |  11:59p  |99999999"},
      {"a size wider than its column shows the largest that fits",
       {"BIG.DAT", 0x20, Time(1, 1), Date(2000, 1, 1), 123456789},
       usual,
       "BIG     .DAT |  1-01-00 |   1:01a  |99999999"},
      {"year 2000",
       {"Y2K", 0x21, Time(1, 1), Date(2000, 1, 1), 7},
       european,
       "Y2K          |  1.01.00 |   1:01   |       7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = Line(c.file, c.style);
    EXPECT_EQ(line, Boxed(c.line));
    // Columns of 13, 10, 10 and 8 characters with three box characters between them make 44.
    EXPECT_EQ(line.size(), 44u);
  }
}

TEST(DirEntryTest, NameKindAndSizeReadBack) {
  struct Case {
    const char* name;
    uint8_t attributes;
    uint32_t size;
  };
  const Case cases[] = {
      {"README.TXT", 0x20, 1234}, {"A", 0x20, 0},    {"..", 0x10, 0},
      {"WORK", 0x10, 0},          {"X.C", 0x20, 42}, {"ABCDEFGH.IJK", 0x20, 12345678}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char line[kEntryTextSize];
    BuildEntryLine({c.name, c.attributes, 0, Date(1990, 1, 1), c.size},
                   {"mm-dd-yy", "hh:mma", false}, line);
    // Eight characters, a dot, three more and the terminating zero need 13 bytes. The padding must
    // go again: "README  .TXT" reads back as "README.TXT".
    char name[13];
    EntryName(line, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(IsDirectoryLine(line), (c.attributes & 0x10) != 0);
    // A directory line holds <DIR> in place of digits and has to read back as 0.
    EXPECT_EQ(EntrySize(line), c.size);
  }
}

TEST(DirEntryTest, RenamingRewritesOnlyTheNameColumns) {
  char line[kEntryTextSize];
  BuildEntryLine({"OLD.TXT", 0x20, Time(8, 0), Date(1995, 5, 5), 10}, {"mm-dd-yy", "hh:mma", false},
                 line);
  const std::string before = line;
  // The new name is shorter and has no extension, so the old ".TXT" must be overwritten with
  // blanks too.
  WriteEntryName(line, "NOTES");
  EXPECT_EQ(std::string(line).substr(13), before.substr(13));
  EXPECT_EQ(std::string(line, 13), "NOTES        ");
}

}  // namespace
}  // namespace korvane
