// Whole runs of INSTALL from a directory that holds the distribution onto a
// scratch drive C:, screen by screen.

#include "install/installation_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/install/installer_session.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::CharacterKey;
using testing::InstallerRun;
using testing::Joined;
using testing::kEnterKey;
using testing::kEscKey;
using testing::RunInstaller;
using testing::ScratchDirectory;

class InstallationTest : public ::testing::Test {
 protected:
  InstallationTest() {
    for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP", "KORVANE.SET", "SAMPLE",
                             "COLOR.CFG", "MONO.CFG"}) {
      scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, std::string("src/") + file);
    }
    scratch_.MakeDirectory("c");
  }

  platform::MachineOptions Options() const {
    platform::MachineOptions options;
    options.drives = "C=" + scratch_.PathOf("c") + ";D=" + scratch_.PathOf("src");
    options.host_directory = scratch_.PathOf("src");
    return options;
  }

  ScratchDirectory scratch_;
};

TEST_F(InstallationTest, Smoke) {
  std::vector<uint16_t> keys = {CharacterKey('y'), CharacterKey('y'), kEnterKey, kEnterKey,
                                CharacterKey('1'), CharacterKey('n'), CharacterKey('y')};
  InstallerRun run = RunInstaller(Options(), "D:\\", keys);
  EXPECT_EQ(run.exitCode, 0);
  for (const auto& screen : run.waits) std::printf("%s----\n", Joined(screen).c_str());
  std::printf("%s----\n", Joined(run.last).c_str());
}

}  // namespace
}  // namespace korvane
