#pragma once

namespace korvane {

// The commands of the built-in menus. Each takes the argument of a
// MenuCommand (0 chosen in its pull-down, 2 started by its hot key) and
// answers as the pull-down and FindHotKey expect: 0 keeps the pull-down open
// (and, from a hot key, means "not done"), 1 done, 2 done and the list is to
// be left.

// DOS utilities (F2 of the main bar).
int UseFileManager(int argument);
int FormatDiskettes(int argument);
int UseDosWindow(int argument);
int FindFiles(int argument);

// Menu setup (F3 of the main bar); its editing commands, those of the "Add
// a menu item" pop-up and of the menu sets are the editing floor's.
int SelectThisMenuItem(int argument);

// Configuration (F4 of the main bar).
int SetDisplayColors(int argument);
int SetMainMenuTitle(int argument);
int CustomerInformation(int argument);

// File operations (F2 of the file manager's bars).
int SelectThisFile(int argument);
int SelectAllFiles(int argument);
int UnselectAllFiles(int argument);
int CopyFiles(int argument);
int MoveFiles(int argument);
int DeleteFiles(int argument);
int RenameFiles(int argument);
int ViewFiles(int argument);

// Directory operations (F3 of the file manager's bars).
int SelectThisDirectory(int argument);
int SelectAllDirectories(int argument);
int UnselectAllDirectories(int argument);
int MakeDirectory(int argument);
int DeleteDirectories(int argument);
int RenameDirectories(int argument);
int ChangeCurrentDirectory(int argument);

// Display options (F4 of the file manager's bars).
int HideDirectories(int argument);
int ShowDirectories(int argument);
int SortByName(int argument);
int SortByExtension(int argument);
int SortByDateTime(int argument);
int SortBySize(int argument);
int DontSort(int argument);

}  // namespace korvane
