#pragma once

namespace korvane {

// The clipboard commands of the "Menu setup" pull-down. Cut and copy take
// the selected items of the menu shown into CLIP.SET in the program
// directory (cut also takes them out of the menu: the way to delete items);
// paste puts the clipboard's items in after the highlighted item, and the
// clipboard keeps them for the next paste. Each answers 1, or 2 when a hot
// key started it.
int CutToClipboard(int argument);
int CopyToClipboard(int argument);
int PasteFromClipboard(int argument);

}  // namespace korvane
