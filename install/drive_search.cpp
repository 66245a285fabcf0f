#include "install/drive_search.h"

#include <cstring>
#include <new>
#include <string>

#include "install/edit_fields.h"
#include "install/installer_files.h"
#include "install/installer_screen.h"

namespace korvane::install {
namespace {

constexpr int kMostDrives = 24;
constexpr size_t kMostPathCharacters = 80;

// A directory waiting on the stack of one drive's walk; `listed` is true
// once its subdirectories have been pushed.
struct KORVANE_INSTALL_RECORD DirNode {
  PathText path;
  bool listed;
  DirNode* next;
  DirNode* prev;
};

// A search pattern: a directory path and a wildcard name.
using PatternText = CountedText<96>;

PatternText PatternOf(std::string_view directory, std::string_view name) {
  PatternText pattern(directory);
  pattern.Append(name);
  return pattern;
}

// Letters written as "X:" column by column, three to a column, from column 8
// of row 6.
void DrawLetterGrid(const char* letters, int count) {
  for (int i = 0; i < count; ++i) {
    const char cell[] = {letters[i], ':'};
    WriteAt(8 + (i / 3) * 3, 6 + i % 3, std::string_view(cell, 2));
  }
}

bool IsListed(const DriveList& drives, char letter) {
  return std::string_view(drives.letters, drives.Length()).find(letter) != std::string_view::npos;
}

// Checks the typed field against the hard drives and, when it is good,
// leaves the letters in the order typed without blanks or repeats. The
// count of characters that the failure message shows is left in `count`.
bool ValidateDrives(const DriveList& hard_drives, char* field, int& count) {
  for (int i = 0; i < count; ++i) {
    field[i] = UpperAscii(field[i]);
    if (field[i] != ' ' && !IsListed(hard_drives, field[i])) return false;
  }
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (field[i] == ' ' || std::memchr(field, field[i], kept) != nullptr) continue;
    field[kept++] = field[i];
  }
  count = kept;
  return count > 0;
}

void ShowNotHardDrives(const char* field, int count) {
  ClearToFullScreen();
  SoundTone(800, 150);
  OpenBox(10, 5, 70, 17);
  std::string shown;
  for (int i = 0; i < count; ++i) {
    shown += field[i];
    shown += ' ';
  }
  WriteAt(11, 4, count == 0 ? "' '" : shown);
  CenterText(10, 70, 6, "This specification includes one or more");
  CenterText(10, 70, 7, "floppy or non-existent drives.");
  Pause(kMessagePauseMs);
  ClearToFullScreen();
}

char AskSelectedDrives(const char* letters, int count) {
  OpenBox(20, 4, 60, 22);
  WriteAt(3, 4, "     You have selected drives");
  DrawLetterGrid(letters, count);
  CenterText(20, 60, 11, "Type a number");
  WriteAt(3, 13, "     1. Start search for programs ");
  WriteAt(3, 14, "     2. Select different drives");
  WriteAt(3, 15, "     3. Exit Program Finder");
  return MenuChoice("123");
}

// One run's state: what it looks for, what it found, and the search box's
// match count.
struct Search {
  FinderMode mode;
  FinderRun& run;
  FoundList candidates;  // directories holding MODE.COM
  int matches = 0;
};

void ShowMatch(const ProductRecord* product) {
  WriteAt(4, 7, std::string(50, ' '));
  std::string line = "Match! ";
  line += product->title.view();
  line += " found";
  WriteAt(4, 7, line);
}

// The file that `product`, found in `directory`, is started with.
PatternText StartedFile(std::string_view directory, const ProductRecord* product) {
  return PatternOf(directory, product->startFile.empty() ? product->programFile.view()
                                                         : product->startFile.view());
}

// Whether `product` was found before as the very file that `directory`
// holds, reached through another path.
bool FoundAlready(const Search& search, std::string_view directory, const ProductRecord* product) {
  const PatternText file = StartedFile(directory, product);
  for (const FoundProgram* f = search.run.found.head; f != nullptr; f = f->next) {
    if (f->product == product && SameFile(StartedFile(f->directory, product), file)) return true;
  }
  return false;
}

// Adds a found program and shows it, once for each program file; false
// when memory is short.
bool AddMatch(Search& search, std::string_view directory, ProductRecord* product) {
  if (FoundAlready(search, directory, product)) return true;
  if (!AddFoundProgram(search.run.found, directory, product)) return false;
  ShowMatch(product);
  ++search.matches;
  return true;
}

// Hands one entry of `directory` to the product list: a program is found
// where its start file is, or at the drive's root when only the root has it.
bool MatchDirectoryEntry(Search& search, std::string_view directory, std::string_view name) {
  ProductRecord* product = MatchEntry(search.run.products, directory, name);
  if (product == nullptr) return true;
  if (product->startFile.empty() || FileExists(PatternOf(directory, product->startFile))) {
    return AddMatch(search, directory, product);
  }
  const std::string_view root = directory.substr(0, 3);
  if (FileExists(PatternOf(root, product->startFile))) return AddMatch(search, root, product);
  return true;
}

// Looks at the entries of `directory` that match `name`; false when memory
// ran out.
bool ScanPattern(Search& search, std::string_view directory, std::string_view name) {
  FindArea area;
  for (bool found = FindFirstEntry(PatternOf(directory, name), kAnyAttribute, area); found;
       found = FindNextEntry(area)) {
    const std::string_view entry = area.Name();
    if (search.mode != kProgramsOnly && entry == "MODE.COM" &&
        !AddFoundProgram(search.candidates, directory, nullptr)) {
      return false;
    }
    if (search.mode != kDosOnly && !MatchDirectoryEntry(search, directory, entry)) return false;
  }
  return true;
}

bool ScanDirectory(Search& search, std::string_view directory) {
  WriteAt(15, 5, std::string(44, ' '));
  WriteAt(15, 5, directory.substr(0, 44));
  ShowProgress();
  if (search.mode != kDosOnly && !ScanPattern(search, directory, "*.exe")) return false;
  return ScanPattern(search, directory, "*.com");
}

// The directory stack of one drive's walk; the last node is the top.
struct DirStack {
  DirNode* first = nullptr;
  DirNode* last = nullptr;

  void Push(std::string_view path) {
    if (LargestFreeBlock() < sizeof(DirNode)) MemoryReport(1);
    auto* node = new (AllocRecord(sizeof(DirNode))) DirNode{};
    node->path.Assign(path);
    node->prev = last;
    if (last == nullptr) {
      first = node;
    } else {
      last->next = node;
    }
    last = node;
  }
  void Pop() {
    DirNode* top = last;
    last = top->prev;
    if (last == nullptr) {
      first = nullptr;
    } else {
      last->next = nullptr;
    }
    FreeRecord(top);
  }
};

// Pushes the plain subdirectories of `node`, and goes on into the last one
// pushed, until a directory without subdirectories is on top. A directory
// whose path would not fit a path's 80 characters is not entered: a cut path
// would name another directory.
void ListAndDescend(DirStack& stack, DirNode* node) {
  for (;;) {
    const PathText path = node->path;
    FindArea area;
    bool found = FindFirstEntry(PatternOf(path, "*.*"), kDirectoryAttribute, area);
    node->listed = true;
    int pushed = 0;
    for (; found; found = FindNextEntry(area)) {
      const std::string_view name = area.Name();
      if (area.Attribute() != kDirectoryAttribute || name.empty() || name[0] == '.') continue;
      if (path.size() + name.size() + 1 > kMostPathCharacters) continue;
      std::string child(path.view());
      child += name;
      child += '\\';
      stack.Push(child);
      ++pushed;
    }
    if (pushed == 0) return;
    node = stack.last;
  }
}

// Walks one drive: subdirectories before their parent, the root last, each
// directory's files scanned once. False when memory ran out.
bool SearchDrive(Search& search, char letter) {
  DirStack stack;
  const char root[] = {letter, ':', '\\'};
  stack.Push(std::string_view(root, 3));
  PatternText last_listed = PatternOf(std::string_view(root, 3), "*.*");
  bool first_pass = true;
  for (;;) {
    DirNode* top = stack.last;
    const PatternText pattern = PatternOf(top->path, "*.*");
    if (first_pass || (pattern.view() != last_listed.view() && !top->listed)) {
      ListAndDescend(stack, top);
      last_listed = pattern;
    }
    first_pass = false;
    if (!ScanDirectory(search, stack.last->path)) {
      while (stack.last != nullptr) stack.Pop();
      return false;
    }
    const bool was_root = stack.last == stack.first;
    stack.Pop();
    if (was_root) return true;
  }
}

// The directory of the first candidate that lies under C:\DOS, else under
// C:\, else in a DOS directory anywhere, else the first candidate.
PathText ChooseDosDirectory(const FoundList& candidates) {
  for (std::string_view pattern : {"C:\\DOS", "C:\\", "DOS"}) {
    for (const FoundProgram* c = candidates.head; c != nullptr; c = c->next) {
      if (ContainsIgnoringCase(c->directory, pattern)) return c->directory;
    }
  }
  return candidates.head != nullptr ? candidates.head->directory : PathText();
}

}  // namespace

int DriveList::Length() const {
  int length = 0;
  while (length < kMostDrives && letters[length] != ' ') ++length;
  return length;
}

DriveList BuildHardDriveList() {
  DriveList drives;
  std::memset(drives.letters, ' ', sizeof drives.letters);
  int count = 0;
  for (uint8_t drive = 3; drive <= 26; ++drive) {
    if (DriveFreeBytes(drive) >= 0) drives.letters[count++] = static_cast<char>('A' + drive - 1);
  }
  return drives;
}

bool ChooseDrives(DriveList& drives) {
  const int count = drives.Length();
  char answer = '0';
  char chosen[kMostDrives];
  int chosen_count = 0;
  do {
    char field[kMostDrives];
    std::memcpy(field, drives.letters, sizeof field);
    OpenBox(10, 5, 70, 21);
    WriteAt(6, 4, "Your available hard drives are");
    DrawLetterGrid(field, count);
    CenterText(10, 70, 10, "Press Enter to find programs on all available drives");
    CenterText(10, 70, 11, " or type the drives you want searched and press Enter.");
    HorizontalRule(12, 70 - 10);
    WriteAt(16, 14, std::string_view(field, count));
    EditDriveField(field, count);
    int typed = count;
    if (ValidateDrives(drives, field, typed)) {
      std::memcpy(chosen, field, typed);
      chosen_count = typed;
      answer = AskSelectedDrives(chosen, chosen_count);
    } else {
      ShowNotHardDrives(field, typed);
    }
    ClearToFullScreen();
  } while (answer != '1' && answer != '3');
  if (answer == '3') return false;
  std::memset(drives.letters, ' ', sizeof drives.letters);
  std::memcpy(drives.letters, chosen, chosen_count);
  return true;
}

FinderRun RunProgramFinder(FinderMode mode, const DriveList& drives, PathText& dos_directory) {
  FinderRun run;
  if (mode != kDosOnly && !LoadProductList(run.products)) return run;
  Search search{mode, run, {}, 0};
  bool memory_ran_out = false;
  for (int i = 0; i < drives.Length(); ++i) {
    if (!SearchDrive(search, drives.letters[i])) {
      memory_ran_out = true;
      break;
    }
  }
  if (mode != kProgramsOnly) {
    dos_directory = ChooseDosDirectory(search.candidates);
    FreeFoundList(search.candidates);
  }
  run.result = memory_ran_out ? kMemoryRanOut : search.matches > 0 ? kProgramsFound : kNothingFound;
  return run;
}

void FreeFinderRun(FinderRun& run) {
  FreeFoundList(run.found);
  FreeProductList(run.products);
}

}  // namespace korvane::install
