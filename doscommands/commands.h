#pragma once

namespace platform {
class Machine;
}

namespace korvane::dos_commands {

// The external DOS commands, each the whole of one program of the PC: it
// reads its command tail and answers with its exit code.
int AttribMain(platform::Machine& machine);
int BackupMain(platform::Machine& machine);
int ChkdskMain(platform::Machine& machine);
int CompMain(platform::Machine& machine);
int DiskcompMain(platform::Machine& machine);
int DiskcopyMain(platform::Machine& machine);
int FindMain(platform::Machine& machine);
int FormatMain(platform::Machine& machine);
int JoinMain(platform::Machine& machine);
int LabelMain(platform::Machine& machine);
int ModeMain(platform::Machine& machine);
int MoreMain(platform::Machine& machine);
int RestoreMain(platform::Machine& machine);
int SortMain(platform::Machine& machine);
int SubstMain(platform::Machine& machine);
int SysMain(platform::Machine& machine);
int TreeMain(platform::Machine& machine);
int XcopyMain(platform::Machine& machine);

}  // namespace korvane::dos_commands
