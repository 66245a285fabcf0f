#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/pc_memory.h"

namespace platform {

// Standard input and output redirected to files, as the command
// interpreter sets them up for a program it runs (`<`, `>`, `>>`, `|`).
// A program's job file table (PSP:18h) holds, for a redirected standard
// handle, kRedirectedHandle plus the index of an entry in a table that
// every program of the session sees; a child inherits its parent's
// standard handles when it starts, as on DOS.
//
// The table lives in DOS's own data at 0060:0C00: kEntries entries of
// kEntrySize bytes, each an in-use byte, a mode byte (0 reading, 1
// writing), two unused bytes, the position (dword) and the file's full DOS
// path, NUL-terminated. The file is opened for each transfer, so no
// program holds it open while another one writes it.
namespace standard_files {
constexpr uint16_t kSegment = 0x0060;
constexpr uint16_t kTable = 0x0C00;
constexpr int kEntries = 8;
constexpr int kEntrySize = 96;
constexpr uint8_t kRedirectedHandle = 0x80;
}  // namespace standard_files

// Claims an entry for the file at `full_path` (read from, or written at,
// `position`); the job file table byte to put in place, or 0xFF when every
// entry is taken.
uint8_t ClaimStandardFile(PcMemory& memory, const std::string& full_path, bool writing,
                          uint32_t position);
void ReleaseStandardFile(PcMemory& memory, uint8_t table_byte);

// The job file table byte of standard handle `handle` (0-2) of the program
// at `psp`, when it names a redirected file; 0 otherwise.
uint8_t RedirectedStandardHandle(PcMemory& memory, uint16_t psp, uint16_t handle);

// A transfer through a redirected standard handle, going on from where the
// last one (of any program of the session) ended.
DosResult<uint16_t> ReadStandardFile(Dos& dos, PcMemory& memory, uint8_t table_byte, void* buffer,
                                     uint16_t count);
DosResult<uint16_t> WriteStandardFile(Dos& dos, PcMemory& memory, uint8_t table_byte,
                                      const void* buffer, uint16_t count);

}  // namespace platform
