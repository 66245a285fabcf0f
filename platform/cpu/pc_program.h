#pragma once

#include <cstdint>
#include <optional>

#include "platform/cpu/processor.h"
#include "platform/dos/dos.h"

namespace platform {

class Machine;
class PcProcess;

// Runs `program` on the PC's processor as function 4B00h runs a program,
// when it is a DOS program, or when it is the host shell asked (/C) to run
// a command whose first word names a DOS program, which then runs with the
// rest of the line as its tail. The return code is left for function 4Dh.
// None when the program is neither, for the host to run.
std::optional<DosStatus> ExecInPc(Machine& machine, Dos::State& state, const char* program,
                                  const ExecBlock& block);

// Function 4B03h: loads the program file's image at `segment`, relocated
// by `relocation`, without running it.
DosStatus LoadOverlay(Machine& machine, Processor& processor, const char* program, uint16_t segment,
                      uint16_t relocation);

// Function 29h: the file name at DS:SI into the FCB at ES:DI.
void ParseFcbName(Machine& machine, CpuRegisters& r);

// The FCB file functions of old programs (0Fh-17h, 21h-24h, 27h, 28h);
// false for any other function.
bool FcbCall(PcProcess& process, CpuRegisters& r);

}  // namespace platform
