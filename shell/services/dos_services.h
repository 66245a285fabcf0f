#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos.h"
#include "shell/services/working_state.h"

namespace korvane {

// The shell reaches DOS only through these routines. File operations share
// one pending-error model:
//   - each first clears CriticalErrorCode;
//   - while LastDosError is non-zero it does nothing and returns its failure
//     value (0, false or -1);
//   - when DOS fails, LastDosError receives CriticalErrorCode if the
//     critical-error handler ran during the call, else DOS's own code, and
//     LastDosFunction the DOS function number; the failure value is returned.
// DosClose is the exception: it always closes. Nothing here ever clears
// LastDosError; the Error box, the file-error report and code that expects a
// failure and goes on do. A caller may therefore run a sequence of calls and
// test LastDosError once at the end, which is why most results here are not
// [[nodiscard]].

// The first failure of a file operation since it was last cleared: a DOS
// error code, a critical-error code (19-31, or DOS's extended error code
// under DOS 3 and later), or kShortWriteError. 0 = none.
extern uint16_t LastDosError;
// The DOS function number (3Dh open, 3Fh read, 40h write, ...) of the call
// that set LastDosError.
extern uint16_t LastDosFunction;
// Set when DosOpenRead found no such file (DOS error 2), which leaves
// LastDosError alone.
extern bool FileNotFoundFlag;
// Written by the critical-error handler: 0 = no critical error since the
// slot was last cleared.
extern uint16_t CriticalErrorCode;
// The DOS 3 error class (high byte) and suggested action (low byte) of the
// last critical error; kept for completeness, nothing reads it.
extern uint16_t CriticalErrorClass;

// LastDosError for a write that wrote fewer bytes than asked (disk full).
constexpr uint16_t kShortWriteError = 256;

// DOS function numbers that LastDosFunction takes.
enum DosFunction : uint16_t {
  kFunctionFindFirst = 0x4E,
  kFunctionFindNext = 0x4F,
  kFunctionMakeDir = 0x39,
  kFunctionRemoveDir = 0x3A,
  kFunctionChangeDir = 0x3B,
  kFunctionCreate = 0x3C,
  kFunctionOpen = 0x3D,
  kFunctionClose = 0x3E,
  kFunctionRead = 0x3F,
  kFunctionWrite = 0x40,
  kFunctionDelete = 0x41,
  kFunctionSeek = 0x42,
  kFunctionCurrentDir = 0x47,
  kFunctionRename = 0x56,
};

// ---- files (paths are NUL-terminated DOS paths) ----

// Opens a file for reading; 0 on failure. A missing file (error 2) only sets
// FileNotFoundFlag.
[[nodiscard]] uint16_t DosOpenRead(const char* path);
// Creates or truncates a file with normal attributes; 0 on failure.
[[nodiscard]] uint16_t DosCreate(const char* path);
// Moves the file pointer (origin 0 start, 1 current, 2 end); the new
// position, or 0 on failure.
uint32_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin);
// Reads up to `count` bytes; the number read (0 at end of file or on failure).
[[nodiscard]] uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count);
// Writes `count` bytes; the number written, 0 on failure. Writing fewer than
// `count` bytes sets LastDosError to kShortWriteError.
uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count);
// Closes a file whatever LastDosError holds; a failure is recorded only when
// no error is pending.
bool DosClose(uint16_t handle);
bool DosDelete(const char* path);
// Renames or moves a file (also across directories of one drive).
bool DosRename(const char* old_path, const char* new_path);
// Renames `old_path` over the file `new_path` in one step, so that the name
// always holds either file; a read-only `new_path` fails with 5 (access
// denied). LastDosFunction is that of rename.
bool DosReplaceFile(const char* old_path, const char* new_path);
bool DosMakeDir(const char* path);
bool DosRemoveDir(const char* path);
bool DosChangeDir(const char* path);

// The sequential byte reader of the text-file readers: the next byte of
// `handle` from a 512-byte buffer that DosRead refills when it runs empty; a
// pushed-back byte comes first. At end of file (or after a failure) it
// returns 0 and sets the end-of-file flag. Opening, seeking or closing any
// file empties the buffer.
[[nodiscard]] uint8_t ReadByte(uint16_t handle);
// Makes the next ReadByte return `byte`.
void PushBackByte(uint8_t byte);
// True once ReadByte has met the end of its file.
[[nodiscard]] bool ReadByteAtEnd();

// The date and time of an open file (DOS's packed words).
bool DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date);
bool DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date);
// A file's attribute byte, or -1.
[[nodiscard]] int DosGetAttributes(const char* path);
bool DosSetAttributes(const char* path, uint8_t attributes);
// The bytes free on `drive` (0 = current, 1 = A); 0 for an invalid drive.
// Not a file operation: it neither needs nor leaves a pending error.
[[nodiscard]] uint32_t DiskFreeBytes(uint8_t drive);
// Whether two DOS paths name one file (also one host file reached through
// two drives or a link).
[[nodiscard]] bool DosSameFile(const char* first, const char* second);
// Whether DOS takes "X:" as a drive (parse file name reports none invalid).
[[nodiscard]] bool DriveLetterValid(char letter);

// ---- directories and drives ----

// Size of a find result area (see platform::find_area for its fields).
constexpr int kFindAreaSize = platform::find_area::kSize;

// Starts a directory search into the caller's 43-byte area: 0 found, 1 no
// matching file (DOS errors 2 and 18 are not errors), -1 other error.
[[nodiscard]] int FindFirst(const char* pattern, uint8_t attributes, uint8_t* area);
// Goes on with the search of `area`: 0 found, 1 no more files, -1 error.
[[nodiscard]] int FindNext(uint8_t* area);

// Writes drive letter, ":\" and the current directory of the current drive
// into `buffer` (at least kCurrentDirSize bytes); returns `buffer`, or null.
constexpr int kCurrentDirSize = 67;
char* CurrentDirWithDrive(char* buffer);
// Reads the current directory of `drive` (0 = default, 1 = A) into the work
// buffer of DriveDirText (without drive and leading backslash); returns 0,
// or DOS's error code without touching LastDosError.
[[nodiscard]] uint16_t CurrentDirOfDrive(uint8_t drive);
// The work buffer that CurrentDirOfDrive fills (64 bytes).
[[nodiscard]] const char* DriveDirText();

// The current drive, 0 = A.
[[nodiscard]] uint8_t GetCurrentDrive();
// Makes `drive` (0 = A) current; returns the number of logical drives.
uint8_t SelectDrive(uint8_t drive);
// Lets DOS write back and forget its disk buffers.
void ResetDisks();
// True for a fixed disk, false for removable media (`drive` 1 = A).
[[nodiscard]] bool IsDriveFixed(uint8_t drive);
// On a machine with one diskette drive, makes `drive` (0 = A, 1 = B) the
// drive that the single diskette drive currently plays; true when it was not
// already, so the caller asks the user to change diskettes (DOS never
// prompts). False on machines with any other number of diskette drives.
[[nodiscard]] bool ClaimSingleDriveLetter(uint8_t drive);

// ---- memory and programs ----

// Allocates `count` paragraphs; the segment, or 0. A count of 0xFFFF returns
// the size of the largest free block in paragraphs instead.
[[nodiscard]] uint16_t AllocParagraphs(uint16_t count);
void FreeBlock(uint16_t segment);
// Copies `count` bytes (overlapping areas are copied correctly).
void FarCopy(const void* source, void* destination, size_t count);

// Result of RunProgram when DOS refused to start the program.
constexpr uint16_t kRunRefused = 0x8000;
// Runs `program` with the shell's environment; `pieces` (ended by a null
// pointer) are joined into its command tail. A line longer than the 126
// characters that a tail holds reaches the program whole through CMDLINE in
// a copy of the environment, as DOS passes long lines. Returns the DOS termination type in the high byte and the
// exit code in the low byte, or kRunRefused.
[[nodiscard]] uint16_t RunProgram(const char* program, const char* const* pieces);

// ---- interrupt handlers ----

// Records the DOS version and diskette count, clears CriticalErrorCode,
// saves vectors 24h, 23h and 1Bh and installs the shell's handlers: critical
// errors fail the call quietly, Ctrl-C and Ctrl-Break are ignored.
void InstallHandlers();
// Puts the vectors saved by InstallHandlers back.
void RestoreHandlers();

// What InstallHandlers recorded.
[[nodiscard]] platform::DosVersion DosVersionNumber();
// Diskette drives from the BIOS equipment word: bits 6-7 plus one if bit 0.
[[nodiscard]] uint8_t DisketteDriveCount();

}  // namespace korvane
