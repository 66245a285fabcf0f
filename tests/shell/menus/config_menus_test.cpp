// What the configuration shows in the built-in menus: the marks of the
// Display options pull-down and the cursor of the colours pop-up.
#include "shell/menus/config_menus.h"
#include "shell/start/builtin_menus_table.h"
#include "tests/shell/config/config_fixture.h"

namespace korvane::testing {
namespace {

class ConfigMenusTest : public ConfigTest {
 protected:
  ConfigMenusTest() { PrepareBuiltInMenus(); }

  // The marks of the Display options entries, one character each ('-' for
  // none).
  static std::string DisplayOptionMarks() {
    std::string marks;
    for (const MenuItem& item : TheBuiltInMenus().displayOptionsItems) {
      const uint16_t mark = item.selectionMark;
      marks += mark == 0 ? '-' : static_cast<char>(mark);
    }
    return marks;
  }
};

TEST_F(ConfigMenusTest, TheDisplayOptionsMarksFollowTheSettingsWhenReadAndSaved) {
  struct Case {
    uint16_t sortOrder;
    uint16_t directoriesHidden;
    const char* marks;  // Hide, Show, separator, name, extension, date/time, size, don't sort
  };
  const Case cases[] = {
      {0, 0, "-*-*----"},      {1, 1, "*---*---"}, {2, 0, "-*---*--"}, {3, 1, "*-----*-"},
      {0xFFFF, 0, "-*-----*"}, {7, 0, "-*------"},  // an order the file manager does not know marks
                                                    // none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    ConfigFields fields;
    fields.menuMarker = '*';
    fields.sortOrder = c.sortOrder;
    fields.directoriesHidden = c.directoriesHidden;
    WriteConfig(ConfigBytes(fields));
    ASSERT_EQ(ReadConfig(), 1);
    ShowSettingsInMenus(TheShellConfig());
    EXPECT_EQ(DisplayOptionMarks(), c.marks);
  }

  // After a save the marks move to the settings in memory.
  TheShellConfig().sortOrder = kSortByExtension;
  TheShellConfig().directoriesHidden = 1;
  ASSERT_EQ(SaveConfig(), 1);
  MarkDisplayOptions(TheShellConfig());
  EXPECT_EQ(DisplayOptionMarks(), "*---*---");
}

TEST_F(ConfigMenusTest, TheColoursPopUpStartsOnTheSchemeOfTheFile) {
  const struct {
    uint16_t scheme;
    uint16_t cursor;
  } cases[] = {{1, 0}, {3, 2}, {5, 4}, {0, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    ConfigFields fields;
    fields.colorScheme = c.scheme;
    WriteConfig(ConfigBytes(fields));
    ASSERT_EQ(ReadConfig(), 1);
    ShowSettingsInMenus(TheShellConfig());
    EXPECT_EQ(TheBuiltInMenus().colors.cursorIndex, c.cursor);
  }
}

}  // namespace
}  // namespace korvane::testing
