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
// Two owners fill it, each in its own section below.
struct Dos::State {
  // ---- files and drives (drive map, open handles, searches, vectors,
  // ---- handler registry, last error) ----
  std::unique_ptr<DosFiles> files;

  // ---- memory and programs (arena, PSP, exec, return code) ----
};

}  // namespace platform
