/*
 * Checks how the bytes of a program file are taken apart and judged before anything is loaded. Exe
 * builds a well-formed .EXE in memory, and the tests either read its fields back or damage one
 * thing at a time and expect the error text for it. The last test needs no header at all: it tells
 * DOS programs from host programs by name and first bytes.
 */
#include "platform/cpu/program_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// An .EXE header of `header_paragraphs` with `relocations` entries at 1Ch,
// followed by an image of `image_bytes`; pages and last-page bytes as the
// file's size gives them unless `pages` is set.
std::vector<uint8_t> Exe(uint16_t header_paragraphs, uint16_t image_bytes,
                         std::vector<std::pair<uint16_t, uint16_t>> relocations = {},
                         int pages = -1) {
  // The bytes are filled with 90h, so a header field that is not set below, such as the checksum
  // at 12h, reads 9090h and not 0.
  std::vector<uint8_t> bytes(header_paragraphs * 16u + image_bytes, 0x90);
  auto put = [&bytes](size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const size_t size = bytes.size();
  put(0x02, static_cast<uint16_t>(size % 512));
  // Rounded up to pages of 512 bytes: 3 header paragraphs and 100 image bytes are 148 bytes, so
  // one page with 148 in its last. The default of -1 leaves 0 free as a page count that a test can
  // ask for.
  put(0x04, static_cast<uint16_t>(pages >= 0 ? pages : (size + 511) / 512));
  put(0x06, static_cast<uint16_t>(relocations.size()));
  put(0x08, header_paragraphs);
  put(0x0A, 0x10);
  put(0x0C, 0xFFFF);
  put(0x0E, 0x0001);
  put(0x10, 0x0100);
  put(0x14, 0x0002);
  put(0x16, 0x0000);
  put(0x18, 0x1C);
  for (size_t i = 0; i < relocations.size(); ++i) {
    // An entry is the offset and then the segment. Two entries from 1Ch end at 24h, past two
    // paragraphs, which is why the header in the first test has three.
    put(0x1C + i * 4, relocations[i].first);
    put(0x1E + i * 4, relocations[i].second);
  }
  return bytes;
}

TEST(ProgramFile, ReadsAnExeHeaderItsImageAndRelocations) {
  ProgramFileResult read = ReadProgramFile(Exe(3, 100, {{0x10, 0x0000}, {0x02, 0x0001}}));
  ASSERT_TRUE(read.ok()) << read.error;
  const ProgramFile& file = read.file;
  EXPECT_EQ(file.kind, ProgramFile::Kind::kExe);
  EXPECT_EQ(file.image.size(), 100u);
  EXPECT_EQ(file.min_alloc, 0x10);
  EXPECT_EQ(file.max_alloc, 0xFFFF);
  EXPECT_EQ(file.ss, 1);
  EXPECT_EQ(file.sp, 0x100);
  EXPECT_EQ(file.ip, 2);
  ASSERT_EQ(file.relocations.size(), 2u);
  EXPECT_EQ(file.relocations[1].offset, 0x02);
  EXPECT_EQ(file.relocations[1].segment, 0x0001);
}

TEST(ProgramFile, TellsWhatIsWrongWithAFileThatCannotBeLoaded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<uint8_t> cut = Exe(2, 100);
  cut.resize(20);
  std::vector<uint8_t> no_pages = Exe(2, 100, {}, 0);
  std::vector<uint8_t> bad_last_page = Exe(2, 100);
  // Makes the last-page count 02FFh = 767, more than a page holds.
  bad_last_page[2] = 0xFF;
  bad_last_page[3] = 0x02;
  std::vector<uint8_t> short_header = Exe(1, 100);
  std::vector<uint8_t> header_past_end = Exe(2, 100);
  // 40h paragraphs are 1,024 bytes, while the file has 132.
  header_past_end[8] = 0x40;
  std::vector<uint8_t> file_inside_header = Exe(4, 0);
  file_inside_header.resize(40);
  // The table past the header has three entries, which end at byte 40 of a 32-byte header. The
  // .COM of FF00h bytes and its 100h-byte prefix fill a segment of 64 KB exactly, leaving nothing
  // for the stack.
  const Case cases[] = {
      {"cut inside its header", cut, "has a truncated .EXE header"},
      {"no pages", no_pages, "has a damaged .EXE header"},
      {"a last page over 511 bytes", bad_last_page, "has a damaged .EXE header"},
      {"a header shorter than its fields", short_header, "has a damaged .EXE header"},
      {"a header larger than the file says", header_past_end, "has a damaged .EXE header"},
      {"a file that ends inside its header", file_inside_header, "has a truncated .EXE header"},
      {"a relocation table past the header", Exe(2, 100, {{0, 0}, {0, 0}, {0, 0}}),
       "has a damaged .EXE relocation table"},
      {"a relocation outside the program", Exe(3, 100, {{0x10, 0x1000}}),
       "has a relocation outside its image"},
      {"a .COM larger than a segment", std::vector<uint8_t>(0xFF00, 0x90),
       "is too large for a .COM program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadProgramFile(c.bytes).error, c.error);
  }
}

TEST(ProgramFile, TellsDosProgramsFromHostPrograms) {
  struct Case {
    const char* name;
    std::string first_bytes;
    bool dos_program;
  };
  // Name and contents both have to fit: MZ under .TXT is refused, and so is a script under .COM.
  // The ELF mark is split into two literals because \x would take the E as another hexadecimal
  // digit.
  const Case cases[] = {
      {"GAME.COM", "\xB4\x09\xCD\x21", true},
      {"EDIT.EXE", "MZ\x90\x00", true},
      {"OLD.EXE", "ZM\x90\x00", true},
      {"LS.EXE",
       "\x7F"
       "ELF",
       false},  // a host program without extension
      {"TOOL.COM", "#!/bin/sh", false},
      {"DATA.EXE", "\x00\x01\x02\x03", false},
      {"README.TXT", "MZ\x90\x00", false},
      {"lower.com", "\xC3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(c.first_bytes.begin(), c.first_bytes.end());
    EXPECT_EQ(IsPcProgram(c.name, bytes), c.dos_program);
  }
}

}  // namespace
}  // namespace platform
