#pragma once

#include <string>
#include <vector>

#include "shell/menus/menu_records.h"

namespace korvane {

// Builds a menu set from its readable description, one record a line:
//
//   # a comment; blank lines are skipped, leading blanks do not matter
//   program NAME = DIRECTORY,PAUSE,STARTING COMMAND
//   link NAME = MENU SET FILE
//   command KEYWORD [ARGUMENT]
//   submenu NAME            items up to the matching "end" form the submenu,
//                           whose title is NAME as the shell makes it
//   list NAME               items up to the matching "end" form a nested item list
//   end
//
// A name or data that would not read back as itself is spelt in double
// quotes (see SpellField). What the shell keeps of its screen in a file it
// saves, and the form in which the Program Finder writes its sets, are said
// by state lines, which the decompiler writes only where a record differs
// from what its item lines alone would give:
//
//   extra TEXT              the header's extra string (before any item)
//   menu-state [cursor N] [shown N] [width N] [rows N] [count N] [chained]
//              [untitled | title TEXT]
//                           for the root menu before its first item, or for
//                           a submenu right after its "submenu" line: the
//                           highlighted index, the last item number drawn,
//                           sizes other than those its items give, a next
//                           menu in the list of loaded menus, its title
//   item-state [number N] [mark N] [kind N]
//                           right after an item's line: its item number,
//                           selection mark and display kind
//   set-state [spares] [unlinked]
//                           (before any item) the header's two spare pointer
//                           fields set, and every link that a reader rebuilds
//                           (previous item, owner menu, top item, parent
//                           item) left empty, as the Program Finder writes

// What a description says of its file beyond the records.
struct SetForm {
  bool spares = false;
  bool unlinked = false;
};

// The records come from the shell's memory manager of the running machine,
// as the shell's own editors make them (running out of it abandons the
// parse as any allocation does). Returns the new set (its header's file
// name `file_name`), or null with one message per fault in `errors` (each
// naming `source_name` and the line); `form`, when given, receives the
// set's form.
[[nodiscard]] MenuSetFile* ParseMenuSetSource(const std::string& text,
                                              const std::string& source_name, const char* file_name,
                                              std::vector<std::string>& errors,
                                              SetForm* form = nullptr);

}  // namespace korvane
