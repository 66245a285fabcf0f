#include <cstring>

#include "shell/config/config.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the menu box.
enum : int {
  kRoleTitle = 3,
  kRoleTitleUnderline = 10,
};

// Where the box of a menu of the menu set lies.
struct MenuBox {
  int left;
  int right;
  int top;
  int bottom;
  int w;  // the wider of the menu and its title
};

// The box centred between columns 1 and 77 and between the bar and the
// last row; small menus get a box of fixed height.
MenuBox LayOutMenuBox(const Menu* menu, int titleLength) {
  MenuBox box{};
  box.w = menu->width > titleLength ? menu->width : titleLength;
  box.left = (77 - box.w) / 2;
  box.right = box.left + box.w + 5;
  if (box.right > 77) {
    box.left -= box.right - 77;
    box.right = 77;
  }
  if (menu->visibleRows < 4) {
    box.top = 10;
    box.bottom = 15;
  } else {
    box.top = (23 - (menu->visibleRows + 4)) / 2 + 4;
    box.bottom = box.top + menu->visibleRows + 1;
  }
  return box;
}

// The title box above the items: the title centred, underlined, with the
// shade pattern as its shadow.
void DrawMenuTitleBox(const MenuBox& box, const char* title, int titleLength) {
  PushWindow(box.left, box.top - 3, box.right, box.top);
  SetAttr(kRoleTitle);
  DrawFrame(kFrameTop | kFrameLeft | kFrameRight);
  GotoXY((box.w - titleLength + 2) / 2 + 3, 2);
  PutText(title);
  SetAttr(kRoleTitleUnderline);
  GotoXY(1, 3);
  if (MonochromeScheme()) {
    FillChars(box.w + 5, '\xC4');
  } else {
    FillChars(box.w + 6, '_');
  }
  PopWindow();
  PushWindow(box.left, box.top - 3, box.right, box.top - 1);
  DrawShadow(false, true);
  PopWindow();
}

// Draws the whole menu screen; the items window stays open.
void DrawMenuScreen(Menu* menu, const char* title) {
  NavigationState& navigation = TheNavigation();
  navigation.currentBar = &TheBuiltInMenus().mainBar;
  PaintBackground();
  DrawFunctionKeyBar(navigation.currentBar);
  DrawTitleLine(title);
  const int titleLength = static_cast<int>(std::strlen(navigation.title));
  const MenuBox box = LayOutMenuBox(menu, titleLength);
  DrawMenuTitleBox(box, navigation.title, titleLength);
  PushWindow(box.left, box.top, box.right, box.bottom);
  DrawMenuWindow(menu);
}

// Alt-U: every item of `menu` unselected.
void ClearSelections(Menu* menu) {
  for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
    item->selectionMark = 0;
  }
}

}  // namespace

void ToggleItemSelection(Menu* menu, bool moveOn) {
  MenuItem* item = ItemAt(menu, menu->cursorIndex);
  if (item == nullptr) return;
  item->selectionMark = item->selectionMark != 0 ? 0 : TheShellConfig().selectionMarker;
  if (moveOn && item->next != nullptr) ++menu->cursorIndex;
}

MenuItem* ShowMenu(Menu* menu, const char* title, KeyCode& key) {
  // A command run from a pull-down may leave windows of its own open; the
  // menu's windows are closed down to where they started.
  const int windows = OpenWindowCount();
  auto closeWindows = [windows] {
    while (OpenWindowCount() > windows) PopWindow();
  };
  for (;;) {
    DrawMenuScreen(menu, title);
    // The title is kept in the navigation state from here on, also when
    // `title` was that very buffer.
    title = TheNavigation().title;
    KeyCode k = key::kNone;
    bool redraw = false;
    while (!redraw) {
      MenuItem* item = MenuKeyLoop(menu, k);
      switch (k) {
        case key::kShiftClick:
        case key::kAltS: {
          MenuItem* selected = ItemAt(menu, menu->cursorIndex);
          ToggleItemSelection(menu, k == key::kAltS);
          if (selected != nullptr) DrawMenuItemRow(menu, selected, false);
          k = key::kNone;
          break;
        }
        case key::kAltU:
          ClearSelections(menu);
          menu->lastItemNumber = static_cast<uint16_t>(DrawMenuItems(menu));
          k = key::kNone;
          break;
        case key::kF2:
        case key::kF3:
        case key::kF4:
          PullDownMenu(&TheBuiltInMenus().mainBar, KeyScan(k) - KeyScan(key::kF2));
          redraw = true;
          break;
        case key::kNone:
          redraw = true;
          break;
        case key::kEnter:
        case key::kEsc:
        case key::kCtrlHome:
          closeWindows();
          key = k;
          return item;
        default:
          k = key::kNone;
          break;
      }
    }
    closeWindows();
  }
}

}  // namespace korvane
