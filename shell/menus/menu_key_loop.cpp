#include "shell/help/help_window.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/ui/help_context.h"
#include "shell/ui/list_mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour role of the plain screen that the shell leaves to DOS.
constexpr int kRoleDosScreen = 16;
// The exit code with which Alt-X leaves (through the recovery point).
constexpr int kLeaveShell = 2;
// F1 in a menu of the menu set looks up this word.
constexpr uint16_t kMenuHelpWord = 1;

// Alt-X: the screen goes back to DOS plain, and the shell ends without a
// command.
[[noreturn]] void LeaveShell() {
  SetAttr(kRoleDosScreen);
  ClearScreen();
  if (!TheShell().handoffAddress.is_null()) Handoff().commandBuffer()[0] = 0;
  ReturnToRecoveryPoint(kLeaveShell);
}

// F1: the help for the highlighted item of a pull-down or pop-up, or for
// the menus of the menu set.
void ShowListHelp(const Menu* menu, const MenuItem* current) {
  const uint16_t word =
      menu->pullDown != 0 && current != nullptr ? ItemCharacter(menu, current) : kMenuHelpWord;
  const uint16_t shape = TheVideo().cursorShape;
  {
    HelpContextWord help(word);
    ShowHelp(HelpContext().count(), HelpContext().words, "Help", HelpF1::kCloses);
  }
  TheVideo().cursorShape = shape;
}

// Whether `word` on the help-context stack is the key of an open pull-down.
bool IsBarKey(uint16_t word) {
  return word == key::kF2 || word == key::kF3 || word == key::kF4;
}

// The keys that end the list engine with the current item, for the caller to
// act on.
bool IsReturnedKey(KeyCode key) {
  switch (key) {
    case key::kF2:
    case key::kF3:
    case key::kF4:
    case key::kF10:
    case key::kShiftClick:
    case key::kNoTarget:
    case key::kBackspace:
    case key::kCtrlBackspace:
    case key::kShiftTab:
    case key::kHome:
    case key::kLeft:
    case key::kRight:
    case key::kEnd:
    case key::kIns:
    case key::kDel:
    case key::kCtrlEnd:
    case key::kCtrlHome:
      return true;
    default:
      return false;
  }
}

// The number that typing `character` chooses: "1".."9" are 1-9, letters 10
// on ("A" or "a" is 10); 0 for anything else.
int TypedNumber(uint8_t character) {
  if (character >= 'a' && character <= 'z') character = static_cast<uint8_t>(character - 32);
  if (character >= '1' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'Z') return character - 55;
  return 0;
}

// One run of the list engine over a menu drawn in the current window.
//
// Invariants: `current` is the item at the menu's cursor index (null only
// for an empty menu); the menu's top item is the item on the first row, and
// the current item lies within the visible rows.
class ListEngine : public ListMouseTarget {
 public:
  explicit ListEngine(Menu* menu) : menu_(menu) {
    if (menu->itemCount > 0 && menu->cursorIndex >= menu->itemCount) {
      menu->cursorIndex = static_cast<uint16_t>(menu->itemCount - 1);
    }
    current_ = ItemAt(menu, menu->cursorIndex);
    if (current_ == nullptr) return;
    const int top = menu->topItem != nullptr ? IndexOf(menu, menu->topItem) : -1;
    if (top < 0 || menu->cursorIndex - top >= menu->visibleRows || menu->cursorIndex < top) {
      const int newTop = menu->cursorIndex - (menu->visibleRows - 1);
      menu->topItem = ItemAt(menu, newTop > 0 ? newTop : 0);
      RedrawAll();
    }
  }

  MenuItem* Run(KeyCode& key);

  ListBoxView View() const override {
    const WindowRect rect = GetWindowRect();
    ListBoxView view;
    view.left = rect.left;
    view.top = rect.top;
    view.right = rect.right;
    view.bottom = rect.bottom;
    view.firstItemRow = rect.top + 1;
    view.visibleRows = menu_->visibleRows;
    view.longerThanBox = menu_->itemCount > menu_->visibleRows;
    view.highlightRow = view.firstItemRow + menu_->cursorIndex - TopIndex();
    return view;
  }
  bool IsItemRow(int row) const override {
    const MenuItem* item = ItemOnRow(row);
    return item != nullptr && item->displayKind <= kTextLineKind;
  }
  void MoveHighlight(int row) override {
    MenuItem* item = ItemOnRow(row);
    if (item == nullptr) return;
    MoveTo(item, false);
    DrawMenuItemRow(menu_, current_, true);
    if (menu_->cursorMoved != nullptr) menu_->cursorMoved(current_, 0);
  }

 private:
  int TopIndex() const { return menu_->topItem != nullptr ? IndexOf(menu_, menu_->topItem) : 0; }
  MenuItem* ItemOnRow(int row) const {
    const int r = row - (GetWindowRect().top + 1);
    if (r < 0 || r >= menu_->visibleRows) return nullptr;
    return ItemAt(menu_, TopIndex() + r);
  }
  bool AllFit() const { return menu_->visibleRows == menu_->itemCount; }
  void RedrawAll() { menu_->lastItemNumber = static_cast<uint16_t>(DrawMenuItems(menu_)); }
  // Makes `item` current; the old one is drawn plainly unless everything
  // is drawn again anyway.
  void MoveTo(MenuItem* item, bool redrawAll) {
    if (!redrawAll) DrawMenuItemRow(menu_, current_, false);
    current_ = item;
    menu_->cursorIndex = static_cast<uint16_t>(IndexOf(menu_, item));
    if (redrawAll) RedrawAll();
  }
  // The numbered item shown as number `n`.
  MenuItem* NumberedItem(int n) const {
    int number = 0;
    int r = 0;
    for (MenuItem* at = menu_->topItem; at != nullptr && r < menu_->visibleRows;
         at = at->next, ++r) {
      if (at->displayKind < kTextLineKind && ++number == n) return at;
    }
    return nullptr;
  }
  void Move(KeyCode key, int& direction);
  void MoveDown();
  void MoveUp();
  void Page(int rows);

  Menu* menu_;
  MenuItem* current_ = nullptr;
};

// The first item from `from` on that is not a separator (null: none).
MenuItem* FirstSelectable(MenuItem* from) {
  while (from != nullptr && from->displayKind == kSeparatorKind) from = from->next;
  return from;
}

// The first item from `from` back that is not a separator (null: none).
MenuItem* LastSelectable(MenuItem* from) {
  while (from != nullptr && from->displayKind == kSeparatorKind) from = from->previous;
  return from;
}

void ListEngine::MoveDown() {
  MenuItem* target = FirstSelectable(current_->next);
  if (target == nullptr) {
    if (!AllFit()) return;
    target = FirstSelectable(menu_->firstItem);
    if (target == nullptr) return;
  }
  const int index = IndexOf(menu_, target);
  if (index - TopIndex() >= menu_->visibleRows) {
    menu_->topItem = ItemAt(menu_, index - (menu_->visibleRows - 1));
    MoveTo(target, true);
  } else {
    MoveTo(target, false);
  }
}

void ListEngine::MoveUp() {
  MenuItem* target = LastSelectable(current_->previous);
  if (target == nullptr) {
    if (!AllFit()) return;
    MenuItem* last = menu_->firstItem;
    while (last != nullptr && last->next != nullptr) last = last->next;
    target = LastSelectable(last);
    if (target == nullptr) return;
  }
  if (IndexOf(menu_, target) < TopIndex()) {
    menu_->topItem = target;
    MoveTo(target, true);
  } else {
    MoveTo(target, false);
  }
}

// PgUp (rows < 0) and PgDn (rows > 0): the top moves by up to a page less
// one row, never past the last item, and the cursor goes to the new top.
void ListEngine::Page(int rows) {
  if (AllFit()) return;
  int top = TopIndex() + rows;
  if (top < 0) top = 0;
  if (top > menu_->itemCount - 1) top = menu_->itemCount - 1;
  menu_->topItem = ItemAt(menu_, top);
  MoveTo(menu_->topItem, true);
}

void ListEngine::Move(KeyCode key, int& direction) {
  switch (key) {
    case key::kDown:
      MoveDown();
      break;
    case key::kUp:
      MoveUp();
      break;
    case key::kPgUp:
      Page(-(menu_->visibleRows - 1));
      break;
    case key::kPgDn:
      Page(menu_->visibleRows - 1);
      break;
    case key::kCtrlPgUp:
      direction = -1;
      break;
    case key::kCtrlPgDn:
      direction = 1;
      break;
    default:
      break;
  }
}

MenuItem* ListEngine::Run(KeyCode& key) {
  int direction = 0;
  for (;;) {
    if (current_ != nullptr) DrawMenuItemRow(menu_, current_, true);
    if (menu_->cursorMoved != nullptr) menu_->cursorMoved(current_, direction);
    direction = 0;

    KeyCode k = key;
    key = key::kNone;
    if (k == key::kNone || k == key::kNoTarget || k == key::kShiftClick) {
      k = ListMouseInput(*this);
      // A second click on nothing: the caller draws its screen again.
      if (k == key::kNone) return current_;
    }

    if (k == key::kAltX && TheNavigation().altXShown) LeaveShell();
    if (const uint8_t character = KeyChar(k); character != 0) {
      if (k == key::kEnter || k == key::kBackspace || k == key::kCtrlBackspace) {
        key = k;
        return current_;
      }
      if (k == key::kEsc || k == key::kTab) {
        key = k;
        return nullptr;
      }
      const int n = TypedNumber(character);
      if (n > 0 && n <= menu_->lastItemNumber) {
        if (MenuItem* chosen = NumberedItem(n); chosen != nullptr) {
          MoveTo(chosen, false);
          DrawMenuItemRow(menu_, current_, true);
          key = key::kEnter;
          return current_;
        }
      }
      if (character >= ' ') {
        if (menu_->lastItemNumber != 0) continue;
        key = k;
        return nullptr;
      }
    }
    if (k == key::kAltS || k == key::kAltU) {
      key = k;
      return current_;
    }
    switch (FindHotKey(k)) {
      case 3:
        key = k;
        return current_;
      case 2:
        return current_;
      case 1:
        continue;
      default:
        break;
    }
    if (IsReturnedKey(k)) {
      key = k;
      return current_;
    }
    if (k == key::kF1) {
      ShowListHelp(menu_, current_);
      continue;
    }
    if (current_ != nullptr) Move(k, direction);
  }
}

}  // namespace

MenuItem* MenuKeyLoop(Menu* menu, KeyCode& key) {
  ListEngine engine(menu);
  return engine.Run(key);
}

int FindHotKey(KeyCode key) {
  if (HelpContext().depth > 0 && IsBarKey(TopHelpContext())) return 0;
  FunctionKeyBar* bar = TheNavigation().currentBar;
  if (bar == nullptr) return 0;
  for (FunctionKeyBarEntry* entry = bar->first; entry != nullptr; entry = entry->next) {
    Menu* menu = entry->pullDown;
    if (menu == nullptr) continue;
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
      const HotKeyRecord* record = item->hotKey;
      if (record == nullptr || record->key != key) continue;
      if (record->type == kPassHotKey) return 3;
      if (item->displayKind != kBuiltInCommandKind || item->data.command == nullptr) return 0;
      // A pop-up that the command opens stands beside where the pull-down
      // would be.
      TheNavigation().pullDownLeft = PullDownLeft(*entry);
      HelpContextWord barWord(entry->key);
      HelpContextWord itemWord(ItemCharacter(menu, item));
      return item->data.command(2);
    }
  }
  return 0;
}

}  // namespace korvane
