#pragma once

#include <cstdint>
#include <memory>

#include "platform/pc/pc_memory.h"
#include "platform/pc/registers.h"

namespace platform {

// The registers of a real-mode x86 program.
struct CpuRegisters : GeneralRegisters {
  uint16_t si = 0, di = 0, bp = 0, sp = 0;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0;
  uint16_t ip = 0;
  uint16_t flags = 0x0202;  // interrupts enabled; bit 1 is always set
};

// Bits of the flags register that services read or answer in.
namespace cpu_flags {
constexpr uint16_t kCarry = 0x0001;
constexpr uint16_t kZero = 0x0040;
constexpr uint16_t kTrap = 0x0100;
constexpr uint16_t kInterrupt = 0x0200;
}  // namespace cpu_flags

// The I/O ports as a program's IN and OUT instructions reach them.
class PortSpace {
 public:
  virtual ~PortSpace() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// Why a slice of execution ended. The registers are as the program left
// them: after an INT instruction CS:IP is the instruction behind it, after
// a fault the instruction that faulted.
struct SliceEnd {
  enum class Kind : uint8_t {
    kInterrupt,      // an INT instruction or a processor exception (`vector`)
    kStopped,        // Stop() was called (the timer, or the program's end)
    kHalted,         // HLT
    kInvalidOpcode,  // an instruction the processor does not know
    kMemoryFault,    // an access beyond the PC's memory
    kRunaway,        // execution reached memory that holds no program
  };
  Kind kind = Kind::kStopped;
  uint8_t vector = 0;
};

// An x86 processor in real mode over the PC's memory, run in slices: each
// slice runs from the registers' CS:IP until the program executes an
// interrupt or is stopped, and everything the PC serves happens between
// slices, so the services never run inside the processor.
class Processor {
 public:
  virtual ~Processor() = default;

  virtual SliceEnd Run() = 0;
  virtual CpuRegisters registers() const = 0;
  virtual void set_registers(const CpuRegisters& registers) = 0;
  // Ends the slice under way soon; safe from another thread.
  virtual void Stop() = 0;
  // Memory that was written other than by the program's own instructions
  // (a file read into it, a program loaded): code translated from it
  // before is dropped, so the new bytes run.
  virtual void MemoryWritten(uint32_t linear, uint32_t bytes) = 0;
};

// The processor of the PC: the CPU emulator library over `memory` as it is
// mapped (no copy), its ports in `ports`.
std::unique_ptr<Processor> CreateProcessor(PcMemory& memory, PortSpace& ports);

}  // namespace platform
