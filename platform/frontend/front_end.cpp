#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/console.h"
#include "platform/frontend/headless_console.h"
#include "platform/frontend/host_clock.h"
#include "platform/frontend/terminal_console.h"

namespace platform {

namespace {

// The key script as the headless console reads it: a file, and the pipe
// (or -1) down which more of it comes to be appended to that file.
struct KeyScript {
  int script = -1;
  int pipe = -1;
};

// The key script of the session: the one a parent program passed on, or
// the one KORVANE_KEYS names, opened now and passed on to our own children
// in KORVANE_KEYS_FD (it stays open across exec for them). A script that
// cannot be read again from a position (a named pipe) is read as its lines
// arrive into a memory file, which all programs of the session share.
KeyScript OpenKeyScript() {
  if (std::vector<int> passed = KeyScriptDescriptors(); !passed.empty()) {
    return KeyScript{passed[0], passed.size() > 1 ? passed[1] : -1};
  }
  const char* path = std::getenv("KORVANE_KEYS");
  if (path == nullptr || *path == '\0') return {};
  int fd = open(path, O_RDONLY);
  if (fd < 0) return {};
  KeyScript keys{fd, -1};
  std::string passed_on = std::to_string(fd);
  if (lseek(fd, 0, SEEK_CUR) < 0) {
    const int arrived = memfd_create("korvane-keys", 0);
    if (arrived < 0) {
      close(fd);
      return {};
    }
    keys = KeyScript{arrived, fd};
    passed_on = std::to_string(arrived) + ":" + std::to_string(fd);
  }
  setenv("KORVANE_KEYS_FD", passed_on.c_str(), 1);
  return keys;
}

}  // namespace

std::vector<int> KeyScriptDescriptors() {
  const char* passed = std::getenv("KORVANE_KEYS_FD");
  if (passed == nullptr || *passed == '\0') return {};
  // "SCRIPT" or "SCRIPT:PIPE".
  std::vector<int> descriptors;
  for (const char* at = passed;;) {
    char* end = nullptr;
    const long fd = std::strtol(at, &end, 10);
    if (end == at || fd < 0 || fd > INT32_MAX || fcntl(static_cast<int>(fd), F_GETFD) == -1) {
      return {};
    }
    descriptors.push_back(static_cast<int>(fd));
    if (*end == '\0') return descriptors;
    if (*end != ':' || descriptors.size() == 2) return {};
    at = end + 1;
  }
}

namespace {

FrontEnd Headless() {
  auto clock = std::make_unique<ScriptClock>();
  const char* screen = std::getenv("KORVANE_SCREEN");
  const KeyScript keys = OpenKeyScript();
  auto console = std::make_unique<HeadlessConsole>(keys.script, keys.pipe,
                                                   screen != nullptr ? screen : "", *clock);
  return FrontEnd{std::move(console), std::move(clock), ""};
}

}  // namespace

FrontEnd CreateFrontEnd() {
  const char* kind = std::getenv("KORVANE_FRONTEND");
  if (kind != nullptr && std::string_view(kind) == "headless") return Headless();
  int input = -1, output = -1;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    input = STDIN_FILENO;
    output = STDOUT_FILENO;
  } else {
    input = output = open("/dev/tty", O_RDWR | O_CLOEXEC);
  }
  if (input < 0) return Headless();  // no terminal at all: nothing to show on
  if (std::string lacking = TerminalConsole::WhatTheTerminalLacks(output); !lacking.empty()) {
    FrontEnd none;
    none.unusable = "Korvane cannot show its screen: " + lacking +
                    "; set TERM to name a terminal such as xterm-256color.";
    return none;
  }
  return FrontEnd{std::make_unique<TerminalConsole>(input, output), std::make_unique<HostClock>(),
                  ""};
}

}  // namespace platform
