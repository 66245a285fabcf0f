/*
 * Lists or changes the attributes of the files that a name matches. The whole command line is
 * checked before a file is touched; then the name is split into a directory and a pattern for the
 * walk. The walk passes each matching file to Handle, which prints it when no change was asked for
 * and otherwise sets its new bits. Two flags collect the outcome over all directories and decide
 * the exit code.
 */
#include <cctype>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// The attribute changes asked for: bits to set and bits to clear.
struct AttributeChange {
  uint8_t set = 0;
  uint8_t clear = 0;
  // False means that the files are to be listed.
  bool any() const { return set != 0 || clear != 0; }
};

std::optional<uint8_t> BitOf(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'R':
      return platform::kAttributeReadOnly;
    case 'A':
      return platform::kAttributeArchive;
    case 'S':
      return platform::kAttributeSystem;
    case 'H':
      return platform::kAttributeHidden;
    default:
      return std::nullopt;
  }
}

// "A  SHR     C:\PATH\NAME.EXT", as ATTRIB lists a file.
std::string ListLine(uint8_t attributes, const std::string& path) {
  // The blanks fix the columns, so the path starts at the same place whichever bits are set.
  std::string text = "           ";
  if (attributes & platform::kAttributeArchive) text[0] = 'A';
  if (attributes & platform::kAttributeSystem) text[3] = 'S';
  if (attributes & platform::kAttributeHidden) text[4] = 'H';
  if (attributes & platform::kAttributeReadOnly) text[5] = 'R';
  return text + path;
}

class Attrib {
 public:
  Attrib(AttributeChange change, bool subdirectories)
      : change_(change), subdirectories_(subdirectories) {}

  // Lists or changes the files matching `pattern` in `directory` (a full
  // path), and under /S in its subdirectories.
  void Walk(const std::string& directory, const std::string& pattern) {
    // Hidden and system files are asked for as well, so that they can be listed and Handle can
    // report those it leaves alone.
    auto files = FindEntries(JoinPath(directory, pattern),
                             platform::kAttributeHidden | platform::kAttributeSystem);
    if (files.ok()) {
      for (const FoundEntry& file : files.value) {
        if (file.attributes & (platform::kAttributeDirectory | platform::kAttributeVolume)) {
          continue;
        }
        // Set before the file is handled: a file that is found but left unchanged must not lead to
        // "file not found".
        found_ = true;
        Handle(JoinPath(directory, file.name), file.attributes);
      }
    }
    if (!subdirectories_) return;
    // Directories need a search of their own, since a pattern such as *.TXT would miss most of
    // their names.
    auto directories = FindEntries(JoinPath(directory, "*.*"),
                                   platform::kAttributeDirectory | platform::kAttributeHidden |
                                       platform::kAttributeSystem | platform::kSearchOnlyMatching);
    if (!directories.ok()) return;
    for (const FoundEntry& sub : directories.value) {
      if (sub.attributes & platform::kAttributeDirectory) {
        Walk(JoinPath(directory, sub.name), pattern);
      }
    }
  }

  bool found() const { return found_; }
  bool failed() const { return failed_; }

 private:
  void Handle(const std::string& path, uint8_t attributes) {
    if (!change_.any()) {
      OutLine(ListLine(attributes, path));
      return;
    }
    // A hidden or system file keeps its other bits unless the change also
    // names those, as DOS guards its system files.
    const uint8_t guarded = platform::kAttributeHidden | platform::kAttributeSystem;
    // With +R alone, a hidden file is refused, as neither H nor S is named. With -H +R it is
    // changed.
    const uint8_t named = change_.set | change_.clear;
    // Tested before hidden, so a file with both bits gets the system message. Leaving a file alone
    // doesn't count as a failure.
    if ((attributes & platform::kAttributeSystem) && (named & guarded) == 0) {
      OutLine("Not resetting system file " + path);
      return;
    }
    if ((attributes & platform::kAttributeHidden) && (named & guarded) == 0) {
      OutLine("Not resetting hidden file " + path);
      return;
    }
    // For example, -R +H on 0x21 (archive, read-only) gives (0x21 | 0x02) & ~0x01 = 0x22.
    const auto next = static_cast<uint8_t>((attributes | change_.set) & ~change_.clear);
    // 0x27 lets through read-only, hidden, system and archive, the bits that may be changed on a
    // file.
    const platform::DosStatus status =
        platform::TheMachine().dos().SetAttributes(path.c_str(), next & 0x27);
    if (!status.ok()) {
      ErrLine(std::string(ErrorText(status.error)) + " - " + path);
      // The walk goes on with the other files; the failure shows in the exit code.
      failed_ = true;
    }
  }

  AttributeChange change_;
  bool subdirectories_;
  bool found_ = false;
  bool failed_ = false;
};

}  // namespace

int AttribMain(platform::Machine&) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (const Switch* unknown = line.Unknown({"S"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return 1;
  }
  AttributeChange change;
  std::string name;
  for (const std::string& parameter : line.parameters) {
    if (parameter[0] == '+' || parameter[0] == '-') {
      // One sign takes one letter: "+R +H" is accepted, "+RH" is refused.
      const std::optional<uint8_t> bit = parameter.size() == 2 ? BitOf(parameter[1]) : std::nullopt;
      if (!bit) {
        ErrLine(std::string(kParameterFormat) + " - " + parameter);
        return 1;
      }
      (parameter[0] == '+' ? change.set : change.clear) |= *bit;
    } else if (name.empty()) {
      name = parameter;
    } else {
      ErrLine(std::string(kTooManyParameters) + " - " + parameter);
      return 1;
    }
  }
  // +R together with -R has no clear meaning, so it is refused rather than decided by order.
  if ((change.set & change.clear) != 0) {
    ErrLine(kParameterFormat);
    return 1;
  }
  if (!DriveExists(name)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  if (name.empty()) name = "*.*";
  std::string directory;
  std::string pattern;
  // A directory named by itself stands for the files in it: C:\WP becomes C:\WP and *.*.
  if (!HasWildcards(name) && IsDirectory(name)) {
    directory = FullPath(name);
    pattern = "*.*";
  } else {
    const SplitName split = Split(name);
    // A bare name such as *.TXT is looked for in the current directory.
    directory = FullPath(split.directory.empty() ? "." : split.directory);
    pattern = split.name;
  }
  Attrib attrib(change, line.Has("S"));
  attrib.Walk(directory, pattern);
  if (!attrib.found()) {
    ErrLine(std::string(kFileNotFound) + " - " + FullPath(name));
    return 1;
  }
  return attrib.failed() ? 1 : 0;
}

}  // namespace korvane::dos_commands
