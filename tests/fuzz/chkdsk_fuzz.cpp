// A 720 KB diskette image (the input's first bytes; the rest cleared) read
// by CHKDSK: its boot sector, FATs, directories and chains, reported and
// then mended with /F, every question answered Y.
#include <cstdint>
#include <string>
#include <vector>

#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"
#include "tests/fuzz/fuzz_diskette.h"
#include "tests/fuzz/fuzz_shell.h"

namespace {

class ChkdskRun : public korvane::testing::DosCommandTest {
 public:
  void TestBody() override {}
  void Check(const std::vector<uint8_t>& image) {
    scratch_.WriteFile("a.img", std::string(image.begin(), image.end()));
    Boot("A=" + scratch_.PathOf("a.img"));
    machine_->console().onPoll = [this] {
      if (machine_->console().events.empty()) throw korvane::fuzz::InputUsedUp{};
    };
    try {
      (void)Run(&korvane::dos_commands::ChkdskMain, "A: /V");
      (void)Run(&korvane::dos_commands::ChkdskMain, "A: /F", "yyyyyyyy");
      (void)Run(&korvane::dos_commands::ChkdskMain, "A:");
    } catch (const korvane::fuzz::InputUsedUp&) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  ChkdskRun run;
  run.Check(korvane::fuzz::DisketteImage(bytes, size));
  return 0;
}
