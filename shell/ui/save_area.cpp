#include <cstring>

#include "shell/services/recovery.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"
#include "shell/ui/video_cells.h"

namespace korvane {
namespace {

// A saved area: left, top, right, bottom (1-based screen cells, inclusive)
// as four words, then the cells of the rectangle row by row.
constexpr size_t kAreaHeader = 8;

// Returned to the recovery point when the screen heap is full.
constexpr int kScreenHeapFull = -9;

uint16_t ReadWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void WriteWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void* SaveArea(int left, int top, int right, int bottom) {
  const size_t size =
      static_cast<size_t>((right - left + 1) * (bottom - top + 1) * 2) + kAreaHeader;
  auto* block = static_cast<uint8_t*>(HeapAlloc(ScreenHeap(), size));
  if (block == nullptr) ReturnToRecoveryPoint(kScreenHeapFull);
  WriteWord(block, static_cast<uint16_t>(left));
  WriteWord(block + 2, static_cast<uint16_t>(top));
  WriteWord(block + 4, static_cast<uint16_t>(right));
  WriteWord(block + 6, static_cast<uint16_t>(bottom));
  uint8_t* cells = block + kAreaHeader;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, cells += 2) {
      WriteWord(cells, ReadCellAt(CellOffset(row - 1, column - 1)));
    }
  }
  return block;
}

void RestoreArea(void* area) {
  if (area == nullptr) return;
  auto* block = static_cast<uint8_t*>(area);
  const int left = ReadWord(block);
  const int top = ReadWord(block + 2);
  const int right = ReadWord(block + 4);
  const int bottom = ReadWord(block + 6);
  const uint8_t* cells = block + kAreaHeader;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, cells += 2) {
      WriteCellAt(CellOffset(row - 1, column - 1), ReadWord(cells));
    }
  }
  HeapFree(ScreenHeap(), block);
}

}  // namespace korvane
