#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/bios/bios.h"
#include "platform/bios/diskette_controller.h"
#include "platform/bios/look_history.h"
#include "platform/frontend/console.h"

namespace platform {

// Where the BIOS keeps things in PC memory.
namespace bios_layout {
constexpr uint16_t kDataSegment = 0x0040;
constexpr uint16_t kEquipment = 0x0010;       // word
constexpr uint16_t kMemorySize = 0x0013;      // word, KB
constexpr uint16_t kMotorStatus = 0x003F;     // byte
constexpr uint16_t kVideoMode = 0x0049;       // byte
constexpr uint16_t kColumns = 0x004A;         // word
constexpr uint16_t kCursorPosition = 0x0050;  // word per page: row << 8 | column
constexpr uint16_t kCursorType = 0x0060;      // word
constexpr uint16_t kCrtcPort = 0x0063;        // word
constexpr uint16_t kTickCount = 0x006C;       // dword
constexpr uint16_t kRows = 0x0084;            // byte, rows - 1
constexpr uint16_t kDosDataSegment = 0x0050;
constexpr uint16_t kSingleDriveOwner = 0x0004;  // byte at 0050:0004
constexpr uint16_t kRomSegment = 0xF000;
constexpr uint16_t kRomSignature = 0xFFEA;        // 6 bytes
constexpr uint16_t kMachineId = 0xFFFE;           // byte
constexpr uint16_t kDisketteTable = 0xEFC7;       // 11 bytes, vector 1Eh
constexpr uint16_t kDriveTables = 0xEFD7;         // 16 bytes a CMOS drive type, from type 1
constexpr uint16_t kMouseEntry = 0xE033;          // vector 33h while a mouse is present
constexpr uint16_t kMultitaskerSegment = 0xA000;  // the multitasker's own screen buffer
constexpr uint16_t kColorSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;
}  // namespace bios_layout

// The mouse driver's state. Invariants: x is 0..639 and y 0..199 (8 units a
// cell); the pointer shows when `show_counter` is 0 (it never rises above 0);
// `presses[b]` counts presses of button b since function 5 last asked.
struct MouseDriverState {
  bool present = false;
  int show_counter = -1;
  uint16_t x = 0, y = 0;
  uint8_t buttons = 0;
  std::array<uint16_t, 2> presses{};
  std::array<uint16_t, 2> press_x{}, press_y{};
  uint16_t screen_mask = 0xFFFF;
  uint16_t pointer_mask = 0x7700;
};

// What the BIOS keeps in this process (everything a later program must see
// lives in PC memory instead). Invariants: `crtc_index` is below the size of
// `crtc`; `keys` holds the keys typed and not yet read, oldest first.
struct Bios::State {
  VideoAdapter adapter = VideoAdapter::kVga;
  bool compaq = false;
  uint8_t video_mode = 3;
  bool blink = true;
  std::array<uint8_t, 17> palette{};

  uint8_t crtc_index = 0;
  std::array<uint8_t, 32> crtc{};
  uint32_t status_reads = 0;   // reads of the status port, which drive its bits
  uint64_t last_frame_ms = 0;  // when the last vertical retrace began

  std::deque<uint16_t> keys;
  uint8_t shift_flags = 0;
  bool end_of_input = false;
  EndOfInputHandler end_of_input_handler = nullptr;

  uint64_t start_ms = 0;         // the clock's monotonic time when the machine started
  uint64_t start_of_day_ms = 0;  // milliseconds since local midnight then

  MouseDriverState mouse;
  std::unique_ptr<DisketteController> diskettes;

  LookHistory looks;
  uint64_t mouse_events = 0;              // mouse events taken in so far
  uint64_t mouse_events_seen = 0;         // ... by the last look at the mouse
  uint64_t clock_seen_ms = ~uint64_t{0};  // the clock at the last look at it (none yet)
  uint64_t last_shown_ms = 0;             // when the screen last went to the front end
  uint64_t last_wait_ms = 0;              // when the program last waited
  std::array<uint64_t, 3> looked_ms{};    // when each kind of look (LookKind) last ended
};

}  // namespace platform
