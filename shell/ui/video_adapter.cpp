#include "shell/ui/video_adapter.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

constexpr uint8_t kMonochromeMode = 7;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColorSegment = 0xB800;

constexpr uint16_t kHerculesStatusPort = 0x3BA;
constexpr uint16_t kMonoCrtIndexPort = 0x3B4;
constexpr uint16_t kColorCrtIndexPort = 0x3D4;
constexpr uint16_t kCgaModePort = 0x3D8;
constexpr uint16_t kCgaColorPort = 0x3D9;

// The video BIOS's answer to "save/restore state size" (VGA only).
bool VgaStateSizeAnswers() {
  platform::Registers r;
  r.ax = 0x1C00;
  r.cx = 0x0007;  // all state
  VideoService(r);
  return r.al() == 0x1C;
}

// The EGA information call: present when BX changed; then BL & 3 is the
// memory above 64 KB and BH non-zero a monochrome display.
struct EgaInformation {
  bool present = false;
  uint8_t memory = 0;
  bool monochrome = false;
};
EgaInformation AskEga() {
  platform::Registers r;
  r.ax = 0x1200;
  r.bx = 0xFF10;
  VideoService(r);
  return EgaInformation{r.bx != 0xFF10, static_cast<uint8_t>(r.bl() & 3), r.bh() != 0};
}

// A Hercules card toggles bit 7 of its status port with every frame; other
// monochrome adapters leave it still.
bool HerculesPresent() {
  const uint8_t first = PortIn(kHerculesStatusPort) & 0x80;
  int changes = 0;
  for (int i = 0; i < 32768 && changes <= 25; ++i) {
    if ((PortIn(kHerculesStatusPort) & 0x80) != first) ++changes;
  }
  return changes > 25;
}

// A 6845 CRT controller answers at `index_port` when its cursor-low
// register keeps what is written into it.
bool CrtControllerPresent(uint16_t index_port) {
  const auto data_port = static_cast<uint16_t>(index_port + 1);
  PortOut(index_port, 0x0F);
  const uint8_t old = PortIn(data_port);
  PortOut(data_port, 0x53);
  const uint8_t first = PortIn(data_port);
  PortOut(data_port, 0x11);
  const uint8_t second = PortIn(data_port);
  if (first != 0x53 || second != 0x11) return false;
  PortOut(data_port, old);
  return true;
}

AdapterCode ClassifyMonochrome() {
  if (VgaStateSizeAnswers()) {
    const EgaInformation ega = AskEga();
    if (ega.present && ega.memory != 0 && ega.monochrome) return adapter::kVgaMono;
  }
  if (HerculesPresent()) return adapter::kHercules;
  const EgaInformation ega = AskEga();
  if (ega.present && ega.memory != 0 && ega.monochrome) return adapter::kEgaMono;
  return CrtControllerPresent(kMonoCrtIndexPort) ? adapter::kMda : adapter::kUnknownMono;
}

AdapterCode ClassifyColor() {
  if (VgaStateSizeAnswers()) return adapter::kVga;
  const EgaInformation ega = AskEga();
  if (ega.present) return ega.memory == 0 ? adapter::kEga64 : adapter::kEga;
  return CrtControllerPresent(kColorCrtIndexPort) ? adapter::kCga : adapter::kUnknownColor;
}

// True when the ROM names the machine's maker as one whose CGA does not snow.
bool RomSaysCompaq() {
  return std::memcmp(platform::TheMachine().memory().At(0xF000, 0xFFEA), "COMPAQ", 6) == 0;
}

}  // namespace

AdapterCode DetectAdapter() {
  AdapterCode code = ReadVideoMode() == kMonochromeMode ? ClassifyMonochrome() : ClassifyColor();

  // A multitasker hands out a buffer of its own in place of the default one.
  const uint16_t default_segment = code > 0 ? kColorSegment : kMonoSegment;
  platform::Registers r;
  r.ax = 0xFE00;
  r.es = default_segment;
  r.di = 0;
  VideoService(r);
  VideoState& video = TheVideo();
  video.segment = r.es;
  video.base = r.di;
  if (r.es != default_segment || r.di != 0) code = adapter::kMultitasker;
  return code;
}

AdapterCode InitVideo() {
  InitMemory();
  LinkWindowPool();
  const AdapterCode code = DetectAdapter();
  VideoState& video = TheVideo();
  if (code > 0) {
    video.blockCursor = 0x0007;
    video.underlineCursor = 0x0607;
  } else {
    video.blockCursor = 0x000C;
    video.underlineCursor = 0x0B0C;
  }
  UseUnderlineCursor();
  HideCursor();
  const bool snows = code == adapter::kCga || code == adapter::kUnknownColor;
  video.snowAvoidance = snows && !RomSaysCompaq() ? 1 : 0;
  return code;
}

void ResetPalette(AdapterCode code) {
  if ((code >= adapter::kVga && code <= adapter::kEga) || code <= adapter::kVgaMono) {
    platform::Registers r;
    r.ax = 0x1003;  // attribute bit 7 means blink
    r.bx = 0x0001;
    VideoService(r);
    // The palette table must lie in PC memory, where the BIOS reads it.
    auto* table = static_cast<uint8_t*>(HeapAlloc(ScreenHeap(), 17));
    if (table == nullptr) return;
    for (uint8_t i = 0; i < 16; ++i) table[i] = i;
    table[16] = 0;  // overscan
    const platform::FarPtr far = platform::TheMachine().memory().ToFar(table);
    r = {};
    r.ax = 0x1002;
    r.es = far.segment;
    r.dx = far.offset;
    VideoService(r);
    HeapFree(ScreenHeap(), table);
  } else if (code >= adapter::kCga) {
    PortOut(kCgaModePort, 0x29);
    PortOut(kCgaColorPort, 0x00);
  }
}

}  // namespace korvane
