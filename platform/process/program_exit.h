#pragma once

namespace platform {

// Ends this process as a DOS program ends: the screen shown once more, the
// terminal handed back, and the exit code given to the host. Used by
// Dos::Terminate and when a program's main returns.
[[noreturn]] void EndProcess(int code);

}  // namespace platform
