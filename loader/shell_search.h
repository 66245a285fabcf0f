#pragma once

#include <cstdint>

#include "platform/dos/dos.h"

namespace korvane {

// Where the search for the shell image ended.
enum class ShellSearchResult : uint8_t {
  kFound,      // shell_path names KORVANE.OVL, which opens
  kNotBeside,  // the loader's file was found, the shell image not beside it
  kNotFound,   // the loader's file was found nowhere (DOS 2 search)
};

// DOS 3 and later: builds the shell's full path from the loader's own path
// (the environment's program path), drive and current directory filled in
// where that path leaves them out, and tests that the image opens.
// `shell_path` holds 80 bytes.
ShellSearchResult PlaceShellBesideLoader(platform::Dos& dos, const char* loader_path,
                                         char* shell_path);

// DOS 2: looks for KORVANE.EXE in the current directory, in the directories
// of `path_variable` (null when PATH is not set), on the diskette drives whose
// bit is on in `motor_status`, and on every logical drive from the highest
// down; the first place where it opens must also hold KORVANE.OVL.
ShellSearchResult SearchForShell(platform::Dos& dos, uint8_t motor_status,
                                 const char* path_variable, char* shell_path);

}  // namespace korvane
