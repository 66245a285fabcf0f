// The menu set compiler: descriptions with their faults, and sets that the
// shell's own reader reads back as described (the shipped ones too).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menus/menu_set_reader.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/memory.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::ScratchDirectory;
using testing::TestMachine;

// Reads `path` (a host file) with the shell's reader and describes the tree:
// one line an item, indented by depth, "kind name [= data]".
std::string ReadBack(const std::string& directory, const std::string& dos_name) {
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
  auto describe = [&text](auto& self, const MenuItem* item, int depth) -> void {
    static const char* const kKinds[] = {"command", "program", "submenu", "link", "list"};
    for (; item != nullptr; item = item->next) {
      text +=
          std::string(static_cast<size_t>(2 * depth), ' ') + kKinds[item->type] + " " + item->name;
      if (item->type == kProgramItem || item->type == kLinkedSetItem) {
        text += std::string(" = ") + item->data.text;
      }
      text += "\n";
      if (item->type == kSubmenuItem) self(self, item->data.submenu->firstItem, depth + 1);
      if (item->type == kNestedListItem) self(self, item->data.items, depth + 1);
    }
  };
  if (load.header != nullptr) describe(describe, header->rootMenu->firstItem, 0);
  FreeMenuSet(header);
  RestoreHandlers();
  ClearWorkingData();
  return text;
}

TEST(MenuSetCompilerTest, ASetReadsBackAsDescribed) {
  ScratchDirectory dir;
  const std::string description =
      "# comment\n"
      "program Edit = C:\\WP,N,WP.EXE /X\n"
      "\n"
      "submenu Tools\n"
      "    program Disk space = ,Y,df -h\n"
      "    submenu Deeper\n"
      "      link Other set = OTHER.SET\n"
      "    end\n"
      "end\n"
      "list Both\n"
      "  command cd C:\\DOCS\n"
      "  program List = ,Y,ls\n"
      "end\r\n";
  std::vector<std::string> errors;
  ASSERT_TRUE(WriteMenuSetFile(dir.path(), "TEST.SET", description, "test", errors))
      << errors.front();
  EXPECT_EQ(ReadBack(dir.path(), "TEST.SET"),
            "program Edit = C:\\WP,N,WP.EXE /X\n"
            "submenu Tools\n"
            "  program Disk space = ,Y,df -h\n"
            "  submenu Deeper\n"
            "    link Other set = OTHER.SET\n"
            "list Both\n"
            "  command cd C:\\DOCS\n"
            "  program List = ,Y,ls\n");
}

TEST(MenuSetCompilerTest, FaultsNameTheirLine) {
  struct Case {
    const char* description;
    const char* fault;
  };
  const Case cases[] = {
      {"program Edit\n", "test:1: \"program\" needs \" = \" and its data"},
      {"program Edit = WP.EXE\n", "test:1: a program needs DIRECTORY,PAUSE,COMMAND"},
      {"\nend\n", "test:2: \"end\" without a submenu or list"},
      {"submenu Open\n  program A = ,N,a\n", "test:1: no \"end\" for this submenu or list"},
      {"menu Odd\n", "test:1: unknown kind \"menu\""},
      {"program  = ,N,a\n", "test:1: an item needs a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ScratchDirectory dir;
    std::vector<std::string> errors;
    EXPECT_FALSE(WriteMenuSetFile(dir.path(), "TEST.SET", c.description, "test", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.fault);
    EXPECT_FALSE(dir.Exists("test.set"));
  }
}

TEST(MenuSetCompilerTest, TheShippedSetsAreReadable) {
  const std::string first = ReadBack(KORVANE_DIST_DIR, "KORVANE.SET");
  EXPECT_NE(first.find("submenu "), std::string::npos) << first;
  EXPECT_NE(first.find("list "), std::string::npos) << first;
  EXPECT_NE(first.find(",Y,"), std::string::npos) << first;
  const std::string sample = ReadBack(KORVANE_DIST_DIR, "SAMPLE");
  EXPECT_NE(sample.find("link "), std::string::npos) << sample;
}

}  // namespace
}  // namespace korvane
