#pragma once

#include <cstdint>

namespace korvane {

// Cell access of the drawing layer. Offsets count from the video state's base
// offset in the video segment, in 16-bit arithmetic as on the PC, so output
// off the screen stays inside the video segment. With snow avoidance on,
// every access waits for the display's retrace first.

// The byte offset of 0-based `row`, `column`.
uint16_t CellOffset(int row, int column);
uint16_t ReadCellAt(uint16_t offset);
void WriteCellAt(uint16_t offset, uint16_t cell);

}  // namespace korvane
