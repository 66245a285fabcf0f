#pragma once

#include "shell/menus/menu_records.h"
#include "shell/ui/dialog.h"
#include "shell/ui/key_codes.h"

namespace korvane {

// What CheckMenuSetName found out about a name.
enum class MenuSetName { kNotFound, kExists, kRejected };

// Checks the menu set name in the edit buffer: its extension must be SET
// (".SET" is added when it has none) and its file-name part a valid DOS
// name; then whether the file opens. kRejected after the Error box.
[[nodiscard]] MenuSetName CheckMenuSetName(char (&name)[81]);

// Runs `form`, whose last field is the menu set name, under `title` until
// the user leaves it with Escape or names a set that exists. A name that is
// a directory (or ends in "\") opens the file picker on "*.SET" there, and
// the form comes back with the picked name for a second Enter.
[[nodiscard]] KeyCode AskMenuSetName(Dialog& form, const char* title);

// The commands of the Configuration pull-down and of "Link to another menu
// set" (answers as for the other built-in commands).
int CreateMenuSet(int argument);
int SwitchMenuSets(int argument);
int AddLinkedItem(int argument);

// Loads the set at `path` and makes it current; on success the menu loop
// starts again on its main menu (this does not return). On failure the
// reader's message has been shown and the old set stays current.
void SwitchMenuSet(const char* path);

// Enter on a linked menu set item: the linked set, one level deeper in the
// chain (at most five), under the item's name. Stays in the menu after the
// depth message or when the set cannot be read.
void OpenLinkedSet(MenuItem* item);
// Esc at the main menu of a linked set: the set one level up, on the item
// that linked to it.
void ReturnToParentSet();
// Ctrl-Home in a linked set: the first set of the chain.
void ReturnToFirstSet();
// The title of a linked set's main menu: the name of the item that linked
// to it, read from the set above. When that item is no longer there the
// chain is given up (the set shown becomes its top) with the message.
[[nodiscard]] const char* LinkedSetTitle();

}  // namespace korvane
