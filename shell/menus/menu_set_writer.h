#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// Writes a whole menu set to the open file `stream`: the header record, the
// signature, the extra string if the header has one, and the root menu with
// everything under it. Failures are left in the pending DOS error for the
// caller to test once at the end.
void WriteMenuSet(uint16_t stream, const MenuSetFile& header);

// The byte position at which WriteMenuSet writes `item`'s record, worked out
// without writing; 0 when the item is not in the set.
[[nodiscard]] uint32_t ItemPosition(const MenuSetFile& header, const MenuItem* item);

}  // namespace korvane
