/*
 * Starts a fresh machine for each kind of video adapter and checks that InitVideo recognises it
 * and fills TheVideo() to match: buffer address, snow avoidance and cursor shapes. It then draws
 * through the normal writers to show that these settings work together. The machine must exist
 * before InitVideo, which also brings up the memory manager that the later heap checks read.
 */
#include "shell/ui/video_adapter.h"

#include <gtest/gtest.h>

#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

platform::MachineOptions WithVideo(const char* video) {
  platform::MachineOptions options;
  options.video = video;
  return options;
}

uint16_t BiosCursorShape() {
  platform::Registers r;
  r.set_ah(0x03);
  VideoService(r);
  return r.cx;
}

TEST(VideoAdapter, DetectionFindsEveryAdapterAndSetsUpTheScreenForIt) {
  // The two "cga" cases share an adapter code but differ in snow avoidance, so the code alone does
  // not decide it. Adapters at B000h use cursor lines up to 12 (0Ch), those at B800h up to 7.
  const struct {
    const char* video;
    AdapterCode code;
    uint16_t segment;  // 0: a buffer of the multitasker's own
    uint16_t snow;
    uint16_t block, underline;
  } cases[] = {
      {"vga", adapter::kVga, 0xB800, 0, 0x0007, 0x0607},
      {"ega", adapter::kEga, 0xB800, 0, 0x0007, 0x0607},
      {"ega64", adapter::kEga64, 0xB800, 0, 0x0007, 0x0607},
      {"cga", adapter::kCga, 0xB800, 1, 0x0007, 0x0607},
      {"cga,compaq", adapter::kCga, 0xB800, 0, 0x0007, 0x0607},
      {"mda", adapter::kMda, 0xB000, 0, 0x000C, 0x0B0C},
      {"hercules", adapter::kHercules, 0xB000, 0, 0x000C, 0x0B0C},
      {"vga-mono", adapter::kVgaMono, 0xB000, 0, 0x000C, 0x0B0C},
      {"ega-mono", adapter::kEgaMono, 0xB000, 0, 0x000C, 0x0B0C},
      {"multitasker", adapter::kMultitasker, 0, 0, 0x0007, 0x0607},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.video);
    testing::ShellProgram shell(WithVideo(c.video));
    EXPECT_EQ(InitVideo(), c.code);
    const VideoState& video = TheVideo();
    if (c.segment != 0) {
      EXPECT_EQ(video.segment, c.segment);
      EXPECT_EQ(video.base, 0);
    } else {
      // The buffer's address is not known beforehand, only that it is not the usual B800:0000.
      EXPECT_TRUE(video.segment != 0xB800 || video.base != 0);
    }
    EXPECT_EQ(video.snowAvoidance, c.snow);
    EXPECT_EQ(video.blockCursor, c.block);
    EXPECT_EQ(video.underlineCursor, c.underline);
    // The selected shape is kept apart from the one in the BIOS, so the underline can be selected
    // while the cursor is hidden.
    EXPECT_EQ(video.cursorShape, c.underline);
    EXPECT_EQ(BiosCursorShape(), 0x2000);
    EXPECT_NE(ScreenHeap(), 0);  // the memory manager is up
    // Detection can be repeated after set-up and gives the same answer.
    EXPECT_EQ(DetectAdapter(), c.code);

    // Output lands in the buffer detection found, with or without waits.
    SetColorScheme(1);
    SetAttr(1);
    SetPosition(0, 0);
    PutText("Korvane");
    EXPECT_EQ(shell.TextRow(0).substr(0, 7), "Korvane");
    // In memory the character is the low byte of the cell and the attribute the high byte, here
    // 31h for role 1.
    EXPECT_EQ(shell.memory().ReadWord(video.segment, video.base), 0x3100 | 'K');

    // Snow avoidance waits on the CRT status port, whose frames pace the
    // clock; without it no cell access touches the port.
    const uint64_t before = shell.machine().clock().milliseconds;
    for (int i = 0; i < 4; ++i) FillScreen(' ');
    EXPECT_EQ(shell.machine().clock().milliseconds > before, c.snow == 1);

    // Resetting the palette needs no memory afterwards.
    const uint16_t free_bytes = HeapWord(ScreenHeap(), heap_header::kFreeBytes);
    ResetPalette(c.code);
    EXPECT_EQ(HeapWord(ScreenHeap(), heap_header::kFreeBytes), free_bytes);
  }
}

}  // namespace
}  // namespace korvane
