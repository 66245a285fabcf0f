#include "shell/files/file_manager.h"

#include <algorithm>
#include <cstring>

#include "shell/config/config.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_manager_screen.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/drive_search.h"
#include "shell/services/file_name_check.h"
#include "shell/services/shell_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/format_text.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {

namespace {

constexpr char kNotValid[] = "This is not a valid path or wildcard specification.";

// The status line of the directory list while it is shown.
const char* g_chooserPrompt = "";

// Whether a text that could not be changed into names a directory at all
// (the parent entry, the root, or one that is there): a name of nothing, or
// of a file, is a text that is not valid rather than a failed change.
bool NamesADirectory(const char* path) {
  const size_t length = std::strlen(path);
  if (std::strcmp(path, "\\") == 0) return true;
  if (length >= 2 && std::strcmp(path + length - 2, "..") == 0) return true;
  uint8_t area[kFindAreaSize];
  const bool found = FindFirstMatching(path, 0x10, area) == 0;
  LastDosError = 0;
  return found;
}

// The highlighted entry's name goes into the input field.
void ShowEntryName(MenuItem* current, int) {
  FileManagerState& state = TheFileManager();
  if (current == nullptr) {
    state.field[0] = '\0';
  } else {
    EntryName(current->name, state.field);
  }
  DrawField(state.activeList);
}

FunctionKeyBar* BarOf(const Menu* list) {
  BuiltInMenus& menus = TheBuiltInMenus();
  if (list == &TheFileManager().directoryList) return &menus.directoryChooserBar;
  return TheShellConfig().directoriesHidden != 0 ? &menus.filesOnlyBar : &menus.fileManagerBar;
}

// Every part of the list's screen afresh, with the entries.
void DrawListScreen(Menu* list) {
  DrawFunctionKeyBar(BarOf(list));
  PaintBackground();
  DrawFileListPanel(list);
  OpenListWindow(list);
  list->lastItemNumber = static_cast<uint16_t>(DrawMenuItems(list));
  PopWindow();
  const int16_t pending = TheFileManager().pendingCommand;
  if (pending > 0) {
    ShowStatusLine(PendingPrompt(pending));
  } else if (list == &TheFileManager().directoryList) {
    ShowStatusLine(g_chooserPrompt);
  }
}

void ShowError(const char* text) {
  TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// Whether `text` holds a wildcard.
bool HasWildcard(const char* text) {
  return std::strpbrk(text, "*?") != nullptr;
}

// Reads the list again after its directory or pattern changed.
void ReRead(Menu* list) {
  FreeEntries(list);
  ReadDirectory(list, list == &TheFileManager().directoryList ? ListContents::kDirectoriesOnly
                                                              : ListContents::kFilesAndDirectories);
}

// The keys with which the user goes from the list into the input field.
bool IsFieldKey(KeyCode key) {
  const uint8_t character = KeyChar(key);
  if (character >= ' ' && key != key::kCtrlBackspace) return true;
  switch (key) {
    case key::kBackspace:
    case key::kCtrlBackspace:
    case key::kDel:
    case key::kIns:
    case key::kLeft:
    case key::kRight:
    case key::kHome:
    case key::kEnd:
      return true;
    default:
      return false;
  }
}

// Whether the click that the list engine passed on lies on the input field.
bool ClickedOnField(const Menu* list) {
  const FieldPlacement place = FieldPlace(list);
  const MouseCell cell = TheMouse().clickCell;
  const int left = place.column - 1 + static_cast<int>(std::strlen(place.label));
  return cell.row == place.row - 1 && cell.column >= left && cell.column < left + place.width;
}

// Edits the input field from `key`; returns the key that ended editing.
KeyCode EditInputField(Menu* list, KeyCode key) {
  const FieldPlacement place = FieldPlace(list);
  DialogLine line{.label = place.label,
                  .value = TheFileManager().field,
                  .limit = kPathSize,
                  .width = static_cast<uint16_t>(place.width),
                  .row = static_cast<uint16_t>(place.row),
                  .column = static_cast<uint16_t>(place.column)};
  line.labelLength = static_cast<uint16_t>(std::strlen(place.label));
  Dialog dialog{.firstLine = &line, .left = 1, .top = 1};
  uint16_t cursor = static_cast<uint16_t>(std::strlen(TheFileManager().field));
  EditField(line, dialog, cursor, key);
  HideCursor();
  return key;
}

// Enter on the field's text: a file ends pick mode; anything else is
// processed as a path, and the list read again when it changed.
// Returns true when the file manager is to end (a file was picked).
bool EnterText(Menu* list) {
  FileManagerState& state = TheFileManager();
  char text[kPathSize + 1];
  Bounded(text).Copy(state.field);
  if (text[0] == '\0') return false;
  const DirEntry* current = CurrentEntry(list);
  char currentName[13] = "";
  if (current != nullptr) EntryName(current->text, currentName);
  const bool isFile =
      current != nullptr && !IsDirectoryLine(current->text) && std::strcmp(text, currentName) == 0;
  if (isFile) {
    if (!state.pickMode || list != &state.fileList) return false;
    JoinPath(list->title, currentName, state.pickedName);
    return true;
  }
  bool explained = false;
  if (ProcessFieldText(list, text, explained) != 0) {
    ReRead(list);
  } else if (!explained) {
    ShowError(kNotValid);
  }
  return false;
}

// The loop shared by the file list and the directory list. Returns the key
// that ended it: Esc, Enter (pick mode) or F10 (the directory list's action
// asked to close).
KeyCode RunList(Menu* list, DirectoryListAction onF10) {
  FileManagerState& state = TheFileManager();
  const bool directoryList = list == &state.directoryList;
  list->cursorMoved = &ShowEntryName;
  KeyCode pending = key::kNone;
  for (;;) {
    state.activeList = list;
    DrawListScreen(list);
    KeyCode key = pending;
    pending = key::kNone;
    OpenListWindow(list);
    MenuKeyLoop(list, key);
    PopWindow();
    // A click on the input field edits it, the cursor after the text.
    if (key == key::kNoTarget && ClickedOnField(list)) key = key::kTextEnd;
    if (IsFieldKey(key) || key == key::kTextEnd) {
      // A character typed at the list starts a new text; the editing keys
      // work on the name shown.
      if (KeyChar(key) >= ' ' && key != key::kCtrlBackspace) state.field[0] = '\0';
      key = EditInputField(list, key);
      if (key == key::kEsc || key == key::kTab || key == key::kShiftTab) continue;
      if (key != key::kEnter) {
        pending = key;
        continue;
      }
    }
    switch (key) {
      case key::kEnter:
        if (EnterText(list)) return key::kEnter;
        break;
      case key::kEsc:
        if (state.pendingCommand > 0) {
          state.pendingCommand = directoryList ? kChooserCancelled : kNoCommand;
          if (!directoryList) ShowStatusLine("");
          break;
        }
        if (!directoryList && SelectionCount(list) > 0 && !ConfirmDropSelection(list)) break;
        return key::kEsc;
      case key::kAltS:
        ToggleSelection(list, SelectFrom::kKey, true);
        break;
      case key::kShiftClick:
        ToggleSelection(list, SelectFrom::kKey, false);
        break;
      case key::kAltU:
        UnselectAll(list, SelectFrom::kKey);
        break;
      case key::kCtrlHome:
        list->cursorIndex = 0;
        list->topItem = list->firstItem;
        break;
      case key::kCtrlEnd:
        if (list->itemCount > 0) {
          list->cursorIndex = static_cast<uint16_t>(list->itemCount - 1);
          list->topItem = nullptr;
        }
        break;
      case key::kF10:
        if (state.pendingCommand > 0) {
          CarryOutPendingCommand();
        } else if (directoryList && onF10 != nullptr && onF10() != 0) {
          return key::kF10;
        }
        break;
      case key::kF2:
      case key::kF3:
      case key::kF4:
        PullDownMenu(BarOf(list), KeyScan(key) - KeyScan(key::kF2));
        break;
      default:
        break;
    }
  }
}

}  // namespace

void JoinPath(const char* directory, const char* name, char* out) {
  const size_t length = std::strlen(directory);
  const bool needsBackslash = length > 0 && directory[length - 1] != '\\' && name[0] != '\0';
  const std::span<char> room(out, kJoinedPathSize);
  if (needsBackslash) {
    FormatText(room, "%s%c%s", directory, '\\', name);
  } else {
    FormatText(room, "%s%s", directory, name);
  }
}

bool ConfirmDropSelection(const Menu* list) {
  const bool directories = SelectedKind(list) == kDirectoriesSelected;
  static DialogLine third{.label = "press Enter.", .row = 4, .column = 2};
  static DialogLine second{
      .next = &third, .label = "To unselect them and proceed,", .row = 3, .column = 2};
  static DialogLine first{.next = &second, .row = 2, .column = 2};
  static Dialog box{.firstLine = &first};
  second.previous = &first;
  third.previous = &second;
  first.label = directories ? "You have directories selected." : "You have files selected.";
  return MessageBox(kAllowEsc | kAllowEnter, box, kCautionTitle) == key::kEnter;
}

int ProcessFieldText(Menu* list, char* text, bool& explained) {
  explained = false;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  if (length == 0) return 0;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
  if (std::strchr(text, '/') != nullptr) return 0;
  if (SelectionCount(list) > 0) {
    explained = true;
    if (!ConfirmDropSelection(list)) return 0;
  }
  char* rest = text;
  bool changed = false;
  if (length >= 2 && text[1] == ':') {
    const char letter = text[0];
    if (letter < 'A' || letter > 'Z') return 0;
    if (DriveCheck(letter - 'A', false) != 0) {
      explained = true;
      return 0;
    }
    SelectDrive(static_cast<uint8_t>(letter - 'A'));
    changed = true;
    rest = text + 2;
  }
  if (HasWildcard(rest)) {
    char* last = std::strrchr(rest, '\\');
    char* pattern = last != nullptr ? last + 1 : rest;
    // Only the last component may hold wildcards.
    const bool directoryWildcard =
        std::find_if(rest, pattern, [](char c) { return c == '*' || c == '?'; }) != pattern;
    if (!CheckFileName(pattern, Wildcards::kAllowed) || directoryWildcard) {
      explained = true;
      ShowError(kNotValid);
      return changed ? 1 : 0;
    }
    char newPattern[16];
    newPattern[0] = '\0';
    if (pattern[0] == '.') Bounded(newPattern).Copy("*");
    Bounded(newPattern).AppendCut(std::string_view(pattern, strnlen(pattern, 12)));
    if (std::strchr(newPattern, '.') == nullptr) Bounded(newPattern).AppendCut(".*");
    if (last != nullptr) {
      // The directory part, with the root's backslash kept.
      if (last == rest) {
        last[1] = '\0';
      } else {
        *last = '\0';
      }
    } else {
      rest[0] = '\0';
    }
    if (rest[0] != '\0' && !DosChangeDir(rest)) {
      LastDosError = 0;
      explained = true;
      ShowError(NamesADirectory(rest) ? "Can't change to that directory." : kNotValid);
      return changed ? 1 : 0;
    }
    Bounded(TheFileManager().pattern).CopyCut(newPattern);
    return 1;
  }
  length = std::strlen(rest);
  if (length > 1 && rest[length - 1] == '\\' && rest[length - 2] != '\\') rest[--length] = '\0';
  if (length == 0) return changed ? 1 : 0;
  if (!DosChangeDir(rest)) {
    LastDosError = 0;
    explained = true;
    ShowError(NamesADirectory(rest) ? "Can't change to that directory." : kNotValid);
    return changed ? 1 : 0;
  }
  return 1;
}

KeyCode OpenFileManager(const char* pattern, bool pickMode) {
  FileManagerState& state = TheFileManager();
  FunctionKeyBar* previousBar = TheNavigation().currentBar;
  Bounded(state.pattern).CopyCut(pattern);
  state.pickMode = pickMode;
  state.pendingCommand = kNoCommand;
  state.pickedName[0] = '\0';
  ResetTotal();
  if (!pickMode && !TheShell().handoffAddress.is_null()) {
    char saved[kPathSize + 1];
    const char* stored = Handoff().fileManagerDir();
    Bounded(saved).CopyCut(std::string_view(stored, strnlen(stored, kPathSize)));
    if (saved[0] != '\0') (void)ChangeDriveAndDirectory(saved, true);
    LastDosError = 0;
  }
  void* screen = SaveArea(1, 1, kScreenColumns, kScreenRows);
  FreeEntries(&state.fileList);
  ReadDirectory(&state.fileList, ListContents::kFilesAndDirectories);
  const KeyCode key = RunList(&state.fileList, nullptr);
  if (!pickMode) {
    ReadCurrentPath();
    if (!TheShell().handoffAddress.is_null()) {
      BoundedText<kDirBufferSize>::Over(Handoff().fileManagerDir()).CopyCut(TheShell().currentPath);
    }
  }
  FreeEntries(&state.fileList);
  state.activeList = nullptr;
  RestoreArea(screen);
  // The clock went on above the file list; the screen put back shows it as
  // it was when the file manager opened, so it is drawn again at once.
  TheNavigation().lastMinute = -1;
  if (previousBar != nullptr) DrawFunctionKeyBar(previousBar);
  return key;
}

const char* PickedFileName() {
  return TheFileManager().pickedName;
}

KeyCode RunDirectoryList(const char* prompt, DirectoryListAction onF10) {
  FileManagerState& state = TheFileManager();
  Menu* previous = state.activeList;
  const char* previousPrompt = g_chooserPrompt;
  char pattern[sizeof state.pattern];
  Bounded(pattern).Copy(state.pattern);
  g_chooserPrompt = prompt;
  void* screen = SaveArea(1, 1, kScreenColumns, kScreenRows);
  FreeEntries(&state.directoryList);
  ReadDirectory(&state.directoryList, ListContents::kDirectoriesOnly);
  const KeyCode key = RunList(&state.directoryList, onF10);
  FreeEntries(&state.directoryList);
  Bounded(state.pattern).Copy(pattern);
  g_chooserPrompt = previousPrompt;
  state.activeList = previous;
  RestoreArea(screen);
  return key;
}

}  // namespace korvane
