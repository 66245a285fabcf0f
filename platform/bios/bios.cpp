#include "platform/bios/bios.h"

#include <time.h>

#include <array>
#include <cstring>

#include "platform/bios/bios_state.h"
#include "platform/bios/diskette_controller.h"
#include "platform/bios/diskette_types.h"
#include "platform/bios/video_option.h"
#include "platform/dos/drive_map.h"
#include "platform/machine.h"

namespace platform {

namespace {

using namespace bios_layout;

constexpr uint16_t kMonoCrtc = 0x3B4;
constexpr uint16_t kColorCrtc = 0x3D4;
constexpr uint16_t kMonoStatus = 0x3BA;
constexpr uint16_t kColorStatus = 0x3DA;

// An AT: its diskette types are in the CMOS.
constexpr uint8_t kMachineIdAt = 0xFC;

// The status port's picture of the display: a frame of this many reads, the
// first of which are the vertical retrace; the display-enable bit flips on
// every read, as horizontal retraces come thick and fast.
constexpr uint32_t kReadsPerFrame = 256;
constexpr uint32_t kRetraceReads = 16;
// A frame lasts at least this long on the host, and the screen goes out at
// the frames that begin at least kShownFrameMs after it last went, so that
// what waits for the retrace (screen wipes) is seen and yet quick, and
// costs the terminal a few screens rather than every one.
constexpr uint64_t kFrameMs = 1;
constexpr uint64_t kShownFrameMs = 4;
// While the program works without waiting, the screen goes out at most this
// often, so that wipes and progress lines show and drawing in between does not.
constexpr uint64_t kWorkFrameMs = 10;
// How long a key read that waits for a key sleeps at a time.
constexpr int kBlockingReadMs = 100;
// The Hercules card's bit 7 of 3BAh flips after this many reads.
constexpr uint32_t kHerculesToggleReads = 100;

// The ticks of the BIOS clock in one day (18.2 Hz): 1,193,182 / 65,536 a second.
constexpr uint64_t kTicksPerDay = 0x1800B0;
constexpr uint64_t kTimerHz = 1193182;
constexpr uint64_t kTimerDivisorMs = 65536 * 1000;

uint64_t TicksAt(uint64_t ms_of_day) {
  return ms_of_day * kTimerHz / kTimerDivisorMs;
}

// The first millisecond of the day at which tick `ticks` has begun.
uint64_t StartOfTick(uint64_t ticks) {
  return (ticks * kTimerDivisorMs + kTimerHz - 1) / kTimerHz;
}

// The diskette parameter table of a drive type: step rate and head times,
// motor wait, 512-byte sectors, sectors a track, gap, data length, format
// gap, format fill byte, head settle and motor start times.
constexpr int kTableBytes = 11;
constexpr int kTableFillByte = 8;
using ParameterTable = std::array<uint8_t, kTableBytes>;
ParameterTable ParametersOf(CmosDisketteType type) {
  switch (type) {
    case kDiskette360K:
    case kDiskette720K:
      return {0xDF, 0x02, 0x25, 0x02, 0x09, 0x2A, 0xFF, 0x50, 0xF6, 0x0F, 0x08};
    case kDiskette1200K:
      return {0xDF, 0x02, 0x25, 0x02, 0x0F, 0x1B, 0xFF, 0x54, 0xF6, 0x0F, 0x08};
    default:
      return {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08};
  }
}

// The diskette drives of the drive map, over their image files.
std::unique_ptr<DisketteController> DisketteDrives(const MachineOptions& options) {
  std::array<DisketteController::Unit, 2> units;
  for (const DriveSpec& spec : ParseDriveMap(options.drives)) {
    if (!spec.diskette) continue;
    DisketteController::Unit& unit = units[spec.letter - 'A'];
    unit.type = CmosTypeOf(spec.type);
    unit.image = std::make_unique<FileDiskImage>(spec.path);
  }
  return std::make_unique<DisketteController>(std::move(units),
                                              ParseDiskFaults(options.disk_faults));
}

// A transfer's buffer in PC memory, or null when it would run past the end.
uint8_t* TransferBuffer(PcMemory& memory, uint16_t segment, uint16_t offset, uint32_t bytes) {
  if (FarPtr{offset, segment}.linear() + bytes > PcMemory::kSize) return nullptr;
  return memory.At(segment, offset);
}

bool IsVgaClass(VideoAdapter adapter) {
  return adapter == VideoAdapter::kVga || adapter == VideoAdapter::kVgaMono ||
         adapter == VideoAdapter::kMultitasker;
}

bool IsEgaClass(VideoAdapter adapter) {
  return IsVgaClass(adapter) || adapter == VideoAdapter::kEga || adapter == VideoAdapter::kEga64 ||
         adapter == VideoAdapter::kEgaMono;
}

// The hardware cursor as the BIOS data area holds it: where the last
// program of the session left it, also when that was a child that ended.
CursorState DataAreaCursor(PcMemory& memory) {
  uint16_t position = memory.ReadWord(kDataSegment, kCursorPosition);
  CursorState cursor;
  cursor.row = static_cast<uint8_t>(position >> 8);
  cursor.column = static_cast<uint8_t>(position);
  cursor.shape = memory.ReadWord(kDataSegment, kCursorType);
  return cursor;
}

}  // namespace

Bios::Bios(Machine& machine) : machine_(machine), state_(std::make_unique<State>()) {
  VideoOption video = ParseVideoOption(machine.options().video);
  if (!machine.console().HasColor()) video.adapter = VideoAdapter::kMda;
  state_->adapter = video.adapter;
  state_->compaq = video.compaq;
  state_->video_mode = IsMonochrome(video.adapter) ? 7 : 3;
  for (uint8_t i = 0; i < 16; ++i) state_->palette[i] = i;

  int mouse = machine.options().mouse;
  state_->mouse.present = mouse > 0 || (mouse < 0 && machine.console().HasMouse());
  state_->mouse.x = 320;
  state_->mouse.y = 96;

  Clock& clock = machine.clock();
  state_->start_ms = clock.MonotonicMilliseconds();
  state_->looked_ms.fill(state_->start_ms);
  time_t now = static_cast<time_t>(clock.UnixSeconds());
  struct tm local {};
  localtime_r(&now, &local);
  state_->start_of_day_ms =
      (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000;

  state_->diskettes = DisketteDrives(machine.options());
  InitialiseMemory();
  UpdateTickCount();
  ScreenFound();
}

Bios::~Bios() = default;

// Lays out the ROM, and on a machine that no program has booted yet the BIOS
// data area and the BIOS's vectors; a program that joins the session's
// memory finds them as the first one left them.
void Bios::InitialiseMemory() {
  PcMemory& memory = machine_.memory();
  // The table at vector 1Eh is the first diskette drive's; the parameters
  // service points at the table of the drive asked about.
  DisketteController& diskettes = *state_->diskettes;
  CmosDisketteType first = diskettes.type(diskettes.type(0) != kNoDiskette ? 0 : 1);
  ParameterTable table = ParametersOf(first);
  std::memcpy(memory.At(kRomSegment, kDisketteTable), table.data(), kTableBytes);
  for (uint8_t type = kDiskette360K; type <= kDiskette1440K; ++type) {
    table = ParametersOf(static_cast<CmosDisketteType>(type));
    std::memcpy(memory.At(kRomSegment, static_cast<uint16_t>(kDriveTables + 16 * (type - 1))),
                table.data(), kTableBytes);
  }
  memory.WriteByte(kRomSegment, kMouseEntry, 0xCF);  // IRET
  std::memcpy(memory.At(kRomSegment, kRomSignature), state_->compaq ? "COMPAQ" : "\0\0\0\0\0\0", 6);
  memory.WriteByte(kRomSegment, kMachineId, kMachineIdAt);
  if (memory.inherited()) return;

  unsigned drives = diskettes.drive_count();
  uint16_t equipment = 0x000C;  // system board memory fully fitted
  equipment |= static_cast<uint16_t>(IsMonochrome(state_->adapter) ? 0x0030 : 0x0020);
  if (drives > 0) equipment |= static_cast<uint16_t>(0x0001 | ((drives - 1) << 6));
  memory.WriteWord(kDataSegment, kEquipment, equipment);
  memory.WriteWord(kDataSegment, kMemorySize, static_cast<uint16_t>(machine_.options().memory_kb));
  memory.WriteByte(kDataSegment, kMotorStatus, 0);
  memory.WriteByte(kDataSegment, kVideoMode, state_->video_mode);
  memory.WriteWord(kDataSegment, kColumns, 80);
  memory.WriteWord(kDataSegment, kCursorType, IsMonochrome(state_->adapter) ? 0x0B0C : 0x0607);
  memory.WriteWord(kDataSegment, kCursorPosition, 0);
  memory.WriteWord(kDataSegment, kCrtcPort, IsMonochrome(state_->adapter) ? kMonoCrtc : kColorCrtc);
  memory.WriteByte(kDataSegment, kRows, 24);
  memory.WriteByte(kDosDataSegment, kSingleDriveOwner, 0);

  memory.WriteWord(0, 0x1E * 4, kDisketteTable);
  memory.WriteWord(0, 0x1E * 4 + 2, kRomSegment);
  memory.WriteWord(0, 0x33 * 4, state_->mouse.present ? kMouseEntry : 0);
  memory.WriteWord(0, 0x33 * 4 + 2, state_->mouse.present ? kRomSegment : 0);
}

VideoAdapter Bios::adapter() const {
  return state_->adapter;
}

DisketteController& Bios::diskettes() {
  return *state_->diskettes;
}

void Bios::SetEndOfInputHandler(EndOfInputHandler handler) {
  state_->end_of_input_handler = handler;
}

// Brings the tick count at 0040:006C up to the clock.
void Bios::UpdateTickCount() {
  uint64_t ms =
      state_->start_of_day_ms + (machine_.clock().MonotonicMilliseconds() - state_->start_ms);
  uint64_t ticks = TicksAt(ms) % kTicksPerDay;
  machine_.memory().WriteWord(kDataSegment, kTickCount, static_cast<uint16_t>(ticks));
  machine_.memory().WriteWord(kDataSegment, kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
}

void Bios::NoteServiceCall() {
  state_->looks.Call();
  RefreshWhileWorking();
}

void Bios::RefreshWhileWorking() {
  const State& s = *state_;
  const uint64_t now = machine_.clock().MonotonicMilliseconds();
  const uint64_t since = s.last_shown_ms > s.last_wait_ms ? s.last_shown_ms : s.last_wait_ms;
  if (now - since >= kWorkFrameMs) Refresh();
}

int Bios::WaitBeforeNextTick(LookKind kind) const {
  const State& s = *state_;
  const uint64_t looked = s.looked_ms[static_cast<size_t>(kind)];
  const uint64_t next_tick = StartOfTick(TicksAt(s.start_of_day_ms + looked - s.start_ms) + 1) -
                             s.start_of_day_ms + s.start_ms;
  const uint64_t now = machine_.clock().MonotonicMilliseconds();
  return next_tick > now ? static_cast<int>(next_tick - now) : 0;
}

void Bios::LookAt(LookKind kind, LookService which, bool blocking) {
  UpdateTickCount();
  State& s = *state_;
  const bool waiting = s.looks.Judge(kind, which) || blocking;
  // A waiting program sleeps on the console until input comes or the next
  // tick is due, once a turn of its loop for each kind of look: a loop that
  // looks at the keys, the mouse and the clock in turn sleeps once a tick.
  // A key read that cannot go on without a key sleeps longer (it reads no
  // clock), but not for good, so that the tick count stays fresh.
  const bool begins_turn = s.looks.began_turn() && !blocking;
  int timeout_ms = 0;
  if (waiting) {
    Refresh();
    s.last_wait_ms = machine_.clock().MonotonicMilliseconds();
    if (blocking) timeout_ms = kBlockingReadMs;
    if (begins_turn) timeout_ms = WaitBeforeNextTick(kind);
  } else {
    RefreshWhileWorking();
  }
  // Input is taken in as the program asks for it, one event behind the keys
  // it has not read yet, so type-ahead waits where the user left it; a key
  // waiting to be read is news to the program, which is not waiting then.
  if (!s.keys.empty()) {
    if (kind == LookKind::kKeyboard) s.looks.Call();
    return;
  }
  if (!s.end_of_input) {
    const uint8_t* cells = machine_.memory().At(ActiveSegment(), 0);
    std::optional<InputEvent> event =
        machine_.console().Take(Look{kind, waiting, cells}, timeout_ms);
    if (begins_turn)
      s.looked_ms[static_cast<size_t>(kind)] = machine_.clock().MonotonicMilliseconds();
    UpdateTickCount();
    if (event) {
      Apply(*event);
      s.looks.Call();
    }
  }
  if (s.end_of_input) {
    // The script is used up: the program ends where it waits for input.
    if (!waiting) return;
    if (s.end_of_input_handler != nullptr) s.end_of_input_handler();
    machine_.dos().Terminate(0);
  }
  // What changed since the last look of this kind is news the program
  // reacts to before it waits again.
  if (kind == LookKind::kMouse && s.mouse_events != s.mouse_events_seen) {
    s.mouse_events_seen = s.mouse_events;
    s.looks.Call();
  }
  if (kind == LookKind::kClock) {
    const uint64_t now = machine_.clock().MonotonicMilliseconds();
    if (now != s.clock_seen_ms) {
      s.clock_seen_ms = now;
      s.looks.Call();
    }
  }
}

void Bios::LookAtClock(LookService which) {
  LookAt(LookKind::kClock, which);
}

void Bios::Apply(const InputEvent& event) {
  State& s = *state_;
  switch (event.kind) {
    case InputEvent::Kind::kKey:
      s.keys.push_back(event.key);
      s.shift_flags = event.shift_flags;
      break;
    case InputEvent::Kind::kMouse: {
      s.shift_flags = event.shift_flags;
      MouseDriverState& mouse = s.mouse;
      if (!mouse.present) break;
      ++s.mouse_events;
      mouse.x = static_cast<uint16_t>(event.column < 80 ? event.column * 8 : 632);
      mouse.y = static_cast<uint16_t>(event.row < 25 ? event.row * 8 : 192);
      uint8_t pressed = static_cast<uint8_t>(event.buttons & ~mouse.buttons);
      for (int button = 0; button < 2; ++button) {
        if ((pressed & (1 << button)) == 0) continue;
        ++mouse.presses[button];
        mouse.press_x[button] = mouse.x;
        mouse.press_y[button] = mouse.y;
      }
      mouse.buttons = event.buttons & 3;
      break;
    }
    case InputEvent::Kind::kResize:
    case InputEvent::Kind::kScriptStep:
      break;
    case InputEvent::Kind::kEndOfInput:
      s.end_of_input = true;
      break;
  }
}

void Bios::TimeOfDay(Registers& r) {
  if (r.ah() != 0x00) {
    NoteServiceCall();
    return;
  }
  LookAtClock(kLookTickCount);
  const uint16_t low = machine_.memory().ReadWord(kDataSegment, kTickCount);
  const uint16_t high = machine_.memory().ReadWord(kDataSegment, kTickCount + 2);
  r.cx = high;
  r.dx = low;
  r.set_al(0);
}

void Bios::ScreenFound() {
  machine_.console().Found(machine_.memory().At(ActiveSegment(), 0));
}

uint16_t Bios::ActiveSegment() const {
  if (state_->adapter == VideoAdapter::kMultitasker) return kMultitaskerSegment;
  return IsMonochrome(state_->adapter) ? kMonoSegment : kColorSegment;
}

void Bios::Refresh() {
  state_->last_shown_ms = machine_.clock().MonotonicMilliseconds();
  const MouseDriverState& mouse = state_->mouse;
  PointerState pointer;
  pointer.visible = mouse.present && mouse.show_counter >= 0;
  pointer.column = static_cast<uint8_t>(mouse.x / 8);
  pointer.row = static_cast<uint8_t>(mouse.y / 8);
  pointer.screen_mask = mouse.screen_mask;
  pointer.pointer_mask = mouse.pointer_mask;
  machine_.console().Show(machine_.memory().At(ActiveSegment(), 0),
                          DataAreaCursor(machine_.memory()), pointer);
}

void Bios::Video(Registers& r) {
  UpdateTickCount();
  NoteServiceCall();
  State& s = *state_;
  PcMemory& memory = machine_.memory();
  switch (r.ah()) {
    case 0x00: {  // set mode: text modes only, cleared unless bit 7 asks otherwise
      uint8_t mode = r.al() & 0x7F;
      if (IsMonochrome(s.adapter) ? mode != 7 : mode > 3) break;
      s.video_mode = mode;
      memory.WriteByte(kDataSegment, kVideoMode, mode);
      if ((r.al() & 0x80) == 0) {
        uint8_t* cells = memory.At(ActiveSegment(), 0);
        for (int i = 0; i < 2000; ++i) {
          cells[i * 2] = ' ';
          cells[i * 2 + 1] = 0x07;
        }
      }
      memory.WriteWord(kDataSegment, kCursorPosition, 0);
      break;
    }
    case 0x01:
      memory.WriteWord(kDataSegment, kCursorType, r.cx);
      break;
    case 0x02:
      if (r.bh() != 0) break;
      memory.WriteWord(kDataSegment, kCursorPosition, static_cast<uint16_t>(r.dx));
      break;
    case 0x03:
      r.dx = memory.ReadWord(kDataSegment, kCursorPosition);
      r.cx = memory.ReadWord(kDataSegment, kCursorType);
      break;
    case 0x06:
    case 0x07: {  // scroll a window up or down; 0 lines clears it
      int top = r.ch(), left = r.cl(), bottom = r.dh(), right = r.dl();
      if (bottom > 24) bottom = 24;
      if (right > 79) right = 79;
      if (top > bottom || left > right) break;
      int height = bottom - top + 1;
      int lines = r.al() == 0 || r.al() > height ? height : r.al();
      uint8_t* cells = memory.At(ActiveSegment(), 0);
      bool up = r.ah() == 0x06;
      for (int i = 0; i < height; ++i) {
        int row = up ? top + i : bottom - i;
        int source = up ? row + lines : row - lines;
        for (int column = left; column <= right; ++column) {
          uint8_t* cell = cells + (row * 80 + column) * 2;
          if (i < height - lines) {
            const uint8_t* from = cells + (source * 80 + column) * 2;
            cell[0] = from[0];
            cell[1] = from[1];
          } else {
            cell[0] = ' ';
            cell[1] = r.bh();
          }
        }
      }
      break;
    }
    case 0x0F:
      r.set_al(s.video_mode);
      r.set_ah(80);
      r.set_bh(0);
      break;
    case 0x10:
      if (!IsEgaClass(s.adapter)) break;
      if (r.al() == 0x00 && r.bl() < 16) s.palette[r.bl()] = r.bh();
      if (r.al() == 0x02) std::memcpy(s.palette.data(), memory.At(r.es, r.dx), s.palette.size());
      if (r.al() == 0x03) s.blink = r.bl() != 0;
      break;
    case 0x12:
      if (r.bl() == 0x10 && IsEgaClass(s.adapter)) {
        r.set_bh(IsMonochrome(s.adapter) ? 1 : 0);
        r.set_bl(s.adapter == VideoAdapter::kEga64 ? 0 : 3);
        r.cx = 0x0009;  // feature bits 0, switches: enhanced colour display
      }
      break;
    case 0x1C:
      if (IsVgaClass(s.adapter)) {
        r.set_al(0x1C);
        r.bx = 0x000D;  // 64-byte blocks for all state
      }
      break;
    case 0xFE:
      if (s.adapter == VideoAdapter::kMultitasker) {
        r.es = kMultitaskerSegment;
        r.di = 0;
      }
      break;
    default:
      TextOutput(r);
      break;
  }
}

void Bios::Keyboard(Registers& r) {
  State& s = *state_;
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      for (;;) {
        const bool empty = s.keys.empty();
        LookAt(LookKind::kKeyboard, kLookReadKey, empty);
        if (!s.keys.empty()) break;
      }
      r.ax = s.keys.front();
      s.keys.pop_front();
      break;
    case 0x01:
    case 0x11:
      LookAt(LookKind::kKeyboard, kLookKeyStatus);
      r.zero = s.keys.empty();
      if (!s.keys.empty()) r.ax = s.keys.front();
      break;
    case 0x02:
    case 0x12:
      // Also the bracket around long operations (AL = 1 before, 0 after),
      // which needs nothing here.
      UpdateTickCount();
      NoteServiceCall();
      r.set_al(s.shift_flags);
      if (r.ah() == 0x12) r.set_ah(0);
      break;
    default:
      UpdateTickCount();
      NoteServiceCall();
      break;
  }
}

uint16_t Bios::Equipment() {
  UpdateTickCount();
  NoteServiceCall();
  return machine_.memory().ReadWord(kDataSegment, kEquipment);
}

void Bios::Diskette(Registers& r) {
  UpdateTickCount();
  NoteServiceCall();
  DisketteController& diskettes = *state_->diskettes;
  PcMemory& memory = machine_.memory();
  TrackAddress track{r.dl(), static_cast<uint8_t>(r.ch() | (r.cl() & 0xC0) << 2), r.dh()};
  uint8_t sector = r.cl() & 0x3F;
  uint8_t count = r.al();
  uint8_t done = 0;
  uint8_t status = kDisketteOk;
  switch (r.ah()) {
    case 0x00:  // reset
      status = diskettes.Reset(r.dl());
      break;
    case 0x01:  // status of the last operation
      r.set_al(diskettes.last_status());
      r.set_ah(diskettes.last_status());
      r.carry = diskettes.last_status() != kDisketteOk;
      return;
    case 0x02:    // read sectors
    case 0x03: {  // write sectors
      uint8_t* buffer = TransferBuffer(memory, r.es, r.bx, uint32_t{count} * 512);
      if (buffer == nullptr) {
        status = kDisketteBadCommand;
      } else if (r.ah() == 0x02) {
        status = diskettes.Read(track, sector, count, buffer, &done);
      } else {
        status = diskettes.Write(track, sector, count, buffer, &done);
      }
      r.set_al(done);
      break;
    }
    case 0x04:  // verify sectors
      status = diskettes.Verify(track, sector, count, &done);
      r.set_al(done);
      break;
    case 0x05: {  // format a track
      const uint8_t* fields = TransferBuffer(memory, r.es, r.bx, uint32_t{count} * 4);
      FarPtr table{memory.ReadWord(0, 0x1E * 4), memory.ReadWord(0, 0x1E * 4 + 2)};
      uint8_t fill =
          memory.ReadByte(table.segment, static_cast<uint16_t>(table.offset + kTableFillByte));
      status = fields == nullptr ? uint8_t{kDisketteBadCommand}
                                 : diskettes.FormatTrack(track, count, fields, fill);
      break;
    }
    case 0x08: {  // drive parameters
      uint8_t drives = diskettes.drive_count();
      CmosDisketteType type = diskettes.type(r.dl());
      if (type == kNoDiskette) {
        r.set_ah(kDisketteBadCommand);
        r.carry = true;
        r.set_dl(drives);
        return;
      }
      DisketteGeometry geometry = GeometryOfType(type);
      r.set_bl(type);
      r.set_ch(static_cast<uint8_t>(geometry.cylinders - 1));
      r.set_cl(geometry.sectors);
      r.set_dh(static_cast<uint8_t>(geometry.heads - 1));
      r.set_dl(drives);
      r.es = kRomSegment;
      r.di = static_cast<uint16_t>(kDriveTables + 16 * (type - 1));
      r.ax = 0;
      r.carry = false;
      return;
    }
    case 0x15:  // drive type: a diskette drive that reports changes
      r.set_ah(diskettes.type(r.dl()) == kNoDiskette ? 0 : 2);
      r.carry = false;
      return;
    case 0x17:  // type of diskette for the next format
      status = diskettes.SetDasdType(r.dl(), count);
      break;
    case 0x18: {  // layout of the next format
      status = diskettes.SetMediaType(r.dl(), track.cylinder, sector);
      CmosDisketteType type = diskettes.type(r.dl());
      if (status == kDisketteOk) {
        r.es = kRomSegment;
        r.di = static_cast<uint16_t>(kDriveTables + 16 * (type - 1));
      }
      break;
    }
    default:
      status = kDisketteBadCommand;
      break;
  }
  r.set_ah(status);
  r.carry = status != kDisketteOk;
}

uint8_t Bios::ReadColorStatus() {
  State& s = *state_;
  uint32_t position = s.status_reads++ % kReadsPerFrame;
  if (position == 0) {
    Clock& clock = machine_.clock();
    uint64_t now = clock.MonotonicMilliseconds();
    if (now - s.last_frame_ms < kFrameMs) {
      clock.Sleep(static_cast<unsigned>(kFrameMs - (now - s.last_frame_ms)));
    }
    s.last_frame_ms = clock.MonotonicMilliseconds();
    UpdateTickCount();
    if (s.last_frame_ms - s.last_shown_ms >= kShownFrameMs) Refresh();
  }
  bool retrace = position < kRetraceReads;
  bool display_off = retrace || (s.status_reads & 1) != 0;
  return static_cast<uint8_t>((retrace ? 0x08 : 0) | (display_off ? 0x01 : 0));
}

uint8_t Bios::In(uint16_t port) {
  NoteServiceCall();
  State& s = *state_;
  bool mono = IsMonochrome(s.adapter);
  uint16_t crtc = mono ? kMonoCrtc : kColorCrtc;
  if (port == crtc) return s.crtc_index;
  if (port == crtc + 1) return s.crtc[s.crtc_index];
  if (port == kColorStatus && !mono) return ReadColorStatus();
  if (port == kMonoStatus && mono) {
    uint32_t reads = s.status_reads++;
    uint8_t value = (reads & 1) ? 0x01 : 0x00;
    if (s.adapter == VideoAdapter::kHercules && (reads / kHerculesToggleReads) % 2 == 1) {
      value |= 0x80;
    }
    return value;
  }
  return 0xFF;  // no device answers
}

void Bios::Out(uint16_t port, uint8_t value) {
  NoteServiceCall();
  State& s = *state_;
  uint16_t crtc = IsMonochrome(s.adapter) ? kMonoCrtc : kColorCrtc;
  if (port == crtc) {
    s.crtc_index = value & 0x1F;
  } else if (port == crtc + 1) {
    s.crtc[s.crtc_index] = value;
  }
  // Anything else (the CGA mode and colour ports 3D8h and 3D9h among them)
  // is taken and changes nothing: text looks the same whatever they hold.
}

uint8_t Bios::ReadCmos(uint8_t reg) {
  NoteServiceCall();
  if (reg != 0x10) return 0;
  DisketteController& diskettes = *state_->diskettes;
  return static_cast<uint8_t>(diskettes.type(0) << 4 | diskettes.type(1));
}

void Bios::Tone(unsigned hertz, unsigned milliseconds) {
  NoteServiceCall();
  machine_.console().Tone(hertz, milliseconds);
}

}  // namespace platform
