#pragma once

#include "platform/dos/dos.h"

namespace korvane {

// Installs the loader's handlers for interrupts 24h (every critical error
// fails the call, so a drive without a diskette is simply skipped) and 23h
// (Ctrl-C stops a running command, never the loader), keeping the previous
// vectors.
void InstallLoaderHandlers(platform::Dos& dos);
// Puts the vectors saved by InstallLoaderHandlers back.
void RestoreLoaderHandlers(platform::Dos& dos);
// Tells the Ctrl-C handler whether a command is running.
void SetCommandRunning(bool running);

}  // namespace korvane
