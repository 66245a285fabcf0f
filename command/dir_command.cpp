#include <algorithm>
#include <cctype>
#include <cstdio>

#include "command/builtins.h"
#include "command/file_search.h"
#include "platform/machine.h"

namespace korvane::command {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// DIR's switches as read.
struct DirOptions {
  bool pause = false, wide = false, bare = false, lower = false, subdirectories = false;
  uint8_t required = 0;  // attributes an entry must have
  uint8_t excluded = platform::kAttributeHidden | platform::kAttributeSystem;
  std::string order;  // letters of /O, '-' before one that is reversed
};

// Reads /A and /O with their letters; false for anything unknown.
bool ReadSwitch(const std::string& s, DirOptions& options) {
  auto letters = [&s](size_t from) {
    std::string rest = s.substr(from);
    if (!rest.empty() && rest[0] == ':') rest = rest.substr(1);
    return rest;
  };
  switch (s.empty() ? ' ' : s[0]) {
    case 'P':
      options.pause = s.size() == 1;
      return s.size() == 1;
    case 'W':
      options.wide = s.size() == 1;
      return s.size() == 1;
    case 'B':
      options.bare = s.size() == 1;
      return s.size() == 1;
    case 'L':
      options.lower = s.size() == 1;
      return s.size() == 1;
    case 'S':
      options.subdirectories = s.size() == 1;
      return s.size() == 1;
    case 'A': {
      options.excluded = 0;
      options.required = 0;
      bool negate = false;
      for (char c : letters(1)) {
        uint8_t bit = 0;
        switch (c) {
          case '-':
            negate = true;
            continue;
          case 'D':
            bit = platform::kAttributeDirectory;
            break;
          case 'H':
            bit = platform::kAttributeHidden;
            break;
          case 'S':
            bit = platform::kAttributeSystem;
            break;
          case 'R':
            bit = platform::kAttributeReadOnly;
            break;
          case 'A':
            bit = platform::kAttributeArchive;
            break;
          default:
            return false;
        }
        (negate ? options.excluded : options.required) |= bit;
        negate = false;
      }
      return true;
    }
    case 'O': {
      std::string order = letters(1);
      if (order.empty()) order = "GN";
      for (char c : order) {
        if (std::string_view("NESDG-").find(c) == std::string_view::npos) return false;
      }
      options.order = order;
      return true;
    }
    default:
      return false;
  }
}

std::string Size(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  return text;
}

// A line of the listing: NAME     EXT      size date time.
std::string EntryLine(const FoundEntry& entry, bool lower) {
  std::string name = entry.name, ext;
  size_t dot = name.find('.');
  if (dot != std::string::npos && name != "." && name != "..") {
    ext = name.substr(dot + 1);
    name = name.substr(0, dot);
  }
  char line[80];
  unsigned year = ((entry.date >> 9) + 80) % 100;
  unsigned month = (entry.date >> 5) & 15, day = entry.date & 31;
  unsigned hour = entry.time >> 11, minute = (entry.time >> 5) & 63;
  unsigned hour12 = hour % 12 == 0 ? 12 : hour % 12;
  std::string size =
      (entry.attributes & platform::kAttributeDirectory) ? "<DIR>    " : Size(entry.size);
  std::snprintf(line, sizeof line, "%-8s %-3s %9s %02u-%02u-%02u  %2u:%02u%c", name.c_str(),
                ext.c_str(), size.c_str(), month, day, year, hour12, minute, hour < 12 ? 'a' : 'p');
  return lower ? Lower(line) : line;
}

// The entries in the order /O asks for.
void Sort(std::vector<FoundEntry>& entries, const std::string& order) {
  if (order.empty()) return;
  auto extension = [](const std::string& name) {
    size_t dot = name.find('.');
    return dot == std::string::npos || name == "." || name == ".." ? std::string()
                                                                   : name.substr(dot + 1);
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const FoundEntry& a, const FoundEntry& b) {
    bool reverse = false;
    for (char c : order) {
      if (c == '-') {
        reverse = true;
        continue;
      }
      int compared = 0;
      switch (c) {
        case 'N':
          compared = a.name.substr(0, a.name.find('.')).compare(b.name.substr(0, b.name.find('.')));
          break;
        case 'E':
          compared = extension(a.name).compare(extension(b.name));
          break;
        case 'S':
          compared = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
          break;
        case 'D': {
          uint32_t sa = static_cast<uint32_t>(a.date) << 16 | a.time;
          uint32_t sb = static_cast<uint32_t>(b.date) << 16 | b.time;
          compared = sa < sb ? -1 : sa > sb ? 1 : 0;
          break;
        }
        case 'G': {
          bool da = a.attributes & platform::kAttributeDirectory;
          bool db = b.attributes & platform::kAttributeDirectory;
          compared = da == db ? 0 : da ? -1 : 1;
          break;
        }
        default:
          break;
      }
      if (reverse) compared = -compared;
      reverse = false;
      if (compared != 0) return compared < 0;
    }
    return false;
  });
}

// Writes the lines of a listing, pausing after each screenful under /P;
// false when the listing is to stop (Ctrl-C, or the output failed).
class Lister {
 public:
  Lister(CommandContext& c, bool pause) : c_(c), pause_(pause && c.streams.out->is_screen()) {}
  bool Line(const std::string& text) {
    if (c_.shell.CtrlCPressed()) {
      (void)c_.streams.out->Write("^C\r\n");
      return false;
    }
    if (!c_.streams.out->Write(text + "\r\n")) return false;
    if (pause_ && ++lines_ == 23) {
      lines_ = 0;
      KeyboardInput keyboard(c_.shell.machine());
      (void)c_.streams.out->Write("Press any key to continue . . .");
      (void)keyboard.ReadKey();
      (void)c_.streams.out->Write("\r\n");
    }
    return true;
  }

 private:
  CommandContext& c_;
  bool pause_;
  int lines_ = 0;
};

struct Totals {
  unsigned files = 0;
  uint64_t bytes = 0;
};

// The totals line of a directory or of a whole /S listing; its figure
// ends in the column of the bytes-free figure below it.
std::string TotalsLine(const Totals& totals) {
  char line[80];
  std::snprintf(line, sizeof line, "%9u file(s) %10s bytes", totals.files,
                Size(static_cast<uint32_t>(std::min<uint64_t>(totals.bytes, 0xFFFFFFFFu))).c_str());
  return line;
}

// " Directory of" comes right under the volume lines; under /S every
// later directory gets a blank line before its own.
bool DirectoryHeading(Lister& out, const std::string& shown, bool& first) {
  if (!first && !out.Line("")) return false;
  first = false;
  return out.Line(" Directory of " + shown) && out.Line("");
}

// Lists one directory; under /S, its subdirectories after it.
bool ListDirectory(CommandContext& c, Lister& out, const DirOptions& options,
                   const std::string& directory, const std::string& name, Totals& all, bool& any,
                   bool& first) {
  platform::Dos& dos = c.shell.machine().dos();
  uint8_t search = platform::kAttributeDirectory | platform::kAttributeHidden |
                   platform::kAttributeSystem | platform::kAttributeReadOnly |
                   platform::kAttributeArchive;
  std::vector<FoundEntry> entries =
      FindEntries(dos, Joined(directory, name), search, !options.bare);
  std::erase_if(entries, [&](const FoundEntry& e) {
    if ((e.attributes & options.required) != options.required) return true;
    return (e.attributes & options.excluded) != 0;
  });
  Sort(entries, options.order);
  std::string shown = FullPath(dos, directory.empty() ? "." : directory);
  if (!entries.empty()) {
    any = true;
    if (!options.bare && !DirectoryHeading(out, shown, first)) return false;
    Totals here;
    std::string wide_line;
    int column = 0;
    for (const FoundEntry& entry : entries) {
      bool is_directory = entry.attributes & platform::kAttributeDirectory;
      if (!is_directory) {
        ++here.files;
        here.bytes += entry.size;
      }
      std::string text;
      if (options.bare) {
        text = options.subdirectories ? Joined(shown, entry.name) : entry.name;
        if (options.lower) text = Lower(text);
        if (!out.Line(text)) return false;
        continue;
      }
      if (options.wide) {
        text = is_directory ? "[" + entry.name + "]" : entry.name;
        if (options.lower) text = Lower(text);
        text.resize(16, ' ');
        wide_line += text;
        if (++column == 5) {
          if (!out.Line(wide_line)) return false;
          wide_line.clear();
          column = 0;
        }
        continue;
      }
      if (!out.Line(EntryLine(entry, options.lower))) return false;
    }
    if (!wide_line.empty() && !out.Line(wide_line)) return false;
    if (!options.bare && !out.Line(TotalsLine(here))) return false;
    all.files += here.files;
    all.bytes += here.bytes;
  }
  if (!options.subdirectories) return true;
  std::vector<FoundEntry> subdirectories =
      FindEntries(dos, Joined(directory, "*.*"),
                  platform::kAttributeDirectory | platform::kSearchOnlyMatching |
                      platform::kAttributeHidden | platform::kAttributeSystem);
  for (const FoundEntry& sub : subdirectories) {
    if (!(sub.attributes & platform::kAttributeDirectory)) continue;
    std::string below = Joined(directory.empty() ? "." : directory, sub.name);
    if (!ListDirectory(c, out, options, below, name, all, any, first)) return false;
  }
  return true;
}

}  // namespace

void Builtins::Dir(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  DirOptions options;
  SplitArguments split = SplitSwitches(c.arguments);
  if (std::optional<std::string> preset = c.shell.Variable("DIRCMD")) {
    std::vector<std::string> words{*preset};
    for (const std::string& s : SplitSwitches(words).switches) (void)ReadSwitch(s, options);
  }
  for (const std::string& s : split.switches) {
    if (!ReadSwitch(s, options)) {
      WriteLine(c.streams, InvalidSwitch(s));
      return;
    }
  }
  if (split.parameters.size() > 1) {
    WriteLine(c.streams, message::kTooManyParameters);
    return;
  }
  std::string path = split.parameters.empty() ? std::string() : split.parameters[0];
  uint8_t drive = dos.GetCurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
  }
  if (!DriveReady(c, drive)) return;
  std::string directory, name;
  if (path.empty() || IsDirectory(dos, path)) {
    directory = path;
    name = "*.*";
  } else {
    directory = DirectoryPart(path);
    name = NamePart(path);
    if (name.find('.') == std::string::npos) name += ".*";
  }
  Lister out(c, options.pause);
  if (!options.bare) {
    if (!out.Line("")) return;
    for (const std::string& line : VolumeLines(dos, drive)) {
      if (!out.Line(line)) return;
    }
  }
  Totals all;
  bool any = false, first = true;
  if (!ListDirectory(c, out, options, directory, name, all, any, first)) return;
  if (!any) {
    if (options.bare) return;
    if (options.subdirectories) {
      (void)out.Line("");
    } else if (!DirectoryHeading(out, FullPath(dos, directory.empty() ? "." : directory), first)) {
      return;
    }
    (void)out.Line(message::kFileNotFound);
    return;
  }
  if (options.bare) return;
  if (options.subdirectories) {
    (void)out.Line("");
    (void)out.Line("Total files listed:");
    (void)out.Line(TotalsLine(all));
  }
  auto free_space = dos.GetFreeSpace(static_cast<uint8_t>(drive + 1));
  uint64_t free_bytes = 0;
  if (free_space.ok()) {
    free_bytes = static_cast<uint64_t>(free_space.value.free_clusters) *
                 free_space.value.sectors_per_cluster * free_space.value.bytes_per_sector;
  }
  char line[80];
  std::snprintf(line, sizeof line, "%28s bytes free",
                Size(static_cast<uint32_t>(std::min<uint64_t>(free_bytes, 0xFFFFFFFFu))).c_str());
  (void)out.Line(line);
}

void Builtins::Vol(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  std::string p;
  if (!AtMostOneParameter(c, p)) return;
  uint8_t drive = dos.GetCurrentDrive();
  if (!p.empty()) {
    if (p.size() != 2 || p[1] != ':') {
      WriteLine(c.streams, message::kInvalidDrive);
      return;
    }
    drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(p[0])) - 'A');
  }
  if (!DriveReady(c, drive)) return;
  WriteLine(c.streams, "");
  for (const std::string& line : VolumeLines(dos, drive)) WriteLine(c.streams, line);
}

}  // namespace korvane::command
