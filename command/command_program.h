#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Machine;
}

namespace korvane::command {

// How COMMAND.COM was started: its switches and the line of /C.
struct CommandSwitches {
  std::optional<std::string> line;  // /C: run this one line and end
  unsigned environment_size = 0;    // /E:n, 0 when not given
  bool permanent = false;           // /P: the first interpreter, which runs AUTOEXEC.BAT
  bool valid = true;                // false: an unknown switch or a bad /E
  std::string bad_switch;
};

// Reads COMMAND.COM's tail: "[d:path] [/E:n] [/P] [/C line]".
CommandSwitches ReadCommandSwitches(std::string_view tail);

// Hooks the interpreter's handlers of drive failures ("Abort, Retry,
// Fail?") and of Ctrl-C (which never ends the interpreter itself).
void InstallHandlers(platform::Machine& machine);

// The interpreter as a program of the PC: its tail read, then /C's line or
// the prompt until EXIT. Returns the exit code.
int CommandMain(platform::Machine& machine);

}  // namespace korvane::command
