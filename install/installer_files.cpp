/*
 * Wraps the DOS file calls so that a failure is remembered first and reported afterwards. A
 * wrapper clears the critical error code, makes its call and, for most operations, passes a
 * failure to Failed, which stores one pending code shared by the whole installer. The opening
 * functions report at once through Opened; after reads, writes and closes the caller has to call
 * FileErrorReport itself. The searches and the free space query give their failure only as a
 * result and leave no pending code.
 */
#include "install/installer_files.h"

#include <string>

#include "install/installer_screen.h"
#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane::install {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kOpenRead = 0;
constexpr uint8_t kOpenWrite = 1;
constexpr uint8_t kSeekEnd = 2;
constexpr uint16_t kDiskFullError = 39;

// A later failure replaces the code, but a later success does not clear it. Several calls in a row
// can therefore share one report, which shows the last failure.
uint16_t pending_file_error = 0;

platform::Dos& TheDos() {
  return platform::TheMachine().dos();
}

// Before every DOS call: no critical error noted yet.
void BeginCall() {
  // A code left from an earlier call would otherwise be taken by Failed for the cause of this one.
  CriticalErrorCode = 0;
}

// After a failed DOS call: the pending code, a disk error counted from 150.
void Failed(uint16_t dos_error) {
  // A critical error says more about the cause than the code the call returns, so it wins when
  // there is one.
  uint16_t code = CriticalErrorCode != 0 ? CriticalErrorCode : dos_error;
  if (platform::IsCriticalError(code)) {
    // DOS numbers a write-protected disk 19 and a drive that is not ready 21, which become 150 and
    // 152.
    code = static_cast<uint16_t>(kCriticalErrorBase + code - platform::kErrorWriteProtect);
  }
  pending_file_error = code;
}

// The file's name as the reports quote it.
PathText ReportName(std::string_view name) {
  return PathText(name);
}

// Tests the pending code and not the result alone, so an earlier error has to be reported or
// cleared before a file is opened; otherwise it would be reported under this name and 0 returned.
// With the fatal kind a failure does not come back at all.
uint16_t Opened(platform::DosResult<uint16_t> result, std::string_view name, ReportKind kind) {
  if (!result.ok()) Failed(result.error);
  if (FileErrorReport(kind, ReportName(name))) return 0;
  return result.value;
}

// Writes the report's lines from the top of the screen: an empty line, the
// two lines, an empty line.
void WriteReportLines(std::string_view first, std::string_view second) {
  WriteAt(1, 2, first);
  WriteAt(1, 3, second);
}

}  // namespace

uint16_t PendingFileError() {
  return pending_file_error;
}

void ClearPendingFileError() {
  pending_file_error = 0;
}

bool FileErrorReport(ReportKind kind, std::string_view name) {
  const uint16_t code = pending_file_error;
  // Cleared before the report is shown, so one failure is reported once and the next operation
  // starts with no code.
  pending_file_error = 0;
  if (code == 0) return false;
  HideCursor();
  std::string first;
  std::string second = " ";
  switch (code) {
    case platform::kErrorFileNotFound:
    case platform::kErrorPathNotFound:
    case kNotOpenError:
      first = "Cannot find " + std::string(name) + ".";
      second = "Run Install from the path containing all Korvane files.";
      break;
    case platform::kErrorTooManyOpenFiles:
      first = "Too many open files.";
      break;
    case platform::kErrorAccessDenied:
      first = "The file " + std::string(name) + " is protected.";
      break;
    case kCriticalErrorBase:
      first = "The disk is write-protected.";
      break;
    case kCriticalErrorBase + 2:
      first = "The drive is not ready.";
      break;
    // A full disk ends up here and is shown as "Error number 39."
    default:
      first = "Error number " + std::to_string(code) + ".";
      break;
  }
  if (kind == ReportKind::kFatal) {
    ResetScreen();
    WriteReportLines(first, second);
    PlaceCursor(1, 5);
    // Does not return, so the lines below serve only the report that is not fatal.
    EndInstaller();
  }
  ClearToFullScreen();
  WriteReportLines(first, second);
  Pause(kMessagePauseMs);
  return true;
}

void MemoryReport(int kind) {
  ResetScreen();
  int last_row = 4;
  if (kind == 1) {
    CenterText(1, 80, 3, "Not enough memory to run Install.");
    CenterText(1, 80, 4, "Turn off memory resident programs or try Installing fewer hard drives.");
  } else {
    CenterText(1, 80, 3, "Not enough memory to complete Installation.");
    CenterText(1, 80, 5,
               "All items found, while memory lasted, have been placed in a new submenu.");
    CenterText(1, 80, 6, "The new submenu is in your Clipboard, so you can paste it to a menu.");
    CenterText(1, 80, 8, "To try Install again, turn off memory resident programs or");
    CenterText(1, 80, 9, "Try installing fewer hard drives.");
    last_row = 9;
  }
  // The cursor goes below the text, to row 5 for kind 1 and row 10 otherwise, so that the DOS
  // prompt does not overwrite it.
  PlaceCursor(1, last_row + 1);
  EndInstaller();
}

uint16_t OpenRawForReading(std::string_view name, ReportKind kind) {
  // DOS needs a name that ends in a zero byte, which a string_view does not promise; the copy
  // supplies it.
  const PathText path(name);
  BeginCall();
  return Opened(TheDos().Open(path.c_str(), kOpenRead), path, kind);
}

uint16_t CreateRaw(std::string_view name, ReportKind kind) {
  const PathText path(name);
  BeginCall();
  // Attribute 0 makes an ordinary file. DOS empties an existing file of this name.
  return Opened(TheDos().Create(path.c_str(), 0), path, kind);
}

// Text files open just like raw ones, since DOS handles do not translate line ends; TextReader and
// WriteTextLine deal with those.
uint16_t OpenTextForReading(std::string_view name, ReportKind kind) {
  return OpenRawForReading(name, kind);
}

uint16_t CreateText(std::string_view name, ReportKind kind) {
  return CreateRaw(name, kind);
}

uint16_t OpenTextForAppending(std::string_view name, ReportKind kind) {
  const PathText path(name);
  BeginCall();
  // Opening for writing does not create the file, so a missing one is reported as not found.
  platform::DosResult<uint16_t> opened = TheDos().Open(path.c_str(), kOpenWrite);
  if (opened.ok()) {
    // Moves to the end, so that the first write follows the present contents. If that fails, the
    // file is closed and the failure is passed on as that of the opening, so the caller has no
    // handle to close.
    const platform::DosResult<uint32_t> end = TheDos().Seek(opened.value, 0, kSeekEnd);
    if (!end.ok()) {
      (void)TheDos().Close(opened.value);
      opened = platform::DosResult<uint16_t>::Fail(end.error);
    }
  }
  return Opened(opened, path, kind);
}

uint16_t ReadBlock(uint16_t handle, uint8_t* buffer, uint16_t count) {
  // In DOS, handle 0 is the standard input. The call is skipped so that a file that did not open
  // does not turn into a read from the keyboard.
  if (handle == 0) {
    pending_file_error = kNotOpenError;
    return 0;
  }
  BeginCall();
  const platform::DosResult<uint16_t> read = TheDos().Read(handle, buffer, count);
  if (!read.ok()) {
    Failed(read.error);
    return 0;
  }
  return read.value;
}

bool WriteBlock(uint16_t handle, const void* buffer, uint16_t count) {
  if (handle == 0) {
    pending_file_error = kNotOpenError;
    return false;
  }
  BeginCall();
  const platform::DosResult<uint16_t> written = TheDos().Write(handle, buffer, count);
  if (!written.ok()) {
    Failed(written.error);
    return false;
  }
  if (written.value != count) {
    // DOS reports a full disk as a short write; the pending code is DOS's
    // extended error for a full disk.
    pending_file_error = kDiskFullError;
    return false;
  }
  return true;
}

bool CloseFile(uint16_t handle) {
  if (handle == 0) {
    pending_file_error = kNotOpenError;
    return false;
  }
  BeginCall();
  const platform::DosStatus closed = TheDos().Close(handle);
  if (!closed.ok()) Failed(closed.error);
  return closed.ok();
}

// On failure both values keep what the caller put in them.
bool GetFileStamp(uint16_t handle, uint16_t& time, uint16_t& date) {
  BeginCall();
  const platform::DosResult<platform::FileStamp> stamp = TheDos().GetFileTime(handle);
  if (!stamp.ok()) {
    Failed(stamp.error);
    return false;
  }
  time = stamp.value.time;
  date = stamp.value.date;
  return true;
}

bool SetFileStamp(uint16_t handle, uint16_t time, uint16_t date) {
  BeginCall();
  const platform::DosStatus set = TheDos().SetFileTime(handle, platform::FileStamp{time, date});
  if (!set.ok()) Failed(set.error);
  return set.ok();
}

int TextReader::NextByte() {
  if (at_end_) return -1;
  // Also true before the first read, when both are 0, so the buffer is filled on the first call.
  if (position_ == count_) {
    position_ = 0;
    count_ = ReadBlock(handle_, buffer_, sizeof buffer_);
    // A failed read looks like the end of the file here; its code stays pending for the caller to
    // report.
    if (count_ == 0) {
      at_end_ = true;
      return -1;
    }
  }
  const uint8_t byte = buffer_[position_++];
  // Ctrl-Z marks the end of a DOS text file. The flag keeps later calls from reading the bytes
  // behind it.
  if (byte == kCtrlZ) {
    at_end_ = true;
    return -1;
  }
  // The byte is unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 of the end.
  return byte;
}

// Returns nothing: a failed write shows only in the pending code, which the caller has to check.
void WriteTextLine(uint16_t handle, std::string_view line) {
  (void)WriteBlock(handle, line.data(), static_cast<uint16_t>(line.size()));
  (void)WriteBlock(handle, "\r\n", 2);
}

int32_t DriveFreeBytes(uint8_t drive) {
  BeginCall();
  const platform::DosResult<platform::DiskFree> free = TheDos().GetFreeSpace(drive);
  if (!free.ok()) return -1;
  // For example, 8 sectors to a cluster, 1000 free clusters and 512 bytes to a sector make 4096000
  // bytes.
  return static_cast<int32_t>(static_cast<uint32_t>(free.value.sectors_per_cluster) *
                              free.value.free_clusters * free.value.bytes_per_sector);
}

uint8_t FindArea::Attribute() const {
  return bytes[platform::find_area::kAttribute];
}

const char* FindArea::Name() const {
  // Points into the area itself, so the name has to be copied before the next search into that
  // area and must not outlive it.
  return reinterpret_cast<const char*>(bytes + platform::find_area::kName);
}

bool FindFirstEntry(std::string_view pattern, uint8_t attributes, FindArea& area) {
  const PathText path(pattern);
  platform::Dos& dos = TheDos();
  BeginCall();
  // DOS writes the entry it finds, and its place in the search, to the current transfer area, so
  // this has to precede the search.
  dos.SetTransferArea(area.bytes);
  return dos.FindFirst(path.c_str(), attributes).ok();
}

bool FindNextEntry(FindArea& area) {
  platform::Dos& dos = TheDos();
  BeginCall();
  // Set again each time, because a search made in between may have pointed DOS at another area.
  // DOS goes on from the place stored in this one.
  dos.SetTransferArea(area.bytes);
  return dos.FindNext().ok();
}

bool FileExists(std::string_view path) {
  FindArea area;
  // A directory of that name counts as well, as the attribute mask includes directories.
  return FindFirstEntry(path, kAnyAttribute, area);
}

bool SameFile(std::string_view first, std::string_view second) {
  const PathText a(first);
  const PathText b(second);
  BeginCall();
  return TheDos().SameFile(a.c_str(), b.c_str());
}

}  // namespace korvane::install
