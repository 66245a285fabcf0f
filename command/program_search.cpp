/*
 * Resolves the first word of a command to a file and decides how it has to be run. DOS directories
 * come first, each with the possible names in turn, and the first match that is a plain file wins.
 * The host's own search follows when DOS finds nothing or the word starts with a slash.
 */
#include "command/program_search.h"

#include <cctype>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/host_programs.h"
#include "platform/process/pc_program.h"

namespace korvane::command {

namespace {

// `end` must be in upper case, as just `text` is converted. The length test keeps the index below
// from wrapping.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
      return false;
  }
  return true;
}

FoundProgram Classify(const std::string& dos_path, const std::optional<std::string>& host) {
  FoundProgram found;
  found.dos_path = dos_path;
  if (host) found.host_path = *host;
  if (EndsWithIgnoringCase(dos_path, ".BAT")) {
    // A file without a host path, as inside a diskette image, can't be started by the host, so it
    // counts as kPc.
    found.kind = FoundProgram::kBatch;
  } else if (!host || platform::IsProgramOfThePc(*host) || !platform::IsHostExecutable(*host)) {
    found.kind = FoundProgram::kPc;
  } else {
    found.kind = FoundProgram::kHost;
  }
  return found;
}

}  // namespace

std::optional<FoundProgram> FindProgram(platform::Dos& dos, std::string_view word,
                                        const std::string& path_list) {
  if (word.empty()) return std::nullopt;
  if (word[0] != '/') {
    const std::vector<std::string> directories =
        platform::ProgramSearchDirectories(word, path_list);
    for (const std::string& directory : directories) {
      for (const std::string& name : platform::ProgramNameCandidates(word)) {
        // Nothing is put between the two, so a directory has to bring its own separator.
        std::string candidate = directory + name;
        auto attributes = dos.GetAttributes(candidate.c_str());
        if (!attributes.ok() ||
            (attributes.value & (platform::kAttributeDirectory | platform::kAttributeVolume)) != 0)
          continue;
        return Classify(candidate, dos.HostPath(candidate.c_str()));
      }
    }
  }
  if (std::optional<std::string> host = platform::FindHostProgram(word)) {
    FoundProgram found;
    found.kind = platform::IsProgramOfThePc(*host) ? FoundProgram::kPc : FoundProgram::kHost;
    found.host_path = *host;
    found.dos_path = dos.DosPathOf(*host);
    // Without a DOS path the PC has nothing to load the program by, so the host runs it.
    if (found.kind == FoundProgram::kPc && found.dos_path.empty()) found.kind = FoundProgram::kHost;
    return found;
  }
  return std::nullopt;
}

}  // namespace korvane::command
