/*
 * Creates, opens, switches and links menu sets, and keeps the chain that leads from a linked set
 * back to the sets above it. A name typed into a form is checked first, and a directory name leads
 * through the file picker; the accepted name then goes to SwitchMenuSet or into a new item of the
 * current menu. The chain lives in the handoff block as a depth and entries numbered from 1, where
 * entry n holds the path of the set that was left to reach level n. A successful SwitchMenuSet
 * jumps back to the menu loop, so its callers must put depth, path and title in place before the
 * call.
 */
#include "shell/editing/menu_set_management.h"

#include <cstring>

#include "shell/config/config.h"
#include "shell/editing/edit_forms.h"
#include "shell/editing/item_editing.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_manager.h"
#include "shell/launch/launch_directory.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/menus/menu_set_open.h"
#include "shell/menus/menu_set_reader.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/menus/safe_set_write.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/file_name_check.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/services/text_buffers.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"

namespace korvane {
namespace {

constexpr uint16_t kMaxLinkDepth = kLinkStackMaxDepth;
constexpr uint8_t kDirectoryAttribute = 0x10;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void ShowError(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// The last backslash or colon of `path`, or null.
const char* LastSeparator(const char* path) {
  const char* found = nullptr;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '\\' || *at == ':') found = at;
  }
  return found;
}

// Whether `name` names a directory (a drive's root too). A name with "/"
// names none, though the host's paths would take it as a separator.
bool IsDirectory(const char* name) {
  // Wildcards are refused because the search below would accept a pattern as soon as some
  // directory matched it.
  if (std::strpbrk(name, "*?/") != nullptr) return false;
  char path[96];
  Bounded(path).CopyCut(name);
  size_t length = std::strlen(path);
  const bool drive = length >= 2 && path[1] == ':';
  const char* rest = drive ? path + 2 : path;
  // A root has no directory entry that a search could find, so "C:\" and "C:" are judged by
  // whether the drive exists. An empty name or a lone "\" means the current drive and counts as a
  // directory.
  if (rest[0] == '\0' || std::strcmp(rest, "\\") == 0) {
    return !drive || DriveExists(Upper(path[0]));
  }
  // "C:\SETS\" is searched as "C:\SETS", since the entry is stored under the name without the
  // trailing backslash.
  if (path[length - 1] == '\\') path[--length] = '\0';
  uint8_t area[kFindAreaSize];
  // A DOS search with the directory attribute returns ordinary files as well, so the attribute of
  // the entry found has to be tested too.
  const bool found = FindFirst(path, kDirectoryAttribute, area) == 0 &&
                     (area[platform::find_area::kAttribute] & kDirectoryAttribute) != 0;
  LastDosError = 0;
  return found;
}

// `name` as a full path ("X:\DIR\NAME.SET") into `full`: a name without a
// drive or a leading backslash is taken in the DOS current directory.
void FullPath(const char* name, char (&full)[132]) {
  if (name[0] != '\0' && name[1] == ':' && name[2] == '\\') {
    Bounded(full).CopyCut(name);
    return;
  }
  char directory[kCurrentDirSize + 2];
  // "C:MAIN.SET" is relative to the directory that DOS remembers for drive C, which need not be
  // the current drive. The drive number passed counts from 1 for A. When that directory can't be
  // read, the root of the drive is used.
  if (name[0] != '\0' && name[1] == ':') {
    const char drive[] = {Upper(name[0]), ':', '\\', '\0'};
    Bounded(directory).Copy(drive);
    if (CurrentDirOfDrive(static_cast<uint8_t>(directory[0] - 'A' + 1)) == 0) {
      Bounded(directory).AppendCut(DriveDirText());
    }
    JoinPath(full, directory, name + 2);
    return;
  }
  ReadCurrentPath();
  // A leading backslash lacks only the drive: with C:\WORK current, "\SETS\A.SET" is joined from
  // "C:" and "SETS\A.SET".
  if (name[0] == '\\') {
    const char drive[3] = {TheShell().currentPath[0], ':', '\0'};
    JoinPath(full, drive, name + 1);
    return;
  }
  JoinPath(full, TheShell().currentPath, name);
}

// Makes the directory of the set at `path` current and notes where the set
// lives: menuSetDir (its full directory), menuSetName, the menu set path
// and the header's own copy of it; a set that is newly current starts
// without a program to come back to.
void SetMenuSetPaths(const char* path) {
  // `file` points into `path` just behind the last separator, or at its start when there is none.
  // In that last case the directory step below is skipped and the set is taken to be in the
  // current directory.
  const char* separator = LastSeparator(path);
  const char* file = separator ? separator + 1 : path;
  if (path[0] != '\0' && path[1] == ':') {
    const char letter = Upper(path[0]);
    if (!DriveExists(letter)) return;
    (void)SelectDrive(static_cast<uint8_t>(letter - 'A'));
  }
  const char* directory = path[0] != '\0' && path[1] == ':' ? path + 2 : path;
  if (directory < file) {
    char part[96];
    Bounded(part).CopyCut(std::string_view(directory, static_cast<size_t>(file - directory)));
    const size_t length = std::strlen(part);
    // For "C:\SETS\A.SET" the part is "\SETS\" and becomes "\SETS". The length test keeps the
    // single backslash of a root, which would otherwise turn into an empty name.
    if (length > 1 && part[length - 1] == '\\') part[length - 1] = '\0';
    if (!DosChangeDir(part)) LastDosError = 0;
  }
  // The directory is read back from DOS after the change, so the paths noted below are full ones
  // even when `path` was relative.
  ReadCurrentPath();
  ShellWorkingState& shell = TheShell();
  const HandoffBlock handoff = Handoff();
  Bounded(shell.menuSetDirectory).CopyCut(shell.currentPath);
  BoundedText<kDirBufferSize>::Over(handoff.menuSetDir()).CopyCut(shell.currentPath);
  handoff.setReturnItemOffset(0);
  Bounded(shell.menuSetName).CopyCut(file);
  BoundedText<kMenuSetNameSize>::Over(handoff.menuSetName()).CopyCut(file);
  JoinPath(shell.menuSetPath, shell.menuSetDirectory, file);
  // The name replaced here belongs to the header that CurrentMenuSet points to, so callers must
  // make the new set current before they call this method.
  Free(CurrentMenuSet->fileName);
  CurrentMenuSet->fileName = CopyString(shell.menuSetPath);
}

// A new chain of linked sets whose top is the set at `name`.
void StartMenuSetChain(const char* name) {
  char full[132];
  FullPath(name, full);
  const HandoffBlock handoff = Handoff();
  // Entry 1 gets the full path of the first set, which ReturnToFirstSet reads later. Both values
  // are written before the switch because a successful switch doesn't come back here.
  handoff.setLinkDepth(0);
  BoundedText<kLinkStackPathSize>::Over(handoff.linkPath(1)).CopyCut(full);
  SwitchMenuSet(full);
}

// Makes `menu` the one shown, with its cursor on `index` and `title` over it.
void ShowMenuAt(Menu* menu, int index, const char* title) {
  NavigationState& navigation = TheNavigation();
  // A negative index, as for an item that isn't found in the menu, puts the cursor on the first
  // item.
  menu->cursorIndex = static_cast<uint16_t>(index < 0 ? 0 : index);
  navigation.currentMenu = menu;
  Bounded(navigation.title).CopyCut(title);
  // Only a main menu at link depth 0 counts as top level, so the depth must have its new value
  // before this method is called.
  TheShell().topLevel = menu->parentItem == nullptr && LinkDepth() == 0;
}

// Gives up the chain of linked sets: the set shown is its top now.
void LoseTheWayBack() {
  Handoff().setLinkDepth(0);
  TheShell().topLevel = true;
  Bounded(TheNavigation().title).CopyCut(MainMenuTitle());
  ShowError("Korvane can't get back to the previous menu set.");
}

// Picks a menu set in the directory that the name buffer names; the form
// then shows the picked set's path, or the directory, for the user to
// confirm. The current directory is as it was afterwards.
void BrowseForMenuSet() {
  EditBuffers& buffers = TheEditBuffers();
  // The path saved is the one last read into the shell state. Both commands that lead here through
  // AskMenuSetName refresh it with StartWithCurrentPath before the form opens.
  char saved[sizeof TheShell().currentPath];
  Bounded(saved).Copy(TheShell().currentPath);
  if (!ChangeDriveAndDirectory(buffers.menuSetName)) return;
  if (OpenFileManager("*.SET", true) == key::kEnter && PickedFileName()[0] != '\0') {
    Bounded(buffers.menuSetName).CopyCut(PickedFileName());
  } else {
    const size_t length = std::strlen(buffers.menuSetName);
    // After a cancelled pick the name ends in a backslash, so AskMenuSetName takes it as a
    // directory again and another Enter reopens the picker.
    if (length == 0 || buffers.menuSetName[length - 1] != '\\') {
      Bounded(buffers.menuSetName).AppendCut("\\");
    }
  }
  (void)ChangeDriveAndDirectory(saved);
}

// Adapter for WriteSetFileSafely, which hands the header through as an untyped pointer; it must be
// the MenuSetFile that WriteNewMenuSet passes.
void WriteEmptySet(uint16_t stream, const void* header) {
  WriteMenuSet(stream, *static_cast<const MenuSetFile*>(header));
}

// Writes an empty set under `name`: the signature and a main menu without
// title or items. False after the message.
bool WriteNewMenuSet(const char* name) {
  char signature[sizeof kMenuSetSignature];
  Bounded(signature).Copy(kMenuSetSignature);
  // The menu and the header live on the stack and are used only for the length of the write, so
  // they must not be given to FreeMenuSet.
  Menu root{};
  MenuSetFile header{};
  header.signature = signature;
  header.rootMenu = &root;
  switch (WriteSetFileSafely(name, &WriteEmptySet, &header)) {
    case SetFileWrite::kWritten:
      return true;
    case SetFileWrite::kNotCreated:
    case SetFileWrite::kNotReplaced:
      // A file that may not be written over cannot be created either.
      LastDosError = 0;
      ShowError("Korvane can't create the menu set.");
      return false;
    case SetFileWrite::kWriteFailed:
      (void)ReportFileError(name, "");
      return false;
  }
  return false;
}

// The caution before an existing set is written over; true for Enter.
bool ConfirmOverwrite() {
  DialogLine lines[3] = {
      {.label = "This menu set already exists.", .row = 2, .column = 2},
      {.label = "If you proceed, it will be", .row = 3, .column = 2},
      {.label = "overwritten.", .row = 4, .column = 2},
  };
  // The dialog gets only its first line, so the lines are chained in both directions for the
  // others to be reached.
  for (int i = 1; i < 3; ++i) {
    lines[i].previous = &lines[i - 1];
    lines[i - 1].next = &lines[i];
  }
  Dialog box{.firstLine = &lines[0]};
  return MessageBox(kAllowEsc | kAllowEnter, box, kCautionTitle) == key::kEnter;
}

// The starting text of a name field: the current path and a backslash.
void StartWithCurrentPath() {
  EditBuffers& buffers = TheEditBuffers();
  ReadCurrentPath();
  Bounded(buffers.menuSetName).CopyCut(TheShell().currentPath);
  const size_t length = std::strlen(buffers.menuSetName);
  // "C:\SETS" gets a backslash so that a file name can be typed right behind it; the root "C:\"
  // already has one.
  if (length == 0 || buffers.menuSetName[length - 1] != '\\') {
    Bounded(buffers.menuSetName).AppendCut("\\");
  }
}

}  // namespace

MenuSetName CheckMenuSetName(char (&name)[81]) {
  // The last of dot, backslash and colon decides whether there is an extension. In
  // "C:\SETS.OLD\MAIN" that is the backslash, so the dot in the directory name doesn't count and
  // ".SET" is added.
  const char* last = nullptr;
  for (const char* at = name; *at != '\0'; ++at) {
    if (*at == '.' || *at == '\\' || *at == ':') last = at;
  }
  if (last != nullptr && *last == '.') {
    char extension[5] = {};
    for (int i = 0; i < 4 && last[i] != '\0'; ++i) extension[i] = Upper(last[i]);
    // Only four characters are copied, so ".SETX" also compares equal to ".SET"; the length test
    // is what refuses it. Lower case passes because the copy is in upper case.
    if (std::strcmp(extension, ".SET") != 0 || std::strlen(last) != 4) {
      ShowError("A menu set file must have the extension 'SET'");
      return MenuSetName::kRejected;
    }
  } else {
    // A name with no room left for its extension would name another file.
    if (!Bounded(name).Append(".SET")) {
      ShowError("You must enter a valid filename.");
      return MenuSetName::kRejected;
    }
  }
  const char* separator = LastSeparator(name);
  if (!CheckFileName(separator ? separator + 1 : name, Wildcards::kRefused)) {
    ShowError("You must enter a valid filename.");
    return MenuSetName::kRejected;
  }
  // The file is opened only to learn whether it is there. A failed open of whatever cause counts
  // as not found, and the DOS error is cleared so that it isn't reported later.
  const uint16_t handle = DosOpenRead(name);
  if (handle == 0) {
    LastDosError = 0;
    return MenuSetName::kNotFound;
  }
  (void)DosClose(handle);
  return MenuSetName::kExists;
}

KeyCode AskMenuSetName(Dialog& form, const char* title) {
  char* name = TheEditBuffers().menuSetName;
  for (;;) {
    if (Form(form, title) != key::kEnter) return key::kEsc;
    RemoveBlanks(name, Blanks::kBoth);
    if (name[0] == '\0') continue;
    const size_t length = std::strlen(name);
    // A trailing backslash can only mean a directory, so a missing one gets its own message here
    // instead of reaching the file name check.
    if (name[length - 1] == '\\') {
      if (IsDirectory(name)) {
        BrowseForMenuSet();
      } else {
        ShowError("The specified directory can't be found.");
      }
      continue;
    }
    // This must come before CheckMenuSetName, which would turn the directory "C:\SETS" into the
    // file name "C:\SETS.SET".
    if (IsDirectory(name)) {
      BrowseForMenuSet();
      continue;
    }
    if (std::strchr(name, '/') != nullptr) {
      ShowError("This is not a valid path or wildcard specification.");
      continue;
    }
    switch (CheckMenuSetName(TheEditBuffers().menuSetName)) {
      case MenuSetName::kExists:
        return key::kEnter;
      case MenuSetName::kNotFound:
        ShowError("The specified menu set was not found.");
        break;
      case MenuSetName::kRejected:
        break;
    }
  }
}

int CreateMenuSet(int) {
  EditBuffers& buffers = TheEditBuffers();
  buffers.menuSetName[0] = '\0';
  for (;;) {
    if (Form(CreateSetForm(), "Create a new menu set") != key::kEnter) return 0;
    RemoveBlanks(buffers.menuSetName, Blanks::kBoth);
    if (buffers.menuSetName[0] == '\0') return 0;
    const MenuSetName found = CheckMenuSetName(buffers.menuSetName);
    // Each `continue` shows the form again with the name still in the buffer, including an
    // extension that the check has added.
    if (found == MenuSetName::kRejected) continue;
    if (found == MenuSetName::kExists && !ConfirmOverwrite()) continue;
    if (!WriteNewMenuSet(buffers.menuSetName)) continue;
    StartMenuSetChain(buffers.menuSetName);
    return 1;
  }
}

int SwitchMenuSets(int) {
  StartWithCurrentPath();
  if (AskMenuSetName(SwitchSetForm(), "Switch menu sets") != key::kEnter) return 0;
  StartMenuSetChain(TheEditBuffers().menuSetName);
  return 1;
}

int AddLinkedItem(int argument) {
  Menu* menu = TheNavigation().currentMenu;
  if (menu == nullptr) return 0;
  EditBuffers& buffers = TheEditBuffers();
  buffers.itemName[0] = '\0';
  StartWithCurrentPath();
  if (AskMenuSetName(LinkedSetForm(), "Add a linked menu set item") != key::kEnter) return 0;
  RemoveBlanks(buffers.itemName, Blanks::kTrailing);
  MenuItem* item = NewNamedMenuItem(buffers.itemName);
  // The item owns its copy of the path, as the edit buffer is reused by the next form.
  item->data.text = CopyString(buffers.menuSetName);
  item->displayKind = kChoiceKind;
  item->type = kLinkedSetItem;
  // InsertItem takes over the item only when it succeeds; after a failure it is still ours and has
  // to be freed here.
  if (!InsertItem(menu, CurrentItem(), item)) {
    FreeItemList(item);
    return 0;
  }
  return argument == 2 ? 2 : 1;
}

void SwitchMenuSet(const char* path) {
  // The local copy stays valid while the old set is freed, even if `path` points into that set.
  char copy[132];
  Bounded(copy).CopyCut(path);
  MenuSetFile* header = NewMenuSetFile(copy);
  // The new set is loaded into a header of its own, and the current one is freed only after that
  // has worked, so a failed load leaves the menu usable.
  if (LoadMenuSet(header, copy, 0, MenuSetKind::kMenuSet).header == nullptr) {
    FreeMenuSet(header);
    return;
  }
  FreeMenuSet(CurrentMenuSet);
  CurrentMenuSet = header;
  SetMenuSetPaths(copy);
  ReturnToRecoveryPoint(kMenuRestart);
}

void OpenLinkedSet(MenuItem* item) {
  const HandoffBlock handoff = Handoff();
  const uint16_t depth = handoff.linkDepth();
  if (depth >= kMaxLinkDepth) {
    ShowError("Linked menu sets can be only 5 levels deep.");
    return;
  }
  // The way back is stored one entry above the present depth: from the first set (depth 0), entry
  // 1 gets its path and the position of the item. The position must be worked out while
  // CurrentMenuSet is still the set that holds the item.
  BoundedText<kLinkStackPathSize>::Over(handoff.linkPath(depth + 1))
      .CopyCut(TheShell().menuSetPath);
  handoff.setLinkItemOffset(depth + 1, ItemPosition(*CurrentMenuSet, item));
  handoff.setLinkDepth(static_cast<uint16_t>(depth + 1));
  EditBuffers& buffers = TheEditBuffers();
  Bounded(buffers.menuSetName).CopyCut(item->data.text ? item->data.text : "");
  NavigationState& navigation = TheNavigation();
  char savedTitle[sizeof navigation.title];
  Bounded(savedTitle).Copy(navigation.title);
  Bounded(navigation.title).CopyCut(item->name ? item->name : "");
  SwitchMenuSet(buffers.menuSetName);
  // Reached only when the linked set couldn't be loaded: depth and title go back to those of the
  // set still shown. The entry written above the depth does no harm, as it is overwritten by the
  // next link.
  handoff.setLinkDepth(depth);
  Bounded(navigation.title).Copy(savedTitle);
}

void ReturnToParentSet() {
  const HandoffBlock handoff = Handoff();
  const uint16_t depth = handoff.linkDepth();
  if (depth == 0) return;
  // The depth is lowered first because LinkedSetTitle and ShowMenuAt below read it. The entry to
  // return through is still the one at the old depth: leaving level 2 reads entry 2, which names
  // the set at level 1.
  handoff.setLinkDepth(static_cast<uint16_t>(depth - 1));
  char path[kLinkStackPathSize + 1];
  Bounded(path).CopyCut(handoff.linkPath(depth));
  const uint32_t offset = handoff.linkItemOffset(depth);
  MenuSetFile* header = NewMenuSetFile(path);
  const MenuSetLoad load = LoadMenuSet(header, path, offset, MenuSetKind::kMenuSet);
  // A set that loads but no longer yields an item at the stored position counts as a failure too.
  // The set shown stays current and becomes the top of the chain.
  if (load.header == nullptr || load.item == nullptr) {
    FreeMenuSet(header);
    LoseTheWayBack();
    return;
  }
  FreeMenuSet(CurrentMenuSet);
  CurrentMenuSet = header;
  SetMenuSetPaths(path);
  MenuItem* item = load.item;
  // An item of a nested item list belongs to no menu: the main menu then.
  Menu* menu = item->owner ? item->owner : header->rootMenu;
  const char* title = menu->title;
  if (title == nullptr && menu->parentItem != nullptr) title = menu->parentItem->name;
  // A main menu is titled by its place in the chain, whatever title it carries itself.
  // LinkedSetTitle may give up the chain and set the depth to 0, so ShowMenuAt must come after it
  // to work out the top level correctly.
  if (menu->parentItem == nullptr) title = depth - 1 > 0 ? LinkedSetTitle() : MainMenuTitle();
  ShowMenuAt(menu, IndexOf(menu, item), title ? title : "");
}

void ReturnToFirstSet() {
  const HandoffBlock handoff = Handoff();
  char path[kLinkStackPathSize + 1];
  Bounded(path).CopyCut(handoff.linkPath(1));
  handoff.setLinkDepth(0);
  SwitchMenuSet(path);
  // Runs only when the first set couldn't be loaded. The set shown stays, but with the depth now 0
  // its main menu counts as the top level.
  TheShell().topLevel = TheNavigation().currentMenu->parentItem == nullptr;
}

const char* LinkedSetTitle() {
  // The static buffer lets the title outlive the item, which is freed before the return; the next
  // call overwrites it.
  static char title[81];
  const HandoffBlock handoff = Handoff();
  const uint16_t depth = handoff.linkDepth();
  if (depth == 0) return MainMenuTitle();
  MenuItem* item = ReadMenuItemAt(handoff.linkPath(depth), handoff.linkItemOffset(depth));
  // The set above may have been edited since the link was followed, so the item read at the stored
  // position must still be a linked set item with a name.
  if (item != nullptr && item->name != nullptr && item->type == kLinkedSetItem) {
    Bounded(title).CopyCut(item->name);
  } else {
    LoseTheWayBack();
    Bounded(title).CopyCut(MainMenuTitle());
  }
  FreeItemList(item);
  return title;
}

}  // namespace korvane
