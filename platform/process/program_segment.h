#pragma once

#include <cstdint>

#include "platform/pc/pc_memory.h"

namespace platform {

// The program segment prefix: the first 256 bytes of a program's memory
// block, which DOS fills in before the program runs.
namespace psp {
constexpr int kInt20 = 0x00;            // CD 20: the old way to end
constexpr int kMemoryTop = 0x02;        // word: first segment past the block
constexpr int kTerminateVector = 0x0A;  // far pointer: vector 22h on entry
constexpr int kCtrlCVector = 0x0E;      // far pointer: vector 23h on entry
constexpr int kCriticalVector = 0x12;   // far pointer: vector 24h on entry
constexpr int kParent = 0x16;           // word: the PSP of the program that ran this one
constexpr int kHandleTable = 0x18;      // 20 bytes: the job file table
constexpr int kEnvironment = 0x2C;      // word: environment segment
constexpr int kHandleCount = 0x32;      // word
constexpr int kHandlePointer = 0x34;    // far pointer to the job file table
constexpr int kDosCall = 0x50;          // CD 21 CB
constexpr int kFcb1 = 0x5C;
constexpr int kFcb2 = 0x6C;
constexpr int kCommandTail = 0x80;  // length byte, text, carriage return
constexpr int kSize = 0x100;
constexpr uint16_t kParagraphs = kSize / 16;
constexpr int kHandles = 20;
}  // namespace psp

// What a new PSP records about its program.
struct PspFields {
  uint16_t parent = 0;
  uint16_t environment = 0;
  uint16_t memory_top = 0;
  FarPtr terminate_vector;
  FarPtr ctrl_c_vector;
  FarPtr critical_vector;
};

// Fills the PSP at `segment` (the tail area empty: length 0 and a carriage
// return).
void WritePsp(PcMemory& memory, uint16_t segment, const PspFields& fields);

// Copies a 128-byte command tail into the PSP, as DOS copies the caller's.
void WriteTail(PcMemory& memory, uint16_t segment, const uint8_t* tail);

// Puts a text tail (at most 126 characters kept) into the PSP.
void WriteTextTail(PcMemory& memory, uint16_t segment, const char* text, size_t length);

}  // namespace platform
