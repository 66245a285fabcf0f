#include <cstring>

#include "shell/menus/menu_screen.h"
#include "shell/ui/dialog.h"
#include "shell/ui/heap.h"
#include "shell/ui/help_context.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the menu windows.
enum : int {
  kRoleItem = 1,
  kRoleTitle = 3,
  kRoleTitleUnderline = 10,
};

// Pull-downs hang from row 3 under the bar; pop-ups have their title box on
// rows 7-10. No menu window reaches beyond column 77, which leaves room for
// the shadow of the box.
constexpr int kPullDownTop = 3;
constexpr int kPopUpTop = 7;
constexpr int kPopUpItemsTop = 10;
constexpr int kRightmostColumn = 77;

// A saved screen area that is put back, or dropped when the command left
// windows of its own on the screen; dropped too when the work is abandoned.
class SavedScreen {
 public:
  SavedScreen(int left, int top, int right, int bottom)
      : block_(SaveArea(left, top, right, bottom)) {}
  ~SavedScreen() { Drop(); }
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

  void Restore() {
    RestoreArea(block_);
    block_ = nullptr;
  }
  void Drop() {
    if (block_ != nullptr) HeapFree(ScreenHeap(), block_);
    block_ = nullptr;
  }

 private:
  void* block_;
};

// Entry `index` of `bar` (null beyond its end).
FunctionKeyBarEntry* EntryAt(FunctionKeyBar* bar, int index) {
  FunctionKeyBarEntry* entry = bar->first;
  for (; entry != nullptr && index > 0; --index) entry = entry->next;
  return index == 0 ? entry : nullptr;
}

// The entry before (`step` -1) or after (+1) `entry` that has a pull-down,
// going round the bar.
FunctionKeyBarEntry* NeighbourWithMenu(FunctionKeyBar* bar, FunctionKeyBarEntry* entry, int step) {
  FunctionKeyBarEntry* last = bar->first;
  while (last->next != nullptr) last = last->next;
  FunctionKeyBarEntry* at = entry;
  do {
    if (step < 0) {
      at = at->previous != nullptr ? at->previous : last;
    } else {
      at = at->next != nullptr ? at->next : bar->first;
    }
  } while (at != entry && at->pullDown == nullptr);
  return at;
}

// What ends one opening of a pull-down.
enum class PullDownEnd { kClosed, kSwitched };

// Shows the pull-down of `entry` and runs it until it closes, or until
// another entry is to open (then `entry` becomes that one).
PullDownEnd RunPullDown(FunctionKeyBar* bar, FunctionKeyBarEntry*& entry) {
  NavigationState& navigation = TheNavigation();
  Menu* menu = entry->pullDown;
  HelpContextWord barWord(entry->key);
  // A command that reaches a recovery point (a menu set switched or
  // created) leaves through here too: the bars drawn after it must not show
  // the entry open, nor leave out "Esc-Previous menu" for it.
  struct ClosedOnLeaving {
    FunctionKeyBarEntry* entry;
    ~ClosedOnLeaving() { entry->open = 0; }
  } closedOnLeaving{entry};
  // Drawing the bar first places the entry, under which the menu hangs.
  entry->open = 1;
  DrawFunctionKeyBar(bar);
  const int left = PullDownLeft(*entry);
  const int right = left + menu->width + 7;
  const int bottom = menu->visibleRows + 4;
  navigation.pullDownLeft = left;
  SavedScreen saved(left - 1, kPullDownTop, right, bottom + 1);
  PushWindow(left, kPullDownTop, right, bottom);
  DrawMenuWindow(menu);
  navigation.windowsAtCommand = OpenWindowCount();

  KeyCode key = key::kNone;
  for (;;) {
    MenuItem* item = MenuKeyLoop(menu, key);
    FunctionKeyBarEntry* other = nullptr;
    if (key == key::kF2 || key == key::kF3 || key == key::kF4) {
      other = EntryAt(bar, KeyScan(key) - KeyScan(key::kF2));
      if (other == entry) key = key::kEsc;
      if (other == nullptr || other->pullDown == nullptr) other = entry;
    } else if (key == key::kLeft || key == key::kRight) {
      other = NeighbourWithMenu(bar, entry, key == key::kLeft ? -1 : 1);
    }
    if (other != nullptr && other != entry) {
      saved.Restore();
      PopWindow();
      entry = other;
      return PullDownEnd::kSwitched;
    }
    if (key == key::kEnter && item != nullptr) {
      int result = 1;
      {
        HelpContextWord itemWord(ItemCharacter(menu, item));
        navigation.windowsAtCommand = OpenWindowCount();
        if (item->displayKind == kBuiltInCommandKind && item->data.command != nullptr) {
          result = item->data.command(0);
        }
      }
      if (result != 0) break;
      key = key::kNone;
      continue;
    }
    if (key == key::kEsc) break;
    key = key::kNone;
  }
  if (OpenWindowCount() > navigation.windowsAtCommand) {
    saved.Drop();
  } else {
    saved.Restore();
  }
  PopWindow();
  entry->open = 0;
  DrawFunctionKeyBar(bar);
  return PullDownEnd::kClosed;
}

}  // namespace

int PullDownLeft(const FunctionKeyBarEntry& entry) {
  int left = entry.x - 1;
  const int right = left + (entry.pullDown != nullptr ? entry.pullDown->width : 0) + 7;
  if (right > kRightmostColumn) left -= right - kRightmostColumn;
  return left;
}

void DrawMenuWindow(Menu* menu) {
  SetAttr(kRoleItem);
  if (menu->cursorMoved == nullptr) {
    DrawFrame(kFrameLeft | kFrameBottom | kFrameRight);
  }
  menu->lastItemNumber = static_cast<uint16_t>(DrawMenuItems(menu));
  DrawShadow(menu->pullDown != 0, false);
}

void PullDownMenu(FunctionKeyBar* bar, int index) {
  FunctionKeyBarEntry* entry = EntryAt(bar, index);
  if (entry == nullptr || entry->pullDown == nullptr) return;
  while (RunPullDown(bar, entry) == PullDownEnd::kSwitched) {
  }
}

MenuItem* PopUpMenu(Menu* menu, KeyCode& key, const char* title) {
  NavigationState& navigation = TheNavigation();
  int left = navigation.pullDownLeft + 2;
  int right = left + menu->width + 7;
  if (right > kRightmostColumn) {
    left -= right - kRightmostColumn;
    right = kRightmostColumn;
  }
  const int bottom = menu->visibleRows + 11;
  menu->pullDown = 2;

  FunctionKeyBar* const bar = navigation.currentBar;
  uint16_t open[8] = {};
  if (bar != nullptr) {
    int i = 0;
    for (FunctionKeyBarEntry* entry = bar->first; entry != nullptr && i < 8; entry = entry->next) {
      open[i++] = entry->open;
      entry->open = 0;
    }
    DrawFunctionKeyBar(bar);
  }
  SavedScreen saved(left - 2, kPopUpTop, right, bottom + 1);

  DrawTitleBox(left, kPopUpTop, right, title);

  PushWindow(left, kPopUpItemsTop, right, bottom);
  MenuItem* item = nullptr;
  for (;;) {
    DrawMenuWindow(menu);
    key = key::kNone;
    item = MenuKeyLoop(menu, key);
    if (key == key::kEnter || key == key::kEsc) break;
  }
  saved.Restore();
  PopWindow();
  if (bar != nullptr) {
    int i = 0;
    for (FunctionKeyBarEntry* entry = bar->first; entry != nullptr && i < 8; entry = entry->next) {
      entry->open = open[i++];
    }
  }
  PushHelpContext(ItemCharacter(menu, ItemAt(menu, menu->cursorIndex)));
  return item;
}

}  // namespace korvane
