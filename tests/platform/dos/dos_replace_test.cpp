/*
 * Checks ReplaceFile, which moves a file over an existing one, on a drive kept in host files and
 * on one kept in memory. Both hold the same source name, so each test can run a replacement or a
 * refusal on either and then look at the contents directly. A refused call must leave source and
 * target as they were.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/memory_drive.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// Drive C: on a scratch directory holding NEW.TMP ("new") and OLD.SET
// ("old"), and drive D: in memory holding the same two files, its OLD.SET
// read-only.
class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() : machine_(Options()) {
    auto drive = std::make_unique<MemoryDrive>();
    // The plain pointer is taken before ownership moves into Mount, and it is what the tests use
    // to look inside the drive.
    memory_ = drive.get();
    memory_->AddFile("NEW.TMP", "new");
    memory_->AddFile("OLD.SET", "old", kAttributeReadOnly);
    memory_->AddFile("PLAIN.SET", "plain");
    // Mount counts drives from 0 for A:, so 3 is D:.
    machine_.dos().Mount(3, std::move(drive));
  }

  MachineOptions Options() {
    scratch_.WriteFile("NEW.TMP", "new");
    // Lower case on purpose: DOS sees OLD.SET, and the test can tell which host name survives.
    scratch_.WriteFile("old.set", "old");
    scratch_.MakeDirectory("DIR");
    MachineOptions options;
    options.drives = "C=" + scratch_.path();
    options.host_directory = scratch_.path();
    return options;
  }

  // Declared before machine_, because Options fills it while machine_ is being built.
  ScratchDirectory scratch_;
  TestMachine machine_;
  MemoryDrive* memory_;
};

TEST_F(ReplaceFileTest, TakesTheTargetsPlaceAndKeepsItsHostName) {
  ASSERT_TRUE(machine_.dos().ReplaceFile("C:\\NEW.TMP", "C:\\OLD.SET").ok());
  EXPECT_EQ(scratch_.ReadFile("old.set"), "new");
  EXPECT_FALSE(scratch_.Exists("NEW.TMP"));
  // The new contents sit under the old host name, with no second file in the DOS spelling beside
  // it.
  EXPECT_FALSE(scratch_.Exists("OLD.SET"));
}

TEST_F(ReplaceFileTest, AMissingTargetIsAnOrdinaryRename) {
  ASSERT_TRUE(machine_.dos().ReplaceFile("C:\\NEW.TMP", "C:\\FRESH.SET").ok());
  // A name that is new on the host is written in lower case.
  EXPECT_EQ(scratch_.ReadFile("fresh.set"), "new");
  EXPECT_FALSE(scratch_.Exists("NEW.TMP"));
}

TEST_F(ReplaceFileTest, AMemoryDriveReplacesTooButNeverAReadOnlyFile) {
  ASSERT_TRUE(machine_.dos().ReplaceFile("D:\\NEW.TMP", "D:\\PLAIN.SET").ok());
  EXPECT_EQ(memory_->Contents("PLAIN.SET"), "new");
  // The first replacement used up NEW.TMP, so the refused one needs a new source with different
  // contents.
  memory_->AddFile("NEW.TMP", "newer");
  EXPECT_EQ(machine_.dos().ReplaceFile("D:\\NEW.TMP", "D:\\OLD.SET").error, kErrorAccessDenied);
  EXPECT_EQ(memory_->Contents("OLD.SET"), "old");
  EXPECT_EQ(memory_->Contents("NEW.TMP"), "newer");
}

TEST_F(ReplaceFileTest, RefusesWhatARenameWouldRefuse) {
  struct Case {
    const char* from;
    const char* to;
    uint16_t error;
  };
  // A directory is refused on either side, and source and target must be on one drive.
  const Case cases[] = {
      {"C:\\NEW.TMP", "C:\\DIR", kErrorAccessDenied},
      {"C:\\DIR", "C:\\OLD.SET", kErrorAccessDenied},
      {"C:\\NONE.TMP", "C:\\OLD.SET", kErrorFileNotFound},
      {"D:\\NEW.TMP", "C:\\OLD.SET", kErrorNotSameDevice},
      {"C:\\NEW.TMP", "C:\\NODIR\\OLD.SET", kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " over " + c.to);
    EXPECT_EQ(machine_.dos().ReplaceFile(c.from, c.to).error, c.error);
  }
  EXPECT_EQ(scratch_.ReadFile("old.set"), "old");
  EXPECT_EQ(scratch_.ReadFile("NEW.TMP"), "new");
}

}  // namespace
}  // namespace platform
