/*
 * Turns the text DOS leaves at PSP:80h into switches and parameters, and reports lines a command
 * cannot accept. A command passes the result of CommandTail to ParseCommandLine, then checks the
 * parsed line with CheckLine or asks it directly through Find and Unknown. Names are matched
 * exactly against upper-cased switches, so callers must give theirs in upper case.
 */
#include "doscommands/command_line.h"

#include <cctype>

#include "doscommands/console_io.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

bool IsSeparator(char c, Commas commas) {
  return c == ' ' || c == '\t' || c == ';' || c == '=' || (c == ',' && commas == Commas::kSeparate);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

const Switch* CommandLine::Find(std::string_view name) const {
  for (const Switch& s : switches) {
    // The pointer aims into `switches`, so it holds only while the line lives and that vector
    // stays unchanged. Of repeated switches the first wins.
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Switch* CommandLine::Unknown(std::initializer_list<std::string_view> known) const {
  for (const Switch& s : switches) {
    bool listed = false;
    for (std::string_view name : known) listed = listed || s.name == name;
    if (!listed) return &s;
  }
  return nullptr;
}

CommandLine ParseCommandLine(std::string_view tail, Commas commas) {
  CommandLine line;
  size_t i = 0;
  while (i < tail.size()) {
    if (IsSeparator(tail[i], commas)) {
      ++i;
      continue;
    }
    if (tail[i] == '/') {
      size_t end = i + 1;
      // A switch's name runs to the next separator or slash; its value after
      // a colon may hold anything but those.
      while (end < tail.size() && !IsSeparator(tail[end], commas) && tail[end] != '/') ++end;
      std::string_view text = tail.substr(i + 1, end - i - 1);
      size_t colon = text.find(':');
      Switch s;
      // Without a colon, substr takes the whole text as the name. "d:01-01-90" gives the name D
      // and the value 01-01-90.
      s.name = Upper(text.substr(0, colon));
      if (colon != std::string_view::npos) s.value = std::string(text.substr(colon + 1));
      line.switches.push_back(std::move(s));
      i = end;
      continue;
    }
    size_t end = i;
    bool quoted = false;
    while (end < tail.size()) {
      const char c = tail[end];
      if (c == '"') quoted = !quoted;
      // Inside quotes neither separators nor slashes end the parameter; an unclosed quote carries
      // it to the end of the tail.
      if (!quoted && (IsSeparator(c, commas) || c == '/')) break;
      ++end;
    }
    line.parameters.emplace_back(tail.substr(i, end - i));
    i = end;
  }
  return line;
}

bool CheckLine(const CommandLine& line, std::initializer_list<std::string_view> switches,
               size_t fewest, size_t most) {
  if (const Switch* unknown = line.Unknown(switches)) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return false;
  }
  if (line.parameters.size() < fewest) {
    ErrLine(kRequiredParameterMissing);
    return false;
  }
  if (line.parameters.size() > most) {
    // Indexes start at 0, so `most` picks the first parameter too many: with a limit of 2, the
    // third.
    ErrLine(std::string(kTooManyParameters) + " - " + line.parameters[most]);
    return false;
  }
  return true;
}

std::string CommandTail() {
  platform::Machine& machine = platform::TheMachine();
  const uint16_t psp = machine.dos().CurrentPsp();
  const uint8_t* tail = machine.memory().At(psp, 0x80);
  // The first byte is the text's length. The cap of 127 keeps the read inside the 128 bytes from
  // 80h to FFh.
  std::string text(reinterpret_cast<const char*>(tail + 1), std::min<size_t>(tail[0], 127));
  const size_t end = text.find('\r');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace korvane::dos_commands
