#include "platform/process/dos_environment.h"

#include <sys/stat.h>

#include <cstring>

namespace platform {

namespace {

constexpr size_t kMaxEnvironment = 32 * 1024;

// The value of `name` among "NAME=value" strings.
std::optional<std::string> HostValue(const std::vector<std::string>& environment,
                                     std::string_view name) {
  for (const std::string& entry : environment) {
    // The size test keeps entry[name.size()] inside the string, and the '=' test stops PATH from
    // matching PATHEXT=x. The first match wins.
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

// A host directory list (colons) as a DOS one (semicolons).
std::string DosPathList(const std::string& host_list, const DosPathOfHost& dos_path_of) {
  std::string dos_list;
  size_t start = 0;
  // Each round moves start past a colon or past the end: "/a::/b", 6 long, gives start 0, 3, 4,
  // then 7, and its empty middle piece is dropped.
  while (start <= host_list.size()) {
    size_t colon = host_list.find(':', start);
    if (colon == std::string::npos) colon = host_list.size();
    std::string directory = host_list.substr(start, colon - start);
    if (!directory.empty()) {
      std::string dos_directory = dos_path_of(directory);
      if (!dos_directory.empty()) {
        if (!dos_list.empty()) dos_list += ';';
        dos_list += dos_directory;
      }
    }
    start = colon + 1;
  }
  return dos_list;
}

// How the host shell is named in the DOS environment.
std::string DosShellPath(const std::string& host_shell, const DosPathOfHost& dos_path_of) {
  // Only an absolute host path goes to the converter; a COMSPEC such as "bash" is kept as it
  // stands.
  if (host_shell.empty() || host_shell[0] != '/') return host_shell;
  std::string dos_path = dos_path_of(host_shell);
  return dos_path.empty() ? host_shell : dos_path;
}

}  // namespace

std::string HostShell(const std::vector<std::string>& host_environment) {
  std::optional<std::string> comspec = HostValue(host_environment, "COMSPEC");
  return comspec && !comspec->empty() ? *comspec : std::string("/bin/sh");
}

std::string DistributionDirectory(const std::vector<std::string>& host_environment,
                                  const std::string& program_directory) {
  auto holds_interpreter = [](const std::string& directory) {
    struct stat info {};
    return !directory.empty() && stat((directory + "/COMMAND.COM").c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
  };
  if (holds_interpreter(program_directory)) return program_directory;
  std::string named = HostValue(host_environment, "KORVANE_DIST").value_or("");
  return holds_interpreter(named) ? named : std::string();
}

std::vector<std::string> DosEnvironmentStrings(const std::vector<std::string>& host_environment,
                                               const DosPathOfHost& dos_path_of,
                                               const std::string& distribution) {
  std::vector<std::string> strings;
  bool has_comspec = false;
  bool has_path = false;
  std::string interpreter;
  std::string commands;
  if (!distribution.empty()) {
    interpreter = dos_path_of(distribution + "/COMMAND.COM");
    struct stat info {};
    if (stat((distribution + "/DOS").c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      commands = dos_path_of(distribution + "/DOS");
  }
  std::optional<std::string> host_comspec = HostValue(host_environment, "COMSPEC");
  std::string comspec =
      "COMSPEC=" + ((host_comspec && !host_comspec->empty()) || interpreter.empty()
                        ? DosShellPath(HostShell(host_environment), dos_path_of)
                        : interpreter);
  for (const std::string& entry : host_environment) {
    if (entry.starts_with("PATH=")) {
      std::string list = DosPathList(entry.substr(5), dos_path_of);
      if (!commands.empty()) list = list.empty() ? commands : commands + ";" + list;
      strings.push_back("PATH=" + list);
      has_path = true;
    } else if (entry.starts_with("COMSPEC=")) {
      strings.push_back(comspec);
      has_comspec = true;
    } else if (!entry.empty() && entry.find('=') != std::string::npos) {
      strings.push_back(entry);
    }
  }
  if (!has_comspec) strings.push_back(comspec);
  if (!has_path && !commands.empty()) strings.push_back("PATH=" + commands);
  return strings;
}

std::vector<uint8_t> EnvironmentBlock(const std::vector<std::string>& strings,
                                      const std::string* program) {
  std::vector<uint8_t> block;
  for (const std::string& entry : strings) {
    // The 2 counts this string's NUL and the block's closing one, so a first string of 32766 bytes
    // just fits. One that is too long is skipped without ending the loop, so shorter ones after it
    // may still get in.
    if (block.size() + entry.size() + 2 > kMaxEnvironment) continue;
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(0);
  }
  // An empty environment still has its terminating pair of NULs.
  if (block.empty()) block.push_back(0);
  block.push_back(0);
  if (program != nullptr) {
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), program->begin(), program->end());
    block.push_back(0);
  }
  return block;
}

std::vector<std::string> ReadEnvironmentStrings(PcMemory& memory, uint16_t segment) {
  std::vector<std::string> strings;
  const char* text = reinterpret_cast<const char*>(memory.At(segment, 0));
  size_t offset = 0;
  while (offset < kMaxEnvironment && text[offset] != '\0') {
    // A string with no NUL before the limit is cut there; the offset then passes the limit, which
    // ends the loop.
    size_t length = strnlen(text + offset, kMaxEnvironment - offset);
    strings.emplace_back(text + offset, length);
    offset += length + 1;
  }
  return strings;
}

std::optional<std::string> EnvironmentValue(PcMemory& memory, uint16_t segment,
                                            std::string_view name) {
  return HostValue(ReadEnvironmentStrings(memory, segment), name);
}

}  // namespace platform
