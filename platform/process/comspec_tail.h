#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The command that a DOS command interpreter's tail asks for: everything
// behind its /C switch, the switches before it (/E:n, /P, ...) and the
// interpreter's own arguments dropped. None when the tail has no /C: the
// interpreter is to run interactively.
std::optional<std::string> CommandOfInterpreterTail(std::string_view tail);

// The host path of the DOS program that a command's first word names, if any.
using ProgramFinder = std::function<std::optional<std::string>(std::string_view word)>;

// The command for the host shell: the first word replaced by the host path
// of the DOS program it names (quoted for the shell where needed), the rest
// unchanged.
std::string HostShellCommand(std::string_view command, const ProgramFinder& find_program);

// The names to try for a command's first word, in order, as the DOS command
// interpreter tries them: the name itself when it has a program extension
// (.COM, .EXE, .BAT), else the name with each of them; none for any other
// extension. Each is to be tried in the current directory and then along PATH,
// unless the word has a drive or directory of its own.
std::vector<std::string> ProgramNameCandidates(std::string_view word);

// True when the word names its own drive or directory.
bool HasDirectoryPart(std::string_view word);

}  // namespace platform
