#include "install/autoexec_update.h"

#include "install/completion_screen.h"
#include "install/installer_files.h"
#include "install/installer_screen.h"

namespace korvane::install {
namespace {

constexpr char kAutoexecName[] = "C:\\AUTOEXEC.BAT";
constexpr char kOldAutoexecName[] = "C:\\AUTOEXEC.OLD";
constexpr int32_t kAutoexecMargin = 2000;
constexpr uint8_t kDriveC = 3;

bool BeginsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && SameIgnoringCase(text.substr(0, start.size()), start);
}

// The path entries that the update puts in: D the Korvane directory with
// its semicolon, K the same without its drive, P the DOS directory, O the
// same with its semicolon (both empty without a DOS directory).
struct PathEntries {
  PathText d;
  PathText k;
  PathText p;
  PathText o;
};

PathEntries EntriesFor(const PathText& install_directory, const PathText& dos_directory) {
  PathEntries entries;
  entries.d = install_directory;
  entries.d.Append(';');
  entries.k.Assign(entries.d.size() > 3 ? entries.d.view().substr(3) : std::string_view());
  entries.p = dos_directory;
  RemoveTrailingSeparator(entries.p);
  if (!entries.p.empty()) {
    entries.o = entries.p;
    entries.o.Append(';');
  }
  return entries;
}

// What the first pass learns from the old file.
struct AutoexecFacts {
  bool hasPathLine = false;
  LineText lastEntry;
  bool startLinePresent = false;
};

// Copies AUTOEXEC.BAT to AUTOEXEC.OLD line by line, noting its PATH lines
// and whether its last other line starts Korvane. False when a file would
// not open (its message has been shown).
bool CopyToOld(AutoexecFacts& facts) {
  const uint16_t in = OpenTextForReading(kAutoexecName, ReportKind::kNotFatal);
  if (in == 0) return false;
  const uint16_t out = CreateText(kOldAutoexecName, ReportKind::kNotFatal);
  if (out == 0) {
    (void)CloseFile(in);
    return false;
  }
  TextReader reader(in);
  LineText line;
  while (reader.ReadLine(line)) {
    if (IsPathLine(line)) {
      facts.hasPathLine = true;
      facts.lastEntry = LastPathEntry(line);
    } else {
      facts.startLinePresent = BeginsWith(line, "KORVANE");
    }
    WriteTextLine(out, line);
  }
  (void)CloseFile(in);
  (void)CloseFile(out);
  ClearPendingFileError();
  return true;
}

// Writes AUTOEXEC.BAT anew from AUTOEXEC.OLD with the entries on its PATH
// lines (a PATH line of its own first when it had none). False when a file
// would not open.
bool WriteNewAutoexec(const AutoexecFacts& facts, const PathEntries& entries) {
  const uint16_t in = OpenTextForReading(kOldAutoexecName, ReportKind::kNotFatal);
  if (in == 0) return false;
  const uint16_t out = CreateText(kAutoexecName, ReportKind::kNotFatal);
  if (out == 0) {
    (void)CloseFile(in);
    return false;
  }
  if (!facts.hasPathLine) {
    LineText first("PATH=");
    first.Append(entries.d);
    first.Append(entries.o);
    WriteTextLine(out, first);
  }
  TextReader reader(in);
  LineText line;
  while (reader.ReadLine(line)) {
    if (IsPathLine(line)) {
      if (!entries.o.empty() && !ContainsIgnoringCase(line, entries.o) &&
          !SameIgnoringCase(facts.lastEntry, entries.p)) {
        line = InsertPathEntry(line, entries.o);
      }
      if (!ContainsIgnoringCase(line, entries.k)) line = InsertPathEntry(line, entries.d);
    }
    WriteTextLine(out, line);
  }
  (void)CloseFile(in);
  (void)CloseFile(out);
  ClearPendingFileError();
  return true;
}

bool CreateNewAutoexec(const PathEntries& entries) {
  const uint16_t out = CreateText(kAutoexecName, ReportKind::kNotFatal);
  if (out == 0) return false;
  LineText line("PATH=");
  line.Append(entries.d);
  line.Append(entries.o);
  WriteTextLine(out, line);
  (void)CloseFile(out);
  ClearPendingFileError();
  return true;
}

// The three lines that make the computer start Korvane: the Korvane drive,
// its directory, and Korvane. The drive line is the letter and colon
// alone: with a backslash after them the command interpreter takes it
// for the name of a program.
void AppendStartLines(const PathEntries& entries) {
  const uint16_t out = OpenTextForAppending(kAutoexecName, ReportKind::kNotFatal);
  if (out == 0) return;
  WriteTextLine(out, entries.d.view().substr(0, 2));
  LineText cd("cd ");
  cd.Append(entries.d);
  WriteTextLine(out, cd);
  WriteTextLine(out, "KORVANE");
  (void)CloseFile(out);
  ClearPendingFileError();
}

// Whether drive C has room for the update: twice the old file and the
// margin, or the margin alone without an old file. `exists` tells which.
// False also when the old file does not open (after its message).
bool RoomForUpdate(bool& exists) {
  const int32_t free_bytes = DriveFreeBytes(kDriveC);
  FindArea area;
  exists = FindFirstEntry(kAutoexecName, kAnyAttribute, area);
  if (!exists) return free_bytes > kAutoexecMargin;
  const uint16_t handle = OpenRawForReading(kAutoexecName, ReportKind::kNotFatal);
  if (handle == 0) return false;
  uint8_t block[512];
  int64_t size = 0;
  for (uint16_t got; (got = ReadBlock(handle, block, sizeof block)) > 0;) size += got;
  (void)CloseFile(handle);
  ClearPendingFileError();
  return 2 * size + kAutoexecMargin < free_bytes;
}

}  // namespace

bool IsPathLine(const LineText& line) {
  return BeginsWith(line, "PATH ") || BeginsWith(line, "PATH=");
}

LineText LastPathEntry(const LineText& line) {
  const std::string_view text = line;
  size_t start = 0;
  for (size_t i = text.size() >= 2 ? text.size() - 2 : 0; i > 0; --i) {
    if (text[i] == ';' || text[i] == '=' || text[i] == ' ') {
      start = i + 1;
      break;
    }
  }
  LineText entry(text.substr(start));
  UpperCaseInPlace(entry);
  return entry;
}

LineText InsertPathEntry(const LineText& line, std::string_view entry) {
  const std::string_view text = line;
  size_t rest = 5;
  while (rest < text.size() && (text[rest] == ' ' || text[rest] == '=')) ++rest;
  LineText result("PATH=");
  result.Append(entry);
  if (rest < text.size()) result.Append(text.substr(rest));
  return result;
}

void UpdateAutoexec(const PathText& install_directory, const PathText& dos_directory) {
  bool exists = false;
  if (!RoomForUpdate(exists)) {
    ShowCompletionScreen(install_directory, dos_directory, AutoexecChange::kUnchanged);
    return;
  }
  DrawBlockFrame(10, 5, 70, 17);
  CenterText(10, 70, 5, "Do you want Korvane to start when you");
  CenterText(10, 70, 6, "turn on your computer(Y/N)?");
  const bool add_start_lines = AskYesNo();
  const PathEntries entries = EntriesFor(install_directory, dos_directory);
  AutoexecFacts facts;
  const bool updated =
      exists ? CopyToOld(facts) && WriteNewAutoexec(facts, entries) : CreateNewAutoexec(entries);
  if (!updated) {
    ShowCompletionScreen(install_directory, dos_directory, AutoexecChange::kUnchanged);
    return;
  }
  if (add_start_lines && !facts.startLinePresent) AppendStartLines(entries);
  ShowCompletionScreen(install_directory, dos_directory, AutoexecChange::kChanged);
}

}  // namespace korvane::install
