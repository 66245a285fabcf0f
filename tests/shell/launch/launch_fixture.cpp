/*
 * Builds the simulated machine that launch tests run on and turns what a launch leaves behind into
 * plain values. The constructor creates the scratch directories first, then the screen whose drive
 * C: is that directory, the loader's buffers and an empty menu set. A test adds items, passes one
 * to Run, and reads back the command and the current directory. The shell state and the current
 * menu set are global, so the constructor sets them again for each test.
 */
#include "tests/shell/launch/launch_fixture.h"

#include <cstring>

#include "shell/launch/interpreter.h"
#include "shell/launch/run_item.h"
#include "shell/menus/current_menu_set.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "tests/support/handoff_session.h"

namespace korvane::testing {
namespace {

platform::MachineOptions Options(const std::string& directory, platform::DosVersion version) {
  platform::MachineOptions options;
  options.drives = "C=" + directory;
  options.host_directory = directory;
  options.program_directory = directory;
  options.dos_version = version;
  return options;
}

}  // namespace

LaunchTest::LaunchTest(platform::DosVersion version) {
  dir_.MakeDirectory("wp");
  dir_.MakeDirectory("docs");
  screen_ = std::make_unique<DialogScreen>(Options(dir_.path(), version));
  InstallHandlers();
  const HandoffBlock block = MakeLoaderBuffers(screen_->machine(), "C:\\KORVANE.OVL");
  handoffAddress_ = block.address();
  TheShell().handoffAddress = handoffAddress_;
  FindInterpreter();
  ReadCurrentPath();
  CurrentMenuSet = NewMenuSetFile("C:\\KORVANE.SET");
  CurrentMenuSet->signature = CopyString(kMenuSetSignature);
  CurrentMenuSet->rootMenu = NewMenu();
}

LaunchTest::~LaunchTest() {
  RestoreHandlers();
}

HandoffBlock LaunchTest::handoff() const {
  return HandoffBlock(screen_->machine().memory(), handoffAddress_);
}

// The item comes back unlinked, so the caller attaches it through next, firstItem or data.items.
// With null data the union-like data field is not written, which leaves it free for a nested list.
MenuItem* LaunchTest::NewItem(uint16_t type, const char* name, const char* data) {
  MenuItem* item = NewNamedMenuItem(name);
  item->type = type;
  if (data != nullptr) item->data.text = CopyString(data);
  return item;
}

MenuItem* LaunchTest::AddProgram(const char* name, const char* command) {
  MenuItem* item = NewItem(kProgramItem, name, command);
  Menu* root = CurrentMenuSet->rootMenu;
  if (root->firstItem == nullptr) {
    root->firstItem = item;
  } else {
    MenuItem* last = root->firstItem;
    while (last->next != nullptr) last = last->next;
    last->next = item;
  }
  BuildMenu(root, Numbering::kRenumber);
  return item;
}

// A launch unwinds by throwing RecoveryJump instead of returning; -2 stands for that path, and a
// jump value other than 2 also fails the test.
int LaunchTest::Run(MenuItem* item) {
  try {
    return RunItem(item);
  } catch (const RecoveryJump& jump) {
    EXPECT_EQ(jump.value, 2);
    return -2;
  }
}

// The length byte counts neither itself nor the carriage return: "/C date" has length 7, its text
// at indexes 1 to 7 and the return at 8.
std::string LaunchTest::CommandLeft() {
  const uint8_t* buffer = handoff().commandBuffer();
  const std::string text(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  EXPECT_EQ(buffer[1 + buffer[0]], '\r');
  return text;
}

std::string LaunchTest::CurrentDirectory() {
  char path[kCurrentDirSize];
  return CurrentDirWithDrive(path) ? path : "";
}

}  // namespace korvane::testing
