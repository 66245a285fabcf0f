#pragma once

#include <cstdint>
#include <string_view>

#include "install/counted_text.h"

namespace korvane::install {

// The installer's file operations. A failed one leaves a pending file error
// code, which FileErrorReport reads and clears: a DOS error code (2 file not
// found, 3 path not found, 4 too many open files, 5 access denied, ...), 103
// for an operation on a file that is not open, or 150 plus the critical-error
// number for a disk error (150 write-protected, 152 not ready). Critical
// errors never prompt: they only fail the call. A handle of 0 is a file that
// did not open.

constexpr uint16_t kNotOpenError = 103;
constexpr uint16_t kCriticalErrorBase = 150;

// The pending code (0: none).
[[nodiscard]] uint16_t PendingFileError();
// Forgets the pending code, where an error is not reported.
void ClearPendingFileError();

// Whether a report ends the installer.
enum class ReportKind : uint8_t { kNotFatal, kFatal };

// Reports the pending code for the file `name` and clears it: the fatal
// report resets the screen, writes its two lines and ends the installer;
// the other writes them over the whole screen for 4 seconds. False when no
// code was pending.
bool FileErrorReport(ReportKind kind, std::string_view name);

// Reports lack of memory and ends the installer: kind 1 when the installer
// cannot go on, kind 2 when the clipboard holds what was found.
[[noreturn]] void MemoryReport(int kind);

// Opening, each followed by FileErrorReport of `kind` for `name` (cut to 80):
// the handle, or 0 after a failure.
uint16_t OpenRawForReading(std::string_view name, ReportKind kind);
uint16_t CreateRaw(std::string_view name, ReportKind kind);
uint16_t OpenTextForReading(std::string_view name, ReportKind kind);
uint16_t CreateText(std::string_view name, ReportKind kind);
uint16_t OpenTextForAppending(std::string_view name, ReportKind kind);

// Reads up to `count` bytes; the number read (0 at the end or on failure).
uint16_t ReadBlock(uint16_t handle, uint8_t* buffer, uint16_t count);
// Writes `count` bytes; false on failure (a short write is a full disk).
bool WriteBlock(uint16_t handle, const void* buffer, uint16_t count);
bool CloseFile(uint16_t handle);
// The DOS date and time stamp of an open file, and setting it.
bool GetFileStamp(uint16_t handle, uint16_t& time, uint16_t& date);
bool SetFileStamp(uint16_t handle, uint16_t time, uint16_t date);

// Reads the lines of a text file: each line ends at CR LF, LF or the end of
// the file (or a Ctrl-Z), and keeps as many characters as the line text holds.
class TextReader {
 public:
  explicit TextReader(uint16_t handle) : handle_(handle) {}
  // The next line; false when the file has no more.
  template <size_t Capacity>
  bool ReadLine(CountedText<Capacity>& line) {
    line.Assign("");
    int c = NextByte();
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
      if (c != '\r') line.Append(static_cast<char>(c));
      c = NextByte();
    }
    return true;
  }

 private:
  // The next byte, or -1 at the end of the file.
  int NextByte();

  uint16_t handle_;
  uint8_t buffer_[512] = {};
  uint16_t position_ = 0;
  uint16_t count_ = 0;
  bool at_end_ = false;
};

// Writes `line` and CR LF.
void WriteTextLine(uint16_t handle, std::string_view line);

// Free space of `drive` (1 = A) in bytes, or -1 when DOS knows no such drive.
[[nodiscard]] int32_t DriveFreeBytes(uint8_t drive);

// Search attributes: every kind of entry, and directories.
constexpr uint8_t kAnyAttribute = 0x3F;
constexpr uint8_t kDirectoryAttribute = 0x10;

// Find first and find next into an area of the caller's own, so that
// searches may nest. True while an entry was found.
struct FindArea {
  uint8_t bytes[43] = {};
  uint8_t Attribute() const;
  const char* Name() const;
};
[[nodiscard]] bool FindFirstEntry(std::string_view pattern, uint8_t attributes, FindArea& area);
[[nodiscard]] bool FindNextEntry(FindArea& area);
// True when a file (any attribute) matches `path`.
[[nodiscard]] bool FileExists(std::string_view path);
// True when both paths name one existing file, also where the host reaches
// one file through two paths (a link, such as /bin to /usr/bin).
[[nodiscard]] bool SameFile(std::string_view first, std::string_view second);

}  // namespace korvane::install
