#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::dos_commands {

// One switch of a command line: its name upper-cased without the slash
// ("S", "D", "+14") and what follows a colon ("01-01-90" of /D:01-01-90).
struct Switch {
  std::string name;
  std::string value;
};

// A command tail taken apart as DOS commands take theirs: parameters split
// at blanks, tabs, commas and semicolons (a quoted text stays one parameter,
// quotes and all), and every /X switch, also one written against a
// parameter ("A:/S") or another switch ("/S/E").
struct CommandLine {
  std::vector<std::string> parameters;
  std::vector<Switch> switches;

  // The switch of that name, if given.
  const Switch* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The first switch whose name is none of `known`, for "Invalid switch".
  const Switch* Unknown(std::initializer_list<std::string_view> known) const;
};

// `keep_commas` leaves commas inside parameters, for commands whose
// parameters hold comma lists (MODE COM1:2400,N,8,1).
enum class Commas : bool { kSeparate, kKeep };
CommandLine ParseCommandLine(std::string_view tail, Commas commas = Commas::kSeparate);

// Says what is wrong with a line the way DOS says it ("Invalid switch -
// /X", "Required parameter missing", "Too many parameters - X") and
// answers false; true when it has only `switches` and `fewest` to `most`
// parameters.
bool CheckLine(const CommandLine& line, std::initializer_list<std::string_view> switches,
               size_t fewest, size_t most);

// The running program's command tail (the text at PSP:80h).
std::string CommandTail();

}  // namespace korvane::dos_commands
