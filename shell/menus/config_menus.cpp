/*
 * Carries settings over into the shared built-in menus: the colour scheme number becomes a cursor
 * index, and the directory setting and sort order become marks on Display options entries.
 */
#include "shell/menus/config_menus.h"

#include "shell/menus/builtin_menus.h"
#include "shell/ui/color_scheme.h"

namespace korvane {

namespace {

// The entries of the Display options pull-down, in menu order.
enum DisplayOption {
  // These values index displayOptionsItems directly, so they must change together with the order
  // of that array; entry 2 is left out because no setting marks it.
  kHideDirectories = 0,
  kShowDirectories = 1,
  kSortByNameEntry = 3,
  kSortByExtensionEntry = 4,
  kSortByDateTimeEntry = 5,
  kSortBySizeEntry = 6,
  kDontSortEntry = 7,
  kDisplayOptionEntries = 8,
};

// The entry that stands for `sortOrder`, or -1 for a value the file manager
// does not know.
int SortEntry(int16_t sortOrder) {
  switch (sortOrder) {
    case kSortByName:
      return kSortByNameEntry;
    case kSortByExtension:
      return kSortByExtensionEntry;
    case kSortByDateTime:
      return kSortByDateTimeEntry;
    case kSortBySize:
      return kSortBySizeEntry;
    case kDontSort:
      return kDontSortEntry;
    default:
      return -1;
  }
}

}  // namespace

void PointColorsPopUpAt(uint16_t scheme) {
  const bool known = scheme >= 1 && scheme <= kColorSchemes;
  // Schemes count from 1 and the cursor from 0: scheme 3 gives index 2.
  TheBuiltInMenus().colors.cursorIndex = known ? static_cast<uint16_t>(scheme - 1) : 0;
}

void MarkDisplayOptions(const ShellConfig& config) {
  MenuItem* items = TheBuiltInMenus().displayOptionsItems;
  const int directoryEntry = config.directoriesHidden != 0 ? kHideDirectories : kShowDirectories;
  const int sortEntry = SortEntry(config.sortOrder);
  for (int i = 0; i < kDisplayOptionEntries; ++i) {
    // An unknown sort order gives -1, which equals no index, so only the directory entry is
    // marked.
    const bool active = i == directoryEntry || i == sortEntry;
    items[i].selectionMark = active ? config.menuMarker : 0;
  }
}

void SaveDisplayOptions() {
  (void)SaveConfig();
  MarkDisplayOptions(TheShellConfig());
}

void ShowSettingsInMenus(const ShellConfig& config) {
  PointColorsPopUpAt(config.colorScheme);
  MarkDisplayOptions(config);
}

}  // namespace korvane
