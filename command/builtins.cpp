#include "command/builtins.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/dos/dos_error.h"
#include "platform/machine.h"
#include "platform/process/host_programs.h"

namespace korvane::command {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

struct NamedBuiltin {
  const char* name;
  Builtin run;
};

constexpr NamedBuiltin kBuiltins[] = {
    {"BREAK", &Builtins::Break},
    {"CALL", &Builtins::Call},
    {"CD", &Builtins::ChangeDirectory},
    {"CHDIR", &Builtins::ChangeDirectory},
    {"CLS", &Builtins::Cls},
    {"COPY", &Builtins::Copy},
    {"DATE", &Builtins::Date},
    {"DEL", &Builtins::Delete},
    {"DIR", &Builtins::Dir},
    {"ECHO", &Builtins::Echo},
    {"ERASE", &Builtins::Delete},
    {"EXIT", &Builtins::Exit},
    {"FOR", &Builtins::For},
    {"GOTO", &Builtins::Goto},
    {"IF", &Builtins::If},
    {"MD", &Builtins::MakeDirectory},
    {"MKDIR", &Builtins::MakeDirectory},
    {"PATH", &Builtins::Path},
    {"PAUSE", &Builtins::Pause},
    {"PROMPT", &Builtins::Prompt},
    {"RD", &Builtins::RemoveDirectory},
    {"REM", &Builtins::Rem},
    {"REN", &Builtins::Rename},
    {"RENAME", &Builtins::Rename},
    {"RMDIR", &Builtins::RemoveDirectory},
    {"SET", &Builtins::Set},
    {"SHIFT", &Builtins::Shift},
    {"TIME", &Builtins::Time},
    {"TYPE", &Builtins::Type},
    {"VER", &Builtins::Ver},
    {"VERIFY", &Builtins::Verify},
    {"VOL", &Builtins::Vol},
};

// The setting of BREAK and VERIFY: shown without a word, set by ON or OFF.
void OnOffSetting(CommandContext& c, const char* name, bool& setting) {
  if (c.arguments.empty()) {
    WriteLine(c.streams, std::string(name) + " is " + (setting ? "on" : "off"));
    return;
  }
  std::string word = Upper(c.arguments[0]);
  if (c.arguments.size() > 1) {
    WriteLine(c.streams, message::kTooManyParameters);
  } else if (word == "ON" || word == "OFF") {
    setting = word == "ON";
  } else {
    WriteLine(c.streams, "Must specify ON or OFF");
  }
}

// The text after a command's name without the one separator that ends the
// name (ECHO's and PROMPT's text is kept as typed).
std::string_view TextAfterName(std::string_view rest) {
  if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '.' || rest[0] == ',' ||
                        rest[0] == ';' || rest[0] == '=' || rest[0] == '/' || rest[0] == ':')) {
    if (rest[0] != '/') rest.remove_prefix(1);
  }
  // Trailing blanks before a redirection belong to nobody.
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return rest;
}

// ECHO's and SET's text, without its redirections (the parser took them).
std::string WithoutRedirections(std::string_view text) {
  std::string kept;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '"') quoted = !quoted;
    if (!quoted && (ch == '<' || ch == '>')) {
      ++i;
      if (i < text.size() && text[i] == '>') ++i;
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '<' &&
             text[i] != '>')
        ++i;
      --i;
      continue;
    }
    kept += ch;
  }
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
  return kept;
}

// Reads "mm-dd-yy" (or / and . between, a full year 1980-2099).
bool ParseDate(std::string_view text, unsigned& month, unsigned& day, unsigned& year) {
  std::string s(text);
  for (char& ch : s) {
    if (ch == '/' || ch == '.') ch = '-';
  }
  int used = 0;
  if (std::sscanf(s.c_str(), "%u-%u-%u%n", &month, &day, &year, &used) != 3 ||
      static_cast<size_t>(used) != s.size())
    return false;
  if (year >= 80 && year <= 99) year += 1900;
  if (year < 80) year += 2000;
  static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  unsigned most = month == 2 && !leap ? 28 : kDays[month - 1];
  return day <= most;
}

// Reads "hh:mm[:ss[.xx]]".
bool ParseTime(std::string_view text) {
  unsigned hour = 0, minute = 0, second = 0, hundredths = 0;
  std::string s(text);
  int used = 0;
  int got = std::sscanf(s.c_str(), "%u:%u%n", &hour, &minute, &used);
  if (got != 2) {
    got = std::sscanf(s.c_str(), "%u%n", &hour, &used);
    if (got != 1) return false;
  }
  std::string rest = s.substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    int more = 0;
    if (std::sscanf(rest.c_str(), ":%u%n", &second, &more) != 1) return false;
    rest = rest.substr(static_cast<size_t>(more));
    if (!rest.empty()) {
      if (std::sscanf(rest.c_str(), ".%u%n", &hundredths, &more) != 1 ||
          static_cast<size_t>(more) != rest.size())
        return false;
    }
  }
  return hour < 24 && minute < 60 && second < 60 && hundredths < 100;
}

}  // namespace

Builtin FindBuiltin(std::string_view name) {
  std::string upper = Upper(name);
  for (const NamedBuiltin& builtin : kBuiltins) {
    if (upper == builtin.name) return builtin.run;
  }
  return nullptr;
}

bool AtMostOneParameter(CommandContext& c, std::string& parameter) {
  SplitArguments split = SplitSwitches(c.arguments);
  if (!split.switches.empty()) {
    WriteLine(c.streams, InvalidSwitch(split.switches[0]));
    return false;
  }
  if (split.parameters.size() > 1) {
    WriteLine(c.streams, message::kTooManyParameters);
    return false;
  }
  parameter = split.parameters.empty() ? std::string() : split.parameters[0];
  return true;
}

SplitArguments SplitSwitches(const std::vector<std::string>& words) {
  SplitArguments split;
  for (const std::string& word : words) {
    size_t start = 0;
    while (start < word.size()) {
      size_t slash = word.find('/', start + 1);
      if (slash == std::string::npos) slash = word.size();
      std::string part = word.substr(start, slash - start);
      if (part[0] == '/') {
        split.switches.push_back(Upper(part.substr(1)));
      } else {
        split.parameters.push_back(part);
      }
      start = slash;
    }
  }
  return split;
}

std::string InvalidSwitch(std::string_view switch_text) {
  return "Invalid switch - /" + std::string(switch_text);
}

std::string FileErrorMessage(uint16_t code) {
  switch (code) {
    case platform::kErrorFileNotFound:
      return message::kFileNotFound;
    case platform::kErrorPathNotFound:
      return message::kInvalidPath;
    case platform::kErrorAccessDenied:
      return message::kAccessDenied;
    case platform::kErrorInvalidDrive:
      return message::kInvalidDrive;
    case platform::kErrorTooManyOpenFiles:
      return "Too many files open";
    default:
      return platform::IsCriticalError(code) ? "General failure" : message::kAccessDenied;
  }
}

void ReportFileError(Streams& streams, uint16_t code) {
  if (!platform::IsCriticalError(code)) WriteLine(streams, FileErrorMessage(code));
}

void Builtins::Break(CommandContext& c) {
  OnOffSetting(c, "BREAK", c.shell.break_);
}

void Builtins::Verify(CommandContext& c) {
  OnOffSetting(c, "VERIFY", c.shell.verify_);
}

void Builtins::Cls(CommandContext& c) {
  if (!c.streams.out->is_screen()) {
    (void)c.streams.out->Write("\f");
    return;
  }
  platform::Registers r;
  r.ax = 0x0600;
  r.bx = 0x0700;
  r.cx = 0x0000;
  r.dx = 0x184F;
  c.shell.machine().bios().Video(r);
  r = {};
  r.ax = 0x0200;
  c.shell.machine().bios().Video(r);
  // The terminal is cleared as the screen is.
  (void)c.streams.out->Write("\f");
  c.shell.screen_cleared_ = true;
}

void Builtins::Echo(CommandContext& c) {
  std::string_view text = TextAfterName(c.rest);
  std::string shown = WithoutRedirections(text);
  std::string word = Upper(shown);
  if (c.rest.empty() || (shown.empty() && c.rest[0] != '.')) {
    WriteLine(c.streams, std::string("ECHO is ") + (c.shell.echo_ ? "on" : "off"));
  } else if (word == "ON" || word == "OFF") {
    c.shell.echo_ = word == "ON";
  } else {
    WriteLine(c.streams, shown);
  }
}

void Builtins::Exit(CommandContext& c) {
  // Also under /P: the PC's first interpreter leaves to the host.
  c.shell.exit_requested_ = true;
}

void Builtins::Rem(CommandContext&) {}

void Builtins::Path(CommandContext& c) {
  std::string text = WithoutRedirections(TextAfterName(c.rest));
  size_t start = text.find_first_not_of(" \t=");
  text = start == std::string::npos ? std::string() : text.substr(start);
  if (text.empty()) {
    std::optional<std::string> path = c.shell.Variable("PATH");
    WriteLine(c.streams, path && !path->empty() ? "PATH=" + *path : "No Path");
    return;
  }
  if (text == ";") text.clear();
  if (!c.shell.SetVariable("PATH", Upper(text))) WriteLine(c.streams, message::kOutOfEnvironment);
}

void Builtins::Prompt(CommandContext& c) {
  std::string text = WithoutRedirections(TextAfterName(c.rest));
  if (!c.shell.SetVariable("PROMPT", text)) WriteLine(c.streams, message::kOutOfEnvironment);
}

void Builtins::Set(CommandContext& c) {
  std::string text = WithoutRedirections(TextAfterName(c.rest));
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    for (const std::string& entry : c.shell.Variables()) WriteLine(c.streams, entry);
    return;
  }
  text = text.substr(start);
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    WriteLine(c.streams, message::kSyntaxError);
    return;
  }
  std::string name = Upper(text.substr(0, equals));
  std::string value = text.substr(equals + 1);
  if (!c.shell.SetVariable(name, value)) {
    WriteLine(c.streams, message::kOutOfEnvironment);
    return;
  }
  // Linux programs started from here see it too; the DOS forms of PATH and
  // COMSPEC stay DOS's own.
  if (name != "PATH" && name != "COMSPEC" && name != "PROMPT")
    platform::SetHostVariable(name, value);
}

void Builtins::Pause(CommandContext& c) {
  // The key comes from the keyboard even when the text goes to a file.
  KeyboardInput keyboard(c.shell.machine());
  (void)c.streams.out->Write("Press any key to continue . . .");
  std::optional<uint16_t> key = keyboard.ReadKey();
  const bool ctrl_c = key && (*key == kCtrlC || (*key & 0xFF) == 3);
  (void)c.streams.out->Write(ctrl_c ? "^C\r\n" : "\r\n");
  if (ctrl_c && !c.shell.batches_.empty()) (void)c.shell.AskTerminateBatch();
}

void Builtins::Ver(CommandContext& c) {
  platform::DosVersion version = c.shell.machine().dos().Version();
  char line[40];
  std::snprintf(line, sizeof line, "DOS Version %u.%02u", version.major, version.minor);
  WriteLine(c.streams, "");
  WriteLine(c.streams, line);
  WriteLine(c.streams, "");
}

namespace {

// DATE's and TIME's question, asked again after a value that is not one;
// Enter alone keeps the clock as it is.
void AskForValue(CommandContext& c, const char* question, const char* invalid,
                 const std::function<bool(const std::string&)>& valid) {
  for (;;) {
    (void)c.streams.out->Write(question);
    std::optional<std::string> typed = ReadInputLine(c.streams);
    if (!typed || typed->empty() || valid(*typed)) return;
    WriteLine(c.streams, invalid);
  }
}

}  // namespace

// A value typed after the command that is not one gets the message and
// the question, as a bad answer to the question does.
void Builtins::Date(CommandContext& c) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  auto valid = [](const std::string& text) {
    unsigned month = 0, day = 0, year = 0;
    return ParseDate(text, month, day, year);
  };
  if (!c.arguments.empty()) {
    if (valid(c.arguments[0])) return;
    WriteLine(c.streams, "Invalid date");
  } else {
    platform::DosDate date = c.shell.machine().dos().GetDate();
    char line[48];
    std::snprintf(line, sizeof line, "Current date is %s %02u-%02u-%04u",
                  kDays[date.day_of_week % 7], date.month, date.day, date.year);
    WriteLine(c.streams, line);
  }
  AskForValue(c, "Enter new date (mm-dd-yy): ", "Invalid date", valid);
}

void Builtins::Time(CommandContext& c) {
  auto valid = [](const std::string& text) { return ParseTime(text); };
  if (!c.arguments.empty()) {
    if (valid(c.arguments[0])) return;
    WriteLine(c.streams, "Invalid time");
  } else {
    platform::DosTime time = c.shell.machine().dos().GetTime();
    char line[48];
    unsigned hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    std::snprintf(line, sizeof line, "Current time is %2u:%02u:%02u.%02u%c", hour12, time.minute,
                  time.second, time.hundredths, time.hour < 12 ? 'a' : 'p');
    WriteLine(c.streams, line);
  }
  AskForValue(c, "Enter new time: ", "Invalid time", valid);
}

}  // namespace korvane::command
