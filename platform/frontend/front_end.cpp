#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/frontend/console.h"
#include "platform/frontend/headless_console.h"
#include "platform/frontend/host_clock.h"
#include "platform/frontend/terminal_console.h"

namespace platform {

namespace {

// The key script's descriptor: the one a parent program passed on, or the
// file KORVANE_KEYS names, opened now and passed on to our own children in
// KORVANE_KEYS_FD (it stays open across exec for them).
int KeyScriptDescriptor() {
  if (const char* passed = std::getenv("KORVANE_KEYS_FD"); passed != nullptr && *passed != '\0') {
    char* end = nullptr;
    long fd = std::strtol(passed, &end, 10);
    if (*end == '\0' && fd >= 0 && fcntl(static_cast<int>(fd), F_GETFD) != -1) {
      return static_cast<int>(fd);
    }
  }
  const char* path = std::getenv("KORVANE_KEYS");
  if (path == nullptr || *path == '\0') return -1;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return -1;
  setenv("KORVANE_KEYS_FD", std::to_string(fd).c_str(), 1);
  return fd;
}

FrontEnd Headless() {
  auto clock = std::make_unique<ScriptClock>();
  const char* screen = std::getenv("KORVANE_SCREEN");
  auto console = std::make_unique<HeadlessConsole>(KeyScriptDescriptor(),
                                                   screen != nullptr ? screen : "", *clock);
  return FrontEnd{std::move(console), std::move(clock)};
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
  return FrontEnd{std::make_unique<TerminalConsole>(input, output), std::make_unique<HostClock>()};
}

}  // namespace platform
