// A copy into a subdirectory of a damaged diskette ends in the message of
// the sector DOS cannot find, and the diskette stays as it was.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/diskette_controller.h"
#include "platform/dos/diskette_drive.h"
#include "platform/dos/fat12_layout.h"
#include "platform/pc/disk_image.h"
#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"
#include "tests/support/fat12_image.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltC = 0x2E00;

// D:\SRC\A.TXT to copy, and A: a 720 KB diskette whose SUB (cluster 2, the
// first root entry) is full.
class DamagedDisketteTest : public FileManagerTest {
 protected:
  // The sound diskette is filled through DOS itself and its bytes are kept in full_, so each case
  // only has to spoil a few bytes of a copy.
  DamagedDisketteTest() {
    AddText("SRC\\A.TXT", "alpha");
    (void)screen_.machine().dos().ChangeDirectory("D:\\SRC");
    Insert(FormattedDiskette(platform::DisketteType::k720K));
    platform::Dos& dos = screen_.machine().dos();
    EXPECT_TRUE(dos.MakeDirectory("A:\\SUB").ok());
    // Thirty files plus the . and .. entries make 32 entries of 32 bytes, or 1024 bytes, which is
    // one whole cluster of a 720 KB diskette. One more file forces DOS to look past cluster 2,
    // where the damage lies.
    for (int i = 0; i < 30; ++i) {
      auto file = dos.Create(("A:\\SUB\\F" + std::to_string(i)).c_str(), 0);
      EXPECT_TRUE(file.ok() && dos.Close(file.value).ok());
    }
    full_ = image_->bytes();
  }

  // The controller takes ownership of the image; image_ only points into it and is valid as long
  // as bios_ keeps that controller. The drive refers to *bios_, so bios_ must be set before the
  // mount.
  void Insert(std::vector<uint8_t> bytes) {
    auto image = std::make_unique<platform::MemoryDiskImage>(std::move(bytes));
    image_ = image.get();
    std::array<platform::DisketteController::Unit, 2> units;
    units[0] = {platform::kDiskette720K, std::move(image)};
    bios_ = std::make_unique<platform::DisketteController>(std::move(units),
                                                           std::vector<platform::TrackAddress>{});
    screen_.machine().dos().Mount(0, std::make_unique<platform::DisketteDrive>(
                                         *bios_, 0, [] { return platform::FileStamp{}; }));
  }

  std::unique_ptr<platform::DisketteController> bios_;
  platform::MemoryDiskImage* image_ = nullptr;
  std::vector<uint8_t> full_;
};

TEST_F(DamagedDisketteTest, ACopyIntoADamagedSubdirectoryIsASectorNotFound) {
  // The boot sector comes first, then two FATs of three sectors each at sectors 1 and 4, then the
  // root directory at sector 7. The start cluster sits at offset 26 of an entry, so SUB's is at
  // byte 3610.
  constexpr size_t kFats[] = {512, 4 * 512};
  constexpr size_t kSubStart = 7 * 512 + 26;
  struct Case {
    const char* what;
    uint16_t fat2;  // 0: the FAT stays
    uint16_t start;
  };
  const Case cases[] = {
      {"a chain that loops", 2, 2},
      {"a chain that ends in a bad cluster", platform::kBadCluster, 2},
      {"a start beyond the disk", 0, 0xA551},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = full_;
    // Both FATs get the same entry, so the two copies still agree.
    for (const size_t fat : kFats) {
      if (c.fat2 == 0) continue;
      std::vector<uint8_t> table(damaged.begin() + fat, damaged.begin() + fat + 3 * 512);
      platform::SetFatEntry(table, 2, c.fat2);
      std::copy(table.begin(), table.end(), damaged.begin() + fat);
    }
    // The low byte goes first: 0xA551 is stored as 0x51, 0xA5.
    damaged[kSubStart] = static_cast<uint8_t>(c.start);
    damaged[kSubStart + 1] = static_cast<uint8_t>(c.start >> 8);
    image_->bytes() = damaged;

    screen_.Keys({key::kDown, key::kAltS, kAltC, key::kCtrlBackspace});
    screen_.Type("A:\\SUB\r");
    screen_.Keys({key::kF10, key::kEsc, key::kEsc, key::kEsc, key::kEnter, key::kEsc});
    OpenFileManager("*.*", false);
    EXPECT_TRUE(EverShown(screen_, "Disk sector not found."));
    // Comparing the whole image also catches a stray write to a FAT or a directory.
    EXPECT_TRUE(image_->bytes() == damaged);
    EXPECT_EQ(Contents("SRC\\A.TXT"), "alpha");
  }
}

}  // namespace
}  // namespace korvane::testing
