#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/files/copy_move.h"
#include "shell/services/dos_services.h"
#include "tests/shell/files/file_manager_fixture.h"
#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {
namespace {

// Host names that are no DOS names: a blank, an accent, another script.
const char* const kHostNames[] = {"my file.txt", "café.txt", "日本.txt"};

struct ScratchHolder {
  ScratchDirectory scratch_;
};

// Two host drives, C: and E:, and A: a 360 KB diskette image. E:\ holds
// the user's files; the copies of "Copy files" and "Move files" are made
// with the file manager's own copy, under the names a search showed.
class CopyHostNamesTest : public ScratchHolder, public FileManagerTest {
 protected:
  CopyHostNamesTest() : FileManagerTest(1 << 20, Options(scratch_)) {
    InstallHandlers();
    const uint16_t largest = AllocParagraphs(0xFFFF);
    paragraphs_ = static_cast<uint16_t>(largest / 2);
    segment_ = AllocParagraphs(paragraphs_);
  }
  ~CopyHostNamesTest() override {
    FreeBlock(segment_);
    RestoreHandlers();
  }

  static platform::MachineOptions Options(const ScratchDirectory& scratch) {
    for (const char* name : kHostNames) scratch.WriteFile(std::string("e/") + name, name);
    scratch.MakeDirectory("c/copied");
    scratch.MakeDirectory("c/moved");
    scratch.MakeDirectory("c/back");
    const std::vector<uint8_t> image = FormattedDiskette(platform::DisketteType::k360K);
    std::ofstream(scratch.PathOf("a.img"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    platform::MachineOptions options;
    options.drives = "A=" + scratch.PathOf("a.img") + ":360K;C=" + scratch.PathOf("c") +
                     ";E=" + scratch.PathOf("e");
    return options;
  }

  // The file names that a search of `directory` shows.
  std::vector<std::string> Shown(const std::string& directory) {
    platform::Dos& dos = screen_.machine().dos();
    uint8_t area[platform::find_area::kSize] = {};
    uint8_t* before = dos.GetTransferArea();
    dos.SetTransferArea(area);
    std::vector<std::string> names;
    const std::string pattern = directory + "\\*.*";
    for (platform::DosStatus s = dos.FindFirst(pattern.c_str(), 0); s.ok(); s = dos.FindNext()) {
      names.emplace_back(reinterpret_cast<const char*>(area + platform::find_area::kName));
    }
    dos.SetTransferArea(before);
    return names;
  }

  // Copies or moves every file that `from` shows to `to`.
  void TransferAll(const std::string& from, const std::string& to, Transfer transfer) {
    const std::vector<std::string> names = Shown(from);
    ASSERT_EQ(names.size(), std::size(kHostNames)) << from;
    uint8_t* buffer = platform::TheMachine().memory().At(segment_, 0);
    for (const std::string& name : names) {
      EXPECT_EQ(CopyOneFile(from.c_str(), name.c_str(), to.c_str(), buffer,
                            static_cast<uint32_t>(paragraphs_) * 16, transfer),
                kFileDone)
          << name;
    }
  }

  // Each of the user's files, under its host name in `directory`.
  void ExpectHostNamesIn(const std::string& directory) {
    for (const char* name : kHostNames) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(scratch_.Exists(directory + "/" + name));
      EXPECT_EQ(scratch_.ReadFile(directory + "/" + name), name);
    }
  }

  uint16_t segment_ = 0;
  uint16_t paragraphs_ = 0;
};

TEST_F(CopyHostNamesTest, CopyAndMoveBetweenHostDrivesKeepTheHostNames) {
  const std::vector<std::string> aliases = Shown("E:");
  TransferAll("E:", "C:\\COPIED", Transfer::kCopy);
  ExpectHostNamesIn("c/copied");
  // The copies show under the very aliases the originals did.
  EXPECT_EQ(Shown("C:\\COPIED"), aliases);

  TransferAll("E:", "C:\\MOVED", Transfer::kMove);
  ExpectHostNamesIn("c/moved");
  for (const char* name : kHostNames) EXPECT_FALSE(scratch_.Exists(std::string("e/") + name));
  // And moved back, the files are where they started.
  TransferAll("C:\\MOVED", "E:", Transfer::kMove);
  ExpectHostNamesIn("e");
}

TEST_F(CopyHostNamesTest, ADisketteKeepsTheShortNamesAndTheHostNamesComeBackFromIt) {
  const std::vector<std::string> aliases = Shown("E:");
  TransferAll("E:", "A:\\", Transfer::kCopy);
  // The image holds 8.3 names only: the aliases, as mtools reads them too.
  EXPECT_EQ(Shown("A:"), aliases);
  HostRun mdir;
  mdir.program = "/usr/bin/mdir";
  mdir.arguments = {"-b", "-i", scratch_.PathOf("a.img"), "::"};
  if (access(mdir.program.c_str(), X_OK) == 0) {
    const HostRunResult listed = RunHostProgram(mdir);
    for (const std::string& alias : aliases) {
      EXPECT_NE(listed.output.find("::/" + alias), std::string::npos) << listed.output;
    }
  }

  TransferAll("A:", "C:\\BACK", Transfer::kMove);
  ExpectHostNamesIn("c/back");
  EXPECT_TRUE(Shown("A:").empty());
}

}  // namespace
}  // namespace korvane::testing
