/*
 * Lists, sets and ends drive-letter entries for two commands that share one table, reached through
 * machine.memory(). Both entry points pass the line through CheckShape before they index its
 * parameters. An empty line lists, /D removes, and two parameters add an entry, which Set writes
 * only after the checks have passed. Each entry's kind says which command it belongs to, so
 * neither command lists or removes the other's entries.
 */
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/dos/drive_substitution.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

using platform::DriveSubstitutions;

// Lists the letters of `kind`: "E: => C:\PROJECTS" for SUBST, "A: =>
// C:\DRIVEA" for JOIN.
void ListEntries(DriveSubstitutions& table, DriveSubstitutions::Kind kind) {
  for (uint8_t letter = 0; letter < 26; ++letter) {
    const DriveSubstitutions::Entry entry = table.Get(letter);
    if (entry.kind != kind) continue;
    // SubstMain stores a root as an empty directory, so the backslash is put back here: E: on the
    // root of C prints as "E: => C:\".
    const std::string directory = entry.directory.empty() ? "\\" : entry.directory;
    OutLine(std::string(1, static_cast<char>('A' + letter)) + ": => " +
            static_cast<char>('A' + entry.other) + ":" + directory);
  }
}

bool IsDriveLetter(const std::string& text) {
  // The size test comes first, so both characters exist when they are read. The later subtractions
  // of 'A' depend on this check, which keeps their result within 0 to 25.
  return text.size() == 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

// Ends the entry of `kind` of a letter ("/D"); its exit code.
int Remove(DriveSubstitutions& table, DriveSubstitutions::Kind kind, const std::string& letter) {
  const auto drive =
      static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter[0])) - 'A');
  // A letter whose entry is of another kind is refused, so JOIN /D cannot end a substitution.
  if (table.Get(drive).kind != kind) {
    ErrLine(std::string(kInvalidParameter) + " - " + letter);
    return 1;
  }
  table.Clear(drive);
  return 0;
}

// Checks the shape of a SUBST or JOIN line: nothing, "d: /D" or "d: path";
// an exit code when it is wrong, else -1.
int CheckShape(const CommandLine& line) {
  if (const Switch* unknown = line.Unknown({"D"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return 1;
  }
  const size_t wanted = line.Has("D") ? 1 : 2;
  // /D without a letter does not count as an empty line: it falls through and is reported as a
  // missing parameter.
  if (line.parameters.empty() && !line.Has("D")) return -1;
  if (line.parameters.size() < wanted) {
    ErrLine(kRequiredParameterMissing);
    return 1;
  }
  if (line.parameters.size() > wanted) {
    // The count wanted is also the index of the first surplus parameter: "E: C:\A C:\B" wants 2,
    // so the message names C:\B.
    ErrLine(std::string(kTooManyParameters) + " - " + line.parameters[wanted]);
    return 1;
  }
  if (!IsDriveLetter(line.parameters[0])) {
    ErrLine(std::string(kInvalidParameter) + " - " + line.parameters[0]);
    return 1;
  }
  return -1;
}

}  // namespace

int SubstMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (int code = CheckShape(line); code >= 0) return code;
  DriveSubstitutions table(machine.memory());
  if (line.parameters.empty()) {
    ListEntries(table, DriveSubstitutions::kSubstituted);
    return 0;
  }
  if (line.Has("D")) return Remove(table, DriveSubstitutions::kSubstituted, line.parameters[0]);
  const std::string& letter = line.parameters[0];
  const std::string& path = line.parameters[1];
  // The new letter must not be a drive yet, while the path's drive must be one. The message names
  // the letter if that is at fault, else the path.
  if (DriveExists(letter) || !DriveExists(path)) {
    ErrLine(std::string(kInvalidParameter) + " - " + (DriveExists(letter) ? letter : path));
    return 1;
  }
  const std::string full = FullPath(path);
  if (!IsDirectory(full)) {
    ErrLine("Path not found - " + full);
    return 1;
  }
  const auto drive =
      static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter[0])) - 'A');
  // The drive and colon are not counted, because the entry keeps the drive as a number:
  // "C:\PROJECTS" counts as 9 characters.
  if (full.size() - 2 > DriveSubstitutions::kDirectoryLength) {
    ErrLine(std::string(kInvalidParameter) + " - " + path);
    return 1;
  }
  // "C:\PROJECTS" is stored as "\PROJECTS". A root, "C:\", is only 3 long and is stored as an
  // empty string, which ListEntries turns back into a backslash.
  table.Set(drive, {DriveSubstitutions::kSubstituted, DriveOf(full),
                    full.size() > 3 ? full.substr(2) : std::string()});
  return 0;
}

int JoinMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (int code = CheckShape(line); code >= 0) return code;
  DriveSubstitutions table(machine.memory());
  if (line.parameters.empty()) {
    ListEntries(table, DriveSubstitutions::kJoined);
    return 0;
  }
  if (line.Has("D")) return Remove(table, DriveSubstitutions::kJoined, line.parameters[0]);
  const std::string& letter = line.parameters[0];
  const std::string& path = line.parameters[1];
  // Unlike SUBST, the letter must already be a drive, since it is that drive which appears under
  // the directory.
  if (!DriveExists(letter)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  const uint8_t joined = DriveOf(letter);
  const std::string full = FullPath(path);
  platform::Dos& dos = machine.dos();
  // The joined drive may be neither the current drive nor the drive it
  // joins, and the directory is never a root.
  if (joined == dos.GetCurrentDrive() || joined == DriveOf(full) || full.size() <= 3 ||
      !DriveExists(path) || full.size() - 2 > DriveSubstitutions::kDirectoryLength) {
    ErrLine(std::string(kInvalidParameter) + " - " + (joined == DriveOf(full) ? letter : path));
    return 1;
  }
  // This comes after the refusals above, so a rejected line creates no directory. An existing
  // directory must have nothing in it; a missing one is made.
  if (IsDirectory(full)) {
    auto inside = FindEntries(JoinPath(full, "*.*"), kEverything);
    if (inside.ok() && !inside.value.empty()) {
      ErrLine("Directory not empty");
      return 1;
    }
  } else if (!MakeDirectories(full)) {
    ErrLine("Unable to create directory");
    return 1;
  }
  table.Set(joined, {DriveSubstitutions::kJoined, DriveOf(full), full.substr(2)});
  return 0;
}

}  // namespace korvane::dos_commands
