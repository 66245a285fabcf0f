#pragma once

#include <cstdint>

namespace korvane {

// The drive and path routines of the file commands.

// A search that skips the entries sharing no attribute bit with a non-zero
// `mask`: 0 found, 1 none, -1 an error (already reported with the path).
// FindNext goes on with the mask that the area keeps.
[[nodiscard]] int FindFirstEntry(const char* path, uint8_t mask, uint8_t* area);

// Drive letter, colon, backslash and current directory of the current drive
// into `buffer` (at least 80 bytes): 1 on success, 0 when the drive failed;
// `substituting` then moves to drive C: or leaves "[invalid drive]".
int CurrentDirectory(char* buffer, bool substituting);

// Whether DOS takes "X:" as a drive.
[[nodiscard]] bool DriveExists(char letter);
// 0 when drive `drive` (0 = A) is usable, 1 when the user gave up.
[[nodiscard]] int DriveCheck(int drive, bool silent);
// On a one-diskette machine, asks for the diskette of A: or B:.
void DisketteSwap(char letter);
// 0 done (an empty path too), -1 failed and reported.
int ChangeDirectory(const char* path);
// Whether a file or directory of that path exists.
[[nodiscard]] bool Exists(const char* path);
// Bytes free on the current drive (0 for an invalid drive).
[[nodiscard]] uint32_t FreeSpace();

}  // namespace korvane
