#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// Which file a reader reads: the wording of its messages depends on it.
enum class MenuSetKind { kMenuSet, kClipboard };

// What LoadMenuSet gives back.
struct [[nodiscard]] MenuSetLoad {
  // The header that was passed in, now holding the set; null when the file
  // could not be read (the message has been shown and nothing of it is kept).
  MenuSetFile* header = nullptr;
  // With a target position: the item whose record starts there, or null
  // when none does (the set is loaded all the same).
  MenuItem* item = nullptr;
};

// Reads the menu set file `path` into `header`, a header without a tree
// (its file name is kept), and prepares every menu for display. With a
// non-zero `target` the result also names the item whose record starts at
// that byte position. On failure the error box or file-error report has
// been shown, everything partly read is released, `header` is left empty,
// and no other menu set is touched.
MenuSetLoad LoadMenuSet(MenuSetFile* header, const char* path, uint32_t target, MenuSetKind kind);

// Reads the item record at byte `position` of the menu set file `path` with
// its name and, for a program or linked set item, its data string (a
// submenu or nested list it leads to is not read): how the title of a
// linked set is found in the set above it. Null when the file cannot be
// opened or read there; nothing is shown, and a read error stays pending for
// the caller's message. The item is released with FreeItemList.
[[nodiscard]] MenuItem* ReadMenuItemAt(const char* path, uint32_t position);

}  // namespace korvane
