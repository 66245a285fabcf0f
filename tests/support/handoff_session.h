#pragma once

#include <string>

#include "loader/handoff_block.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// A loader's resident data as the loader lays them out, in a block of the
// machine's memory chain: every buffer zeroed, the default menu set name,
// and `shellPath` set to `shell_path`. Returns the HandoffBlock.
HandoffBlock MakeLoaderBuffers(TestMachine& machine, const std::string& shell_path);

// Makes the shell (`shell_path`) the running program as the loader starts
// it: its command tail holds the hand-off marker and `handoff`'s address,
// and its program block is cut to what the shell's image keeps. Returns its
// PSP segment.
uint16_t StartShellProgram(TestMachine& machine, const std::string& shell_path,
                           const HandoffBlock& handoff);

}  // namespace korvane::testing
