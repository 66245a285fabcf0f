// Reading and writing KORVANE.CFG: every field, the strings that follow the
// block, refused and short files, the scheme drawn on a monochrome adapter,
// and a save that fails.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/dos/memory_drive.h"
#include "shell/config/sort_keys.h"
#include "shell/services/dos_services.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/memory.h"
#include "tests/shell/config/config_fixture.h"

namespace korvane::testing {
namespace {

TEST_F(ConfigTest, ReadsEveryFieldAndPutsTheSettingsIntoEffect) {
  ConfigFields fields;
  fields.colorScheme = 3;
  fields.sortOrder = 0xFFFF;
  fields.directoriesHidden = 1;
  fields.dateTemplate = "yy-mm-dd";
  fields.twentyFourHour = 1;
  fields.timeTemplate = "hh.mm";
  fields.selectionMarker = 0x10;
  fields.menuMarker = 0x04;
  fields.minimumMemory = 0x1234;
  fields.title = "Sales office";
  WriteConfig(ConfigBytes(fields));

  ASSERT_EQ(ReadConfig(), 1);
  const ShellConfig& config = TheShellConfig();
  EXPECT_EQ(config.colorScheme, 3);
  EXPECT_EQ(config.sortOrder, kDontSort);
  EXPECT_EQ(config.directoriesHidden, 1);
  EXPECT_STREQ(config.dateTemplate, "yy-mm-dd");
  EXPECT_EQ(config.twentyFourHour, 1);
  EXPECT_STREQ(config.timeTemplate, "hh.mm");
  EXPECT_EQ(config.selectionMarker, 0x10);
  EXPECT_EQ(config.menuMarker, 0x04);
  EXPECT_EQ(config.minimumMemory, 0x1234);
  EXPECT_EQ(config.extraText, nullptr);
  EXPECT_STREQ(MainMenuTitle(), "Sales office");

  EXPECT_EQ(ActiveColorSchemeNumber(), 3);
  EXPECT_EQ(ConfiguredAdapter(), adapter::kVga);
  // The date/time keys follow the templates: year, month, day, hour, minute
  // (no am/pm key with 24 hours), then the name.
  const SortKeyTable& keys = SortKeysFor(kSortByDateTime);
  ASSERT_EQ(keys.count, 6);
  EXPECT_EQ(keys.keys[0].column, 16);
  EXPECT_EQ(keys.keys[3].column, 28);
  EXPECT_EQ(keys.hourKey, 3);
  EXPECT_EQ(keys.timeSeparator, '.');
}

TEST_F(ConfigTest, AFileWithoutATitleHasTheEmptyTitle) {
  WriteConfig(ConfigBytes({}));
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(TheShellConfig().title, nullptr);
  EXPECT_STREQ(MainMenuTitle(), "");
}

// Reading a file and saving it again gives the same bytes, whose length is
// the block and, for each string present, its length plus two.
TEST_F(ConfigTest, SavingWhatWasReadGivesTheSameFile) {
  struct Case {
    std::optional<std::string> extraText;
    std::optional<std::string> title;
    size_t size;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 52},
      {"extra", std::nullopt, 52 + 7},
      {std::nullopt, "Main programs", 52 + 15},
      {"extra", "Main programs", 52 + 7 + 15},
      {"", "", 52 + 2 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ConfigFields fields;
    fields.extraText = c.extraText;
    fields.title = c.title;
    const std::vector<uint8_t> original = ConfigBytes(fields);
    ASSERT_EQ(original.size(), c.size);
    WriteConfig(original);
    ASSERT_EQ(ReadConfig(), 1);
    ASSERT_EQ(SaveConfig(), 1);
    EXPECT_EQ(ConfigOnDisk(), original);
  }
}

TEST_F(ConfigTest, StringAIsWrittenBackUnchangedWhateverItHolds) {
  ConfigFields fields;
  fields.extraText = std::string("A\0\xff\x01z", 5);
  fields.title = "Old";
  WriteConfig(ConfigBytes(fields));
  ASSERT_EQ(ReadConfig(), 1);

  // Another setting changes; string A goes back as it came.
  ShellConfig& config = TheShellConfig();
  config.sortOrder = kSortBySize;
  Free(config.title);
  config.title = static_cast<char*>(MemAlloc(8));
  std::strcpy(config.title, "New one");
  ASSERT_EQ(SaveConfig(), 1);

  fields.sortOrder = kSortBySize;
  fields.title = "New one";
  EXPECT_EQ(ConfigOnDisk(), ConfigBytes(fields));
}

TEST_F(ConfigTest, FilesWithoutTheStampAreRefused) {
  const std::string refused[] = {
      std::string("043091\0\0", 8),  // another stamp
      std::string("0430900\0", 8),   // no zero byte after the six characters
      std::string(" 043090\0", 8),   // the stamp moved
      std::string(8, '\0'),
  };
  for (const std::string& stamp : refused) {
    SCOPED_TRACE(stamp);
    ConfigFields fields;
    fields.stamp = stamp;
    WriteConfig(ConfigBytes(fields));
    EXPECT_EQ(ReadConfig(), 0);
  }
  WriteConfig({});
  EXPECT_EQ(ReadConfig(), 0);
  EXPECT_EQ(LastDosError, 0);
}

TEST_F(ConfigTest, AMissingFileIsRefused) {
  EXPECT_EQ(ReadConfig(), 0);
}

TEST_F(ConfigTest, TheEighthByteOfTheStampIsNotLookedAt) {
  ConfigFields fields;
  fields.stamp = std::string("043090\0X", 8);
  WriteConfig(ConfigBytes(fields));
  ASSERT_EQ(ReadConfig(), 1);
  // It is kept, and written back.
  ASSERT_EQ(SaveConfig(), 1);
  EXPECT_EQ(ConfigOnDisk(), ConfigBytes(fields));
}

// A file that ends early reads as if the missing bytes were zero; the stamp
// alone decides whether it is taken.
TEST_F(ConfigTest, AShortFileLeavesTheBytesNotReadZero) {
  std::vector<uint8_t> bytes = ConfigBytes({});
  bytes.resize(40);  // ends inside the time template
  WriteConfig(bytes);
  ASSERT_EQ(ReadConfig(), 1);
  const ShellConfig& config = TheShellConfig();
  EXPECT_STREQ(config.dateTemplate, "mm/dd/yy");
  EXPECT_STREQ(config.timeTemplate, "hh:m");
  EXPECT_EQ(config.selectionMarker, 0);
  EXPECT_EQ(config.menuMarker, 0);
  EXPECT_EQ(config.minimumMemory, 0);

  WriteConfig({'0', '4', '3', '0', '9', '0'});
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(TheShellConfig().colorScheme, 0);
  EXPECT_EQ(ActiveColorSchemeNumber(), 1);  // not a scheme: the first is drawn
}

TEST_F(ConfigTest, StringsCutShortByTheEndOfTheFileAreFilledWithZeros) {
  ConfigFields fields;
  fields.extraText = "abcdefghij";
  std::vector<uint8_t> bytes = ConfigBytes(fields);
  bytes.resize(52 + 1 + 3);  // the length byte and three of the ten characters
  WriteConfig(bytes);
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(TheShellConfig().extraTextLength, 10);
  EXPECT_EQ(std::memcmp(TheShellConfig().extraText, "abc\0\0\0\0\0\0\0", 11), 0);

  // A title flagged in a file that ends with the block is there and empty.
  ConfigFields titled;
  titled.title = "x";
  bytes = ConfigBytes(titled);
  bytes.resize(52);
  WriteConfig(bytes);
  ASSERT_EQ(ReadConfig(), 1);
  ASSERT_NE(TheShellConfig().title, nullptr);
  EXPECT_STREQ(MainMenuTitle(), "");
}

// Templates are kept within the longest text the displays take, even when
// the file fills their fields without a terminator.
TEST_F(ConfigTest, TemplatesAreCutToTheirLongestLength) {
  ConfigFields fields;
  fields.dateTemplate = "mm/dd/yy-----";
  fields.timeTemplate = "hh:mmap-----";
  fields.dateTemplate.resize(12, '-');
  WriteConfig(ConfigBytes(fields));
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_STREQ(TheShellConfig().dateTemplate, "mm/dd/yy");
  EXPECT_STREQ(TheShellConfig().timeTemplate, "hh:mma");
}

TEST_F(ConfigTest, ASaveThatFailsIsReportedAndTheSettingStaysInMemory) {
  const std::vector<uint8_t> original = ConfigBytes({});
  WriteConfig(original);
  ASSERT_EQ(ReadConfig(), 1);
  ASSERT_EQ(chmod(dir_.PathOf("KORVANE.CFG").c_str(), 0444), 0);

  TheShellConfig().sortOrder = kSortBySize;
  screen_.Keys({key::kEnter, key::kEsc});  // Enter does not close an Error box
  EXPECT_EQ(SaveConfig(), 0);

  EXPECT_TRUE(screen_.AllInputTaken());
  bool reported = false;
  for (const ScreenCells& cells : screen_.Snapshots()) {
    for (int row = 0; row < 25; ++row) {
      if (DialogScreen::Text(cells, row).find("Can't create C:\\KORVANE.CFG") !=
          std::string::npos) {
        reported = true;
      }
    }
  }
  EXPECT_TRUE(reported);
  EXPECT_EQ(LastDosError, 0);
  EXPECT_EQ(TheShellConfig().sortOrder, kSortBySize);
  EXPECT_EQ(ConfigOnDisk(), original);
}

// A new title that does not fit on the disk: reported, and the file keeps
// the old settings whole, so the next start reads them.
TEST_F(ConfigTest, ASaveOnAFullDiskLeavesTheOldFileWhole) {
  ConfigFields fields;
  fields.title = "Old title";
  const std::vector<uint8_t> original = ConfigBytes(fields);
  // Room for the old file and half of a new one.
  auto drive = std::make_unique<platform::MemoryDrive>(platform::FileStamp{0, (1 << 5) | 1},
                                                       original.size() + original.size() / 2);
  screen_.machine().dos().Mount(3, std::move(drive));
  const uint16_t handle = DosCreate("D:\\KORVANE.CFG");
  ASSERT_NE(handle, 0);
  ASSERT_EQ(DosWrite(handle, original.data(), static_cast<uint16_t>(original.size())),
            original.size());
  ASSERT_TRUE(DosClose(handle));
  std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "D:\\");
  ASSERT_EQ(ReadConfig(), 1);

  Free(TheShellConfig().title);
  TheShellConfig().title = static_cast<char*>(MemAlloc(10));
  std::strcpy(TheShellConfig().title, "New title");
  screen_.Keys({key::kEsc});
  EXPECT_EQ(SaveConfig(), 0);
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(LastDosError, 0);
  EXPECT_EQ(DosGetAttributes("D:\\$$$.CFG"), -1);
  LastDosError = 0;

  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_STREQ(MainMenuTitle(), "Old title");
}

// The settings of a program directory below the root: the temporary file
// is made beside KORVANE.CFG, so the same name taken by directories in the
// root and in the current directory does not stop the save; and a save on a
// full disk leaves no temporary file there.
TEST_F(ConfigTest, TheTemporaryFileIsMadeBesideTheSettingsAndGoesWhenTheSaveFails) {
  ConfigFields fields;
  fields.title = "Old title";
  const std::vector<uint8_t> original = ConfigBytes(fields);
  dir_.WriteFile("prog/KORVANE.CFG", std::string(original.begin(), original.end()));
  dir_.MakeDirectory("$$$.CFG");
  dir_.MakeDirectory("work/$$$.CFG");
  ASSERT_TRUE(DosChangeDir("C:\\WORK"));
  std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "C:\\PROG");
  ASSERT_EQ(ReadConfig(), 1);
  TheShellConfig().sortOrder = kSortBySize;
  EXPECT_EQ(SaveConfig(), 1);
  EXPECT_FALSE(dir_.Exists("prog/$$$.CFG"));
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(TheShellConfig().sortOrder, kSortBySize);

  // Room for half of a new file beside the old one, on D:.
  auto drive = std::make_unique<platform::MemoryDrive>(platform::FileStamp{0, (1 << 5) | 1},
                                                       original.size() / 2);
  drive->AddFile("PROG\\KORVANE.CFG", std::string(original.begin(), original.end()), 0);
  screen_.machine().dos().Mount(3, std::move(drive));
  std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "D:\\PROG");
  ASSERT_EQ(ReadConfig(), 1);
  Free(TheShellConfig().title);
  TheShellConfig().title = static_cast<char*>(MemAlloc(10));
  std::strcpy(TheShellConfig().title, "New title");
  screen_.Keys({key::kEsc});
  EXPECT_EQ(SaveConfig(), 0);
  EXPECT_EQ(DosGetAttributes("D:\\PROG\\$$$.CFG"), -1);
  EXPECT_EQ(DosGetAttributes("D:\\$$$.CFG"), -1);
  LastDosError = 0;
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_STREQ(MainMenuTitle(), "Old title");
}

// The shell killed in the middle of a save (here by the file size limit,
// mid-write): the file still holds the old settings whole.
TEST_F(ConfigTest, AShellKilledDuringTheSaveStartsWithTheOldSettings) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ConfigFields fields;
  fields.title = "Old title";
  const std::vector<uint8_t> original = ConfigBytes(fields);
  WriteConfig(original);
  ASSERT_EQ(ReadConfig(), 1);
  Free(TheShellConfig().title);
  TheShellConfig().title = static_cast<char*>(MemAlloc(10));
  std::strcpy(TheShellConfig().title, "New title");
  const auto saveCutShort = [] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 40;
    setrlimit(RLIMIT_FSIZE, &limit);
    (void)SaveConfig();
    std::exit(0);
  };
  EXPECT_EXIT(saveCutShort(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ConfigOnDisk(), original);
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_STREQ(MainMenuTitle(), "Old title");
}

// On a monochrome adapter a colour scheme is drawn as "Bold monochrome";
// the file keeps the number it had.
struct AdapterCase {
  const char* video;
  uint16_t scheme;
  int drawn;
};

class SchemeOnAdapterTest : public ConfigTest, public ::testing::WithParamInterface<AdapterCase> {
 protected:
  SchemeOnAdapterTest() : ConfigTest(GetParam().video) {}
};

TEST_P(SchemeOnAdapterTest, DrawsTheSchemeTheAdapterCanShow) {
  ConfigFields fields;
  fields.colorScheme = GetParam().scheme;
  WriteConfig(ConfigBytes(fields));
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(ActiveColorSchemeNumber(), GetParam().drawn);
  EXPECT_EQ(TheShellConfig().colorScheme, GetParam().scheme);
  ASSERT_EQ(SaveConfig(), 1);
  EXPECT_EQ(ConfigOnDisk(), ConfigBytes(fields));
}

INSTANTIATE_TEST_SUITE_P(Adapters, SchemeOnAdapterTest,
                         ::testing::Values(AdapterCase{"mda", 1, 4}, AdapterCase{"mda", 2, 4},
                                           AdapterCase{"mda", 3, 4}, AdapterCase{"mda", 5, 5},
                                           AdapterCase{"hercules", 2, 4},
                                           AdapterCase{"vga-mono", 1, 4}, AdapterCase{"vga", 2, 2},
                                           AdapterCase{"vga", 4, 4}, AdapterCase{"cga", 5, 5}));

}  // namespace
}  // namespace korvane::testing
