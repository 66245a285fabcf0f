#pragma once

namespace korvane {

// The built-in commands of the file manager, as the table of built-in menus
// calls them: `argument` is 0 from a pull-down, 2 from a hot key. Each
// answers 2 (done; the list draws its screen again).

// "Use file manager" of the DOS utilities menu.
int UseFileManager(int argument);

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
