#pragma once

#include <vector>

#include "shell/menus/menu_records.h"

namespace korvane {

// One record of a menu tree: a menu or an item (exactly one is set).
struct MenuTreeNode {
  Menu* menu = nullptr;
  MenuItem* item = nullptr;
};

// The record that a submenu item or nested item list leads to, as a node
// (empty for every other item).
inline MenuTreeNode ChildOf(const MenuItem& item) {
  if (item.type == kSubmenuItem && item.data.submenu) return {item.data.submenu, nullptr};
  if (item.type == kNestedListItem && item.data.items) return {nullptr, item.data.items};
  return {};
}

// Visits the records under `start` in the order in which a menu set file
// holds them: a menu, then its items; an item, then what it leads to, then
// the items after it. Every pointer a node leads to is taken before `visit`
// sees the node, so `visit` may release it. Works without recursion, so a
// deeply nested set cannot exhaust the stack.
template <typename Visit>
void WalkMenuTree(MenuTreeNode start, Visit visit) {
  std::vector<MenuTreeNode> pending;
  if (start.menu || start.item) pending.push_back(start);
  while (!pending.empty()) {
    MenuTreeNode node = pending.back();
    pending.pop_back();
    if (node.menu) {
      if (node.menu->firstItem) pending.push_back({nullptr, node.menu->firstItem});
    } else {
      if (node.item->next) pending.push_back({nullptr, node.item->next});
      MenuTreeNode child = ChildOf(*node.item);
      if (child.menu || child.item) pending.push_back(child);
    }
    visit(node);
  }
}

}  // namespace korvane
