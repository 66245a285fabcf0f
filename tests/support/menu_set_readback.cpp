#include "tests/support/menu_set_readback.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "shell/menus/menu_set_reader.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/memory.h"
#include "tests/support/test_machine.h"
#include "tools/menuset/menu_set_decompiler.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane::testing {

std::string ReadSetBack(const std::string& directory, const std::string& dos_name) {
  platform::MachineOptions options;
  options.drives = "C=" + directory;
  options.host_directory = directory;
  TestMachine machine(options);
  const uint16_t psp = machine.StartProgram("C:\\KORVANE.OVL");
  (void)machine.dos().Resize(psp, 0x400);
  ClearWorkingData();
  InstallHandlers();
  InitMemory();
  const std::string path = "C:\\" + dos_name;
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  const MenuSetLoad load = LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet);
  std::string text;
  // The lambda receives itself as `self` because it has no name of its own to recurse by. Siblings
  // are followed by the loop and children by recursion, so a deeper call finishes before the next
  // sibling is written.
  auto describe = [&text](auto& self, const MenuItem* item, int depth) -> void {
    static const char* const kKinds[] = {"command", "program", "submenu", "link", "list"};
    for (; item != nullptr; item = item->next) {
      // The type indexes kKinds directly, so the order of its strings must match the item type
      // values. An item at depth 2 is indented by four blanks.
      text += std::string(static_cast<size_t>(2 * depth), ' ') +
              (item->type <= kNestedListItem ? kKinds[item->type] : "other") + " " +
              (item->name ? item->name : "(no name)");
      if (item->type == kProgramItem || item->type == kLinkedSetItem) {
        text += std::string(" = ") + item->data.text;
      }
      if (item->type == kSubmenuItem) {
        const char* title = item->data.submenu->title;
        if (title == nullptr || std::string(title) != item->name) {
          text += std::string(" (title ") + (title ? title : "none") + ")";
        }
      }
      text += "\n";
      if (item->type == kSubmenuItem) self(self, item->data.submenu->firstItem, depth + 1);
      if (item->type == kNestedListItem) self(self, item->data.items, depth + 1);
    }
  };
  // The description copies what it needs into `text`, so it has to be built before FreeMenuSet
  // releases the tree.
  if (load.header != nullptr) describe(describe, header->rootMenu->firstItem, 0);
  FreeMenuSet(header);
  RestoreHandlers();
  ClearWorkingData();
  return text;
}

std::string DecompileRoundTripFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  std::string text;
  std::string error;
  if (!DecompileMenuSet(bytes, text, error)) return path + ": " + error;
  std::vector<std::string> errors;
  const std::optional<std::vector<uint8_t>> again = CompileMenuSet(text, path, errors);
  if (!again) return path + ": " + (errors.empty() ? "no bytes" : errors.front());
  if (*again != bytes) return path + ": compiles to other bytes from\n" + text;
  return "";
}

}  // namespace korvane::testing
