// Prints how many bytes the terminal front end sends to a terminal: for the
// first screen, for a full redraw in which every cell changed, for one
// changed row, and for a screen shown again unchanged; then, from the built
// distribution in an 80 x 25 pseudo-terminal, for one highlight move (Down)
// on the main menu (goal: at most 150 bytes).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend/terminal_console.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_run.h"

namespace {

// Fills the screen as the shell's main screen roughly looks: a shaded
// background, a title row, and a boxed menu.
std::vector<uint8_t> MenuScreen(uint8_t variant) {
  std::vector<uint8_t> cells(platform::kScreenBytes);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      uint8_t* cell = &cells[(row * 80 + column) * 2];
      cell[0] = 0xB1;
      cell[1] = static_cast<uint8_t>(0x18 ^ variant);
      if (row == 0) {
        cell[0] = static_cast<uint8_t>('A' + (column + variant) % 26);
        cell[1] = static_cast<uint8_t>(0x1B ^ variant);
      } else if (row >= 5 && row <= 18 && column >= 20 && column < 60) {
        bool edge = row == 5 || row == 18 || column == 20 || column == 59;
        cell[0] = edge ? 0xC4 : static_cast<uint8_t>('a' + (row + column + variant) % 26);
        cell[1] = static_cast<uint8_t>((row == 9 ? 0x3F : 0x31) ^ variant);
      }
    }
  }
  return cells;
}

// The bytes of one Down on the main menu of the shell, run by its loader in
// an 80 x 25 pseudo-terminal from a scratch copy of the distribution; 0 when
// it could not be run.
size_t HighlightMoveBytes() {
  korvane::testing::ScratchDirectory dir;
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP", "KORVANE.SET"}) {
    dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, file);
  }
  dir.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
  setenv("KORVANE_MOUSE", "0", 1);
  korvane::testing::TerminalRun terminal(dir.path());
  unsetenv("KORVANE_MOUSE");
  if (terminal.master() < 0) return 0;
  terminal.ReadUntilQuiet(500);
  const ssize_t wrote = write(terminal.master(), "\x1b[B", 3);
  return wrote == 3 ? terminal.ReadUntilQuiet(300) : 0;
}

}  // namespace

int main() {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return 1;
  }
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);

  std::atomic<bool> done{false};
  std::atomic<uint64_t> received{0};
  std::string alternate_seen;
  std::thread drain([&] {
    char buffer[65536];
    while (!done) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      received += static_cast<uint64_t>(got);
      if (std::string_view(buffer, static_cast<size_t>(got)).find("\x1b[?1049") !=
          std::string_view::npos) {
        alternate_seen = "yes";
      }
    }
  });

  platform::TerminalConsole console(slave, slave);
  platform::CursorState cursor;
  cursor.row = 9;
  cursor.column = 22;
  platform::PointerState pointer;

  struct Step {
    const char* what;
    std::vector<uint8_t> cells;
  };
  std::vector<uint8_t> first = MenuScreen(0);
  std::vector<uint8_t> other = MenuScreen(0x77);
  std::vector<uint8_t> one_row = other;
  for (int column = 0; column < 80; ++column) one_row[(12 * 80 + column) * 2] = 'R';
  const Step steps[] = {
      {"first screen (ncurses start)", first},
      {"full redraw, every cell changed", other},
      {"one changed row", one_row},
      {"unchanged screen", one_row},
  };
  std::printf("terminal 100 x 30, xterm-256color\n");
  for (const Step& step : steps) {
    uint64_t before = console.bytes_sent();
    auto start = std::chrono::steady_clock::now();
    console.Show(step.cells.data(), cursor, pointer);
    auto elapsed =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    std::printf("%-34s %7llu bytes %9.1f us\n", step.what,
                static_cast<unsigned long long>(console.bytes_sent() - before), elapsed.count());
  }
  console.Release(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  done = true;
  close(slave);
  drain.join();
  std::printf("alternate screen switched: %s\n", alternate_seen.empty() ? "no" : "yes");
  close(master);
  std::printf("highlight move on the 80 x 25 main menu: %zu bytes (goal <= 150)\n",
              HighlightMoveBytes());
  return 0;
}
