#include <gtest/gtest.h>

#include <string>

#include "shell/menus/menu_screen.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;

class MenuDrawingTest : public MenuScreenTest {};

// Text lines keep their box characters in the separator colour, also when
// highlighted, except in "Reverse monochrome", where the highlight covers
// them; a named separator shows its name from column 2.
TEST_F(MenuDrawingTest, TextLinesAndNamedSeparators) {
  struct Case {
    int scheme;
    const char* plain;        // attributes of "ab|c" on the plain row
    const char* highlighted;  // and on the highlighted row
  };
  const Case cases[] = {
      {1, "31313831", "3F3F383F"},
      {5, "07070707", "70707070"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    SetColorScheme(c.scheme);
    Menu* menu = NewMenu();
    AddItems(menu, {"ab\xB3"
                    "c",
                    "ab\xB3"
                    "c",
                    "Section"});
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
      item->displayKind = kTextLineKind;
    }
    ItemAt(menu, 2)->displayKind = kSeparatorKind;
    menu->cursorIndex = 1;
    PushWindow(10, 5, 40, 9);
    EXPECT_EQ(DrawMenuItems(menu), 0);
    PopWindow();
    const auto now = screen_.Now();
    // Rows 6-8 (1-based), the text from column 13.
    EXPECT_EQ(DialogScreen::Attributes(now, 5).substr(24, 8), c.plain);
    EXPECT_EQ(DialogScreen::Attributes(now, 6).substr(24, 8), c.highlighted);
    EXPECT_EQ(DialogScreen::TextAt(now, 10, 7, 7), "Section");
  }
}

}  // namespace
}  // namespace korvane
