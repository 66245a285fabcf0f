#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/memory_arena.h"
#include "platform/frontend/screen_text.h"
#include "platform/process/program_segment.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// A machine whose C: is a scratch directory holding the built DOS programs
// that a test asks for, with C:\ current.
class PcProgramTest : public ::testing::Test {
 protected:
  PcProgramTest() {
    options_.drives = "C=" + scratch_.path();
    options_.host_directory = scratch_.path();
    options_.memory_kb = 640;
  }

  TestMachine& Machine() {
    if (!machine_) machine_ = std::make_unique<TestMachine>(options_);
    return *machine_;
  }

  void Install(const std::string& name) {
    scratch_.CopyIn(std::string(KORVANE_DOS_PROGRAMS_DIR) + "/" + name, name);
  }

  // Runs a program as the interpreter's function 4B00h would, with `tail`.
  DosStatus Run(const char* program, const std::string& tail = "") {
    PcMemory& memory = Machine().memory();
    const uint16_t psp = Machine().dos().CurrentPsp();
    WriteTextTail(memory, psp, tail.data(), tail.size());
    ExecBlock block;
    block.command_tail = FarPtr{psp::kCommandTail, psp};
    return Machine().dos().Exec(program, block);
  }

  std::string Row(int row) {
    std::string text = ScreenTextRows(Machine().memory().At(0xB800, 0))[row];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ScratchDirectory scratch_;
  MachineOptions options_;
  std::unique_ptr<TestMachine> machine_;
};

TEST_F(PcProgramTest, WritesTheScreenThroughVideoMemoryTheBiosAndDos) {
  Install("screen.com");
  ASSERT_TRUE(Run("SCREEN.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 7);
  EXPECT_EQ(Row(0), "TELETYPE");
  EXPECT_EQ(Row(1), "PRINT STRING");
  EXPECT_EQ(Row(24), "VIDEO MEMORY");
  EXPECT_EQ(Machine().memory().ReadByte(0xB800, 24 * 160 + 1), 0x1E);
}

}  // namespace
}  // namespace platform
