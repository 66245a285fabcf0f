/*
 * Runs small DOS programs on an emulated PC and checks what they leave behind: exit codes, screen
 * rows, host files, interrupt vectors and memory blocks. A test puts programs and files into the
 * scratch directory that serves as C:, adjusts options_ and then calls Run, which builds the
 * machine on first use and starts the program through DOS. Options therefore have to be set before
 * anything touches Machine(). Later runs in the same test meet the same machine, so screen text,
 * cursor, resident code and memory carry over unless the test resets them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cpu/rom_entries.h"
#include "platform/dos/memory_arena.h"
#include "platform/frontend/screen_text.h"
#include "platform/process/program_segment.h"
#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// A machine whose C: is a scratch directory holding the built DOS programs
// that a test asks for, with C:\ current.
class PcProgramTest : public ::testing::Test {
 protected:
  PcProgramTest() {
    options_.drives = "C=" + scratch_.path();
    options_.host_directory = scratch_.path();
    options_.memory_kb = 640;
  }

  // Builds the machine on the first call and hands out the same one afterwards. A test that needs
  // other options later calls machine_.reset(), and the next call builds a new machine from
  // options_ as it then stands; the files in scratch_ stay.
  TestMachine& Machine() {
    if (!machine_) machine_ = std::make_unique<TestMachine>(options_);
    return *machine_;
  }

  void Install(const std::string& name) {
    scratch_.CopyIn(std::string(KORVANE_DOS_PROGRAMS_DIR) + "/" + name, name);
  }

  // Runs a program as the interpreter's function 4B00h would, with `tail`.
  DosStatus Run(const char* program, const std::string& tail = "") {
    PcMemory& memory = Machine().memory();
    const uint16_t psp = Machine().dos().CurrentPsp();
    // The tail goes into the prefix of the process that is current, the parent of the new program,
    // and the exec block only points at it there. An empty tail is written too, so that none is
    // left over from an earlier run.
    WriteTextTail(memory, psp, tail.data(), tail.size());
    ExecBlock block;
    // FarPtr takes the offset first, then the segment. The variable psp does not get in the way of
    // the namespace psp, because a name before :: is looked up among namespaces and types only.
    block.command_tail = FarPtr{psp::kCommandTail, psp};
    return Machine().dos().Exec(program, block);
  }

  // How many handles are free: opens of `file` until DOS refuses.
  int FreeHandles(const char* file) {
    // The handles counted stay open, so this uses up the process's table and belongs at the end of
    // a test. The file has to exist, or the first open fails and the count is 0.
    int free = 0;
    while (Machine().dos().Open(file, 0).ok()) ++free;
    return free;
  }

  std::string Row(int row) {
    std::string text = ScreenTextRows(Machine().memory().At(0xB800, 0))[row];
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Declared before machine_, so that the directory is destroyed after the machine that works in
  // it.
  ScratchDirectory scratch_;
  MachineOptions options_;
  std::unique_ptr<TestMachine> machine_;
};

TEST_F(PcProgramTest, WritesTheScreenThroughVideoMemoryTheBiosAndDos) {
  Install("screen.com");
  ASSERT_TRUE(Run("SCREEN.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 7);
  EXPECT_EQ(Row(0), "TELETYPE");
  EXPECT_EQ(Row(1), "PRINT STRING");
  EXPECT_EQ(Row(24), "VIDEO MEMORY");
  // A row takes 160 bytes, 80 cells of a character and its attribute. Offset 24 * 160 + 1 = 3841
  // is thus the attribute of the first cell in the bottom row; 1Eh is yellow on blue.
  EXPECT_EQ(Machine().memory().ReadByte(0xB800, 24 * 160 + 1), 0x1E);
}

TEST_F(PcProgramTest, LoadsAnExeWithItsRelocationsAndStack) {
  Install("relocate.exe");
  ASSERT_TRUE(Run("RELOCATE.EXE").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 9);
  EXPECT_EQ(Row(0), "RELOCATED");
}

TEST_F(PcProgramTest, CProgramsCopyFilesWalkDirectoriesAndReadKeys) {
  Install("copy.com");
  Install("walk.com");
  Install("typing.com");
  std::string text;
  // Ten lines of 7 bytes, ninety of 8 and two hundred of 9 make 2,590 bytes, so the screen has to
  // say "copied 2590 bytes".
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  scratch_.WriteFile("data/from.txt", text);
  scratch_.WriteFile("data/deeper/note.txt", "note");
  ASSERT_TRUE(Run("COPY.COM", " DATA\\FROM.TXT DATA\\TO.TXT").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0);
  EXPECT_EQ(scratch_.ReadFile("data/to.txt"), text);
  EXPECT_EQ(Row(0), "copied " + std::to_string(text.size()) + " bytes");

  ASSERT_TRUE(Run("WALK.COM", " DATA").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 3);
  // The listing continues below the row that COPY.COM wrote, as the screen outlives a run. The
  // rows are sorted because the order in which a directory gives its entries does not matter here.
  std::vector<std::string> rows{Row(1), Row(2), Row(3), Row(4)};
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"DATA\\DEEPER\\", "DATA\\DEEPER\\NOTE.TXT 4",
                                            "DATA\\FROM.TXT " + std::to_string(text.size()),
                                            "DATA\\TO.TXT " + std::to_string(text.size())}));

  // A key is its scan code in the high byte and its character in the low one: a, b, c and Enter.
  // They are queued beforehand, since Run returns only when the program has ended.
  for (int key : {0x1E61, 0x3062, 0x2E63, 0x1C0D}) {
    Machine().console().QueueKey(static_cast<uint16_t>(key));
  }
  ASSERT_TRUE(Run("TYPING.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 3);
  EXPECT_EQ(Row(5), "Type: abc");
  EXPECT_EQ(Row(6), "You typed \"abc\"");
}

TEST_F(PcProgramTest, AProgramThatHooksVectorsGetsTheCallsAndChainsToThePcsServices) {
  Install("hooks.com");
  ASSERT_TRUE(Run("HOOKS.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0x55 + 3);
  EXPECT_EQ(Row(0), "CHAINED");
  EXPECT_EQ(Machine().dos().GetVector(0x21), rom_entries::EntryOf(0x21));
  EXPECT_EQ(Machine().dos().GetVector(0x1C), rom_entries::EntryOf(0x1C));
}

TEST_F(PcProgramTest, CtrlCAtTheConsoleEndsTheProgramOrReachesItsHandler) {
  Install("ctrlc.com");
  // Taken before the first run, to be compared once the programs have ended.
  const FarPtr callers = Machine().dos().GetVector(0x23);
  for (const char* tail : {" H", ""}) {
    SCOPED_TRACE(tail);
    for (uint16_t key : {uint16_t{0x1E61}, uint16_t{0x2E03}, uint16_t{0x1E61}, uint16_t{0x1C0D}}) {
      Machine().console().QueueKey(key);
    }
    ASSERT_TRUE(Run("CTRLC.COM", tail).ok());
    const bool handled = *tail != '\0';
    // The high byte of the return code tells how a program ended, the low byte is its exit code.
    // With a handler the program ends normally with 1; without one the high byte is
    // kTerminatedByCtrlC and the low byte 0.
    EXPECT_EQ(Machine().dos().ReturnCode(), handled ? 1 : kTerminatedByCtrlC << 8);
    // Keys that the program did not read before it ended would otherwise wait for the next pass.
    Machine().console().events.clear();
  }
  // The caller's own Ctrl-C vector is back.
  EXPECT_EQ(Machine().dos().GetVector(0x23), callers);

  // A Ctrl-C typed while the program writes to the console ends it too.
  Install("printer.com");
  Machine().console().takeEveryLook = true;
  Machine().console().QueueKey(0x2E03);
  ASSERT_TRUE(Run("PRINTER.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), kTerminatedByCtrlC << 8);
}

TEST_F(PcProgramTest, ADisketteFaultReachesTheProgramsHandlerOrThePcsQuestion) {
  options_.drives += ";A=";  // a drive with its door open
  Install("fault24.com");
  ASSERT_TRUE(Run("FAULT24.COM", " H").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 1);

  struct Case {
    uint16_t key;
    uint16_t return_code;
  };
  // Fail: the open fails and the program goes on; Abort ends it.
  for (Case c : {Case{0x2166, 0}, Case{0x1E61, kTerminatedByCriticalError << 8}}) {
    // The word at 0040:0050 is the BIOS cursor position of page 0. Zero puts it at the top left,
    // so that the message and the question land on rows 1 and 2 in both passes.
    Machine().memory().WriteWord(0x40, 0x50, 0);
    Machine().console().QueueKey(c.key);
    ASSERT_TRUE(Run("FAULT24.COM").ok());
    EXPECT_EQ(Machine().dos().ReturnCode(), c.return_code);
    EXPECT_EQ(Row(1), "Not ready reading drive A");
    // The cast keeps the low byte, the key's character: 2166h is echoed as f and 1E61h as a, right
    // behind the question mark.
    EXPECT_EQ(Row(2), std::string("Abort, Retry, Fail?") + static_cast<char>(c.key));
  }
}

TEST_F(PcProgramTest, AProgramOnADisketteImageCopiesThereAndTheImageStaysSound) {
  const std::string fsck = "/usr/sbin/fsck.fat";
  if (access(fsck.c_str(), X_OK) != 0) GTEST_SKIP() << "fsck.fat (dosfstools) is not installed";
  std::vector<uint8_t> image = korvane::testing::FormattedDiskette(DisketteType::k1440K);
  scratch_.WriteFile("disk.img", std::string(image.begin(), image.end()));
  options_.drives += ";A=" + scratch_.PathOf("disk.img");
  std::string text(5000, 'd');
  {
    Dos& dos = Machine().dos();
    // Puts a file on the diskette through DOS calls, so that the image checked at the end was
    // filled by the PC itself. The ASSERT macros return without a value, so the lambda has to
    // return void.
    auto put = [&dos](const char* path, const std::string& bytes) {
      auto handle = dos.Create(path, 0);
      ASSERT_TRUE(handle.ok());
      // The 5,000 bytes of text go out as 4,096 and then 904.
      for (size_t done = 0; done < bytes.size(); done += 4096) {
        const auto n = static_cast<uint16_t>(std::min<size_t>(4096, bytes.size() - done));
        ASSERT_TRUE(dos.Write(handle.value, bytes.data() + done, n).ok());
      }
      ASSERT_TRUE(dos.Close(handle.value).ok());
    };
    Install("copy.com");
    put("A:\\COPY.COM", scratch_.ReadFile("copy.com"));
    put("A:\\FROM.TXT", text);
    ASSERT_TRUE(dos.MakeDirectory("A:\\SUB").ok());
  }
  ASSERT_TRUE(Run("A:\\COPY.COM", " A:\\FROM.TXT A:\\SUB\\TO.TXT").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0);
  auto handle = Machine().dos().Open("A:\\SUB\\TO.TXT", 0);
  ASSERT_TRUE(handle.ok());
  // Asks for more than the 5,000 bytes expected, so that a copy that came out too long would show.
  std::string copied(6000, '\0');
  auto got = Machine().dos().Read(handle.value, copied.data(), 6000);
  ASSERT_TRUE(got.ok());
  copied.resize(got.value);
  EXPECT_EQ(copied, text);
  ASSERT_TRUE(Machine().dos().Close(handle.value).ok());
  // Ends the machine first, so that it no longer works on the image when fsck.fat reads it.
  machine_.reset();
  korvane::testing::HostRun run;
  run.program = fsck;
  // With -n the checker only reports and changes nothing; its exit code 0 means that it found no
  // errors.
  run.arguments = {"-n", scratch_.PathOf("disk.img")};
  korvane::testing::HostRunResult result = korvane::testing::RunHostProgram(run);
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

TEST_F(PcProgramTest, AnOldProgramWorksItsFileThroughFcbs) {
  Install("fcbs.com");
  ASSERT_TRUE(Run("FCBS.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0);
  EXPECT_FALSE(scratch_.Exists("old.dat"));
  EXPECT_EQ(scratch_.ReadFile("new.dat"), std::string(128, 'A') + std::string(128, 'B'));
}

TEST_F(PcProgramTest, ThePortsOfTheDisplayTimerAndSpeakerBehave) {
  Install("ports.com");
  ASSERT_TRUE(Run("PORTS.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 5);
  // An ASSERT, because the next check indexes the first tone.
  ASSERT_EQ(Machine().console().tones.size(), 1u);
  EXPECT_EQ(Machine().console().tones[0].first, 1000u);
}

TEST_F(PcProgramTest, AFileThatCannotBeLoadedIsNotStartedAndSaysWhy) {
  // In a machine of 64 KB a program of 60,000 bytes finds no room beside its prefix and what DOS
  // itself takes.
  options_.memory_kb = 64;
  scratch_.WriteFile("big.com", std::string(60000, '\x90'));
  scratch_.WriteFile("cut.exe", "MZ\x10\x00\x01");
  auto before = MemoryArena(Machine().memory()).Walk();
  struct Case {
    const char* program;
    uint16_t error;
    const char* message;
  };
  const Case cases[] = {
      {"BIG.COM", kErrorInsufficientMemory,
       "BIG.COM does not fit in the memory that is free; it was not started."},
      {"CUT.EXE", kErrorBadFormat, "CUT.EXE has a truncated .EXE header; it was not started."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Machine().memory().WriteWord(0x40, 0x50, 0);
    // Clears 80 * 25 cells of two bytes. Without this the end of the first message, the longer
    // one, could still stand behind the second on row 0.
    std::memset(Machine().memory().At(0xB800, 0), 0, 4000);
    EXPECT_EQ(Run(c.program).error, c.error);
    EXPECT_EQ(Row(0), c.message);
    auto after = MemoryArena(Machine().memory()).Walk();
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(after.value.size(), before.value.size());
  }
}

TEST_F(PcProgramTest, ADosProgramRunsAHostProgramAndGetsItsExitCode) {
  Install("parent.com");
  // A host program under the child's name: a script, which the host runs.
  scratch_.WriteFile("child.com", "#!/bin/sh\nexit $1\n");
  // The host starts a script only if it is executable. This one exits with its first argument, so
  // the 42 checked below has to reach it as $1 and come back as its exit status.
  ASSERT_EQ(chmod(scratch_.PathOf("child.com").c_str(), 0755), 0);
  options_.environment = {"PATH=/usr/bin:/bin"};
  ASSERT_TRUE(Run("PARENT.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 42);
}

TEST_F(PcProgramTest, CodeReadIntoMemoryWhereOtherCodeRanIsTheCodeThatRuns) {
  Install("reload.com");
  ASSERT_TRUE(Run("RELOAD.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 12);
}

TEST_F(PcProgramTest, TheMouseDriverAnswersWhenThereIsOne) {
  Install("mouse.com");
  for (int mouse : {1, 0}) {
    SCOPED_TRACE(mouse);
    options_.mouse = mouse;
    // Whether there is a mouse is settled when the machine is built, so each pass needs a new one.
    machine_.reset();
    ASSERT_TRUE(Run("MOUSE.COM").ok());
    EXPECT_EQ(Machine().dos().ReturnCode(), mouse == 1 ? 40 : 0);
  }
}

TEST_F(PcProgramTest, TheHostShellsLineRunsTheProgramWithItsStandardFiles) {
  Install("upper.com");
  options_.environment = {"PATH=/usr/bin:/bin"};
  scratch_.WriteFile("in.txt", "one\ntwo\n");
  // The line after /C names a DOS program, which runs on the PC with the two files as its standard
  // input and output.
  ASSERT_TRUE(Run("/bin/sh", " /C upper < in.txt > out.txt").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 2);
  // The C library writes its lines as DOS text.
  EXPECT_EQ(scratch_.ReadFile("out.txt"), "ONE\r\nTWO\r\n");
  // Here >> adds to the file that the first run made, so its two lines stand there twice.
  ASSERT_TRUE(Run("/bin/sh", " /C upper <in.txt >>out.txt").ok());
  EXPECT_EQ(scratch_.ReadFile("out.txt"), "ONE\r\nTWO\r\nONE\r\nTWO\r\n");
  EXPECT_EQ(Row(0), "");  // nothing went to the screen

  EXPECT_EQ(Run("/bin/sh", " /C upper < missing.txt").error, kErrorFileNotFound);
  EXPECT_EQ(Row(0), "File not found");
  // Every file the runs opened is closed again.
  EXPECT_EQ(FreeHandles("IN.TXT"), 15);
}

TEST_F(PcProgramTest, AnOverlayLoadsRelocatedIntoTheProgramsOwnBlock) {
  Install("overlays.com");
  Install("overlay.exe");
  ASSERT_TRUE(Run("OVERLAYS.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0x10);
}

TEST_F(PcProgramTest, AProgramWithItsOwnKeyboardInterruptReadsKeysFromItsPort) {
  Install("kbdhook.com");
  Machine().console().takeEveryLook = true;
  Machine().console().QueueKey(0x1E61);  // a: scan code 1Eh
  Machine().console().QueueKey(0x3062);  // b: 30h, chained to the BIOS
  ASSERT_TRUE(Run("KBDHOOK.COM").ok());
  // 1Eh is the high byte of the first key, the scan code that the keyboard's port gives, and not
  // the character 61h.
  EXPECT_EQ(Machine().dos().ReturnCode(), 0x1E);
}

TEST_F(PcProgramTest, BuffersAtTheEndOfTheFirstMegabyteStayInsideThePc) {
  Install("edge.com");
  ASSERT_TRUE(Run("EDGE.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0);
}

TEST_F(PcProgramTest, ReadsKeysThroughTheBiosKeyboard) {
  Install("keys.com");
  Machine().console().QueueKey(0x1E61);  // a
  Machine().console().QueueKey(0x3B00);  // F1
  Machine().console().QueueKey(0x011B);  // Esc
  ASSERT_TRUE(Run("KEYS.COM").ok());
  // Two keys come before Esc, and the rows show them as hexadecimal words. F1 has no character, so
  // its low byte is 00.
  EXPECT_EQ(Machine().dos().ReturnCode(), 2);
  EXPECT_EQ(Row(0), "1E61");
  EXPECT_EQ(Row(1), "3B00");
}

TEST_F(PcProgramTest, RunsAChildWithItsTailAndHandsOnItsExitCode) {
  Install("parent.com");
  Install("child.com");
  ASSERT_TRUE(Run("PARENT.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 42);
}

TEST_F(PcProgramTest, AProgramThatRunsItselfWithoutEndIsRefusedSixteenDown) {
  Install("recurse.com");
  ASSERT_TRUE(Run("RECURSE.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 15);
  auto walk = MemoryArena(Machine().memory()).Walk();
  ASSERT_TRUE(walk.ok());
  EXPECT_EQ(walk.value.size(), 3u);
}

TEST_F(PcProgramTest, AResidentProgramKeepsItsHandlerForTheProgramsAfterIt) {
  Install("resident.com");
  Install("callres.com");
  auto before = MemoryArena(Machine().memory()).Walk();
  ASSERT_TRUE(Run("RESIDENT.COM").ok());
  // The shift binds tighter than |, so the kind of ending is in the high byte and the exit code 5
  // in the low one.
  EXPECT_EQ(Machine().dos().ReturnCode(), kTerminatedResident << 8 | 5);
  auto after = MemoryArena(Machine().memory()).Walk();
  ASSERT_TRUE(before.ok() && after.ok());
  // Its environment and its resident part stay; the rest is free again.
  EXPECT_EQ(after.value.size(), before.value.size() + 2);
  // This has to run on the same machine, since a new one would not hold the resident part.
  ASSERT_TRUE(Run("CALLRES.COM").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0x34);
}

TEST_F(PcProgramTest, AFaultEndsTheProgramAloneWithOneMessageAndFreesWhatItHeld) {
  struct Case {
    const char* tail;
    const char* message;
  };
  const Case cases[] = {
      {" I", "Invalid instruction at "},
      {" R", "Program ran into memory that holds no code at 0000:0000"},
      {" G", "This program needs a graphics display (video mode 13h) at "},
      {" U", "Unknown DOS function F1h at "},
      {" D", "Divide overflow at "},
  };
  Install("faults.com");
  auto before = MemoryArena(Machine().memory()).Walk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Machine().memory().WriteWord(0x40, 0x50, 0);  // the cursor at the top
    std::memset(Machine().memory().At(0xB800, 0), 0, 4000);
    ASSERT_TRUE(Run("FAULTS.COM", c.tail).ok());
    // Run itself succeeds because the program was started; the fault shows in the exit code FFh
    // and in the message.
    EXPECT_EQ(Machine().dos().ReturnCode(), 0xFF);
    // The text is searched for and not compared whole, since the messages ending in "at " go on
    // with an address.
    EXPECT_NE(Row(1).find(c.message), std::string::npos) << Row(1);
    EXPECT_EQ(Row(2), "FAULTS.COM was ended.");
    auto after = MemoryArena(Machine().memory()).Walk();
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.value.size(), before.value.size());
  }
}

TEST_F(PcProgramTest, FilesAndMemoryThatAProgramLeavesAreGivenBack) {
  Install("faults.com");
  // A vector left pointing into the program's memory gets its old value.
  ASSERT_TRUE(Run("FAULTS.COM", " H").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 0);
  EXPECT_EQ(Machine().dos().GetVector(0x21), rom_entries::EntryOf(0x21));
  auto before = MemoryArena(Machine().memory()).Walk();
  ASSERT_TRUE(Run("FAULTS.COM", " F").ok());
  EXPECT_EQ(Machine().dos().ReturnCode(), 3);
  // The file itself stays on the disk; only its handle is given back, as the count at the end
  // shows.
  EXPECT_TRUE(scratch_.Exists("left.txt"));
  auto after = MemoryArena(Machine().memory()).Walk();
  ASSERT_TRUE(before.ok() && after.ok());
  EXPECT_EQ(after.value.size(), before.value.size());
  // Every handle is free again: as many files open as before.
  EXPECT_EQ(FreeHandles("LEFT.TXT"), 15);
}

}  // namespace
}  // namespace platform
