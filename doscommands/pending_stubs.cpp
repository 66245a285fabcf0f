/*
 * Answers JoinMain and SubstMain with exit code 1, doing nothing else.
 */
#include "doscommands/commands.h"
namespace korvane::dos_commands {
int JoinMain(platform::Machine&) { return 1; }
int SubstMain(platform::Machine&) { return 1; }
}
