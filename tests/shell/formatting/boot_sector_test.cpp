/*
 * Builds a boot sector from one media table entry under three DOS versions and checks its name,
 * media byte and root entry count.
 */
#include "shell/formatting/boot_sector.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/services/dos_services.h"
#include "tests/support/dialog_screen.h"

namespace korvane::testing {
namespace {

// The OEM name carries the version of the DOS that formatted the diskette.
TEST(BootSector, NamesTheDosVersion) {
  struct Case {
    platform::DosVersion version;
    const char* name;
  };
  // Only the first digit of a two-digit minor version appears: 3.30 gives "3.3" and 2.11 gives
  // "2.1".
  for (const Case& c :
       {Case{{3, 30}, "IBM  3.3"}, Case{{2, 11}, "IBM  2.1"}, Case{{5, 0}, "IBM  5.0"}}) {
    platform::MachineOptions options;
    options.dos_version = c.version;
    DialogScreen screen(options);
    InstallHandlers();
    uint8_t sector[512];
    BuildBootSector(kMediaTable[1], sector);
    RestoreHandlers();
    EXPECT_EQ(std::string(sector + 3, sector + 11), c.name);
    EXPECT_EQ(sector[0x15], 0xFD);
    // The low byte comes first: 0x70 and 0x00 make 112.
    EXPECT_EQ(sector[0x11] | sector[0x12] << 8, 112);
  }
}

}  // namespace
}  // namespace korvane::testing
