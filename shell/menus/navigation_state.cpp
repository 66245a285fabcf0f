/*
 * Keeps the one navigation state that the menu screens share and plugs the menu code into the UI
 * and screen hooks. The bar and title hooks read that state at each call, so they follow what was
 * shown last. The list helpers translate between an item and its 0-based index.
 */
#include <cstring>

#include "shell/help/help_window.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/services/working_state.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

NavigationState g_navigation;
const WorkingStateReset kResetNavigation{[] {
  g_navigation = {};
  // -1 equals no real minute; with 0, ClockTick would skip its drawing during minute 0.
  g_navigation.lastMinute = -1;
}};

// The bar on the screen: the one last drawn, or the main bar before any.
FunctionKeyBar* BarShown() {
  FunctionKeyBar* bar = g_navigation.currentBar;
  return bar != nullptr ? bar : &TheBuiltInMenus().mainBar;
}

}  // namespace

NavigationState& TheNavigation() {
  return g_navigation;
}

uint16_t LinkDepth() {
  if (TheShell().handoffAddress.is_null()) return 0;
  return Handoff().linkDepth();
}

MenuItem* ItemAt(const Menu* menu, int index) {
  if (index < 0) return nullptr;
  MenuItem* item = menu->firstItem;
  // With three items, index 3 runs off the end and gives null.
  for (; item != nullptr && index > 0; --index) item = item->next;
  return item;
}

int IndexOf(const Menu* menu, const MenuItem* item) {
  int index = 0;
  for (const MenuItem* at = menu->firstItem; at != nullptr; at = at->next, ++index) {
    if (at == item) return index;
  }
  return -1;
}

HelpContextWord::HelpContextWord(uint16_t word) {
  PushHelpContext(word);
}

HelpContextWord::~HelpContextWord() {
  PopHelpContext();
}

void InstallMenuHooks() {
  UiHooks& ui = TheUiHooks();
  ui.showInformationBox = &ShowInformationBox;
  ui.showFieldHelp = [] {
    ShowHelp(HelpContext().count(), HelpContext().words, "Help", HelpF1::kCloses);
  };
  ui.helpOnlyBar = &ShowHelpOnlyBar;
  ui.clockTick = &ClockTick;
  // F2, F3 and F4 have consecutive scan codes, so they become entries 0, 1 and 2.
  ui.openPullDown = [](KeyCode key) { PullDownMenu(BarShown(), KeyScan(key) - KeyScan(key::kF2)); };
  ui.findHotKey = &FindHotKey;
  ui.functionKeyBarClick = &FunctionKeyBarClick;
  ScreenHooks& screen = TheScreenHooks();
  screen.drawFunctionKeyBar = [] { DrawFunctionKeyBar(BarShown()); };
  screen.drawTitleLine = [] { DrawTitleLine(g_navigation.title); };
}

// The calls form a pair: true remembers the current bar, false redraws it; if none was current,
// neither draws.
void ShowHelpOnlyBar(bool helpUp) {
  static FunctionKeyBar helpOnly{nullptr};
  static FunctionKeyBar* shownBefore = nullptr;
  if (helpUp) {
    shownBefore = g_navigation.currentBar;
    if (shownBefore != nullptr) DrawFunctionKeyBar(&helpOnly);
  } else if (shownBefore != nullptr) {
    DrawFunctionKeyBar(shownBefore);
  }
}

void OpenSubmenu(MenuItem* item) {
  // Stored before the jump, because control leaves this function there and the item travels in the
  // state.
  TheNavigation().submenuItem = item;
  ReturnToRecoveryPoint(kOpenSubmenuJump);
}

}  // namespace korvane
