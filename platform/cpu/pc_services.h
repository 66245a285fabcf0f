#pragma once

#include <cstdint>

#include "platform/cpu/processor.h"
#include "platform/pc/registers.h"

namespace platform {

class PcProcess;

// Interrupt 21h for a program on the PC's processor: the registers as the
// program called it, answered in place by the PC's DOS.
void DosCall(PcProcess& process, CpuRegisters& r);

// The BIOS's interrupts (10h-1Ah, 33h and the quiet ones) for a program on
// the PC's processor, answered by the PC's BIOS.
void BiosCall(PcProcess& process, uint8_t vector, CpuRegisters& r);

// The service registers of a call, and the call's registers from a
// service's answer (carry and zero into the flags).
Registers ServiceRegisters(const CpuRegisters& r);
void TakeAnswer(const Registers& answer, CpuRegisters& r);

}  // namespace platform
