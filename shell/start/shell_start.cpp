#include "shell/start/shell_start.h"

#include <cstring>

#include "loader/handoff_block.h"
#include "platform/pc/registers.h"
#include "shell/config/config.h"
#include "shell/editing/menu_set_management.h"
#include "shell/help/help_file.h"
#include "shell/launch/interpreter.h"
#include "shell/launch/pause_line.h"
#include "shell/launch/run_item.h"
#include "shell/launch/screen_wipes.h"
#include "shell/menus/config_menus.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/menus/menu_set_open.h"
#include "shell/menus/menu_set_reader.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/services/working_state.h"
#include "shell/start/builtin_commands.h"
#include "shell/start/builtin_menus_table.h"
#include "shell/start/navigate_menus.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"
#include "shell/ui/video_adapter.h"

namespace korvane {
namespace {

constexpr uint16_t kCommandTailOffset = 0x80;

// Exit codes of the shell.
constexpr int kExitLeft = 0;
constexpr int kExitFatal = 253;
constexpr int kExitNotStartedByLoader = 254;
constexpr int kExitNoMenuSet = 255;

// The value with which Alt-X (and the end of a headless key script) returns
// to the recovery point; with an empty commandBuffer it ends the shell.
constexpr int kLeave = 2;

constexpr char kNoConfiguration[] = "Korvane can't run without a valid configuration file.";
constexpr char kNotEnoughMemory[] = "You don't have enough memory to run ZUM:Korvane.";
constexpr char kNoMenuSet[] = "Korvane can't find the menu set.";
constexpr char kOutOfMemory[] = "There is not enough memory available to do this operation";

constexpr uint16_t kPlainAttribute = 0x0700;
constexpr uint16_t kLargestBlock = 0xFFFF;
constexpr uint32_t kNoItem = 0xFFFFFFFF;
constexpr size_t kPictureBytes = kScreenRows * kScreenColumns * 2;

// The HandoffBlock address from this run's command tail, or a null pointer
// when the tail does not carry the loader's marker.
platform::FarPtr FindHandoffBlock(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  const uint16_t psp = machine.dos().CurrentPsp();
  if (memory.ReadByte(psp, kCommandTailOffset) != kHandoffMarker) return {};
  return {memory.ReadWord(psp, kCommandTailOffset + 1),
          memory.ReadWord(psp, kCommandTailOffset + 3)};
}

// Resets the working state and sets up memory, windows, screen and the
// interpreter facts; returns the adapter found.
AdapterCode SetUpShell() {
  ClearWorkingData();
  const AdapterCode adapter = InitVideo();
  FindInterpreter();
  return adapter;
}

// The colour table that suits the adapter until the configuration says more.
void SelectColorTable(AdapterCode adapter) {
  SetColorScheme(adapter > 0 ? 1 : 4);
}

void NormalCursorHome() {
  UseUnderlineCursor();
  ShowCursor();
  SetCursorPosition(0, 0);
}

// Blanks the screen in light grey on black with the cursor at the top left.
void ClearToPlainScreen() {
  TheVideo().attribute = kPlainAttribute;
  FillScreen(' ');
  NormalCursorHome();
}

// Shows the banner on the title line, behind the Error boxes of start-up.
void ShowBanner() {
  DrawTitleLine(kProductBanner);
}

void ShowErrorText(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// A fatal start-up error: the message alone on a plain screen.
int Fatal(const char* message) {
  TheVideo().attribute = kPlainAttribute;
  FillScreen(' ');
  PutTextAt(0, 0, kPlainAttribute, message);
  UseUnderlineCursor();
  ShowCursor();
  SetCursorPosition(1, 0);
  RestoreHandlers();
  return kExitFatal;
}

// Ends a start-up that cannot go on after an Error box.
int EndAfterErrorBox(int code) {
  RestoreHandlers();
  ClearToPlainScreen();
  return code;
}

// Ends a run that the loader did not start. The message is also left on the
// cleared screen, so that it stays readable once the box is gone.
int RefuseToRun(platform::Machine& machine) {
  try {
    ShowBanner();
    ShowErrorText("You must run KORVANE.");
  } catch (const RecoveryJump&) {
    // The end of a headless key script closes the box as Esc would.
  }
  const int code = EndAfterErrorBox(kExitNotStartedByLoader);
  machine.dos().PrintString("You must run KORVANE.\r\n$");
  return code;
}

// The working copies of the hand-off block's texts: the program directory
// from shellPath, the menu set directory and name. A name longer than the
// working copy holds is left empty and marked as unusable.
bool CopyHandoffTexts() {
  ShellWorkingState& shell = TheShell();
  const HandoffBlock handoff = Handoff();
  Bounded(shell.programDirectory).CopyCut(handoff.shellPath());
  // A root keeps its backslash: "C:" alone would mean the drive's current
  // directory, which a program run may have changed.
  if (char* backslash = std::strrchr(shell.programDirectory, '\\')) {
    const bool root = backslash == shell.programDirectory + 2 && shell.programDirectory[1] == ':';
    backslash[root ? 1 : 0] = '\0';
  }
  Bounded(shell.menuSetDirectory).CopyCut(handoff.menuSetDir());

  const char* name = handoff.menuSetName();
  size_t length = strnlen(name, kCommandTailNameSize);
  while (length > 0 && name[length - 1] == ' ') --length;
  if (length >= sizeof shell.menuSetName) return false;
  Bounded(shell.menuSetName).CopyCut(std::string_view(name, length));
  return true;
}

// The pause character of a program item: the one after the first comma of
// its command field.
bool PausesOnReturn(const MenuItem* item) {
  if (item->type != kProgramItem || item->data.text == nullptr) return false;
  const char* comma = std::strchr(item->data.text, ',');
  return comma != nullptr && (comma[1] == 'Y' || comma[1] == 'y');
}

// The nested item list whose list holds `item`, searched under `first` and
// the lists and submenus below it; null when none does.
MenuItem* NestingItemOf(MenuItem* first, const MenuItem* item) {
  for (MenuItem* entry = first; entry != nullptr; entry = entry->next) {
    MenuItem* below = nullptr;
    if (entry->type == kNestedListItem) {
      for (MenuItem* sub = entry->data.items; sub != nullptr; sub = sub->next) {
        if (sub == item) return entry;
      }
      below = entry->data.items;
    } else if (entry->type == kSubmenuItem && entry->data.submenu != nullptr) {
      below = entry->data.submenu->firstItem;
    }
    if (MenuItem* found = NestingItemOf(below, item)) return found;
  }
  return nullptr;
}

// The item of a menu that stands for `item`: the item itself when a menu
// lists it, else the outermost nested item list that holds it.
MenuItem* MenuEntryFor(MenuItem* item) {
  while (item != nullptr && item->owner == nullptr) {
    item = NestingItemOf(CurrentMenuSet->rootMenu->firstItem, item);
  }
  return item;
}

// The 0-based place of `item` in its menu's item list.
uint16_t IndexInMenu(const MenuItem* item) {
  uint16_t index = 0;
  for (const MenuItem* entry = item->owner->firstItem; entry && entry != item;
       entry = entry->next) {
    ++index;
  }
  return index;
}

// Switches a colour adapter to 80-column colour text mode.
void ColorTextMode(AdapterCode adapter) {
  if (adapter <= 0) return;
  platform::Registers r;
  r.ax = 0x0003;
  VideoService(r);
}

// Draws the main screen into a buffer of its own and slides it in.
void RevealMainScreen() {
  auto* picture = static_cast<uint8_t*>(MemAlloc(kPictureBytes));
  const platform::FarPtr far = platform::TheMachine().memory().ToFar(picture);
  VideoState& video = TheVideo();
  const uint16_t segment = video.segment;
  const uint16_t base = video.base;
  const uint16_t snow = video.snowAvoidance;
  video.segment = far.segment;
  video.base = far.offset;
  video.snowAvoidance = 0;
  PaintBackground();
  video.segment = segment;
  video.base = base;
  video.snowAvoidance = snow;
  OpeningWipe(picture);
  Free(picture);
}

// Loads the menu set (start-up step 18); false when the shell is to leave as
// after Alt-X.
bool LoadMenus(uint32_t returnOffset, AdapterCode adapter) {
  ShellWorkingState& shell = TheShell();
  NavigationState& navigation = TheNavigation();
  MenuSetFile* header = NewMenuSetFile(shell.menuSetPath);
  if (returnOffset == 0) {
    Bounded(navigation.title).Copy(kProductBanner);
    ColorTextMode(adapter);
    PaintBackground();
    const MenuSetLoad load = LoadMenuSet(header, shell.menuSetPath, 0, MenuSetKind::kMenuSet);
    if (load.header == nullptr) return false;
    CurrentMenuSet = header;
    navigation.currentMenu = header->rootMenu;
    return true;
  }

  navigation.title[0] = '\0';
  const MenuSetLoad load =
      LoadMenuSet(header, shell.menuSetPath, returnOffset, MenuSetKind::kMenuSet);
  if (load.header == nullptr) return false;
  CurrentMenuSet = header;
  MenuItem* entry = MenuEntryFor(load.item);
  if (entry == nullptr) return false;
  Menu* menu = entry->owner;
  if (shell.warmRestart) {
    ColorTextMode(adapter);
    PaintBackground();
    menu->cursorIndex = 0;
  } else {
    if (PausesOnReturn(load.item)) PauseLine();
    ColorTextMode(adapter);
    RevealMainScreen();
    menu->cursorIndex = IndexInMenu(entry);
  }
  navigation.currentMenu = menu;
  return true;
}

// Makes startDir current again; when that fails, the root of its drive.
void ReturnToStartDirectory() {
  const char* startDir = Handoff().startDir();
  if (startDir[0] == '\0') return;
  if (startDir[1] == ':') (void)SelectDrive(static_cast<uint8_t>((startDir[0] & ~0x20) - 'A'));
  if (!DosChangeDir(startDir)) {
    LastDosError = 0;
    (void)DosChangeDir("\\");
    LastDosError = 0;
  }
  ReadCurrentPath();
}

// The title of the current menu (start-up step 25).
void SetMenuTitle() {
  ShellWorkingState& shell = TheShell();
  NavigationState& navigation = TheNavigation();
  const Menu* menu = navigation.currentMenu;
  shell.topLevel = false;
  const char* title = "";
  if (menu == CurrentMenuSet->rootMenu) {
    if (Handoff().linkDepth() == 0) {
      shell.topLevel = true;
      title = MainMenuTitle();
    } else {
      title = LinkedSetTitle();
    }
  } else if (menu->title != nullptr) {
    title = menu->title;
  } else if (menu->parentItem != nullptr && menu->parentItem->name != nullptr) {
    title = menu->parentItem->name;
  }
  Bounded(navigation.title).CopyCut(title);
  Bounded(shell.menuTitle).CopyCut(title);
}

// What the out-of-memory exit keeps for the restart: the position of the
// highlighted item of the current menu (so the restart lands in that menu)
// and the clock flag and mouse pointer, as when leaving for a program.
void StoreReturnItem() {
  const Menu* menu = TheNavigation().currentMenu;
  if (CurrentMenuSet == nullptr || menu == nullptr) return;
  const MenuItem* item = menu->firstItem;
  for (uint16_t i = 0; item != nullptr && i < menu->cursorIndex; ++i) item = item->next;
  if (item == nullptr) return;
  if (const uint32_t position = ItemPosition(*CurrentMenuSet, item); position != 0) {
    Handoff().setReturnItemOffset(position);
  }
}
void SaveShellState() {
  const HandoffBlock handoff = Handoff();
  const MouseCell pointer = MousePosition();
  handoff.setClockOff(TheShell().clockOffOption ? 1 : 0);
  handoff.setMouseColumn(pointer.column);
  handoff.setMouseRow(pointer.row);
}

// Start-up steps 8 to 26 of one pass; returns only with the exit code of a
// start-up that cannot go on.
int StartPass(uint32_t returnOffset, AdapterCode adapter) {
  ShellWorkingState& shell = TheShell();
  const HandoffBlock handoff = Handoff();
  handoff.commandBuffer()[0] = 0;
  shell.clockSuspended = false;
  ReadCurrentPath();
  const bool nameFits = CopyHandoffTexts();

  const bool returning = returnOffset != 0;
  MouseInit(returning, MouseCell{static_cast<uint8_t>(handoff.mouseColumn()),
                                 static_cast<uint8_t>(handoff.mouseRow())});
  if (returning) shell.clockOffOption = handoff.clockOff() != 0;
  InstallMenuHooks();
  PrepareBuiltInMenus();
  TheOutOfMemoryHooks().storeReturnItem = &StoreReturnItem;
  TheOutOfMemoryHooks().saveShellState = &SaveShellState;
  TheLaunchHooks().openLinkedSet = &OpenLinkedSet;

  if (ReadConfig() == 0) return Fatal(kNoConfiguration);
  ShowSettingsInMenus(TheShellConfig());
  if (AllocParagraphs(kLargestBlock) < TheShellConfig().minimumMemory) {
    return Fatal(kNotEnoughMemory);
  }

  const bool found =
      nameFits && FindMenuSetFile(returning ? MenuSetStart::kReturning : MenuSetStart::kFirstStart);
  if (!found) {
    ShowBanner();
    if (LastDosError != 0) {
      (void)ReportFileError(shell.menuSetDirectory, shell.menuSetName);
    } else {
      ShowErrorText(kNoMenuSet);
    }
    return EndAfterErrorBox(kExitNoMenuSet);
  }
  if (!OpenHelpFile(shell.programDirectory)) return Fatal(kNotEnoughMemory);

  if (returnOffset == kNoItem) returnOffset = 0;
  if (!LoadMenus(returnOffset, adapter)) {
    handoff.commandBuffer()[0] = 0;
    ReturnToRecoveryPoint(kLeave);
  }
  shell.clockSuspended = shell.clockOffOption;
  AttachHotKeys();
  if (returning) ReturnToStartDirectory();

  for (;;) {
    try {
      shell.warmRestart = false;
      SetMenuTitle();
      NavigateMenus(TheNavigation().currentMenu);
    } catch (const RecoveryJump& jump) {
      if (jump.value != kMenuRestart) throw;
      TheNavigation().currentMenu = CurrentMenuSet->rootMenu;
      LinkWindowPool();
    }
  }
}

// Leaving (the recovery point reached with a positive value).
int Leave(int value) {
  ShellWorkingState& shell = TheShell();
  const HandoffBlock handoff = Handoff();
  RestoreHandlers();
  if (handoff.commandBuffer()[0] == 0) {
    Bounded(shell.currentPath).CopyCut(handoff.startDir());
    ReturnToStartDirectory();
    shell.clockSuspended = true;
    NormalCursorHome();
    return kExitLeft;
  }
  NormalCursorHome();
  const MouseCell pointer = MousePosition();
  handoff.setClockOff(shell.clockSuspended ? 1 : 0);
  handoff.setMouseColumn(pointer.column);
  handoff.setMouseRow(pointer.row);
  return value;
}

// Out of memory (the recovery point reached with a negative value): the
// shell sets itself up afresh and starts again from the hand-off block.
void RestartAfterOutOfMemory() {
  RestoreHandlers();
  // The restart opens the help file again.
  CloseHelpFile();
  const int scheme = ActiveColorSchemeNumber();
  const platform::FarPtr address = TheShell().handoffAddress;
  (void)SetUpShell();
  SetColorScheme(scheme);
  TheShell().handoffAddress = address;
  MouseInit(false, {});
  ShowErrorText(kOutOfMemory);
  ClearToPlainScreen();
  TheShell().warmRestart = true;
  InstallHandlers();
}

// What the end of a headless key script does: leave as after Alt-X.
void LeaveAtEndOfInput() {
  if (!TheShell().handoffAddress.is_null()) Handoff().commandBuffer()[0] = 0;
  ReturnToRecoveryPoint(kLeave);
}

}  // namespace

int ShellMain(platform::Machine& machine) {
  InstallHandlers();
  const AdapterCode adapter = SetUpShell();
  TheShell().clockSuspended = true;
  SelectColorTable(adapter);
  machine.bios().SetEndOfInputHandler(&LeaveAtEndOfInput);

  const platform::FarPtr address = FindHandoffBlock(machine);
  if (address.is_null()) return RefuseToRun(machine);
  TheShell().handoffAddress = address;

  // No jump leaves its recovery point: every way out of low memory ends in
  // the restart's box or, where that cannot help, the fatal memory message.
  for (;;) {
    const uint32_t returnOffset = Handoff().returnItemOffset();
    try {
      return StartPass(returnOffset, adapter);
    } catch (const RecoveryJump& jump) {
      if (jump.value >= 0) return Leave(jump.value);
      // A restart that runs out again before its menu shows would only
      // repeat itself.
      if (TheShell().warmRestart) return Fatal(kNotEnoughMemory);
    }
    try {
      RestartAfterOutOfMemory();
    } catch (const RecoveryJump& jump) {
      // The restart's own box: the key script ended under it, or there was
      // no memory even for the box.
      if (jump.value >= 0) return Leave(jump.value);
      return Fatal(kNotEnoughMemory);
    }
  }
}

}  // namespace korvane
