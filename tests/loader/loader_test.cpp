#include "loader/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader/handoff_block.h"
#include "loader/resident_block.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane {
namespace {

// Sets a host environment variable for the shells that a test's loader
// starts (they read their settings from the host environment).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedVariable() { unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

platform::CriticalAction EarlierCriticalHandler(const platform::CriticalErrorInfo&) {
  return platform::CriticalAction::kAbort;
}
bool EarlierCtrlCHandler() {
  return false;
}

// The loader run in this process on a machine whose memory its children
// share; drive C: is a scratch directory holding the loader's file and,
// as KORVANE.OVL, the stand-in for the shell.
class LoaderTest : public ::testing::Test {
 protected:
  explicit LoaderTest(platform::DosVersion version = {5, 0})
      : version_(version), machine_(Options(), testing::TestMemory::kShared) {
    dir_.WriteFile("KORVANE.EXE", "");
    dos().SetVector(0x24, dos().AddressOf(&EarlierCriticalHandler));
    dos().SetVector(0x23, dos().AddressOf(&EarlierCtrlCHandler));
  }
  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "C=" + dir_.path();
    options.host_directory = dir_.path();
    options.program_directory = dir_.path();
    options.dos_version = version_;
    options.environment = {"COMSPEC=/bin/sh", "PATH=/usr/bin:/bin"};
    return options;
  }
  platform::Dos& dos() { return machine_.dos(); }
  // Starts the loader as DOS would with `tail`, runs it and returns its code.
  int RunLoader(const char* tail) {
    psp_ = machine_.StartProgram("C:\\KORVANE.EXE", tail);
    EXPECT_NE(psp_, 0);
    return LoaderMain(machine_.machine());
  }
  HandoffBlock Handoff() {
    return HandoffBlock(machine_.memory(), platform::FarPtr{resident::kHandoffBlock, psp_});
  }

  ScopedVariable headless_{"KORVANE_FRONTEND", "headless"};
  platform::DosVersion version_;
  testing::ScratchDirectory dir_;
  testing::TestMachine machine_;
  uint16_t psp_ = 0;
};

TEST_F(LoaderTest, ShellWithoutACommandEndsTheLoaderWithTheEarlierHandlersBack) {
  dir_.CopyIn(KORVANE_SHELL_STAND_IN, "KORVANE.OVL");
  const platform::FarPtr critical = dos().GetVector(0x24);
  const platform::FarPtr ctrl_c = dos().GetVector(0x23);

  EXPECT_EQ(RunLoader(" WORK"), 0);
  EXPECT_EQ(dos().GetVector(0x24), critical);
  EXPECT_EQ(dos().GetVector(0x23), ctrl_c);
  const HandoffBlock handoff = Handoff();
  EXPECT_EQ(handoff.returnItemOffset(), 1u);  // the stand-in ran once
  EXPECT_STREQ(handoff.menuSetName(), "WORK");
  EXPECT_STREQ(handoff.shellPath(), "C:\\KORVANE.OVL");
  EXPECT_EQ(handoff.commandBuffer()[0], 0);
  // The loader's own block was cut down to its resident size.
  EXPECT_EQ(machine_.memory().ReadWord(static_cast<uint16_t>(psp_ - 1), 3), kResidentParagraphs);
  EXPECT_EQ(machine_.console().output, "");
}

TEST_F(LoaderTest, CommandRunsInTheCurrentDirectoryAndTheShellStartsAgain) {
  dir_.CopyIn(KORVANE_SHELL_STAND_IN, "KORVANE.OVL");
  ScopedVariable command("STAND_IN_COMMAND", "/C echo ran > ran.txt");
  EXPECT_EQ(RunLoader(""), 0);
  EXPECT_EQ(dir_.ReadFile("ran.txt"), "ran\n");
  EXPECT_EQ(Handoff().returnItemOffset(), 2u);
  EXPECT_STREQ(Handoff().menuSetName(), "KORVANE.SET");
}

TEST_F(LoaderTest, RefusedShellGivesTheMemoryMessage) {
  dir_.WriteFile("KORVANE.OVL", "not a program");  // no execute bit: the start fails
  EXPECT_EQ(RunLoader(""), 255);
  EXPECT_EQ(machine_.console().output, "You don't have enough memory to run ZUM: Korvane.\r\n");
}

class Dos2LoaderTest : public LoaderTest {
 protected:
  Dos2LoaderTest() : LoaderTest({2, 11}) {}
};

TEST_F(Dos2LoaderTest, LoaderFoundNowhere) {
  std::remove(dir_.PathOf("KORVANE.EXE").c_str());
  EXPECT_EQ(RunLoader(""), 255);
  EXPECT_EQ(machine_.console().output, "Could not find KORVANE.OVL\r\n");
}

}  // namespace
}  // namespace korvane
