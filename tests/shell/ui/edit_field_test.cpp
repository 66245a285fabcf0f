/*
 * Feeds queued keys to EditField and checks the value, cursor, scroll, beeps and picture that
 * result. FieldEditing puts one field into a dialog, draws it, runs the editor until a key ends it
 * and takes the dialog off again, while DialogScreen supplies the keys and keeps the screen of the
 * last wait for input. Keys are therefore queued before Edit is called, and the last of them must
 * end editing. Insert mode, the hooks and the help-context stack live outside the field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/ui/dialog.h"
#include "shell/ui/field_input.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

// A key for the findHotKey hook below, which answers 3 for it; editing then ends and the key is
// returned.
constexpr KeyCode kAltC = 0x2E00;

// One field with a label in a drawn dialog, edited from a given cursor
// column with queued keys.
class FieldEditing {
 public:
  FieldEditing(DialogScreen& screen, const char* text, uint16_t limit, uint16_t width)
      : screen_(screen) {
    // The text may be longer than `limit`, which the editor cuts, but must fit the 140 bytes of
    // value_ with its terminator.
    std::strcpy(value_, text);
    line_.label = "Name: ";
    line_.value = value_;
    line_.limit = limit;
    line_.width = width;
    line_.row = 2;
    line_.column = 2;
    // The dialog points at line_ and line_ points into value_, so the object has to stay where it
    // was built; a copy would edit the buffer of the original.
    dialog_.firstLine = &line_;
  }

  // Edits the field until a key ends it; returns that key.
  KeyCode Edit(uint16_t& column, KeyCode first = key::kNone) {
    void* saved = DrawDialog(dialog_, "Edit");
    KeyCode key = first;
    // `column` goes in as the start and comes back as the final cursor column, so a second call
    // can go on from there. `key` comes back as the key that ended editing.
    EditField(line_, dialog_, column, key);
    // DrawDialog saved the screen beneath and left a window pushed; undoing both lets the field be
    // edited again.
    RestoreArea(saved);
    PopWindow();
    return key;
  }

  // What the field showed at the last wait for input.
  std::string Shown() const {
    const FieldArea area = FieldAreaOf(line_, dialog_);
    // The dialog is gone once Edit returns, so the text comes from the kept screen. The area
    // counts from 1, TextAt from 0.
    return DialogScreen::TextAt(screen_.Last(), area.left - 1, area.row - 1, area.width);
  }

  const char* value() const { return value_; }
  const DialogLine& line() const { return line_; }

 private:
  DialogScreen& screen_;
  char value_[140] = {};
  DialogLine line_;
  Dialog dialog_;
};

struct EditCase {
  const char* name;
  bool insert;
  const char* text;
  // Cursor positions run from 0 to limit - 1. A width below the limit makes the field scroll.
  uint16_t limit;
  uint16_t width;
  uint16_t startColumn;
  std::vector<KeyCode> keys;  // Enter is added at the end
  const char* value;
  // Column within the field, not the text: the position in the text is scroll + column.
  uint16_t column;
  uint16_t scroll;
  int beeps;
  const char* shown;  // the field before Enter
};

// Every key of the field editor, in overtype and insert mode.
TEST(EditFieldTest, KeysInBothModes) {
  // In the scrolling case, width 4, 'a' to 'c' bring the cursor to column 3; 'd' and 'e' each
  // scroll by one, so position 5 is scroll 2 plus column 3 and "cde " shows. End in "abcdefgh"
  // gives scroll 5, column 3; three Lefts reach column 0 and the fourth scrolls to 4. Overtyping
  // may fill all `limit` positions, but inserting stops one short: "abc" with limit 4 takes no
  // further character. Typing beyond the end pads with blanks, as in "ab x".
  const EditCase cases[] = {
      {"overtype replaces", false, "abc", 10, 10, 0, {'X'}, "Xbc", 1, 0, 0, "Xbc       "},
      {"overtype past the text",
       false,
       "ab",
       10,
       10,
       0,
       {key::kRight, key::kRight, key::kRight, 'x'},
       "ab x",
       4,
       0,
       0,
       "ab x      "},
      {"overtype last position stays and beeps",
       false,
       "abc",
       3,
       3,
       2,
       {'Z'},
       "abZ",
       2,
       0,
       1,
       "abZ"},
      {"overtype limit 1 replaces without beep", false, "a", 1, 1, 0, {'b'}, "b", 0, 0, 0, "b"},
      {"overtype scrolls at the right edge",
       false,
       "",
       10,
       4,
       0,
       {'a', 'b', 'c', 'd', 'e'},
       "abcde",
       3,
       2,
       0,
       "cde "},
      {"insert shifts the rest right",
       true,
       "abc",
       10,
       10,
       1,
       {'X'},
       "aXbc",
       2,
       0,
       0,
       "aXbc      "},
      {"insert into text of limit - 1 beeps", true, "abc", 4, 4, 0, {'X'}, "abc", 0, 0, 1, "abc "},
      {"backspace in overtype blanks",
       false,
       "abc",
       10,
       10,
       2,
       {key::kBackspace},
       "a c",
       1,
       0,
       0,
       "a c       "},
      {"backspace in insert closes up",
       true,
       "abc",
       10,
       10,
       2,
       {key::kBackspace},
       "ac",
       1,
       0,
       0,
       "ac        "},
      {"backspace at the start does nothing",
       false,
       "abc",
       10,
       10,
       0,
       {key::kBackspace},
       "abc",
       0,
       0,
       0,
       "abc       "},
      {"ctrl-backspace clears",
       false,
       "abc",
       10,
       10,
       2,
       {key::kCtrlBackspace},
       "",
       0,
       0,
       0,
       "          "},
      {"del closes up in overtype",
       false,
       "abc",
       10,
       10,
       1,
       {key::kDel},
       "ac",
       1,
       0,
       0,
       "ac        "},
      {"del closes up in insert", true, "abc", 10, 10, 0, {key::kDel}, "bc", 0, 0, 0, "bc        "},
      {"left at the start beeps",
       false,
       "abc",
       10,
       10,
       0,
       {key::kLeft},
       "abc",
       0,
       0,
       1,
       "abc       "},
      {"right at the last allowed beeps",
       false,
       "abc",
       3,
       5,
       2,
       {key::kRight},
       "abc",
       2,
       0,
       1,
       "abc  "},
      {"left scrolls at the left edge",
       false,
       "abcdefgh",
       10,
       4,
       0,
       {key::kEnd, key::kLeft, key::kLeft, key::kLeft, key::kLeft},
       "abcdefgh",
       0,
       4,
       0,
       "efgh"},
      {"end scrolls to after the text",
       false,
       "abcdef",
       10,
       4,
       0,
       {key::kEnd},
       "abcdef",
       3,
       3,
       0,
       "def "},
      {"end of a full text stops at the last position",
       false,
       "abc",
       3,
       5,
       0,
       {key::kEnd},
       "abc",
       2,
       0,
       0,
       "abc  "},
      {"home goes back to the start",
       false,
       "abcdef",
       10,
       4,
       0,
       {key::kEnd, key::kHome},
       "abcdef",
       0,
       0,
       0,
       "abcd"},
      {"FC00h goes to the end",
       false,
       "ab",
       10,
       10,
       0,
       {key::kTextEnd},
       "ab",
       2,
       0,
       0,
       "ab        "},
      {"ins switches to insert",
       false,
       "abc",
       10,
       10,
       0,
       {key::kIns, 'X'},
       "Xabc",
       1,
       0,
       0,
       "Xabc      "},
      {"a value longer than the limit is cut", false, "abcdef", 3, 3, 0, {}, "abc", 0, 0, 0, "abc"},
      {"other control characters are ignored",
       false,
       "abc",
       10,
       10,
       0,
       {0x0001, key::kF5},
       "abc",
       0,
       0,
       0,
       "abc       "},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScreen screen;
    // Set for each case, because the mode isn't part of the field and a case may itself press Ins.
    SetInsertMode(c.insert);
    FieldEditing field(screen, c.text, c.limit, c.width);
    for (KeyCode k : c.keys) screen.Keys({k});
    // The last wait is the one that Enter answers, so Shown() has the effect of all keys before
    // it.
    screen.Keys({key::kEnter});
    // A copy, since Edit changes it and the table is const.
    uint16_t column = c.startColumn;
    EXPECT_EQ(field.Edit(column), key::kEnter);
    EXPECT_STREQ(field.value(), c.value);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(field.line().scroll, c.scroll);
    EXPECT_EQ(screen.Beeps(), c.beeps);
    EXPECT_EQ(field.Shown(), c.shown);
  }
}

TEST(EditFieldTest, InsModeShowsInTheCursorShape) {
  DialogScreen screen;
  FieldEditing field(screen, "abc", 10, 10);
  // No mode is set first: the test relies on starting in overtype, so that a single Ins turns
  // insert on.
  screen.Keys({key::kIns, key::kEnter});
  uint16_t column = 0;
  (void)field.Edit(column);
  EXPECT_TRUE(InsertMode());
  EXPECT_EQ(screen.console().cursor.shape, TheVideo().blockCursor);
}

TEST(EditFieldTest, EscLeavesTheValueAsItWas) {
  DialogScreen screen;
  FieldEditing field(screen, "abc", 10, 10);
  // Esc comes after two accepted characters, so "XYc" has to be dropped and not stored.
  screen.Keys({'X', 'Y', key::kEsc});
  uint16_t column = 0;
  EXPECT_EQ(field.Edit(column), key::kEsc);
  EXPECT_STREQ(field.value(), "abc");
}

// The keys that end editing go back to the form as they are.
TEST(EditFieldTest, FormKeysEndEditing) {
  for (KeyCode k : {key::kTab, key::kShiftTab, key::kUp, key::kDown, key::kPgUp, key::kPgDn,
                    key::kF10, key::kAltS, key::kAltU, key::kCtrlEnd, key::kCtrlHome}) {
    SCOPED_TRACE(k);
    DialogScreen screen;
    FieldEditing field(screen, "abc", 10, 10);
    // The 'X' shows that these keys, unlike Esc, store the edit and leave the cursor where it was,
    // at column 1.
    screen.Keys({'X', k});
    uint16_t column = 0;
    EXPECT_EQ(field.Edit(column), k);
    EXPECT_STREQ(field.value(), "Xbc");
    EXPECT_EQ(column, 1);
  }
}

// F1 asks for the help of the field, with its length on top of the
// help-context stack, and editing goes on after it; F2-F4 open the bar's
// pull-downs; other extended keys are hot keys of the bar.
TEST(EditFieldTest, HelpPullDownsAndHotKeys) {
  // Static, because the hooks below have no captures; cleared since it outlives a run.
  static std::vector<uint16_t> seen;
  seen.clear();
  DialogScreen screen;
  // The context is read inside the hook, as it is on the stack only while help is shown.
  TheUiHooks().showFieldHelp = [] { seen.push_back(TopHelpContext()); };
  TheUiHooks().openPullDown = [](KeyCode k) { seen.push_back(k); };
  TheUiHooks().findHotKey = [](KeyCode k) {
    seen.push_back(k);
    // 3 ends editing and returns the key, 2 ends it and returns kNone, and 1 means handled, so
    // editing goes on.
    return k == kAltC ? 3 : k == key::kF9 ? 2 : k == key::kF5 ? 1 : 0;
  };
  FieldEditing field(screen, "abc", 37, 10);
  screen.Keys({key::kF1, key::kF1, key::kF3, key::kF5, 'X', kAltC});
  uint16_t column = 0;
  EXPECT_EQ(field.Edit(column), kAltC);
  // 37 is the field's limit, pushed anew for each F1. F3 goes to the pull-down hook alone, and
  // typed characters reach neither hook.
  EXPECT_EQ(seen, (std::vector<uint16_t>{37, 37, key::kF3, key::kF5, kAltC}));
  EXPECT_EQ(HelpContext().depth, 0);
  EXPECT_STREQ(field.value(), "Xbc");

  // A hot key that ends editing by itself leaves no key for the form.
  seen.clear();
  // The cursor is still at column 1 from the first run, so 'Y' replaces the 'b'.
  screen.Keys({'Y', key::kF9});
  EXPECT_EQ(field.Edit(column), key::kNone);
  EXPECT_STREQ(field.value(), "XYc");
}

}  // namespace
}  // namespace korvane
