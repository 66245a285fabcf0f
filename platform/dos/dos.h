#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/pc/pc_memory.h"

namespace platform {

class Machine;
class Drive;

// File attribute bits of DOS directory entries and attribute masks.
enum FileAttribute : uint8_t {
  kAttributeReadOnly = 0x01,
  kAttributeHidden = 0x02,
  kAttributeSystem = 0x04,
  kAttributeVolume = 0x08,
  kAttributeDirectory = 0x10,
  kAttributeArchive = 0x20,
  // Not a DOS bit: a search mask with it finds only the entries that share
  // a bit with the rest of the mask (DOS gives ordinary files to a search
  // for directories too), and passes the others without looking them up.
  kSearchOnlyMatching = 0x80,
};

// The 43-byte result area of find first / find next (the disk transfer area).
// Bytes 0-20 are DOS's own: they hold what find next needs to go on, so a
// copy of the area goes on from where the original was.
namespace find_area {
constexpr int kSize = 43;
constexpr int kAttribute = 21;  // byte
constexpr int kTime = 22;       // word: hours << 11 | minutes << 5 | seconds / 2
constexpr int kDate = 24;       // word: (year - 1980) << 9 | month << 5 | day
constexpr int kFileSize = 26;   // dword
constexpr int kName = 30;       // 13 bytes, "NAME.EXT" and a NUL
}  // namespace find_area

struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;
};

struct DosDate {
  uint16_t year;
  uint8_t month, day, day_of_week;
};

struct DosTime {
  uint8_t hour, minute, second, hundredths;
};

struct FileStamp {
  uint16_t time = 0;
  uint16_t date = 0;
};

// Interrupt 21h function 36h.
struct DiskFree {
  uint16_t sectors_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
};

// Interrupt 21h function 59h.
struct ExtendedError {
  uint16_t code = 0;
  uint8_t error_class = 0;
  uint8_t action = 0;
  uint8_t locus = 0;
};

// What interrupt 24h is told about a device failure, and what it answers.
struct CriticalErrorInfo {
  uint8_t error = 0;  // 0-12: write protect, bad unit, not ready, ...
  uint8_t drive = 0;  // 0 = A
  bool writing = false;
};
enum class CriticalAction : uint8_t { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

// Handlers that a program hooks into interrupts 24h, 23h and 1Bh. A program
// gets a far address for its handler and stores that in the vector table, so
// vectors are saved and restored exactly as on DOS.
using CriticalErrorHandler = CriticalAction (*)(const CriticalErrorInfo&);
using CtrlCHandler = bool (*)();  // true: continue, false: terminate the program
using BreakHandler = void (*)();

// Interrupt 21h function 4Bh's parameter block.
struct ExecBlock {
  uint16_t environment = 0;  // 0: the parent's
  FarPtr command_tail;       // length byte, text, carriage return
  FarPtr fcb1;
  FarPtr fcb2;
};

// Termination of the last child (interrupt 21h function 4Dh).
enum TerminationType : uint8_t {
  kTerminatedNormally = 0,
  kTerminatedByCtrlC = 1,
  kTerminatedByCriticalError = 2,
  kTerminatedResident = 3,
};

// DOS as a program sees it through interrupt 21h, over the drives of
// KORVANE_DRIVES. Paths are NUL-terminated DOS paths ("C:\DIR\NAME.EXT", or
// relative to the current drive and directory). Buffers may lie in PC memory
// or anywhere else. The current drive and the current directories live in
// PC memory, so a program started from this one sees what it left.
// Every service notes itself with the BIOS as a service call (the date and
// time as looks at the clock), which tells a program's waits from its work.
class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  DosVersion Version() const;  // 30h
  DosDate GetDate() const;     // 2Ah
  DosTime GetTime() const;     // 2Ch

  // Files by handle.
  DosResult<uint16_t> Create(const char* path, uint8_t attributes);  // 3Ch
  DosResult<uint16_t> Open(const char* path, uint8_t mode);          // 3Dh: 0 read, 1 write, 2 both
  DosStatus Close(uint16_t handle);                                  // 3Eh
  DosResult<uint16_t> Read(uint16_t handle, void* buffer, uint16_t count);         // 3Fh
  DosResult<uint16_t> Write(uint16_t handle, const void* buffer, uint16_t count);  // 40h
  DosResult<uint32_t> Seek(uint16_t handle, int32_t offset, uint8_t origin);       // 42h
  DosResult<FileStamp> GetFileTime(uint16_t handle);                               // 5700h
  DosStatus SetFileTime(uint16_t handle, FileStamp stamp);                         // 5701h

  // Files by name.
  DosStatus Delete(const char* path);                            // 41h
  DosStatus Rename(const char* old_path, const char* new_path);  // 56h, also moves
  // Renames `old_path` over the file `new_path` in one step (no DOS call has
  // this): an existing `new_path` is replaced without ever going missing. A
  // read-only `new_path` answers 5; otherwise as Rename.
  DosStatus ReplaceFile(const char* old_path, const char* new_path);
  DosResult<uint8_t> GetAttributes(const char* path);             // 4300h
  DosStatus SetAttributes(const char* path, uint8_t attributes);  // 4301h

  // Searches, in the transfer area set by SetTransferArea.
  void SetTransferArea(uint8_t* area);                           // 1Ah
  uint8_t* GetTransferArea() const;                              // 2Fh
  DosStatus FindFirst(const char* pattern, uint8_t attributes);  // 4Eh
  DosStatus FindNext();                                          // 4Fh

  // Directories.
  DosStatus MakeDirectory(const char* path);    // 39h
  DosStatus RemoveDirectory(const char* path);  // 3Ah
  DosStatus ChangeDirectory(const char* path);  // 3Bh
  // 47h: drive 0 = current, 1 = A; writes the directory without drive and
  // leading backslash into a 64-byte buffer.
  DosStatus GetCurrentDirectory(uint8_t drive, char* buffer);

  // Drives.
  uint8_t GetCurrentDrive() const;                  // 19h: 0 = A
  uint8_t SelectDrive(uint8_t drive);               // 0Eh: returns the number of logical drives
  void ResetDisks();                                // 0Dh
  DosResult<DiskFree> GetFreeSpace(uint8_t drive);  // 36h: 0 = current, 1 = A
  DosResult<bool> IsRemovable(uint8_t drive);       // 4408h: 0 = current, 1 = A
  // 29h, reduced to what callers use: 0FFh when the text starts with a drive
  // letter and colon naming no drive, else 0 (1 when it holds wildcards).
  uint8_t ParseFileName(const char* text) const;

  // Memory, in paragraphs, owned by the current program.
  DosResult<uint16_t> Allocate(uint16_t paragraphs);  // 48h; on failure value = largest free block
  DosStatus Free(uint16_t segment);                   // 49h
  DosResult<uint16_t> Resize(uint16_t segment,
                             uint16_t paragraphs);  // 4Ah; on failure value = most possible

  // Programs.
  uint16_t CurrentPsp() const;                                  // 62h
  DosStatus Exec(const char* program, const ExecBlock& block);  // 4B00h
  uint16_t ReturnCode();                      // 4Dh: type in the high byte, code in the low
  [[noreturn]] void Terminate(uint8_t code);  // 4Ch
  void SetCurrentPsp(uint16_t psp);           // 50h
  // Sets a program up as 4B00h does — a copy of the current program's
  // environment with `program` behind it, and a PSP with `tail` (the text
  // only) at PSP:80h, both in the chain — without starting a process: this
  // process becomes that program. For a program started by hand, and tests.
  DosResult<uint16_t> LoadProgram(const char* program, std::string_view tail);

  // Interrupt vectors; handler addresses for this program's own handlers.
  FarPtr GetVector(uint8_t interrupt) const;          // 35h
  void SetVector(uint8_t interrupt, FarPtr handler);  // 25h
  FarPtr AddressOf(CriticalErrorHandler handler);
  FarPtr AddressOf(CtrlCHandler handler);
  FarPtr AddressOf(BreakHandler handler);

  ExtendedError GetExtendedError() const;           // 59h
  void PrintString(const char* dollar_terminated);  // 09h

  // Raised by the front end when the user presses Ctrl-C or Ctrl-Break while
  // this program is at a DOS call: the 23h handler decides.
  bool CheckBreak();
  // Raised by the BIOS keyboard when Ctrl-Break is pressed: calls the 1Bh
  // handler when it is one of this program's.
  void CallBreakHandler();

  // Puts `drive` in place of drive `letter` (0 = A), e.g. an in-memory drive
  // of a test; null removes the letter.
  void Mount(uint8_t letter, std::unique_ptr<Drive> drive);

  // The host side of DOS names, for the layer's own use (running programs,
  // the environment's program path): the host path of a DOS path, and the
  // DOS path of a host path (empty when no drive holds it).
  std::optional<std::string> HostPath(const char* dos_path) const;
  std::string DosPathOf(const std::string& host_path) const;
  // Whether two DOS paths name one file: the same name on the same drive,
  // or one host file reached through two drives or a link. DOS cannot tell
  // the second; the file manager asks so that it never copies a file onto
  // itself. False when either does not name an existing entry.
  bool SameFile(const char* first, const char* second) const;

  struct State;  // what the implementation keeps in this process

 private:
  Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
