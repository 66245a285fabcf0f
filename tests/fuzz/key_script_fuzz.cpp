// The headless front end's key script: every line parsed, and the steps
// taken by the looks that a program makes at the keyboard, the mouse and
// the clock, with screens to compare against.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/frontend/headless_console.h"
#include "tests/support/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string script(reinterpret_cast<const char*>(bytes), size);
  size_t start = 0;
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    (void)platform::ParseScriptLine(std::string_view(script).substr(start, end - start));
    start = end + 1;
  }

  korvane::testing::ScratchDirectory dir;
  dir.WriteFile("keys", script);
  const int fd = open(dir.PathOf("keys").c_str(), O_RDONLY);
  if (fd < 0) return 0;
  {
    platform::ScriptClock clock;
    platform::HeadlessConsole console(fd, -1, dir.PathOf("screens"), clock);
    std::array<uint8_t, platform::kScreenBytes> cells{};
    constexpr platform::LookKind kinds[] = {platform::LookKind::kKeyboard,
                                            platform::LookKind::kMouse, platform::LookKind::kClock};
    for (unsigned i = 0; i < 400; ++i) {
      cells[i % cells.size()] = static_cast<uint8_t>('A' + i % 26);
      if (i % 7 == 0) console.Show(cells.data(), {}, {});
      const platform::Look look{kinds[i % 3], i % 2 == 0, cells.data()};
      auto event = console.Take(look, 0);
      if (event && event->kind == platform::InputEvent::Kind::kEndOfInput) break;
    }
  }
  close(fd);
  return 0;
}
