#include "shell/menus/current_menu_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/memory_drive.h"
#include "shell/menus/menu_set_reader.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/services/dos_services.h"
#include "tests/support/menu_set_bytes.h"
#include "tests/support/menu_set_fixture.h"

namespace korvane {
namespace {

class SaveCurrentMenuSetTest : public testing::MenuSetTest {
 protected:
  // Loads a one-item set from C:\MENUS\WORK.SET and makes it current.
  void SetUp() override {
    dir_.MakeDirectory("menus");
    testing::MenuSetBytes set;
    set.Header().Menu(false, true).Program(false, "Editor", "C:\\ED,N,ED.EXE");
    original_ = set.bytes();
    (void)WriteSet("menus/WORK.SET", original_);
    const char* path = "C:\\MENUS\\WORK.SET";
    CurrentMenuSet = NewMenuSetFile(path);
    ASSERT_NE(LoadMenuSet(CurrentMenuSet, path, 0, MenuSetKind::kMenuSet).header, nullptr);
  }
  void TearDown() override { FreeMenuSet(CurrentMenuSet); }

  // Adds an item to the root menu, as the item editor does before it saves.
  MenuItem* AddItem() {
    MenuItem* item = NewNamedMenuItem("Added");
    item->type = kProgramItem;
    item->data.text = CopyString(",N,ADDED");
    // Overwrites the link of the first item, which works because the set has one item; in a longer
    // set the rest would drop out of the list. BuildMenu has to follow so that the new item is
    // numbered.
    CurrentMenuSet->rootMenu->firstItem->next = item;
    BuildMenu(CurrentMenuSet->rootMenu, Numbering::kRenumber);
    return item;
  }

  std::vector<uint8_t> original_;
};

TEST_F(SaveCurrentMenuSetTest, WritesTheChangedSetUnderItsNameAndLeavesNoTemporaryFile) {
  MenuItem* added = AddItem();
  ASSERT_TRUE(SaveCurrentMenuSet());
  EXPECT_FALSE(dir_.Exists("menus/$$$.SET"));
  EXPECT_FALSE(dir_.Exists("menus/$$$.set"));
  EXPECT_EQ(LastDosError, 0);

  MenuSetFile* saved = NewMenuSetFile("C:\\MENUS\\WORK.SET");
  // The position is worked out from the tree in memory, so finding "Added" with it shows that the
  // written file has the item where ItemPosition says.
  MenuSetLoad load = LoadMenuSet(saved, "C:\\MENUS\\WORK.SET", ItemPosition(*CurrentMenuSet, added),
                                 MenuSetKind::kMenuSet);
  ASSERT_NE(load.header, nullptr);
  EXPECT_EQ(testing::Describe(*saved), testing::Describe(*CurrentMenuSet));
  ASSERT_NE(load.item, nullptr);
  EXPECT_STREQ(load.item->name, "Added");
  FreeMenuSet(saved);
}

TEST_F(SaveCurrentMenuSetTest, KeepsTheHostNameOfTheSetFile) {
  (void)WriteSet("menus/home.set", original_);
  FreeMenuSet(CurrentMenuSet);
  CurrentMenuSet = NewMenuSetFile("C:\\MENUS\\HOME.SET");
  ASSERT_NE(LoadMenuSet(CurrentMenuSet, "C:\\MENUS\\HOME.SET", 0, MenuSetKind::kMenuSet).header,
            nullptr);
  AddItem();
  ASSERT_TRUE(SaveCurrentMenuSet());
  // The DOS path is in capitals but the host file is not, so an upper-case file here would mean
  // that a second one was made beside it.
  EXPECT_FALSE(dir_.Exists("menus/HOME.SET"));
  EXPECT_GT(ReadSet("menus/home.set").size(), original_.size());
}

TEST_F(SaveCurrentMenuSetTest, ASetFileThatWentMissingIsWrittenAfresh) {
  ASSERT_TRUE(DosDelete("C:\\MENUS\\WORK.SET"));
  AddItem();
  ASSERT_TRUE(SaveCurrentMenuSet());
  MenuSetFile* saved = NewMenuSetFile("C:\\MENUS\\WORK.SET");
  ASSERT_NE(LoadMenuSet(saved, "C:\\MENUS\\WORK.SET", 0, MenuSetKind::kMenuSet).header, nullptr);
  EXPECT_EQ(testing::Describe(*saved), testing::Describe(*CurrentMenuSet));
  FreeMenuSet(saved);
}

// A read-only set on drive D: in memory (a host file is never read-only to
// the superuser that the tests may run as).
TEST_F(SaveCurrentMenuSetTest, AReadOnlySetIsLeftAsItWasWithTheTwoLineMessage) {
  auto drive = std::make_unique<platform::MemoryDrive>();
  // Taken before the drive is moved into the DOS object, so that the test can still look at the
  // file's contents after the save.
  platform::MemoryDrive& memory_drive = *drive;
  std::string contents(original_.begin(), original_.end());
  memory_drive.AddFile("MENUS\\WORK.SET", contents, platform::kAttributeReadOnly);
  machine_.dos().Mount(3, std::move(drive));
  FreeMenuSet(CurrentMenuSet);
  CurrentMenuSet = NewMenuSetFile("D:\\MENUS\\WORK.SET");
  ASSERT_NE(LoadMenuSet(CurrentMenuSet, "D:\\MENUS\\WORK.SET", 0, MenuSetKind::kMenuSet).header,
            nullptr);

  AddItem();
  // The Esc has to be queued before the save, since the message box waits for a key.
  QueueEsc();
  EXPECT_FALSE(SaveCurrentMenuSet());
  int first = RowOf("The current menu set file can't be modified");
  EXPECT_GE(first, 0);
  EXPECT_EQ(RowOf("because it is read-only."), first + 1);
  EXPECT_EQ(memory_drive.Contents("MENUS\\WORK.SET"), contents);
  uint8_t area[platform::find_area::kSize];
  EXPECT_EQ(FindFirst("D:\\MENUS\\$$$.SET", 0, area), 1) << "no temporary file is left";
  EXPECT_EQ(LastDosError, 0);
}

TEST_F(SaveCurrentMenuSetTest, ATemporaryFileThatCannotBeMadeIsReportedForTheSet) {
  AddItem();
  // A directory of the temporary file's name keeps that file from being created. The message still
  // names the set, and the set's own bytes stay as they were.
  dir_.MakeDirectory("menus/$$$.SET");
  QueueEsc();
  EXPECT_FALSE(SaveCurrentMenuSet());
  EXPECT_TRUE(ScreenShows("Can't create C:\\MENUS\\WORK.SET"));
  EXPECT_EQ(ReadSet("menus/WORK.SET"), original_);
  EXPECT_EQ(LastDosError, 0);
}

// The temporary file is made in the set's own folder: the same name taken
// by a directory in the root and in the current directory does not stop
// the save.
TEST_F(SaveCurrentMenuSetTest, TheTemporaryFileIsMadeInTheSetsOwnFolder) {
  dir_.MakeDirectory("$$$.SET");
  dir_.MakeDirectory("work/$$$.SET");
  ASSERT_TRUE(machine_.dos().ChangeDirectory("C:\\WORK").ok());
  AddItem();
  QueueEsc();  // for the report of a save that fails
  ASSERT_TRUE(SaveCurrentMenuSet());
  EXPECT_GT(ReadSet("menus/WORK.SET").size(), original_.size());
  EXPECT_FALSE(dir_.Exists("menus/$$$.SET"));
  EXPECT_EQ(LastDosError, 0);
}

// A save that the disk cannot hold: reported, the set file as it was, and
// no temporary file left in its folder.
TEST_F(SaveCurrentMenuSetTest, ASaveOnAFullDiskLeavesTheOldSetWholeAndNoTemporaryFile) {
  // Room for the old set and a few bytes more.
  auto drive = std::make_unique<platform::MemoryDrive>(platform::FileStamp{0, (1 << 5) | 1},
                                                       static_cast<uint32_t>(original_.size()) + 8);
  platform::MemoryDrive& memory_drive = *drive;
  const std::string contents(original_.begin(), original_.end());
  memory_drive.AddFile("MENUS\\WORK.SET", contents, 0);
  machine_.dos().Mount(3, std::move(drive));
  FreeMenuSet(CurrentMenuSet);
  CurrentMenuSet = NewMenuSetFile("D:\\MENUS\\WORK.SET");
  ASSERT_NE(LoadMenuSet(CurrentMenuSet, "D:\\MENUS\\WORK.SET", 0, MenuSetKind::kMenuSet).header,
            nullptr);

  AddItem();
  QueueEsc();
  EXPECT_FALSE(SaveCurrentMenuSet());
  EXPECT_TRUE(ScreenShows("The disk is full."));
  EXPECT_EQ(memory_drive.Contents("MENUS\\WORK.SET"), contents);
  EXPECT_EQ(machine_.dos().GetAttributes("D:\\MENUS\\$$$.SET").error, platform::kErrorFileNotFound);
  EXPECT_EQ(machine_.dos().GetAttributes("D:\\$$$.SET").error, platform::kErrorFileNotFound);
  EXPECT_EQ(LastDosError, 0);
}

}  // namespace
}  // namespace korvane
