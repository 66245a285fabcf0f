#include "platform/process/host_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool RunnableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool IsHostExecutable(const std::string& host_path) {
  if (!RunnableFile(host_path)) return false;
  FILE* file = std::fopen(host_path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char start[4] = {};
  size_t got = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  if (got >= 2 && start[0] == '#' && start[1] == '!') return true;
  return got == 4 && std::memcmp(start,
                                 "\x7F"
                                 "ELF",
                                 4) == 0;
}

std::optional<std::string> FindHostProgram(std::string_view word) {
  std::string name(word);
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (RunnableFile(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    if (!directory.empty() && RunnableFile(directory + "/" + name)) return directory + "/" + name;
    start = end + 1;
  }
  return std::nullopt;
}

void SetHostVariable(const std::string& name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace platform
