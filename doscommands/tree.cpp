/*
 * Prints a heading for the volume and the start directory, then draws the directories below it
 * depth first. TreeMain settles the drive and start path and hands Tree its glyphs and the /F
 * choice. Draw calls itself for each subdirectory with a longer prefix, and found_ records across
 * all levels whether a directory was drawn, which decides the closing message.
 */
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "doscommands/volume_info.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// The pieces TREE draws its lines with: code page 437's box characters, or
// ASCII under /A.
struct TreeGlyphs {
  const char* branch;   // a directory with more after it
  const char* last;     // the last directory of its parent
  const char* through;  // a line going on below
};
// Each piece is four characters wide, as is the blank "    " used in Draw; columns line up only
// while that holds.
constexpr TreeGlyphs kBoxGlyphs{"\xC3\xC4\xC4\xC4", "\xC0\xC4\xC4\xC4", "\xB3   "};
constexpr TreeGlyphs kAsciiGlyphs{"+---", "\\---", "|   "};

class Tree {
 public:
  Tree(const TreeGlyphs& glyphs, bool files) : glyphs_(glyphs), files_(files) {}

  // Draws the directories (and files) below `directory`, each line after
  // `prefix`; true when it has subdirectories.
  bool Draw(const std::string& directory, const std::string& prefix) {
    // The whole listing is sorted into two lists before output, because the lines for files depend
    // on whether subdirectories follow them. A listing that fails counts as empty.
    std::vector<std::string> subdirectories;
    auto entries = FindEntries(JoinPath(directory, "*.*"), kEverything);
    std::vector<std::string> names;
    if (entries.ok()) {
      for (const FoundEntry& entry : entries.value) {
        if (entry.attributes & platform::kAttributeDirectory) {
          subdirectories.push_back(entry.name);
        } else if ((entry.attributes & platform::kAttributeVolume) == 0) {
          names.push_back(entry.name);
        }
      }
    }
    if (files_ && !names.empty()) {
      const std::string lead = prefix + (subdirectories.empty() ? "    " : glyphs_.through);
      for (const std::string& name : names) OutLine(lead + name);
      // The spacer line keeps the vertical lines but no trailing spaces: a prefix of "|   "
      // without subdirectories gives "|".
      std::string gap = prefix + (subdirectories.empty() ? "" : glyphs_.through);
      while (!gap.empty() && gap.back() == ' ') gap.pop_back();
      OutLine(gap);
    }
    for (size_t i = 0; i < subdirectories.size(); ++i) {
      const bool last = i + 1 == subdirectories.size();
      OutLine(prefix + (last ? glyphs_.last : glyphs_.branch) + subdirectories[i]);
      found_ = true;
      // Below the last directory there is no line to carry on, so its prefix grows by blanks. For
      // A and B under /A, A prints as "+---A" with its children behind "|   ", and B as "\---B"
      // with its children behind four spaces. Nothing here filters "." and "..", so the recursion
      // relies on FindEntries not returning them.
      Draw(JoinPath(directory, subdirectories[i]), prefix + (last ? "    " : glyphs_.through));
    }
    return !subdirectories.empty();
  }

  bool found() const { return found_; }

 private:
  const TreeGlyphs& glyphs_;
  bool files_;
  bool found_ = false;
};

}  // namespace

int TreeMain(platform::Machine&) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {"F", "A"}, 0, 1)) return 1;
  const std::string given = line.parameters.empty() ? "" : line.parameters[0];
  if (!DriveExists(given)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  const uint8_t drive = DriveOf(given);
  std::string start = given.empty() ? "." : given;
  // A bare "C:" becomes "C:.", the current directory of that drive, so that it can be tested as a
  // directory.
  if (start.size() == 2 && start[1] == ':') start += '.';
  if (!IsDirectory(start)) {
    ErrLine(std::string(kInvalidPath) + " - " + FullPath(start).substr(2));
    return 1;
  }
  const VolumeInfo volume = ReadVolumeInfo(drive);
  OutLine(volume.label ? "Directory PATH listing for Volume " + *volume.label
                       : std::string("Directory PATH listing"));
  if (volume.serial) OutLine("Volume Serial Number is " + SerialText(*volume.serial));
  // The first line names the start as given: "C:." for a current directory.
  std::string heading = given.size() >= 2 && given[1] == ':'
                            ? given.substr(0, 2)
                            : std::string{static_cast<char>('A' + drive), ':'};
  // Without a drive in the argument the heading supplies it: on drive C, "\dos" gives "C:\DOS",
  // and no argument gives "C:.".
  const std::string rest = given.size() >= 2 && given[1] == ':' ? given.substr(2) : given;
  heading += rest.empty() ? "." : rest;
  for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  OutLine(heading);
  Tree tree(line.Has("A") ? kAsciiGlyphs : kBoxGlyphs, line.Has("F"));
  tree.Draw(FullPath(start), "");
  if (!tree.found()) OutLine("No subdirectories exist");
  OutLine();
  return 0;
}

}  // namespace korvane::dos_commands
