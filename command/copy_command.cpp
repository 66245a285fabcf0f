#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "command/builtins.h"
#include "command/file_search.h"
#include "platform/dos/dos_error.h"
#include "platform/machine.h"

namespace korvane::command {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A name COPY was given, and how it is read or written: 'A' as text (up
// to Ctrl-Z, or ending in one), 'B' whole, 0 as COPY decides.
struct CopyName {
  std::string name;
  char mode = 0;
};

// What COPY was asked: the sources (more than one joined with +), the
// destination, and /V.
struct CopyRequest {
  std::vector<CopyName> sources;
  std::optional<CopyName> destination;
  char last_mode = 0;  // the mode of names that follow all the others
  bool verify = false;
};

// Reads COPY's words: "a+b c", "a + b c", "a.txt/v b". /A and /B hold for
// the name just before them and every later one, up to the next of them.
// False after the message for an unknown switch or too many names.
bool ReadRequest(CommandContext& c, CopyRequest& request) {
  std::vector<CopyName> items;  // names and "+"
  bool after_name = false;
  for (const std::string& word : c.arguments) {
    size_t start = 0;
    while (start < word.size()) {
      size_t end = word.find_first_of("+/", start + (word[start] == '/' ? 1 : 0));
      if (word[start] == '+') {
        items.push_back({"+"});
        after_name = false;
        ++start;
        continue;
      }
      if (end == std::string::npos) end = word.size();
      std::string part = word.substr(start, end - start);
      if (part[0] == '/') {
        std::string s = Upper(part.substr(1));
        if (s == "A" || s == "B") {
          request.last_mode = s[0];
          if (after_name) items.back().mode = s[0];
        } else if (s == "V") {
          request.verify = true;
        } else {
          WriteLine(c.streams, InvalidSwitch(s));
          return false;
        }
      } else {
        items.push_back({part, request.last_mode});
        after_name = true;
      }
      start = end;
    }
  }
  bool joining = false;
  for (const CopyName& item : items) {
    if (item.name == "+") {
      joining = true;
      continue;
    }
    if (request.sources.empty() || joining) {
      if (request.destination) {
        WriteLine(c.streams, message::kTooManyParameters);
        return false;
      }
      request.sources.push_back(item);
      joining = false;
    } else if (!request.destination) {
      request.destination = item;
    } else {
      WriteLine(c.streams, message::kTooManyParameters);
      return false;
    }
  }
  if (request.sources.empty()) {
    WriteLine(c.streams, message::kRequiredParameter);
    return false;
  }
  return true;
}

// Where a copy over an existing file is written before it takes that
// file's place, so that a failed copy (a full disk, a command stopped
// midway) leaves the destination as it was.
std::string WorkFileFor(const std::string& destination) {
  return Joined(DirectoryPart(destination), "COPY$$$$.TMP");
}

// One output file being made: a new one in place, one over an existing
// file in its work file, put in place once it is whole.
class CopyTarget {
 public:
  CopyTarget(CommandContext& c, std::string destination, bool ascii)
      : c_(c), destination_(std::move(destination)), ascii_(ascii) {}

  // False after the message when the file cannot be made.
  bool Open() {
    platform::Dos& dos = c_.shell.machine().dos();
    if (IsDevice(destination_, "NUL")) return true;
    if (IsDevice(destination_, "CON")) {
      screen_ = true;
      return true;
    }
    auto attributes = dos.GetAttributes(destination_.c_str());
    if (attributes.ok() && (attributes.value & platform::kAttributeReadOnly)) {
      WriteLine(c_.streams, message::kAccessDenied);
      return false;
    }
    // A new file is made in place: a failure leaves nothing to lose.
    replacing_ = attributes.ok();
    work_ = replacing_ ? WorkFileFor(destination_) : destination_;
    auto handle = dos.Create(work_.c_str(), 0);
    if (!handle.ok()) {
      if (handle.error == platform::kErrorPathNotFound) {
        WriteLine(c_.streams, message::kInvalidDirectory);
      } else {
        ReportFileError(c_.streams, handle.error);
      }
      return false;
    }
    handle_ = handle.value;
    return true;
  }

  // False after the message when the disk is full or failed.
  bool Write(std::string_view bytes) {
    if (screen_) return c_.streams.out->Write(bytes);
    if (!handle_) return true;
    platform::Dos& dos = c_.shell.machine().dos();
    while (!bytes.empty()) {
      auto part = static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0x4000));
      auto written = dos.Write(*handle_, bytes.data(), part);
      if (!written.ok() || written.value < part) {
        if (written.ok() || written.error == platform::kErrorAccessDenied) {
          WriteLine(c_.streams, message::kInsufficientDisk);
        } else {
          ReportFileError(c_.streams, written.error);
        }
        Abandon();
        return false;
      }
      bytes.remove_prefix(part);
    }
    return true;
  }

  // Puts the copy in place; false after the message when it cannot be.
  bool Finish(std::optional<platform::FileStamp> stamp, bool verify) {
    if (!handle_) return true;
    platform::Dos& dos = c_.shell.machine().dos();
    if (ascii_ && !Write(std::string(1, static_cast<char>(kCtrlZ)))) return false;
    if (stamp) (void)dos.SetFileTime(*handle_, *stamp);
    (void)dos.Close(*handle_);
    handle_.reset();
    if (verify && !ReadsBack()) {
      WriteLine(c_.streams, "Verify error");
      (void)dos.Delete(work_.c_str());
      return false;
    }
    if (!replacing_) return true;
    platform::DosStatus placed = dos.ReplaceFile(work_.c_str(), destination_.c_str());
    if (!placed.ok()) {
      (void)dos.Delete(work_.c_str());
      ReportFileError(c_.streams, placed.error);
      return false;
    }
    return true;
  }

  void Abandon() {
    if (!handle_) return;
    platform::Dos& dos = c_.shell.machine().dos();
    (void)dos.Close(*handle_);
    (void)dos.Delete(work_.c_str());
    handle_.reset();
  }

  ~CopyTarget() { Abandon(); }
  CopyTarget(const CopyTarget&) = delete;
  CopyTarget& operator=(const CopyTarget&) = delete;

  void Remember(std::string_view bytes) { written_ += bytes; }

 private:
  // Whether the work file holds what was written.
  bool ReadsBack() {
    platform::Dos& dos = c_.shell.machine().dos();
    auto handle = dos.Open(work_.c_str(), 0);
    if (!handle.ok()) return false;
    std::string back;
    char block[4096];
    for (;;) {
      auto got = dos.Read(handle.value, block, sizeof block);
      if (!got.ok()) {
        (void)dos.Close(handle.value);
        return false;
      }
      if (got.value == 0) break;
      back.append(block, got.value);
    }
    (void)dos.Close(handle.value);
    std::string expected = written_;
    if (ascii_) expected += static_cast<char>(kCtrlZ);
    return back == expected;
  }

  CommandContext& c_;
  std::string destination_;
  bool ascii_;
  bool screen_ = false;
  bool replacing_ = false;  // the destination exists: the copy is made beside it
  std::optional<uint16_t> handle_;
  std::string work_;
  std::string written_;
};

// Appends a source's bytes to the target; false when copying must stop.
bool CopyInto(CommandContext& c, const std::string& source, bool ascii, CopyTarget& target,
              std::optional<platform::FileStamp>* stamp, bool verify) {
  platform::Dos& dos = c.shell.machine().dos();
  if (IsDevice(source, "NUL")) return true;
  if (IsDevice(source, "CON")) {
    // The keyboard until Ctrl-Z.
    for (;;) {
      std::optional<std::string> line = ReadInputLine(c.streams);
      if (!line) return true;
      size_t end = line->find(static_cast<char>(kCtrlZ));
      std::string text = line->substr(0, end) + (end == std::string::npos ? "\r\n" : "");
      if (!target.Write(text)) return false;
      if (verify) target.Remember(text);
      if (end != std::string::npos) return true;
    }
  }
  auto handle = dos.Open(source.c_str(), 0);
  if (!handle.ok()) {
    ReportFileError(c.streams, handle.error);
    return false;
  }
  if (stamp != nullptr) {
    auto time = dos.GetFileTime(handle.value);
    if (time.ok()) *stamp = time.value;
  }
  char block[8192];
  bool ok = true;
  for (;;) {
    auto got = dos.Read(handle.value, block, sizeof block);
    if (!got.ok()) {
      ReportFileError(c.streams, got.error);
      ok = false;
      break;
    }
    if (got.value == 0) break;
    std::string_view bytes(block, got.value);
    size_t end = ascii ? bytes.find(static_cast<char>(kCtrlZ)) : std::string_view::npos;
    bytes = bytes.substr(0, end);
    if (!target.Write(bytes)) {
      ok = false;
      break;
    }
    if (verify) target.Remember(bytes);
    if (end != std::string_view::npos) break;
  }
  (void)dos.Close(handle.value);
  return ok;
}

void ReportCopied(CommandContext& c, int count) {
  char line[40];
  std::snprintf(line, sizeof line, "%9d file(s) copied", count);
  WriteLine(c.streams, line);
}

}  // namespace

void Builtins::Copy(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  CopyRequest request;
  if (!ReadRequest(c, request)) return;
  const bool verify = request.verify || c.shell.verify_;
  // No destination: the current directory.
  const CopyName destination = request.destination.value_or(CopyName{".", request.last_mode});
  for (const CopyName& source : request.sources) {
    if (source.name.size() >= 2 && source.name[1] == ':' &&
        !IsDirectory(dos, source.name.substr(0, 2))) {
      WriteLine(c.streams, message::kInvalidDrive);
      return;
    }
  }
  if (destination.name.size() >= 2 && destination.name[1] == ':' &&
      !IsDirectory(dos, destination.name.substr(0, 2))) {
    WriteLine(c.streams, message::kInvalidDrive);
    return;
  }

  // The files of each source, and whether the copy joins them into one.
  struct SourceFile {
    std::string path;
    char mode;
  };
  std::vector<SourceFile> files;
  bool wildcards = false;
  for (const CopyName& source : request.sources) {
    if (IsDevice(source.name, "CON") || IsDevice(source.name, "NUL")) {
      files.push_back({Upper(source.name), source.mode});
      continue;
    }
    std::string pattern = source.name;
    if (!HasWildcards(pattern) && IsDirectory(dos, pattern)) pattern = Joined(pattern, "*.*");
    wildcards = wildcards || HasWildcards(pattern);
    std::vector<FoundEntry> found = FindEntries(dos, pattern, 0);
    for (const FoundEntry& entry : found)
      files.push_back({Joined(DirectoryPart(pattern), entry.name), source.mode});
  }
  if (files.empty()) {
    WriteLine(c.streams, std::string(message::kFileNotFound) + " - " + request.sources[0].name);
    ReportCopied(c, 0);
    return;
  }
  const bool to_directory = IsDirectory(dos, destination.name);
  const bool joining =
      request.sources.size() > 1 || (wildcards && !to_directory && !HasWildcards(destination.name));

  if (joining) {
    // Text, unless asked otherwise, as DOS joins files.
    std::string target_path =
        to_directory ? Joined(destination.name, NamePart(files[0].path)) : destination.name;
    CopyTarget target(c, target_path, destination.mode != 'B');
    if (!target.Open()) return;
    for (const SourceFile& file : files) {
      if (wildcards) WriteLine(c.streams, Upper(file.path));
      if (!CopyInto(c, file.path, file.mode != 'B', target, nullptr, verify)) {
        ReportCopied(c, 0);
        return;
      }
    }
    if (!target.Finish(std::nullopt, verify)) {
      ReportCopied(c, 0);
      return;
    }
    ReportCopied(c, 1);
    return;
  }

  int copied = 0;
  for (const SourceFile& file : files) {
    std::string name = NamePart(file.path);
    std::string target_path = to_directory ? Joined(destination.name, name)
                              : HasWildcards(destination.name)
                                  ? Joined(DirectoryPart(destination.name),
                                           NameFromPattern(name, NamePart(destination.name)))
                                  : destination.name;
    if (wildcards) WriteLine(c.streams, Upper(file.path));
    if (!IsDevice(target_path, "CON") && !IsDevice(target_path, "NUL") &&
        !IsDevice(file.path, "CON") && dos.SameFile(file.path.c_str(), target_path.c_str())) {
      // As on DOS, this ends the command: the files after it are not copied.
      WriteLine(c.streams, "File cannot be copied onto itself");
      break;
    }
    // A file is copied whole and the keyboard as text, unless asked otherwise.
    const bool ascii = file.mode == 'A' || (file.mode == 0 && IsDevice(file.path, "CON"));
    CopyTarget target(c, target_path, destination.mode == 'A');
    if (!target.Open()) break;
    std::optional<platform::FileStamp> stamp;
    if (!CopyInto(c, file.path, ascii, target, &stamp, verify)) break;
    if (!target.Finish(stamp, verify)) break;
    ++copied;
  }
  ReportCopied(c, copied);
}

}  // namespace korvane::command
