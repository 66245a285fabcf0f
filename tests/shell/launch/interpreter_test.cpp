// The command interpreter's facts: COMSPEC from the shell's environment and
// the first interpreter's environment size, found through the parents.

#include "shell/launch/interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/services/dos_services.h"
#include "tests/support/test_machine.h"

namespace korvane {
namespace {

using testing::TestMachine;

constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspEnvironment = 0x2C;

// The first interpreter's PSP, found from the current program upwards.
uint16_t FirstInterpreter(TestMachine& machine) {
  uint16_t psp = machine.dos().CurrentPsp();
  for (;;) {
    const uint16_t parent = machine.memory().ReadWord(psp, kPspParent);
    if (parent == 0 || parent == psp) return psp;
    psp = parent;
  }
}

// Makes the first interpreter's environment block `paragraphs` long, as
// its MCB tells.
void SetFirstEnvironmentSize(TestMachine& machine, uint16_t paragraphs) {
  const uint16_t environment =
      machine.memory().ReadWord(FirstInterpreter(machine), kPspEnvironment);
  machine.memory().WriteWord(static_cast<uint16_t>(environment - 1), 3, paragraphs);
}

TEST(InterpreterTest, TheEnvironmentSizeIsTheFirstInterpretersRaisedTo240) {
  struct Case {
    uint16_t paragraphs;
    uint16_t size;
  };
  const Case cases[] = {{1, 240}, {15, 240}, {16, 256}, {64, 1024}, {0x800, 0x7FF0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraphs);
    platform::MachineOptions options;
    options.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
    TestMachine machine(options);
    // The shell runs two programs below the first interpreter, as under the loader.
    (void)machine.StartProgram("C:\\KORVANE.EXE");
    (void)machine.StartProgram("C:\\KORVANE.OVL");
    SetFirstEnvironmentSize(machine, c.paragraphs);
    InstallHandlers();
    FindInterpreter();
    EXPECT_EQ(Interpreter().environmentSize, c.size);
    ASSERT_NE(Interpreter().comspec, nullptr);
    EXPECT_STREQ(Interpreter().comspec, "C:\\COMMAND.COM");

    char tail[kLaunchBufferSize];
    ASSERT_TRUE(BuildCommandTail("WP.EXE /X", tail, sizeof tail));
    EXPECT_EQ(std::string(tail), "/E:" + std::to_string(c.size) + " /C WP.EXE /X");
    RestoreHandlers();
  }
}

}  // namespace
}  // namespace korvane
