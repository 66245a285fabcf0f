#pragma once

#include <string>

#include "shell/ui/key_codes.h"
#include "tests/support/menu_set_readback.h"
#include "tests/support/shell_start_fixture.h"

namespace korvane::testing {

// The hot keys of "Menu setup".
constexpr KeyCode kAltA = 0x1E00;
constexpr KeyCode kAltC = 0x2E00;
constexpr KeyCode kAltD = 0x2000;
constexpr KeyCode kAltE = 0x1200;
constexpr KeyCode kAltP = 0x1900;

// Whole runs of the shell that change menu sets, and the sets read back.
class EditingTest : public ShellStartTest {
 protected:
  // The set `dos_name` in C:\ as the shell's reader reads it now.
  std::string SetNow(const std::string& dos_name = "KORVANE.SET") {
    return ReadSetBack(dir_.path(), dos_name);
  }
  // The set file (its host name in C:\, as DOS created it) decompiles and compiles back to itself.
  void ExpectRoundTrip(const std::string& host_name = "korvane.set") {
    EXPECT_EQ(DecompileRoundTripFault(dir_.PathOf(host_name)), "");
  }

  // Fills the program form from its first field: name, command, directory
  // and pause flag (each typed over what the field holds), then Enter.
  void FillProgramForm(const std::string& name, const std::string& command,
                       const std::string& directory, const std::string& pause) {
    Type(name);
    Keys({key::kTab});
    Type(command);
    Keys({key::kTab});
    Type(directory);
    Keys({key::kTab});
    Type(pause);
    Keys({key::kEnter});
  }
};

}  // namespace korvane::testing
