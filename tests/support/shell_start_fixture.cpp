/*
 * Runs the shell inside the test process against a scratch drive C: and a fake console. The
 * constructor supplies the configuration and help file, WriteSet adds menu sets, and Boot builds
 * the machine with the loader's buffers. Keys, Type and Pause then append to the console's event
 * queue, which a run consumes in that order. Boot must precede everything that queues input, runs
 * the shell or looks at the screen, since those use machine_. Shown searches the frames kept since
 * Boot, while LastRow and LastAttributes read only the final screen.
 */
#include "tests/support/shell_start_fixture.h"

#include <cstring>
#include <vector>

#include "platform/frontend/screen_text.h"
#include "shell/start/shell_start.h"
#include "tests/support/handoff_session.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane::testing {
namespace {

// The first memory control block of the chain.
constexpr uint32_t kFirstMcb = 0x170;

}  // namespace

ShellStartTest::ShellStartTest() {
  dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
  dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/KORVANE.HLP", "KORVANE.HLP");
}

ShellStartTest::~ShellStartTest() = default;

void ShellStartTest::WriteSet(const std::string& folder, const std::string& dos_name,
                              const std::string& description) {
  std::vector<std::string> errors;
  const std::string host = folder.empty() ? dir_.path() : dir_.PathOf(folder);
  if (!folder.empty()) dir_.MakeDirectory(folder);
  const bool written = WriteMenuSetFile(host, dos_name, description, dos_name, errors);
  // The compiler's machine has gone; a session booted before goes on.
  if (machine_) platform::SetTheMachine(&machine_->machine());
  ASSERT_TRUE(written) << (errors.empty() ? "" : errors.front());
}

void ShellStartTest::Boot(const std::string& current_folder, const std::string& shell_path) {
  platform::MachineOptions options;
  options.drives = "C=" + dir_.path() + moreDrives_;
  options.host_directory = current_folder.empty() ? dir_.path() : dir_.PathOf(current_folder);
  options.program_directory = dir_.path();
  options.mouse = 0;
  options.environment = environment_;
  machine_.reset();  // a machine going clears the current one
  machine_ = std::make_unique<TestMachine>(options);
  // Shown depends on the kept frames; without them only the last screen could be examined.
  machine_->console().keepFrames = true;
  const HandoffBlock block = MakeLoaderBuffers(*machine_, shell_path);
  // Only the address is stored. handoff() builds its view from it on demand, over the memory of
  // the current machine.
  handoffAddress_ = block.address();
}

HandoffBlock ShellStartTest::handoff() const {
  return HandoffBlock(machine_->memory(), handoffAddress_);
}

void ShellStartTest::SetLoaderName(const std::string& name) {
  // The loader points menuSetName at its command-tail area for a given
  // name; a buffer of that size in the chain stands for it.
  const auto block = machine_->dos().Allocate(8);
  char* text = reinterpret_cast<char*>(machine_->memory().At(block.value, 0));
  std::memset(text, 0, kCommandTailNameSize);
  // The copy stops one byte short of the area that was just zeroed, so even a name too long for it
  // stays terminated.
  std::strncpy(text, name.c_str(), kCommandTailNameSize - 1);
  // A DOS block begins on a paragraph boundary, so its segment with offset 0 addresses the first
  // character.
  handoff().SetEntryAddress(HandoffEntry::kMenuSetName, platform::FarPtr{0, block.value});
}

void ShellStartTest::Keys(std::initializer_list<KeyCode> keys) {
  for (const KeyCode key : keys) machine_->console().QueueKey(key);
}

void ShellStartTest::Type(const std::string& text) {
  for (const char c : text)
    machine_->console().QueueKey(static_cast<KeyCode>(static_cast<uint8_t>(c)));
}

void ShellStartTest::FreeProgramMemory(uint16_t psp) {
  platform::PcMemory& memory = machine_->memory();
  // The owned blocks are gathered first and freed after the walk, so that freeing cannot alter the
  // chain while it is being followed.
  std::vector<uint16_t> owned;
  // The counter is 32 bits wide so that adding a large block size cannot wrap past the 0xA000
  // limit and restart the walk in low memory.
  for (uint32_t mcb = kFirstMcb; mcb < 0xA000;) {
    const auto segment = static_cast<uint16_t>(mcb);
    const uint8_t type = memory.ReadByte(segment, 0);
    // A control block starts with 'M', or 'Z' for the last in the chain. Anything else means there
    // is no chain to follow here.
    if (type != 'M' && type != 'Z') break;
    // The word at offset 1 is the owner's PSP. The block's own segment, which Free expects, is one
    // past its control block.
    if (memory.ReadWord(segment, 1) == psp) owned.push_back(static_cast<uint16_t>(segment + 1));
    if (type == 'Z') break;
    // The word at offset 3 is the size in paragraphs without the control block itself: a block of
    // 0x10 paragraphs at 0x170 is followed by the control block at 0x181.
    mcb += 1u + memory.ReadWord(segment, 3);
  }
  for (const uint16_t block : owned) (void)machine_->dos().Free(block);
}

void ShellStartTest::Pause() {
  platform::InputEvent nothing;
  nothing.kind = platform::InputEvent::Kind::kResize;
  machine_->console().events.push_back(nothing);
}

int ShellStartTest::RunShell() {
  platform::InputEvent end;
  end.kind = platform::InputEvent::Kind::kEndOfInput;
  // The end of input goes behind the keys already queued, so the shell reads those first and then
  // stops instead of waiting for more.
  machine_->console().events.push_back(end);
  // The loader is the current program between runs of the shell.
  const uint16_t loader = machine_->dos().CurrentPsp();
  const uint16_t psp = StartShellProgram(*machine_, "C:\\KORVANE.OVL", handoff());
  const int code = ShellMain(machine_->machine());
  // A program's end shows the screen as it left it and gives its memory
  // back.
  machine_->bios().Refresh();
  FreeProgramMemory(psp);
  machine_->dos().SetCurrentPsp(loader);
  // Events that the run did not read, the end marker among them, are discarded so that they do not
  // reach the next run.
  machine_->console().events.clear();
  return code;
}

int ShellStartTest::RunShellByHand() {
  platform::InputEvent end;
  end.kind = platform::InputEvent::Kind::kEndOfInput;
  machine_->console().events.push_back(end);
  const uint16_t psp = machine_->StartProgram("C:\\KORVANE.OVL");
  // What a program's start keeps of its block, as for a run by the loader.
  (void)machine_->dos().Resize(psp, 0x400);
  const int code = ShellMain(machine_->machine());
  machine_->bios().Refresh();
  // Unlike RunShell, this leaves the started program current and its memory allocated.
  return code;
}

bool ShellStartTest::Shown(const std::string& text) const {
  for (const auto& frame : machine_->console().frames) {
    for (const std::string& row : platform::ScreenTextRows(frame.data())) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

std::string ShellStartTest::LastRow(int row) const {
  // Rows count from 0, and `row` must lie on the screen because the index is not checked.
  return platform::ScreenTextRows(machine_->console().shown.data())[static_cast<size_t>(row)];
}

std::string ShellStartTest::LastAttributes(int row) const {
  return platform::ScreenAttributeRows(machine_->console().shown.data())[static_cast<size_t>(row)];
}

}  // namespace korvane::testing
