// MODE: the display modes of the adapter and the console's status.
#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

class ModeTest : public DosCommandTest {};

TEST_F(ModeTest, SetsTheDisplayModesTheAdapterHas) {
  Boot();
  // The cases run on one machine in this order, so each starts in the mode the last one left.
  // COLS=40 after BW80 therefore gives mode 0, the 40 columns without colour, and the refused
  // cases must leave the 3 set by CO80.
  struct Case {
    const char* tail;
    int code;
    uint8_t mode;
    const char* message;
  } cases[] = {
      {"CO40", 0, 1, ""},
      {"BW80", 0, 2, ""},
      {"CON COLS=40", 0, 0, ""},
      {"CO80", 0, 3, ""},
      {"MONO", 1, 3, "Function not supported on this computer - MONO\n"},
      {"CON LINES=43", 1, 3, "Function not supported on this computer - LINES\n"},
      {"COM1: 2400,N,8,1", 1, 3, "Illegal device name - COM1\n"},
      {"LPT1:=COM1:", 1, 3, "Illegal device name - LPT1\n"},
      {"SIDEWAYS", 1, 3, "Invalid parameter - SIDEWAYS\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(&ModeMain, c.tail), c.code) << c.tail;
    EXPECT_EQ(output(), c.message) << c.tail;
    // The byte at 0040:0049 is where the BIOS keeps the current video mode.
    EXPECT_EQ(machine_->memory().ReadByte(0x40, 0x49), c.mode) << c.tail;
  }
  // The status reflects the mode still in force, CO80, hence 80 columns.
  EXPECT_EQ(Run(&ModeMain, "CON"), 0);
  EXPECT_EQ(output(), "\nStatus for device CON:\n----------------------\nColumns=80\nLines=25\n\n");
}

}  // namespace
}  // namespace korvane::testing
