#include "shell/ui/mouse.h"

#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/services/working_state.h"

namespace korvane {
namespace {

MouseState g_mouse;
const WorkingStateReset kResetMouse{[] { g_mouse = {}; }};

// The driver's coordinates are 8 units per character cell both ways.
constexpr uint16_t kUnitsPerCell = 8;

// Mouse driver functions.
enum : uint16_t {
  kReset = 0x00,
  kShow = 0x01,
  kHide = 0x02,
  kPositionAndButtons = 0x03,
  kSetPosition = 0x04,
  kPressData = 0x05,
  kTextPointer = 0x0A,
};

platform::Registers Call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  platform::Registers r;
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  MouseService(r);
  return r;
}

// The cell of the driver position in CX (x) and DX (y).
MouseCell CellOf(const platform::Registers& r) {
  return {static_cast<uint8_t>(r.cx / kUnitsPerCell), static_cast<uint8_t>(r.dx / kUnitsPerCell)};
}

}  // namespace

MouseState& TheMouse() {
  return g_mouse;
}

void MouseInit(bool restorePosition, MouseCell saved) {
  g_mouse = {};
  g_mouse.present = MouseDriverPresent() && Call(kReset).ax == 0xFFFF;
  if (!g_mouse.present) return;
  // The hardware cursor first, then the software pointer that the shell
  // uses: a bright cross over the background colour of the cell beneath.
  (void)Call(kTextPointer, 1, 0x10, 0);
  (void)Call(kTextPointer, 0, 0xF000, 0x0FC5);
  if (restorePosition) {
    SetMousePosition(saved.column, saved.row);
  } else {
    SetMousePosition(79, 0);
  }
}

void ShowPointer() {
  if (!g_mouse.present) return;
  (void)Call(kShow);
  g_mouse.visible = true;
}

void HidePointer() {
  if (!g_mouse.present) return;
  (void)Call(kHide);
  g_mouse.visible = false;
}

uint8_t MouseButtons() {
  if (!g_mouse.present) return 0;
  uint8_t buttons = MouseHeld();
  // The press counters are read (and so cleared) for both buttons: a click
  // that was over before this look still counts once, at the cell where it
  // went down, so that no quick click is lost between two looks.
  g_mouse.pressSeen = false;
  for (uint8_t button = 0; button < 2; ++button) {
    const platform::Registers r = Call(kPressData, button);
    if (r.bx == 0) continue;
    buttons = static_cast<uint8_t>(buttons | (1 << button));
    g_mouse.pressSeen = true;
    g_mouse.pressCell = CellOf(r);
  }
  return buttons;
}

uint8_t MouseHeld() {
  if (!g_mouse.present) return 0;
  return static_cast<uint8_t>(Call(kPositionAndButtons).bx & 3);
}

MouseCell MousePosition() {
  if (!g_mouse.present) return {};
  return CellOf(Call(kPositionAndButtons));
}

void SetMousePosition(uint8_t column, uint8_t row) {
  if (!g_mouse.present) return;
  (void)Call(kSetPosition, 0, static_cast<uint16_t>(column * kUnitsPerCell),
             static_cast<uint16_t>(row * kUnitsPerCell));
}

void RecordClick(uint8_t buttons) {
  g_mouse.clickButtons = buttons;
  g_mouse.clickCell = g_mouse.pressSeen ? g_mouse.pressCell : MousePosition();
}

void WaitForRelease() {
  while (MouseHeld() != 0) {
  }
}

}  // namespace korvane
