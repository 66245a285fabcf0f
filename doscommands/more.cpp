#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

constexpr size_t kColumns = 80;
constexpr size_t kTabWidth = 8;

// The rows of the screen, as the video BIOS keeps them (25 when it has no count).
size_t ScreenRows(platform::Machine& machine) {
  const uint8_t last_row = machine.memory().ReadByte(0x40, 0x84);
  return last_row >= 24 && last_row < 60 ? last_row + 1u : 25u;
}

// The screen rows that `line` fills: tabs to the next eighth column, and a
// line of more than 80 columns wraps.
std::vector<std::string> ScreenLines(const std::string& line) {
  std::vector<std::string> rows(1);
  for (char c : line) {
    if (c == '\t') {
      do {
        rows.back() += ' ';
      } while (rows.back().size() % kTabWidth != 0 && rows.back().size() < kColumns);
    } else {
      rows.back() += c;
    }
    if (rows.back().size() >= kColumns) rows.emplace_back();
  }
  if (rows.size() > 1 && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace

int MoreMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!line.switches.empty()) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + line.switches[0].name);
    return 1;
  }
  if (!line.parameters.empty()) {
    ErrLine(std::string(kInvalidParameter) + " - " + line.parameters[0]);
    return 1;
  }
  const size_t page = ScreenRows(machine) - 1;
  InputLines input(0);
  std::string text;
  size_t shown = 0;
  while (input.Next(text)) {
    for (const std::string& row : ScreenLines(text)) {
      if (shown == page) {
        Out("-- More --");
        (void)ReadKey();
        OutLine();
        shown = 0;
      }
      OutLine(row);
      ++shown;
    }
  }
  return 0;
}

}  // namespace korvane::dos_commands
