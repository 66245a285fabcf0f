/*
 * Runs the adapter detection of a DOS shell against the emulated BIOS and checks the code each
 * video setting yields. DetectAdapter asks the video services first, falls back on probing ports,
 * and ends by asking where the text buffer lies, so its result is a code with an address. Codes
 * above 0 start from segment B800h, the rest from B000h. Each test builds its own machine; the
 * buffer tests write to memory and call Refresh to see what the console shows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

// The CRT controller test of the shell's adapter detection: register 0Fh must
// keep 53h and 11h.
bool CrtControllerPresent(Bios& bios, uint16_t port) {
  bios.Out(port, 0x0F);
  uint8_t old_value = bios.In(static_cast<uint16_t>(port + 1));
  bios.Out(static_cast<uint16_t>(port + 1), 0x53);
  bool first = bios.In(static_cast<uint16_t>(port + 1)) == 0x53;
  bios.Out(static_cast<uint16_t>(port + 1), 0x11);
  bool second = bios.In(static_cast<uint16_t>(port + 1)) == 0x11;
  // Two patterns are needed: a port that returns a constant can match 53h or 11h, but not both.
  if (!first || !second) return false;
  bios.Out(static_cast<uint16_t>(port + 1), old_value);
  return true;
}

struct Detected {
  int code;
  uint16_t segment;
  uint16_t offset;
};

// The shell's adapter detection, step by step as the shell performs it.
Detected DetectAdapter(Bios& bios) {
  Registers r;
  r.ax = 0x0F00;
  bios.Video(r);
  bool mono = r.al() == 7;

  auto vga_state = [&bios] {
    Registers q;
    q.ax = 0x1C00;
    q.cx = 0x0007;
    bios.Video(q);
    // AL goes in as 0, so a BIOS that leaves the registers alone counts as having no VGA.
    return q.al() == 0x1C;
  };
  struct EgaInfo {
    bool present;
    uint8_t memory, mono;
  };
  auto ega_info = [&bios] {
    Registers q;
    q.ax = 0x1200;
    // BL 10h asks for EGA information. BH goes in as FFh, which is no valid answer, so an
    // unchanged BX means that no EGA replied.
    q.bx = 0xFF10;
    bios.Video(q);
    return EgaInfo{q.bx != 0xFF10, static_cast<uint8_t>(q.bl() & 3), q.bh()};
  };

  int code;
  if (mono) {
    EgaInfo ega = ega_info();
    if (vga_state() && ega.present && ega.memory != 0 && ega.mono != 0) {
      code = -3;
    } else {
      uint8_t first = bios.In(0x3BA) & 0x80;
      int changes = 0;
      for (int i = 0; i < 32768; ++i) {
        // Counts the reads whose bit 7 differs from the first read, not the changes from one read
        // to the next. A Hercules card toggles this bit with its vertical sync.
        if ((bios.In(0x3BA) & 0x80) != first) ++changes;
      }
      if (changes > 25) {
        code = -2;
      } else if (ega = ega_info(); ega.present && ega.memory != 0 && ega.mono != 0) {
        code = -4;
      } else {
        code = CrtControllerPresent(bios, 0x3B4) ? 0 : -1;
      }
    }
  } else if (vga_state()) {
    code = 2;
  } else if (EgaInfo ega = ega_info(); ega.present) {
    // Memory size 0 stands for 64 KB, so ega64 gives 3 and ega gives 4.
    code = ega.memory == 0 ? 3 : 4;
  } else {
    code = CrtControllerPresent(bios, 0x3D4) ? 5 : 6;
  }

  uint16_t segment = code > 0 ? 0xB800 : 0xB000;
  Registers q;
  q.ax = 0xFE00;
  q.es = segment;
  q.di = 0;
  bios.Video(q);
  // ES:DI went in as the usual buffer; any other address coming back is a multitasker's own and
  // overrides the code found so far.
  if (q.es != segment || q.di != 0) code = 1;
  return {code, q.es, q.di};
}

struct AdapterCase {
  const char* video;
  int code;
  bool compaq;
};

TEST(AdapterDetection, EveryVideoSettingIsRecognisedAsItsAdapter) {
  const AdapterCase cases[] = {
      {"vga", 2, false},       {"ega", 4, false},       {"ega64", 3, false},
      {"cga", 5, false},       {"mda", 0, false},       {"hercules", -2, false},
      {"vga-mono", -3, false}, {"ega-mono", -4, false}, {"multitasker", 1, false},
      {"cga,compaq", 5, true},
  };
  for (const AdapterCase& c : cases) {
    MachineOptions options;
    options.video = c.video;
    korvane::testing::TestMachine test(options);
    Detected detected = DetectAdapter(test.bios());
    EXPECT_EQ(detected.code, c.code) << c.video;
    bool compaq = std::memcmp(test.memory().At(0xF000, 0xFFEA), "COMPAQ", 6) == 0;
    EXPECT_EQ(compaq, c.compaq) << c.video;
  }
}

TEST(AdapterDetection, MultitaskerBufferIsTheScreenShown) {
  MachineOptions options;
  options.video = "multitasker";
  korvane::testing::TestMachine test(options);
  Detected detected = DetectAdapter(test.bios());
  uint8_t* cells = test.memory().At(detected.segment, detected.offset);
  cells[0] = 'M';
  cells[1] = 0x1F;
  // A decoy in the usual buffer: an X on the console would mean that Refresh ignored the moved
  // one.
  test.memory().WriteByte(0xB800, 0, 'X');
  test.bios().Refresh();
  EXPECT_EQ(test.console().shown[0], 'M');
  EXPECT_EQ(test.console().shown[1], 0x1F);
}

TEST(AdapterDetection, MonochromeAdaptersShowTheirOwnBuffer) {
  MachineOptions options;
  options.video = "hercules";
  korvane::testing::TestMachine test(options);
  test.memory().WriteByte(0xB000, 2, 'H');
  test.memory().WriteByte(0xB800, 2, 'C');
  test.bios().Refresh();
  EXPECT_EQ(test.console().shown[2], 'H');
}

TEST(AdapterDetection, ATerminalWithoutColoursGetsAMonochromeAdapter) {
  // The fake console of the test machine is made before the BIOS looks at it,
  // so a colourless terminal is shown through a machine of its own.
  MachineOptions options;
  options.video = "vga";
  auto console = std::make_unique<korvane::testing::FakeConsole>();
  // Must be set before the console is moved into the machine, since the adapter depends on it: MDA
  // then wins over the vga asked for.
  console->has_color = false;
  Machine machine(options, std::move(console), std::make_unique<korvane::testing::FakeClock>(),
                  PcMemory::CreatePrivate());
  EXPECT_EQ(machine.bios().adapter(), VideoAdapter::kMda);
  EXPECT_EQ(DetectAdapter(machine.bios()).code, 0);
}

}  // namespace
}  // namespace platform
