#include <gtest/gtest.h>

#include <cstring>

#include "shell/ui/dialog.h"
#include "shell/ui/field_input.h"
#include "shell/ui/screen.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

// A form of two fields, one below the other, the second label two columns
// longer than the first, and a line of plain text between them.
class TwoFieldForm {
 public:
  TwoFieldForm(const char* first, const char* second) {
    std::strcpy(values_[0], first);
    std::strcpy(values_[1], second);
    lines_[0] = {.next = &lines_[1],
                 .label = "Name: ",
                 .value = values_[0],
                 .limit = 20,
                 .width = 20,
                 .row = 2,
                 .column = 2};
    lines_[1] = {
        .next = &lines_[2], .previous = &lines_[0], .label = "(plain text)", .row = 3, .column = 2};
    lines_[2] = {.previous = &lines_[1],
                 .label = "Folder: ",
                 .value = values_[1],
                 .limit = 20,
                 .width = 20,
                 .row = 4,
                 .column = 2};
    dialog_.firstLine = &lines_[0];
  }
  Dialog& dialog() { return dialog_; }
  const char* value(int i) const { return values_[i]; }
  DialogLine& field(int i) { return lines_[i == 0 ? 0 : 2]; }

 private:
  char values_[2][24] = {};
  DialogLine lines_[3];
  Dialog dialog_;
};

TEST(FormTest, AOneFieldFormStartsAfterTheText) {
  DialogScreen screen;
  char value[24] = "abc";
  DialogLine line{
      .label = "Name: ", .value = value, .limit = 20, .width = 20, .row = 2, .column = 2};
  Dialog dialog{.firstLine = &line};
  screen.Keys({'X', key::kEnter});
  EXPECT_EQ(Form(dialog, "Rename"), key::kEnter);
  EXPECT_STREQ(value, "abcX");
}

TEST(FormTest, EscInTheSecondFieldKeepsTheFirstFieldsEdits) {
  DialogScreen screen;
  TwoFieldForm form("one", "two");
  screen.Keys({'X', key::kTab, 'Y', key::kEsc});
  EXPECT_EQ(Form(form.dialog(), "Edit"), key::kEsc);
  EXPECT_STREQ(form.value(0), "Xne");
  EXPECT_STREQ(form.value(1), "two");
}

// Tab and Shift-Tab go to the start of the next and previous field, with
// wrap-around; the plain text line is no field.
TEST(FormTest, TabAndShiftTabWrapAround) {
  DialogScreen screen;
  TwoFieldForm form("one", "two");
  screen.Keys({key::kTab, key::kTab, 'A', key::kShiftTab, 'B', key::kEnter});
  EXPECT_EQ(Form(form.dialog(), "Edit"), key::kEnter);
  EXPECT_STREQ(form.value(0), "Ane");
  EXPECT_STREQ(form.value(1), "Bwo");
}

// Down and Up keep the screen column of the cursor as far as the text
// allows; Down from the last field goes to the first.
TEST(FormTest, DownAndUpKeepTheScreenColumn) {
  DialogScreen screen;
  TwoFieldForm form("abcdefgh", "xy");
  // End in the first field: column 8. Down: the second field starts two
  // columns further right, so column 6, but its text ends at 2.
  screen.Keys({key::kEnd, key::kDown, 'Z'});
  // Now at column 3 of the second field: screen column of column 5 of the
  // first, reached by Down from the last field.
  screen.Keys({key::kDown, 'Q'});
  // Column 6 of the first field; Up wraps to the second, at column 4 there,
  // but its text "xyZ" ends at 3.
  screen.Keys({key::kUp, 'W', key::kEnter});
  EXPECT_EQ(Form(form.dialog(), "Edit"), key::kEnter);
  EXPECT_STREQ(form.value(0), "abcdeQgh");
  EXPECT_STREQ(form.value(1), "xyZW");
}

TEST(FormTest, AFormWithoutFieldsEndsWithAnyKey) {
  DialogScreen screen;
  DialogLine line{.label = "Nothing to edit here.", .row = 2, .column = 2};
  Dialog dialog{.firstLine = &line};
  screen.Keys({'q'});
  EXPECT_EQ(Form(dialog, "Information"), key::kNone);
  EXPECT_TRUE(screen.AllInputTaken());
}

// The function-key bar is redrawn before the form and after it.
TEST(FormTest, RedrawsTheFunctionKeyBar) {
  static int draws = 0;
  draws = 0;
  DialogScreen screen;
  TheScreenHooks().drawFunctionKeyBar = [] { ++draws; };
  TwoFieldForm form("one", "two");
  screen.Keys({key::kEnter});
  (void)Form(form.dialog(), "Edit");
  EXPECT_EQ(draws, 2);
  TheScreenHooks() = ScreenHooks{};
}

// Mouse: a click on a field puts the cursor on the character clicked; a
// click elsewhere in the body is Enter; outside the body nothing; the right
// button is Esc.
TEST(FormTest, Clicks) {
  platform::MachineOptions options;
  options.mouse = 1;
  {
    DialogScreen screen(options);
    TwoFieldForm form("one", "two");
    // Learn the layout first.
    screen.Keys({key::kEsc});
    (void)Form(form.dialog(), "Edit");
    const FieldArea second = FieldAreaOf(form.field(1), form.dialog());
    const Dialog& dialog = form.dialog();
    screen.Click(second.left - 1 + 2, second.row - 1);  // on the "o" of "two"
    screen.Type("X");
    screen.Click(0, 0);                                 // outside the body: nothing
    screen.Click(dialog.right - 2, dialog.bottom - 1);  // inside the body: Enter
    EXPECT_EQ(Form(form.dialog(), "Edit"), key::kEnter);
    EXPECT_STREQ(form.value(1), "twX");
    EXPECT_TRUE(screen.AllInputTaken());
  }
  {
    DialogScreen screen(options);
    TwoFieldForm form("one", "two");
    screen.Type("Z");
    screen.Click(10, 10, 2);
    EXPECT_EQ(Form(form.dialog(), "Edit"), key::kEsc);
    EXPECT_STREQ(form.value(0), "one");
  }
}

}  // namespace
}  // namespace korvane
