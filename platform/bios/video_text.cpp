#include <cstring>

#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"
#include "platform/bios/video_option.h"
#include "platform/machine.h"

namespace platform {

namespace {

using namespace bios_layout;

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// Moves the screen up a row, the new bottom row blank in `attribute`.
void ScrollUp(uint8_t* cells, uint8_t attribute) {
  std::memmove(cells, cells + kScreenColumns * 2, (kScreenRows - 1) * kScreenColumns * 2);
  uint8_t* last = cells + (kScreenRows - 1) * kScreenColumns * 2;
  for (int column = 0; column < kScreenColumns; ++column) {
    last[column * 2] = ' ';
    last[column * 2 + 1] = attribute;
  }
}

}  // namespace

void Bios::TextOutput(Registers& r) {
  PcMemory& memory = machine_.memory();
  uint8_t* cells = memory.At(ActiveSegment(), 0);
  uint16_t position = memory.ReadWord(kDataSegment, kCursorPosition);
  int row = position >> 8;
  int column = position & 0xFF;
  if (row >= kScreenRows) row = kScreenRows - 1;
  if (column >= kScreenColumns) column = kScreenColumns - 1;
  uint8_t* cell = cells + (row * kScreenColumns + column) * 2;
  auto put_cursor = [&] {
    memory.WriteWord(kDataSegment, kCursorPosition, static_cast<uint16_t>(row << 8 | column));
  };
  // Teletype: the character at the cursor, which moves on; control
  // characters act; the screen scrolls at the bottom.
  auto teletype = [&](uint8_t character, int attribute) {
    switch (character) {
      case 0x07:
        Tone(800, 100);
        return;
      case 0x08:
        if (column > 0) --column;
        break;
      case 0x0D:
        column = 0;
        break;
      case 0x0A:
        ++row;
        break;
      default:
        cells[(row * kScreenColumns + column) * 2] = character;
        if (attribute >= 0)
          cells[(row * kScreenColumns + column) * 2 + 1] = static_cast<uint8_t>(attribute);
        if (++column == kScreenColumns) {
          column = 0;
          ++row;
        }
        break;
    }
    if (row == kScreenRows) {
      ScrollUp(cells, cells[((kScreenRows - 1) * kScreenColumns + kScreenColumns - 1) * 2 + 1]);
      row = kScreenRows - 1;
    }
  };
  switch (r.ah()) {
    case 0x05:  // one page only
      break;
    case 0x08:
      r.set_al(cell[0]);
      r.set_ah(cell[1]);
      break;
    case 0x09:    // character and attribute, CX times, the cursor staying
    case 0x0A: {  // character only
      uint8_t* end = cells + kScreenColumns * kScreenRows * 2;
      for (uint16_t i = 0; i < r.cx && cell + i * 2 < end; ++i) {
        cell[i * 2] = r.al();
        if (r.ah() == 0x09) cell[i * 2 + 1] = r.bl();
      }
      break;
    }
    case 0x0E:
      teletype(r.al(), -1);
      put_cursor();
      break;
    case 0x13: {  // a string at DH, DL from ES:BP (held in SI here), AL bit 0 moves the cursor
      const uint8_t* text = memory.At(r.es, r.si);
      const int saved_row = row, saved_column = column;
      row = r.dh() < kScreenRows ? r.dh() : kScreenRows - 1;
      column = r.dl() < kScreenColumns ? r.dl() : kScreenColumns - 1;
      const bool with_attributes = (r.al() & 2) != 0;
      for (uint16_t i = 0; i < r.cx; ++i) {
        uint8_t character = text[with_attributes ? i * 2 : i];
        teletype(character, with_attributes ? text[i * 2 + 1] : r.bl());
      }
      if ((r.al() & 1) == 0) {
        row = saved_row;
        column = saved_column;
      }
      put_cursor();
      break;
    }
    case 0x1A:  // display combination: the adapter's
      if (r.al() == 0x00) {
        r.set_al(0x1A);
        r.bx = IsMonochrome(state_->adapter) ? 0x0007 : 0x0008;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
