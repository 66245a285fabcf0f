#include "doscommands/commands.h"
namespace korvane::dos_commands {
int BackupMain(platform::Machine&) { return 1; }
int FormatMain(platform::Machine&) { return 1; }
int JoinMain(platform::Machine&) { return 1; }
int ModeMain(platform::Machine&) { return 1; }
int RestoreMain(platform::Machine&) { return 1; }
int SubstMain(platform::Machine&) { return 1; }
int SysMain(platform::Machine&) { return 1; }
}
