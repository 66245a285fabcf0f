/*
 * Turns rows, columns and attributes into character cells in video memory, and keeps the output
 * position, attribute and cursor shape in one shared state. Cell reads and writes go through
 * ReadCellAt and WriteCellAt, which add the buffer's base and wait for the beam when snow
 * avoidance is on. A position is set before PutChar, PutText and FillChars, which start from the
 * stored offset; PutTextAt and PutCharAt take their own place and leave it alone.
 */
#include "shell/ui/screen.h"

#include "platform/machine.h"
#include "shell/services/bios_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/video_cells.h"

namespace korvane {
namespace {

VideoState g_video;
const WorkingStateReset kResetVideo{[] { g_video = {}; }};

// The CRT status port of colour adapters: bit 0 display enable off (the beam
// is between lines or frames), bit 3 vertical retrace.
constexpr uint16_t kCrtStatusPort = 0x3DA;
constexpr uint8_t kStatusNoDisplay = 0x01;
constexpr uint8_t kStatusRetrace = 0x08;

constexpr uint16_t kCursorOff = 0x2000;

// Waits until video memory can be touched without snow: at once during a
// vertical retrace, else at the start of the next gap in the display.
void WaitForRetrace() {
  for (;;) {
    const uint8_t status = PortIn(kCrtStatusPort);
    if ((status & kStatusRetrace) != 0) return;
    // A gap already under way is let pass by looping until the beam is drawing, since too little
    // of it may be left for the access; the second loop then catches the next one from its start.
    if ((status & kStatusNoDisplay) == 0) break;
  }
  // The PC would disable interrupts from here until the cell is stored, so
  // that the gap is not missed; nothing here can interrupt it.
  while ((PortIn(kCrtStatusPort) & (kStatusNoDisplay | kStatusRetrace)) == 0) {
  }
}

uint8_t* CellAddress(uint16_t offset) {
  return platform::TheMachine().memory().At(g_video.segment,
                                            static_cast<uint16_t>(g_video.base + offset));
}

// The cast to an unsigned byte matters where char is signed: 0xC4 would otherwise widen to 0xFFC4
// and spoil the attribute, whereas 0x0700 with 0xC4 gives 0x07C4.
uint16_t AttributeCell(uint16_t attribute, char ch) {
  return static_cast<uint16_t>((attribute & 0xFF00) | static_cast<uint8_t>(ch));
}

}  // namespace

VideoState& TheVideo() {
  return g_video;
}

uint16_t CellOffset(int row, int column) {
  return static_cast<uint16_t>(row * kBytesPerRow + column * 2);
}

uint16_t ReadCellAt(uint16_t offset) {
  if (g_video.snowAvoidance != 0) WaitForRetrace();
  const uint8_t* cell = CellAddress(offset);
  return static_cast<uint16_t>(cell[0] | (cell[1] << 8));
}

void WriteCellAt(uint16_t offset, uint16_t cell) {
  if (g_video.snowAvoidance != 0) WaitForRetrace();
  uint8_t* address = CellAddress(offset);
  address[0] = static_cast<uint8_t>(cell);
  address[1] = static_cast<uint8_t>(cell >> 8);
}

void SetPosition(int row, int column) {
  g_video.offset = CellOffset(row, column);
  // NextLine from row 24 passes 25: the offset becomes 4000, just past the last cell at 3998,
  // while this row becomes 0, so another NextLine goes on to row 1.
  g_video.row = static_cast<uint16_t>(row > kScreenRows - 1 ? 0 : row);
  g_video.column = static_cast<uint16_t>(column);
}

void SetPositionAndCursor(int row, int column) {
  SetPosition(row, column);
  SetCursorPosition(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

void NextLine() {
  SetPositionAndCursor(g_video.row + 1, 0);
}

// Nothing wraps at column 80: the offset runs on into the next row's cells while `row` stays, so a
// later NextLine counts from the old row.
void PutChar(char ch) {
  WriteCellAt(g_video.offset, AttributeCell(g_video.attribute, ch));
  g_video.offset = static_cast<uint16_t>(g_video.offset + 2);
  ++g_video.column;
}

void PutText(const char* text) {
  for (; *text != '\0'; ++text) PutChar(*text);
}

void FillChars(int count, char ch) {
  const uint16_t cell = AttributeCell(g_video.attribute, ch);
  for (int i = 0; i < count; ++i) WriteCellAt(static_cast<uint16_t>(g_video.offset + 2 * i), cell);
}

void FillBlanks(int count) {
  FillChars(count, ' ');
}

void PutTextAt(int row, int column, uint16_t attribute, const char* text) {
  uint16_t offset = CellOffset(row, column);
  for (; *text != '\0'; ++text, offset = static_cast<uint16_t>(offset + 2)) {
    WriteCellAt(offset, AttributeCell(attribute, *text));
  }
}

void PutCharAt(int row, int column, uint16_t attribute, char ch) {
  WriteCellAt(CellOffset(row, column), AttributeCell(attribute, ch));
}

void ReadCell(uint16_t& cell) {
  cell = ReadCellAt(g_video.offset);
}

void WriteCell(uint16_t cell) {
  WriteCellAt(g_video.offset, cell);
}

void FillScreen(char ch) {
  const uint16_t cell = AttributeCell(g_video.attribute, ch);
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    WriteCellAt(static_cast<uint16_t>(2 * i), cell);
  }
}

void ClearScreen() {
  FillScreen(' ');
  SetPositionAndCursor(0, 0);
}

void SetAttr(int index) {
  g_video.attribute = ActiveColorScheme()[index];
}

void UseBlockCursor() {
  g_video.cursorShape = g_video.blockCursor;
}

void UseUnderlineCursor() {
  g_video.cursorShape = g_video.underlineCursor;
}

void ShowCursor() {
  SetCursorShape(g_video.cursorShape);
}

// Leaves `cursorShape` alone, so that ShowCursor can bring back the selected shape.
void HideCursor() {
  SetCursorShape(kCursorOff);
}

}  // namespace korvane
