#pragma once

#include <optional>
#include <string>

namespace korvane::dos_commands {

// The DOS path of this PC's system file, COMMAND.COM (the command
// interpreter that FORMAT /S and SYS put on a disk): COMSPEC when it names
// one, else the one of the distribution beside the DOS directory that holds
// the running command. Empty when there is none.
std::optional<std::string> SystemFile();

// The DOS path that the running program was started by, from the end of
// its environment block.
std::string OwnProgramPath();

}  // namespace korvane::dos_commands
