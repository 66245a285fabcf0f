// The host side of one DOS command; the build makes one program of it for
// each command, with the command's DOS name and entry point.
#include "doscommands/commands.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  // A command keeps little of its memory: buffers for the diskette BIOS come
  // from DOS as the command needs them.
  return platform::RunDosProgram(argc, argv, platform::ProgramImage{KORVANE_DOS_NAME, 0x0400},
                                 &korvane::dos_commands::KORVANE_DOS_ENTRY);
}
