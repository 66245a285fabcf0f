#pragma once

#include <cstdint>
#include <memory>

#include "platform/dos/dos.h"

namespace platform {

class DosFiles;

// What the Dos object keeps in this process. Everything that must outlive the
// program (current drive and directories, memory control blocks, vectors) is
// in PC memory instead; this holds only the process's own view.
//
// Two owners fill it, each in its own section below. Boot-time layout of PC
// memory happens only when the block is not inherited (PcMemory::inherited);
// the DOS kernel data at 0060:0000 also carries a signature of its own.
struct Dos::State {
  // What function 59h answers: the last failure of any DOS service of this
  // process (both sections set it when they fail a call).
  ExtendedError last_error;

  // ---- files and drives (drive map, open handles, searches, vectors,
  // ---- handler registry, last error) ----
  std::unique_ptr<DosFiles> files;

  // ---- memory and programs (arena, PSP, exec, return code) ----
  uint16_t current_psp = 0;  // the running program; boot or a hand-off sets it
  uint16_t return_code = 0;  // of the last child (4Dh): type << 8 | exit code
};

}  // namespace platform
