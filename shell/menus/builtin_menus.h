#pragma once

#include "shell/menus/menu_records.h"
#include "shell/menus/menu_screen.h"

namespace korvane {

// The menus of built-in commands and the function-key bars that open them,
// held in the program's data. The items of each menu sit in an array in
// menu order, so that other rooms reach a given item by its index (the
// settings put their markers on Display options, the colours pop-up moves its
// cursor).
//
// The table of the built-in commands fills them in (shell/start).
//
// Invariants after PrepareBuiltInMenus: each menu's items are linked in array
// order with their owner, previous links and numbers set, and its pull-down
// flag is 1; after AttachHotKeys every item listed with a hot key has its
// record and each menu with such items is as wide as its longest name + 9.
struct BuiltInMenus {
  Menu dosUtilities;
  MenuItem dosUtilitiesItems[4];
  Menu menuSetup;
  MenuItem menuSetupItems[8];
  Menu configuration;
  MenuItem configurationItems[5];
  Menu addMenuItem;
  MenuItem addMenuItemItems[3];
  Menu fileOperations;
  MenuItem fileOperationsItems[9];
  Menu directoryOperations;
  MenuItem directoryOperationsItems[9];
  Menu displayOptions;
  MenuItem displayOptionsItems[8];
  Menu colors;
  MenuItem colorsItems[5];
  Menu information;
  MenuItem informationItems[5];

  FunctionKeyBarEntry mainBarEntries[3];
  FunctionKeyBar mainBar;
  FunctionKeyBarEntry fileManagerBarEntries[3];
  FunctionKeyBar fileManagerBar;  // files and directories
  FunctionKeyBarEntry filesOnlyBarEntries[3];
  FunctionKeyBar filesOnlyBar;
  FunctionKeyBarEntry directoryChooserBarEntries[2];
  FunctionKeyBar directoryChooserBar;
};
BuiltInMenus& TheBuiltInMenus();

}  // namespace korvane
