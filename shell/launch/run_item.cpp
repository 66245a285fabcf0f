#include "shell/launch/run_item.h"

#include <cctype>
#include <cstring>

#include "loader/handoff_block.h"
#include "shell/files/file_manager.h"
#include "shell/launch/interpreter.h"
#include "shell/launch/launch.h"
#include "shell/launch/launch_directory.h"
#include "shell/launch/pause_line.h"
#include "shell/launch/screen_wipes.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/services/bounded_text.h"
#include "shell/services/shell_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

// A command item's name: a keyword, blanks, and one optional argument word.
constexpr size_t kWordMax = 80;
struct CommandWords {
  char keyword[kWordMax + 1];
  char argument[kWordMax + 1];
};

// Splits a command item's name into its keyword and argument ("*.*" when it
// has none); words longer than a path are cut.
CommandWords SplitCommand(const char* name) {
  CommandWords words{};
  auto copyWord = [&name](char* word) {
    size_t length = 0;
    while (*name != '\0' && *name != ' ') {
      if (length < kWordMax) word[length++] = *name;
      ++name;
    }
    word[length] = '\0';
  };
  while (*name == ' ') ++name;
  copyWord(words.keyword);
  while (*name == ' ') ++name;
  copyWord(words.argument);
  if (words.argument[0] == '\0') Bounded(words.argument).Copy("*.*");
  return words;
}

bool SameWord(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

int DialogCommand(const char*) {
  return 1;
}

// The file manager in the mode in which Enter chooses a file; Escape stops
// a nested item list.
int FileCommand(const char* argument) {
  return OpenFileManager(argument, true) == key::kEsc ? 0 : 1;
}

int PauseCommand(const char*) {
  PauseLine();
  return 1;
}

int ChangeDirectoryCommand(const char* argument) {
  (void)ChangeDriveAndDirectory(argument);
  return 1;
}

// The keywords that a command item's name may start with.
struct Keyword {
  const char* word;
  int (*action)(const char* argument);
};
constexpr Keyword kKeywords[] = {
    {"dialog", &DialogCommand},
    {"file", &FileCommand},
    {"pause", &PauseCommand},
    {"cd", &ChangeDirectoryCommand},
};

int RunCommandItem(const MenuItem* item) {
  const CommandWords words = SplitCommand(item->name ? item->name : "");
  for (const Keyword& keyword : kKeywords) {
    if (SameWord(words.keyword, keyword.word)) return keyword.action(words.argument);
  }
  return 1;
}

// The parts of a program item's command field: directory, pause character,
// starting command.
struct ProgramCommand {
  char directory[kWordMax + 1];
  bool hasCommand;
  const char* command;
};

ProgramCommand SplitProgramCommand(const char* field) {
  ProgramCommand parts{};
  const char* comma = std::strchr(field, ',');
  const size_t end = comma ? static_cast<size_t>(comma - field) : std::strlen(field);
  Bounded(parts.directory).CopyCut(std::string_view(field, end));
  if (comma == nullptr) return parts;
  // The pause field may be empty (it counts as N); the second comma may be
  // missing in a hand-made file, which leaves no command.
  const char* pause = comma + 1;
  const char* second = std::strchr(pause, ',');
  parts.hasCommand = true;
  parts.command = second ? second + 1 : pause + std::strlen(pause);
  return parts;
}

void ShowTooLong() {
  (void)TwoLineBox("That command is too long to run.", "", kErrorTitle, kAllowEsc);
}

int RunProgramItem(const MenuItem* item) {
  const ProgramCommand parts = SplitProgramCommand(item->data.text ? item->data.text : "");
  if (parts.directory[0] != '\0' && !ChangeDriveAndDirectory(parts.directory)) return 0;
  if (!parts.hasCommand) return 1;
  char tail[kLaunchBufferSize];
  if (!BuildCommandTail(parts.command, tail, kCommandMaxLength + 1)) {
    ShowTooLong();
    return 0;
  }
  Handoff().setReturnItemOffset(ItemPosition(*CurrentMenuSet, item));
  if (InListFlag()) {
    ClearWithoutWipe();
  } else {
    ClosingWipe();
  }
  LeaveForCommand(tail);
}

int RunNestedList(const MenuItem* item) {
  SetInListFlag();
  int answer = 1;
  for (MenuItem* sub = item->data.items; sub != nullptr && answer != 0; sub = sub->next) {
    answer = RunItem(sub);
  }
  return answer;
}

}  // namespace

LaunchHooks& TheLaunchHooks() {
  static LaunchHooks hooks;
  return hooks;
}

int RunItem(MenuItem* item) {
  switch (item->type) {
    case kCommandItem:
      return RunCommandItem(item);
    case kProgramItem:
      return RunProgramItem(item);
    case kSubmenuItem:
      OpenSubmenu(item);
    case kLinkedSetItem:
      if (TheLaunchHooks().openLinkedSet != nullptr) TheLaunchHooks().openLinkedSet(item);
      return 1;
    case kNestedListItem:
      return RunNestedList(item);
    default:
      return 1;
  }
}

}  // namespace korvane
