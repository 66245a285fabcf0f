/*
 * Turns a menu set description into a binary set by running the shell's parser and writer on a
 * temporary machine whose drive C: is a host directory. WriteMenuSetFile sets that machine up,
 * parses the text into records, writes them through DOS calls and tears the machine down on
 * return. CompileMenuSet wraps it with a scratch directory and reads the finished file back as
 * bytes. The current machine and LastDosError are shared global state, so these calls must not
 * overlap.
 */
#include "tools/menuset/menu_set_output.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/frontend/headless_console.h"
#include "platform/machine.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/working_state.h"
#include "shell/ui/memory.h"
#include "tools/menuset/menu_set_source.h"

namespace korvane {
namespace {

// The memory that the shell's image keeps, as on a real start.
constexpr uint16_t kImageParagraphs = 0x400;

// A machine of the tool's own, current for as long as it lives, on which
// the shell is the running program with its memory manager set up.
class PrivateMachine {
 public:
  explicit PrivateMachine(const std::string& directory) {
    platform::MachineOptions options;
    options.drives = "C=" + directory;
    options.host_directory = directory;
    options.program_directory = directory;
    auto clock = std::make_unique<platform::ScriptClock>();
    // The console takes a reference to the clock, so the clock is made first; moving its
    // unique_ptr below leaves the object at the same address.
    auto console = std::make_unique<platform::HeadlessConsole>(-1, -1, "", *clock);
    machine_ = std::make_unique<platform::Machine>(options, std::move(console), std::move(clock),
                                                   platform::PcMemory::CreatePrivate());
    platform::SetTheMachine(machine_.get());
    const auto psp = machine_->dos().LoadProgram("C:\\KORVANE.OVL", "");
    if (psp.ok()) (void)machine_->dos().Resize(psp.value, kImageParagraphs);
    ClearWorkingData();
    InstallHandlers();
    InitMemory();
  }
  ~PrivateMachine() {
    // Handlers and working data are undone while the machine is still current; machine_ itself is
    // destroyed only after this body ends.
    RestoreHandlers();
    ClearWorkingData();
    platform::SetTheMachine(nullptr);
  }
  PrivateMachine(const PrivateMachine&) = delete;
  PrivateMachine& operator=(const PrivateMachine&) = delete;

 private:
  std::unique_ptr<platform::Machine> machine_;
};

// A scratch directory and the file in it, gone however the compile ends.
struct ScratchFile {
  std::string directory;
  std::string file;
  // The file goes first, because rmdir removes only an empty directory.
  ~ScratchFile() {
    (void)unlink(file.c_str());
    (void)rmdir(directory.c_str());
  }
};

}  // namespace

bool WriteMenuSetFile(const std::string& directory, const std::string& dos_name,
                      const std::string& text, const std::string& source_name,
                      std::vector<std::string>& errors) {
  PrivateMachine machine(directory);
  const std::string path = "C:\\" + dos_name;
  MenuSetFile* header = nullptr;
  SetForm form;
  try {
    header = ParseMenuSetSource(text, source_name, path.c_str(), errors, &form);
  } catch (const RecoveryJump&) {
    // The records stay in the machine's memory, which goes with it.
    errors.push_back(source_name + ": the set is larger than the shell's memory can hold");
    return false;
  }
  if (header == nullptr) return false;
  // Cleared so that the check after writing does not see an error left from setup or parsing.
  LastDosError = 0;
  const uint16_t handle = DosCreate(path.c_str());
  if (handle != 0) {
    WriteMenuSet(handle, *header);
    if (form.spares) {
      const uint8_t present[4] = {0x21, 0x21, 0x21, 0x21};
      for (const int32_t spare : {12, 28}) {
        (void)DosSeek(handle, spare, 0);
        (void)DosWrite(handle, present, sizeof present);
      }
    }
    (void)DosClose(handle);
  }
  FreeMenuSet(header);
  // The results of the seeks, writes and close are discarded, so a failure in them shows only
  // through LastDosError.
  if (handle == 0 || LastDosError != 0) {
    errors.push_back(directory + "/" + dos_name + ": cannot be written (DOS error " +
                     std::to_string(LastDosError) + ")");
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> CompileMenuSet(const std::string& text,
                                                   const std::string& source_name,
                                                   std::vector<std::string>& errors) {
  const char* temporary = getenv("TMPDIR");
  std::string pattern =
      std::string(temporary && *temporary ? temporary : "/tmp") + "/menusetXXXXXX";
  // mkdtemp replaces the X's in place, so from here on `pattern` is the directory's real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    errors.push_back("no scratch directory for compiling " + source_name);
    return std::nullopt;
  }
  // Lower case, since DOS creates OUT.SET under the host name out.set.
  const std::string file = pattern + "/out.set";
  const ScratchFile scratch{pattern, file};
  std::optional<std::vector<uint8_t>> bytes;
  if (WriteMenuSetFile(pattern, "OUT.SET", text, source_name, errors)) {
    std::ifstream in(file, std::ios::binary);
    bytes.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return bytes;
}

}  // namespace korvane
