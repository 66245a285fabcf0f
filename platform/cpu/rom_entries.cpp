/*
 * Builds the PC's interrupt entries and DOS's small data area in ROM, then aims the served vectors
 * at those entries. All 256 vectors get a routine, but only the listed ones are pointed at theirs.
 * Vectors that must keep another address have to be set before the installation runs, because it
 * fills just the empty ones. Afterwards the address of an INT tells whether an entry itself asked
 * for the service.
 */
#include "platform/cpu/rom_entries.h"

#include <cstring>
#include <iterator>

#include "platform/dos/memory_arena.h"

namespace platform {

namespace {

// The vectors that the PC serves: the processor's exceptions and the BIOS's
// (tables at 1Dh-1Fh excepted), DOS's, and the multiplex interrupt.
constexpr uint8_t kServed[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                               0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                               0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x20, 0x21, 0x22, 0x23,
                               0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2E, 0x2F};

}  // namespace

void InstallRomEntries(PcMemory& memory) {
  for (unsigned vector = 0; vector < 256; ++vector) {
    FarPtr entry = rom_entries::EntryOf(static_cast<uint8_t>(vector));
    uint8_t* code = memory.At(entry);
    code[0] = 0xCD;  // INT vector
    code[1] = static_cast<uint8_t>(vector);
    if (vector == 0x08) {
      code[2] = 0xCD;  // INT 1Ch
      code[3] = 0x1C;
      code[4] = 0xCF;  // IRET
    } else {
      // Pops IP and CS and drops the flags word that INT pushed, so the caller sees the service's
      // flags; IRET would bring back the old ones.
      code[2] = 0xCA;  // RETF 2
      code[3] = 0x02;
      code[4] = 0x00;
    }
  }
  memory.WriteByte(rom_entries::kSegment, rom_entries::kFarReturn, 0xCB);
  memory.WriteByte(rom_entries::kSegment, rom_entries::kReturnTrap, 0xCD);
  memory.WriteByte(rom_entries::kSegment, rom_entries::kReturnTrap + 1,
                   rom_entries::kReturnTrapVector);
  memory.WriteByte(rom_entries::kSegment, rom_entries::kMediaByte, 0xF8);
  memory.WriteByte(rom_entries::kSegment, rom_entries::kInDosFlag, 0);
  memory.WriteWord(rom_entries::kSegment, rom_entries::kEmptyTable, 0);
  memory.WriteWord(rom_entries::kSegment, rom_entries::kEmptyTable + 2, 0);
  memory.WriteWord(rom_entries::kSegment, rom_entries::kListOfLists - 2, kFirstMcbSegment);
  std::memset(memory.At(rom_entries::kSegment, rom_entries::kListOfLists), 0, 0x20);
  for (uint8_t vector : kServed) {
    const uint16_t at = static_cast<uint16_t>(vector * 4);
    // Vector 21h has its slot at 0084h and, if both words are zero, gets F000:1108h.
    if (memory.ReadWord(0, at) != 0 || memory.ReadWord(0, static_cast<uint16_t>(at + 2)) != 0) {
      continue;
    }
    FarPtr entry = rom_entries::EntryOf(vector);
    memory.WriteWord(0, at, entry.offset);
    memory.WriteWord(0, static_cast<uint16_t>(at + 2), entry.segment);
  }
}

// IP is already behind the two-byte INT, so F000:110Ah matches vector 21h. The timer entry's INT
// 1Ch sits at 1042h, not at 1Ch's own entry, and doesn't match.
bool IsEntryCall(uint16_t cs, uint16_t ip, uint8_t vector) {
  FarPtr entry = rom_entries::EntryOf(vector);
  return cs == entry.segment && static_cast<uint16_t>(ip - 2) == entry.offset;
}

}  // namespace platform
