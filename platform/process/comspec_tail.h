#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The length byte of a command tail whose line is longer than the 126
// characters a tail holds: the whole command line, the program's name
// first, is then in the program's environment as CMDLINE (the tail itself
// holds what fits).
constexpr uint8_t kLongTailLength = 0x7F;

// The tail of a whole command line (CMDLINE): what follows its first word,
// the program's name.
std::string_view TailOfCommandLine(std::string_view line);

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

// The host shell command with a report of the directory that the shell ends
// in, written as one line on the descriptor `descriptor` however the command
// ends (a shell killed by a signal reports nothing): a `cd` typed in a
// command moves DOS's current directory too, as it would on DOS.
std::string WithDirectoryReport(std::string_view command, int descriptor);

// The names to try for a command's first word, in order, as the DOS command
// interpreter tries them: the name itself when it has a program extension
// (.COM, .EXE, .BAT), else the name with each of them; none for any other
// extension. Each is to be tried in the current directory and then along PATH,
// unless the word has a drive or directory of its own.
std::vector<std::string> ProgramNameCandidates(std::string_view word);

// True when the word names its own drive or directory.
bool HasDirectoryPart(std::string_view word);

// The directories to look in for a command's first word, in order, each
// ending in a backslash or colon: the current one (""), then those of the
// PATH value `path_list`, unless the word has a drive or directory of its own.
std::vector<std::string> ProgramSearchDirectories(std::string_view word,
                                                  std::string_view path_list);

}  // namespace platform
