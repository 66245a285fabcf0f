#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// Writes a whole menu set to the open file `stream`: the header record, the
// signature, the extra string if the header has one, and the root menu with
// everything under it. Failures are left in the pending DOS error for the
// caller to test once at the end.
void WriteMenuSet(uint16_t stream, const MenuSetFile& header);

// Writes one item block to `stream`: the item's record with its next
// pointer set as `more` says (whether another item block follows in the
// same list), its strings, and the submenu or nested list it leads to. How
// items are written one by one, as into the clipboard.
void WriteItemBlock(uint16_t stream, const MenuItem& item, bool more);

// The byte position at which WriteMenuSet writes `item`'s record, worked out
// without writing; 0 when the item is not in the set.
[[nodiscard]] uint32_t ItemPosition(const MenuSetFile& header, const MenuItem* item);

}  // namespace korvane
