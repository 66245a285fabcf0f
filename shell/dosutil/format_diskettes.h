#pragma once

namespace korvane {

// "Format diskettes" of the DOS utilities pull-down: formats diskettes in
// A: or B: one after another, with the shell's own boot sector. Answers 1
// (done) as the pull-down's commands do.
int FormatDiskettes(int argument);

}  // namespace korvane
