/*
 * Sets or reports the state of the display. The first parameter, upper-cased and without a
 * trailing colon, picks the path: CON goes to the status report or to Console, a name from
 * kDisplays goes to SetMode, and port names are refused. Mode changes go through the BIOS video
 * service and are confirmed by reading the mode back. With no parameters the console status is
 * printed.
 */
#include <cctype>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// The video modes of MODE's display names.
struct DisplayName {
  const char* name;
  uint8_t mode;
};
constexpr DisplayName kDisplays[] = {
    {"40", 1}, {"80", 3}, {"BW40", 0}, {"BW80", 2}, {"CO40", 1}, {"CO80", 3}, {"MONO", 7},
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

uint8_t CurrentMode(platform::Machine& machine) {
  platform::Registers r;
  r.set_ah(0x0F);
  machine.bios().Video(r);
  return r.al();
}

// Sets a text mode; false when the adapter has no such mode.
bool SetMode(platform::Machine& machine, uint8_t mode) {
  platform::Registers r;
  r.set_ah(0x00);
  r.set_al(mode);
  machine.bios().Video(r);
  // The set call gives no result of its own to test, so success is judged by whether the BIOS now
  // reports the requested mode.
  return CurrentMode(machine) == mode;
}

void ConsoleStatus(platform::Machine& machine) {
  // The BIOS data area keeps the column count at 40:4A and the number of the last row, counted
  // from 0, at 40:84.
  const unsigned columns = machine.memory().ReadWord(0x40, 0x4A);
  const uint8_t last_row = machine.memory().ReadByte(0x40, 0x84);
  OutLine();
  OutLine("Status for device CON:");
  OutLine("----------------------");
  OutLine("Columns=" + std::to_string(columns));
  // A last row of 49 gives 50 lines; a value below 24 is not taken as a count and gives 25.
  OutLine("Lines=" + std::to_string(last_row >= 24 ? last_row + 1u : 25u));
  OutLine();
}

int Unsupported(const std::string& what) {
  ErrLine("Function not supported on this computer - " + what);
  return 1;
}

// MODE CON [COLS=c] [LINES=n]: the keyboard's rate and delay belong to
// the terminal, so RATE and DELAY are taken and change nothing here.
int Console(platform::Machine& machine, const std::vector<std::string>& settings) {
  if (settings.empty()) {
    ConsoleStatus(machine);
    return 0;
  }
  // Settings come as name and value in turn, and each pair takes effect as it is read. A leftover
  // entry is refused after the loop, when the pairs before it have already been applied.
  for (size_t i = 0; i + 1 < settings.size(); i += 2) {
    const std::string name = Upper(settings[i]);
    const std::string& value = settings[i + 1];
    if (name == "COLS") {
      if (value != "40" && value != "80") return Unsupported("COLS");
      const uint8_t mode = CurrentMode(machine);
      // Mode 7 is the monochrome text mode, which has 80 columns only.
      if (mode == 7) {
        if (value != "80") return Unsupported("COLS");
        continue;
      }
      // Keeps color or black and white across the change: from mode 3, 40 columns gives 0 + 1 = 1;
      // from mode 2 it gives 0 + 0 = 0.
      const bool color = mode == 1 || mode == 3;
      if (!SetMode(machine, static_cast<uint8_t>((value == "40" ? 0 : 2) + (color ? 1 : 0)))) {
        return Unsupported("COLS");
      }
    } else if (name == "LINES") {
      if (value != "25") return Unsupported("LINES");
    } else if (name != "RATE" && name != "DELAY") {
      ErrLine(std::string(kInvalidParameter) + " - " + settings[i]);
      return 1;
    }
  }
  if (settings.size() % 2 != 0) {
    ErrLine(std::string(kInvalidParameter) + " - " + settings.back());
    return 1;
  }
  return 0;
}

}  // namespace

int ModeMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  const bool status = line.Has("STATUS") || line.Has("STA");
  if (const Switch* unknown = line.Unknown({"STATUS", "STA"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return 1;
  }
  if (line.parameters.empty()) {
    ConsoleStatus(machine);
    return 0;
  }
  std::string device = Upper(line.parameters[0]);
  if (!device.empty() && device.back() == ':') device.pop_back();
  if (device == "CON") {
    // /STATUS wins over settings that follow CON, which are then not applied.
    if (status) {
      ConsoleStatus(machine);
      return 0;
    }
    return Console(machine,
                   std::vector<std::string>(line.parameters.begin() + 1, line.parameters.end()));
  }
  for (const DisplayName& display : kDisplays) {
    if (device != display.name) continue;
    if (line.parameters.size() > 1) {
      ErrLine(std::string(kInvalidParameter) + " - " + line.parameters[1]);
      return 1;
    }
    if (!SetMode(machine, display.mode)) return Unsupported(display.name);
    return 0;
  }
  // This PC has no parallel or serial ports.
  const std::string stem = device.substr(0, 3);
  // The first three letters decide for ports, so LPT1 and COM2 match, while PRN and AUX must match
  // whole.
  if ((stem == "LPT" || stem == "COM" || device == "PRN" || device == "AUX")) {
    ErrLine("Illegal device name - " + device);
    return 1;
  }
  ErrLine(std::string(kInvalidParameter) + " - " + line.parameters[0]);
  return 1;
}

}  // namespace korvane::dos_commands
