/*
 * Calls the BIOS services with chosen register values and checks what they leave in the registers,
 * the machine's memory, the fake console and the fake clock. Each test builds its own machine,
 * queues input or writes text memory at B800, makes its calls and then reads the results. Screen
 * state is brought to the console by a refresh or a key read, so tests do one of these before
 * looking there. Tests that want every look to take input set takeEveryLook; the waiting-loop and
 * retrace tests leave it alone.
 */
#include "platform/bios/bios.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/machine.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::FakeClock;
using korvane::testing::FakeConsole;
using korvane::testing::TestMachine;
using korvane::testing::TestMemory;

// The service works on the registers in place; the filled set is returned by value so that one
// field can be checked in the same expression. The function number sits in the high byte of AX:
// 0x0200 asks for function 2 with AL zero.
Registers Call(Bios& bios, void (Bios::*service)(Registers&), uint16_t ax, uint16_t bx = 0,
               uint16_t cx = 0, uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  (bios.*service)(r);
  return r;
}

// Function 1 only looks and reports an empty buffer through the zero flag, while function 0
// removes a key. Hence 0x2D00 appears twice, once as status and once as a read, before 0x1C0D
// follows.
TEST(BiosKeyboard, StatusShowsTheKeyThatReadThenTakes) {
  TestMachine test;
  test.console().takeEveryLook = true;
  Bios& bios = test.bios();
  EXPECT_TRUE(Call(bios, &Bios::Keyboard, 0x0100).zero);

  test.console().QueueKey(0x2D00, 0x08);
  test.console().QueueKey(0x1C0D);
  Registers status = Call(bios, &Bios::Keyboard, 0x0100);
  EXPECT_FALSE(status.zero);
  EXPECT_EQ(status.ax, 0x2D00);
  // The 0x08 queued along with the first key comes back as the shift state once the status look
  // has taken that key in.
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0200).al(), 0x08);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0000).ax, 0x2D00);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0000).ax, 0x1C0D);
  EXPECT_TRUE(Call(bios, &Bios::Keyboard, 0x0100).zero);
}

// A script's screen dump must come after the keys before it were handled, so
// the next event is taken only once the program has read the keys it has.
TEST(BiosKeyboard, TakesTheNextEventOnlyWhenTheKeysAreRead) {
  TestMachine test;
  test.console().takeEveryLook = true;
  Bios& bios = test.bios();
  test.console().QueueKey(0x5000);
  test.console().QueueKey(0x1C0D);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0100).ax, 0x5000);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0100).ax, 0x5000);
  // One event left means the second look found the first key still buffered and did not reach for
  // 0x1C0D.
  EXPECT_EQ(test.console().events.size(), 1u);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0000).ax, 0x5000);
  EXPECT_EQ(Call(bios, &Bios::Keyboard, 0x0000).ax, 0x1C0D);
}

TEST(BiosKeyboard, ReadingAKeyShowsTheScreenFirst) {
  TestMachine test;
  test.console().takeEveryLook = true;
  test.memory().WriteByte(0xB800, 0, 'K');
  test.console().QueueKey(0x011B);
  Call(test.bios(), &Bios::Keyboard, 0x0000);
  EXPECT_GE(test.console().shows, 1);
  EXPECT_EQ(test.console().shown[0], 'K');
}

// Thrown out of the end-of-input handler, so that a key read with nothing left to return comes
// back to the test instead of waiting.
struct EndOfScript {};
void LeaveAtEndOfScript() {
  throw EndOfScript{};
}

TEST(BiosKeyboard, KeysLeftInTheBufferComeBeforeTheEndOfTheScript) {
  TestMachine test;
  test.console().takeEveryLook = true;
  test.bios().SetEndOfInputHandler(LeaveAtEndOfScript);
  test.console().QueueKey(0x3B00);
  platform::InputEvent end;
  end.kind = platform::InputEvent::Kind::kEndOfInput;
  test.console().events.push_back(end);
  Call(test.bios(), &Bios::Keyboard, 0x0100);  // takes F1 into the buffer
  Call(test.bios(), &Bios::Keyboard, 0x0100);  // sees the end, F1 still waiting
  EXPECT_EQ(Call(test.bios(), &Bios::Keyboard, 0x0000).ax, 0x3B00);
  // The buffer is empty now, so the end seen earlier takes effect: the handler runs inside this
  // read and its exception passes out through Call.
  EXPECT_THROW(Call(test.bios(), &Bios::Keyboard, 0x0000), EndOfScript);
}

TEST(BiosVideo, CursorPositionAndShapeReachTheConsole) {
  TestMachine test;
  test.console().takeEveryLook = true;
  Bios& bios = test.bios();
  // DH is the row and DL the column, so 0x0C22 is row 12, column 34.
  Call(bios, &Bios::Video, 0x0200, 0, 0, 0x0C22);
  Call(bios, &Bios::Video, 0x0100, 0, 0x2000);
  Registers where = Call(bios, &Bios::Video, 0x0300);
  EXPECT_EQ(where.dx, 0x0C22);
  EXPECT_EQ(where.cx, 0x2000);
  bios.Refresh();
  EXPECT_EQ(test.console().cursor.row, 12);
  EXPECT_EQ(test.console().cursor.column, 0x22);
  EXPECT_EQ(test.console().cursor.shape, 0x2000);
}

TEST(BiosVideo, TheCursorIsWhereTheProgramBeforeLeftIt) {
  // The memory must be shared, because the child maps it through the parent's descriptor.
  TestMachine parent({}, TestMemory::kShared);
  Call(parent.bios(), &Bios::Video, 0x0200, 0, 0, 0x0304);
  // A child joins the session's memory, finds the cursor there, moves it
  // and hides it; when it has ended, the parent shows it where it went.
  auto child = std::make_unique<Machine>(MachineOptions{}, std::make_unique<FakeConsole>(),
                                         std::make_unique<FakeClock>(),
                                         PcMemory::MapInherited(dup(parent.memory().descriptor())));
  // The child was given a dup of the descriptor, so the parent keeps its own open whatever becomes
  // of the copy.
  EXPECT_EQ(Call(child->bios(), &Bios::Video, 0x0300).dx, 0x0304);
  Call(child->bios(), &Bios::Video, 0x0200, 0, 0, 0x0100);
  Call(child->bios(), &Bios::Video, 0x0100, 0, 0x2000);
  child.reset();
  // A second machine has lived in this process, so the parent is made the current one again before
  // it is used.
  SetTheMachine(&parent.machine());

  // The parent last set 0x0304 itself; row 1, column 0 and shape 0x2000 can reach it only through
  // the shared memory.
  parent.bios().Refresh();
  EXPECT_EQ(parent.console().cursor.row, 1);
  EXPECT_EQ(parent.console().cursor.column, 0);
  EXPECT_EQ(parent.console().cursor.shape, 0x2000);
  Registers where = Call(parent.bios(), &Bios::Video, 0x0300);
  EXPECT_EQ(where.dx, 0x0100);
  EXPECT_EQ(where.cx, 0x2000);
  // A mode set homes it.
  Call(parent.bios(), &Bios::Video, 0x0003);
  EXPECT_EQ(Call(parent.bios(), &Bios::Video, 0x0300).dx, 0);
}

TEST(BiosVideo, ModeSetClearsTheScreenAndScrollClearsAWindow) {
  TestMachine test;
  test.console().takeEveryLook = true;
  // Points straight into text memory, two bytes a cell: the character, then its attribute.
  uint8_t* cells = test.memory().At(0xB800, 0);
  cells[0] = 'A';
  cells[1] = 0x1F;
  Call(test.bios(), &Bios::Video, 0x0003);
  EXPECT_EQ(cells[0], ' ');
  EXPECT_EQ(cells[1], 0x07);
  cells[(24 * 80 + 79) * 2] = 'Z';
  // A scroll by zero lines blanks the whole window, here from row 0, column 0 to row 0x18, column
  // 0x4F. BH gives the attribute for the blanks, so the last cell, at byte 3998, becomes a space
  // with 0x30.
  Call(test.bios(), &Bios::Video, 0x0600, 0x3000, 0x0000, 0x184F);
  EXPECT_EQ(cells[(24 * 80 + 79) * 2], ' ');
  EXPECT_EQ(cells[(24 * 80 + 79) * 2 + 1], 0x30);
}

TEST(BiosData, EquipmentAndCmosFollowTheDiskettesOfTheDriveMap) {
  struct Case {
    const char* drives;
    uint16_t diskette_bits;  // equipment bits 0 and 6-7
    uint8_t cmos;
  };
  // Bit 0 says there are diskettes and bits 6-7 hold their number less one, so two drives give
  // 0x0041. The CMOS byte has A: in the high half and B: in the low: 720K with 1.2M gives 0x32. A
  // drive without a size counts as type 4.
  const Case cases[] = {
      {"C=/", 0x0000, 0x00},
      {"A=/none.img:360K;C=/", 0x0001, 0x10},
      {"A=:720K;B=/x.img:1.2M;C=/", 0x0041, 0x32},
      {"A=;C=/", 0x0001, 0x40},
  };
  for (const Case& c : cases) {
    MachineOptions options;
    options.drives = c.drives;
    TestMachine test(options);
    EXPECT_EQ(test.bios().Equipment() & 0x00C1, c.diskette_bits) << c.drives;
    EXPECT_EQ(test.bios().ReadCmos(0x10), c.cmos) << c.drives;
  }
}

TEST(BiosData, BootLeavesTheBytesProgramsRead) {
  MachineOptions options;
  options.mouse = 0;
  TestMachine test(options);
  PcMemory& memory = test.memory();
  EXPECT_EQ(memory.ReadByte(0x0040, 0x003F), 0);
  EXPECT_EQ(memory.ReadByte(0x0050, 0x0004), 0);
  EXPECT_EQ(memory.ReadByte(0xF000, 0xFFFE), 0xFC);
  // A vector is an offset word and a segment word at four times its number; both are zero when no
  // mouse driver is loaded.
  EXPECT_EQ(memory.ReadWord(0, 0x33 * 4) | memory.ReadWord(0, 0x33 * 4 + 2), 0);
  EXPECT_NE(memory.ReadWord(0, 0x1E * 4 + 2), 0);
  EXPECT_EQ(test.bios().Equipment() & 0x30, 0x20);
}

TEST(BiosData, TickCountRunsAtEighteenPointTwoHertz) {
  TestMachine test;
  test.console().takeEveryLook = true;
  auto ticks = [&test] {
    // Called for its side effect: the count in memory is brought up to date during a BIOS call,
    // not by the clock moving.
    test.bios().Equipment();
    return test.memory().ReadWord(0x40, 0x6C) | test.memory().ReadWord(0x40, 0x6E) << 16;
  };
  uint32_t before = static_cast<uint32_t>(ticks());
  test.clock().milliseconds += 10'000;
  uint32_t after = static_cast<uint32_t>(ticks());
  // Ten seconds at 18.2 ticks a second is 182; the margin of one covers where in a tick the
  // readings fall.
  EXPECT_NEAR(static_cast<double>(after - before), 182.0, 1.0);
}

// A program waiting in a loop that looks at the keys, the mouse and the
// clock in turn sleeps on the console once a tick, until the next tick is
// due; the looks of its first turns, before it waits, do not sleep at all.
TEST(BiosWaits, AWaitingLoopSleepsUntilTheNextTickOnceATick) {
  MachineOptions options;
  options.mouse = 1;
  TestMachine test(options);
  // Ties the console's sleeps to the test clock. Nothing else in the loop moves time on, so the
  // ticks advance only through these waits.
  test.console().sleepClock = &test.clock();
  test.clock().milliseconds = 1'000;
  Bios& bios = test.bios();
  std::vector<uint32_t> ticks_at_sleeps;
  std::vector<int> turns_between_sleeps;
  int turns = 0;
  // The limit of 200 turns ends the test if the loop never comes to sleep; the count of 20 is then
  // checked below.
  for (int turn = 0; turn < 200 && ticks_at_sleeps.size() < 20; ++turn) {
    test.console().looks.clear();
    Call(bios, &Bios::Keyboard, 0x0100);
    Call(bios, &Bios::Mouse, 0x0003);
    const Registers time = Call(bios, &Bios::TimeOfDay, 0x0000);
    ++turns;
    if (turn < 2) {
      for (const auto& [kind, timeout] : test.console().looks) EXPECT_EQ(timeout, 0) << turn;
    }
    int sleeps = 0;
    for (const auto& [kind, timeout] : test.console().looks) {
      if (timeout == 0) continue;
      ++sleeps;
      // A tick lasts about 54.9 ms, so a wait until the next one is at most 55 when rounded up.
      EXPECT_LE(timeout, 55) << turn;
    }
    EXPECT_LE(sleeps, 1) << turn;
    if (sleeps == 0) continue;
    ticks_at_sleeps.push_back(static_cast<uint32_t>(time.cx) << 16 | time.dx);
    turns_between_sleeps.push_back(turns);
    turns = 0;
  }
  ASSERT_EQ(ticks_at_sleeps.size(), 20u);
  // Starts at the second sleep, since each tick is compared with the one before and the first
  // count of turns includes the warm-up.
  for (size_t i = 1; i < ticks_at_sleeps.size(); ++i) {
    EXPECT_EQ(ticks_at_sleeps[i], ticks_at_sleeps[i - 1] + 1) << i;
    EXPECT_LE(turns_between_sleeps[i], 3) << i;
  }
}

// A program that steps a picture at every vertical retrace (the screen
// wipes) has each frame take a millisecond of the host's time, and the
// front end sees every fourth frame's picture rather than every one.
TEST(BiosVideo, RetraceFramesArePacedAndOnlyEveryFewGoToTheFrontEnd) {
  TestMachine test;
  test.console().keepFrames = true;
  Bios& bios = test.bios();
  uint8_t* cells = test.memory().At(0xB800, 0);
  const uint64_t start = test.clock().milliseconds;
  constexpr int kSteps = 40;
  for (int step = 0; step < kSteps; ++step) {
    cells[0] = static_cast<uint8_t>('A' + step % 26);
    // The letter repeats after 26 steps; the step number in the next cell keeps all 40 pictures
    // different.
    cells[2] = static_cast<uint8_t>(step);
    // Waits out a retrace already in progress, then for the next to begin. Without the first loop,
    // several steps could pass within a single retrace.
    while ((bios.In(0x3DA) & 0x08) != 0) {
    }
    while ((bios.In(0x3DA) & 0x08) == 0) {
    }
  }
  // The test never moves the clock itself, so the elapsed time comes from the port reads: 39 to 41
  // ms for 40 steps, with 9 to 11 frames shown.
  const uint64_t elapsed = test.clock().milliseconds - start;
  EXPECT_GE(elapsed, static_cast<uint64_t>(kSteps - 1));
  EXPECT_LE(elapsed, static_cast<uint64_t>(kSteps + 1));
  const size_t shown = test.console().frames.size();
  EXPECT_GE(shown, static_cast<size_t>(kSteps / 4 - 1));
  EXPECT_LE(shown, static_cast<size_t>(kSteps / 4 + 1));
}

TEST(BiosSound, TonesRingOnTheConsole) {
  TestMachine test;
  test.console().takeEveryLook = true;
  test.bios().Tone(500, 100);
  // Stops the test if no tone arrived, so that the next line does not index an empty list.
  ASSERT_EQ(test.console().tones.size(), 1u);
  EXPECT_EQ(test.console().tones[0], std::make_pair(500u, 100u));
}

}  // namespace
}  // namespace platform
