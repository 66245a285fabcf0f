// Format diskettes on blank images: what is written, byte for byte, the bad
// tracks, and every message of the command.
#include "shell/dosutil/format_diskettes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "shell/formatting/format_tracks.h"
#include "shell/ui/key_codes.h"
#include "shell/ui/mouse.h"
#include "tests/shell/dosutil/format_fixture.h"
#include "tests/support/host_program.h"

namespace korvane::testing {
namespace {

// A format and what its diskette must hold.
struct Layout {
  const char* type;
  uint32_t bytes;
  uint8_t sectorsPerCluster;
  uint16_t rootEntries;
  uint16_t totalSectors;
  uint8_t media;
  uint16_t sectorsPerFat;
  uint16_t sectorsPerTrack;
};
const Layout kLayouts[] = {
    {"360K", 368'640, 2, 112, 720, 0xFD, 2, 9},
    {"1.2M", 1'228'800, 1, 224, 2400, 0xF9, 7, 15},
    {"720K", 737'280, 2, 112, 1440, 0xF9, 3, 9},
    {"1.44M", 1'474'560, 1, 224, 2880, 0xF0, 9, 18},
};

uint16_t Word(const std::vector<uint8_t>& image, size_t at) {
  return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}

uint16_t FatEntry(const std::vector<uint8_t>& image, uint16_t n) {
  const uint16_t word = Word(image, 512 + n + n / 2);
  return (n & 1) ? static_cast<uint16_t>(word >> 4) : static_cast<uint16_t>(word & 0xFFF);
}

class FormatLayoutTest : public FormatTest, public ::testing::WithParamInterface<Layout> {
 protected:
  FormatLayoutTest() : FormatTest(GetParam().type) {}
};

TEST_P(FormatLayoutTest, WritesTheTablesOfItsFormat) {
  const Layout& l = GetParam();
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(screen_.AllInputTaken());
  ASSERT_NE(FirstShowing("Format another diskette (Y/N)? N"), nullptr);

  const std::vector<uint8_t> image = Image();
  ASSERT_EQ(image.size(), l.bytes);
  const uint8_t jump[] = {0xEB, 0x33, 0x90};
  EXPECT_EQ(std::memcmp(image.data(), jump, 3), 0);
  EXPECT_EQ(std::string(image.begin() + 3, image.begin() + 11), "IBM  5.0");
  EXPECT_EQ(Word(image, 0x0B), 512);
  EXPECT_EQ(image[0x0D], l.sectorsPerCluster);
  EXPECT_EQ(Word(image, 0x0E), 1);
  EXPECT_EQ(image[0x10], 2);
  EXPECT_EQ(Word(image, 0x11), l.rootEntries);
  EXPECT_EQ(Word(image, 0x13), l.totalSectors);
  EXPECT_EQ(image[0x15], l.media);
  EXPECT_EQ(Word(image, 0x16), l.sectorsPerFat);
  EXPECT_EQ(Word(image, 0x18), l.sectorsPerTrack);
  EXPECT_EQ(Word(image, 0x1A), 2);
  EXPECT_EQ(Word(image, 0x1C), 0);
  for (size_t i = 0x1E; i < 0x35; ++i) EXPECT_EQ(image[i], 0) << i;
  EXPECT_EQ(image[510], 0x55);
  EXPECT_EQ(image[511], 0xAA);
  const std::string boot(image.begin(), image.begin() + 512);
  EXPECT_NE(boot.find("You can't boot from this diskette.\r\nReplace it with a system disk or "
                      "remove it to boot from\r\nyour hard disk.\r\n\r\nPress any key to reboot."),
            std::string::npos);

  // The FATs: the media entry, FFF, then nothing; both alike.
  const size_t fatBytes = size_t{l.sectorsPerFat} * 512;
  const std::vector<uint8_t> first(image.begin() + 512, image.begin() + 512 + fatBytes);
  const std::vector<uint8_t> second(image.begin() + 512 + fatBytes,
                                    image.begin() + 512 + 2 * fatBytes);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], l.media);
  EXPECT_EQ(first[1], 0xFF);
  EXPECT_EQ(first[2], 0xFF);
  for (size_t i = 3; i < fatBytes; ++i) ASSERT_EQ(first[i], 0) << i;
  const size_t root = 512 + 2 * fatBytes;
  for (size_t i = 0; i < size_t{l.rootEntries} * 32; ++i) ASSERT_EQ(image[root + i], 0) << i;

  EXPECT_EQ(FsckFindings(ImagePath()), "");

  // mtools reads it as the FAT12 disk of its type.
  if (access("/usr/bin/minfo", X_OK) != 0) GTEST_SKIP() << "skipped: mtools is not installed";
  HostRun run;
  run.program = "/usr/bin/minfo";
  run.arguments = {"-i", ImagePath(), "::"};
  HostRunResult info = RunHostProgram(run);
  EXPECT_EQ(info.exit_code, 0) << info.output;
  EXPECT_NE(info.output.find("sectors per track: " + std::to_string(l.sectorsPerTrack)),
            std::string::npos)
      << info.output;
  EXPECT_NE(info.output.find("small size: " + std::to_string(l.totalSectors) + " sectors"),
            std::string::npos)
      << info.output;
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& param_info) {
                           std::string name = param_info.param.type;
                           const size_t point = name.find('.');
                           if (point != std::string::npos) name[point] = '_';
                           return "Diskette" + name;
                         });

// Tracks that fail every try: in the data area their clusters are marked
// bad; in the system area the diskette is defective.
class BadTrackTest : public FormatTest {
 protected:
  BadTrackTest() : FormatTest("1.44M", "A:10/0") {}
};

TEST_F(BadTrackTest, MarksExactlyTheClustersOfTheTrack) {
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  const std::vector<uint8_t> image = Image();
  // Cylinder 10, head 0 holds logical sectors 360-377, clusters 329-346.
  for (uint16_t n = 2; n < 2849; ++n) {
    EXPECT_EQ(FatEntry(image, n), n >= 329 && n <= 346 ? 0xFF7 : 0) << n;
  }
  EXPECT_EQ(FsckFindings(ImagePath()), "");
}

struct MessageCase {
  const char* name;
  const char* type;
  const char* faults;
  const char* driveA;  // the drive map's A: as written, empty: a blank image
  bool readOnly;
  const char* letter;
  const char* message;
};

class FormatMessageTest : public FormatTest, public ::testing::WithParamInterface<MessageCase> {
 protected:
  FormatMessageTest() : FormatTest(GetParam().type, GetParam().faults, GetParam().driveA) {}
};

TEST_P(FormatMessageTest, ShowsTheErrorOfTheCause) {
  const MessageCase& c = GetParam();
  if (c.readOnly) {
    dir_.WriteFile("A.IMG", std::string(1'474'560, '\0'));
    ASSERT_EQ(chmod(ImagePath().c_str(), 0444), 0);
  }
  screen_.Type(c.letter);
  screen_.Keys({key::kEnter, key::kEsc});
  const bool refused = std::string(c.message).find("Korvane") == 0;
  // After the drive is refused the form asks again; otherwise the question.
  screen_.Keys({refused ? key::kEsc : key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(screen_.AllInputTaken());
  const ScreenCells* error = FirstShowing(c.message);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(FirstShowing("Format another diskette (Y/N)? N") != nullptr, !refused);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FormatMessageTest,
    ::testing::Values(MessageCase{"Defective", "1.44M", "A:0/0", "", false, "a",
                                  "The diskette is defective and can't be formatted."},
                      MessageCase{"WriteProtected", "1.44M", "", "", true, "A",
                                  "You can't format a write-protected diskette."},
                      MessageCase{"DoorOpen", "1.44M", "", ":720K", false, "a",
                                  "The format operation can't be completed."},
                      MessageCase{"DriveC", "1.44M", "", "", false, "c",
                                  "Korvane can't format the drive you specified."},
                      MessageCase{"NoLetter", "1.44M", "", "", false, "3",
                                  "Korvane can't format the drive you specified."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The screens of one format: the bar cleared to "F1-Help", the drive form,
// then the question alone once the formatting window has closed.
TEST_F(FormatTest, ShowsTheFormAndTheQuestion) {
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  const std::vector<ScreenCells>& seen = screen_.InputScreens();
  ASSERT_EQ(seen.size(), 3u);
  auto row = [](const ScreenCells& cells, int r) {
    std::string text = DialogScreen::Text(cells, r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(seen[0], 1), "F1-Help");
  EXPECT_EQ(row(seen[0], 8), "                               Format diskettes");
  EXPECT_EQ(row(seen[0], 9), "                            _______________________");
  EXPECT_EQ(row(seen[0], 11), "                             Drive to format:");
  EXPECT_EQ(row(seen[1], 11), "                             Drive to format: a");
  EXPECT_EQ(row(seen[2], 11), "                      Format another diskette (Y/N)? N");
  for (int r = 2; r < 25; ++r) {
    if (r != 11) {
      EXPECT_EQ(row(seen[2], r), "") << r;
    }
  }
}

TEST_F(FormatTest, AnotherDisketteStartsAgainAndEscapeLeaves) {
  screen_.Type("a");
  screen_.Keys({key::kEnter});
  screen_.Type("y");
  screen_.Keys({key::kEnter, key::kEsc});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(screen_.AllInputTaken());
  // The drive form came twice: first and after "Y".
  int forms = 0;
  for (const ScreenCells& cells : screen_.InputScreens()) {
    for (int row = 0; row < 25; ++row) {
      if (DialogScreen::Text(cells, row).find("Drive to format: ") != std::string::npos) {
        ++forms;
        break;
      }
    }
  }
  EXPECT_EQ(forms, 3);  // the letter, Enter, and Esc of the second form
  EXPECT_EQ(Image().size(), 1'474'560u);
}

// With one diskette drive, A: and B: share it: after formatting A: while B:
// was the drive in use, the shell asks for A:'s diskette.
TEST_F(FormatTest, AOneDriveMachineAsksForTheFormattedDrive) {
  screen_.machine().memory().WriteByte(0x50, 4, 1);
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEnter, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_NE(FirstShowing("Insert disk for drive A."), nullptr);
  EXPECT_EQ(screen_.machine().memory().ReadByte(0x50, 4), 0);
  EXPECT_NE(FirstShowing("Format another diskette (Y/N)? N"), nullptr);
}

// Esc typed while the tracks are laid down (once the image has been made)
// cancels at the next look between tracks; the question follows the message.
TEST_F(FormatTest, EscapeDuringTheFormatCancelsIt) {
  screen_.console().takeEveryLook = true;  // pressed while the format works
  bool typed = false;
  screen_.console().onPoll = [&] {
    if (typed || !dir_.Exists("A.IMG")) return;
    typed = true;
    screen_.console().QueueKey(0x011B);
  };
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEsc, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_TRUE(typed);
  EXPECT_NE(FirstShowing("The format operation was cancelled."), nullptr);
  EXPECT_NE(FirstShowing("Format another diskette (Y/N)? N"), nullptr);
  // Nothing but tracks was written: no boot sector.
  EXPECT_EQ(Image()[0], 0xF6);
}

// The right button pressed while the tracks are laid down cancels too.
class MouseFormatTest : public FormatTest {
 protected:
  MouseFormatTest() : FormatTest("720K", "", "", true) {}
};

TEST_F(MouseFormatTest, TheRightButtonCancels) {
  screen_.console().takeEveryLook = true;  // pressed while the format works
  bool clicked = false;
  screen_.console().onPoll = [&] {
    if (clicked || !dir_.Exists("A.IMG")) return;
    clicked = true;
    screen_.console().QueueMouse(70, 20, kRightButton);
    screen_.console().QueueMouse(70, 20, 0);
  };
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEsc, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);
  EXPECT_TRUE(clicked);
  EXPECT_NE(FirstShowing("The format operation was cancelled."), nullptr);
}

// Between tracks the keyboard is looked at: Esc stops the format there.
TEST_F(FormatTest, EscapeBetweenTracksCancels) {
  screen_.console().takeEveryLook = true;  // pressed while the format works
  FormatState& state = TheFormatState();
  ChooseMedia(4);
  std::vector<uint8_t> fat(9 * 512);
  state.fat = fat.data();
  screen_.console().QueueKey(0x1E61);  // a key that is read and dropped
  screen_.console().QueueKey(0x011B);
  EXPECT_EQ(FormatAllTracks(0), kFormatCancelled);
  state.fat = nullptr;
  // The first track was laid down, the rest not yet.
  const std::vector<uint8_t> image = Image();
  ASSERT_EQ(image.size(), 1'474'560u);
  EXPECT_EQ(image[0], 0xF6);
  EXPECT_EQ(image[18 * 512], 0xF6);  // the second track (head 1), before Esc was seen
  EXPECT_EQ(image[36 * 512], 0x00);  // cylinder 1: never formatted
}

TEST_F(FormatTest, TheProgressLineReachesOneHundred) {
  FormatState& state = TheFormatState();
  ChooseMedia(1);
  std::vector<uint8_t> fat(2 * 512);
  state.fat = fat.data();
  std::strcpy(state.progress, "  0% Complete ");
  EXPECT_EQ(FormatAllTracks(0), kFormatDone);
  state.fat = nullptr;
  EXPECT_EQ(DialogScreen::TextAt(screen_.Now(), 1, 2, 14), "100% Complete ");
}

}  // namespace
}  // namespace korvane::testing
