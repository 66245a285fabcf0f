#pragma once

#include <cstdint>

#include "platform/pc/pc_memory.h"

namespace platform {

// The PC's own interrupt entries in the ROM segment: one small routine a
// vector at F000:1000h + 8 * vector, which the vectors point at until a
// program hooks them. A routine starts with INT of its own vector; that
// INT, executed at that address, is served by the PC's BIOS and DOS, so a
// program that hooked a vector and chains to the entry it found reaches the
// same services as one that calls them. The routine then returns keeping
// the flags the service answers in (RETF 2), except the timer's, which
// calls INT 1Ch as the BIOS does and returns with IRET.
namespace rom_entries {
constexpr uint16_t kSegment = 0xF000;
constexpr uint16_t kFirstOffset = 0x1000;
constexpr uint16_t kBytes = 8;
constexpr uint32_t kFirstLinear = (uint32_t{kSegment} << 4) + kFirstOffset;
constexpr uint32_t kEndLinear = kFirstLinear + 256 * kBytes;

// A few bytes of DOS's own that calls hand out pointers to, in the ROM
// segment beside the entries: a far return (the country's case map
// routine, in the last entry's spare bytes, with the return trap below), the media byte of
// functions 1Bh and 1Ch, the InDOS flag, an empty table and the list of lists.
constexpr uint16_t kDataSegment = kSegment;
constexpr uint16_t kFarReturn = kFirstOffset + 256 * kBytes - 3;
// Where a handler of the program that the PC calls returns to: INT FFh
// there tells the PC that the handler is done.
constexpr uint16_t kReturnTrap = kFirstOffset + 256 * kBytes - 2;
constexpr uint8_t kReturnTrapVector = 0xFF;
constexpr uint16_t kMediaByte = kFirstOffset + 256 * kBytes;
constexpr uint16_t kInDosFlag = kMediaByte + 1;
constexpr uint16_t kEmptyTable = kMediaByte + 2;  // 4 zero bytes
// DOS's list of lists (function 52h): the word before it is the segment of
// the first memory control block; the list itself is left empty.
constexpr uint16_t kListOfLists = kMediaByte + 8;

constexpr FarPtr EntryOf(uint8_t vector) {
  return FarPtr{static_cast<uint16_t>(kFirstOffset + kBytes * vector), kSegment};
}
}  // namespace rom_entries

// Writes the entries into the ROM, and points every vector that the PC
// serves at its entry unless it already holds an address.
void InstallRomEntries(PcMemory& memory);

// Whether the INT instruction that ended at CS:IP is the one of `vector`'s
// entry (the service is asked for by the entry itself).
bool IsEntryCall(uint16_t cs, uint16_t ip, uint8_t vector);

}  // namespace platform
