#include "shell/launch/screen_wipes.h"

#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/ui/screen.h"
#include "shell/ui/video_cells.h"

namespace korvane {
namespace {

constexpr uint16_t kBlank = 0x0720;
constexpr int kClosingSteps = 39;
constexpr int kOpeningSteps = 40;

// The CRT status port of colour adapters; bit 3 is set during the vertical
// retrace. The waits give up after a frame's worth of reads, so that a port
// that never changes cannot hold the wipe.
constexpr uint16_t kCrtStatusPort = 0x3DA;
constexpr uint8_t kStatusRetrace = 0x08;
constexpr int kReadsPerWait = 4096;
constexpr uint16_t kMonochromeSegment = 0xB000;

// Waits for the start of the next vertical retrace: the beam has drawn one
// more frame, which shows the step just made. A monochrome adapter has no
// retrace bit to wait for.
void WaitForNextFrame() {
  if (TheVideo().segment == kMonochromeSegment) return;
  int reads = 0;
  while ((PortIn(kCrtStatusPort) & kStatusRetrace) != 0 && ++reads < kReadsPerWait) {
  }
  reads = 0;
  while ((PortIn(kCrtStatusPort) & kStatusRetrace) == 0 && ++reads < kReadsPerWait) {
  }
}

uint16_t Cell(int row, int column) {
  return ReadCellAt(CellOffset(row, column));
}
void SetCell(int row, int column, uint16_t cell) {
  WriteCellAt(CellOffset(row, column), cell);
}
uint16_t PictureCell(const uint8_t* picture, int row, int column) {
  const uint8_t* cell = picture + (row * kScreenColumns + column) * 2;
  return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}

// Clears the whole screen to attribute 07 through the video BIOS.
void BiosClearScreen() {
  platform::Registers r;
  r.ax = 0x0600;
  r.bx = 0x0700;
  r.cx = 0x0000;
  r.dx = 0x184F;
  VideoService(r);
}

}  // namespace

void ClosingWipeStep(int k) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 1; column <= k; ++column) SetCell(row, column - 1, Cell(row, column));
    SetCell(row, k, kBlank);
    for (int column = kScreenColumns - 2; column >= kScreenColumns - 1 - k; --column) {
      SetCell(row, column + 1, Cell(row, column));
    }
    SetCell(row, kScreenColumns - 1 - k, kBlank);
  }
}

void ClosingWipe() {
  for (int k = kClosingSteps; k >= 1; --k) {
    WaitForNextFrame();
    ClosingWipeStep(k);
  }
  BiosClearScreen();
}

void ClearWithoutWipe() {
  BiosClearScreen();
}

void OpeningWipeStep(int k, const uint8_t* picture) {
  for (int row = 0; row < kScreenRows; ++row) {
    SetCell(row, 0, PictureCell(picture, row, k - 1));
    SetCell(row, kScreenColumns - 1, PictureCell(picture, row, kScreenColumns - k));
    if (k == 1) continue;
    for (int column = 40 - k; column >= 0; --column) SetCell(row, column + 1, Cell(row, column));
    for (int column = 39 + k; column <= kScreenColumns - 1; ++column) {
      SetCell(row, column - 1, Cell(row, column));
    }
  }
}

void OpeningWipe(const uint8_t* picture) {
  for (int k = kOpeningSteps; k >= 1; --k) {
    WaitForNextFrame();
    OpeningWipeStep(k, picture);
  }
}

}  // namespace korvane
