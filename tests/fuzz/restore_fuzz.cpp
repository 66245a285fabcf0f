// A backup's control file read by RESTORE, which then restores what it
// lists from C: (CONTROL.001 and BACKUP.001, both the input) into D:.
// The control file is also decoded and encoded again, which must give
// what the decoding read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "doscommands/backup_set.h"
#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"
#include "tests/fuzz/fuzz_shell.h"

namespace {

class RestoreRun : public korvane::testing::DosCommandTest {
 public:
  void TestBody() override {}
  void Restore(const std::string& bytes) {
    scratch_.MakeDirectory("d");
    scratch_.WriteFile("c/CONTROL.001", bytes);
    scratch_.WriteFile("c/BACKUP.001", bytes);
    Boot("D=" + scratch_.PathOf("d"));
    machine_->console().onPoll = [this] {
      if (machine_->console().events.empty()) throw korvane::fuzz::InputUsedUp{};
    };
    try {
      (void)Run(&korvane::dos_commands::RestoreMain, "C: D:\\*.* /S", " ");
      (void)Run(&korvane::dos_commands::RestoreMain, "C: D:\\*.* /S /P", " yyyy");
    } catch (const korvane::fuzz::InputUsedUp&) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace korvane::dos_commands;
  const std::vector<uint8_t> file(bytes, bytes + size);
  if (const std::optional<BackupControl> control = DecodeControl(file)) {
    const std::vector<uint8_t> encoded = EncodeControl(*control);
    const std::optional<BackupControl> again = DecodeControl(encoded);
    if (!again || EncodeControl(*again) != encoded) std::abort();
    (void)ControlBytes(*control);
  }
  RestoreRun run;
  run.Restore(std::string(file.begin(), file.end()));
  return 0;
}
