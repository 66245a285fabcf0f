/*
 * Leads the user through the installation screen by screen and does the disk work in between.
 * InstallMain asks two questions and branches: a first installation chooses a directory, copies
 * the files, searches for DOS and, if wanted, for programs, and then updates AUTOEXEC.BAT, while a
 * later one only searches and puts what it finds in the clipboard. The Installation record carries
 * answers and paths through the steps of a first installation, so each step relies on those before
 * it. A directory that fails its checks makes the asking loop go round again, and a user who gives
 * up leaves through Abort from inside a screen.
 */
#include "install/installation_flow.h"

#include <string>

#include "install/autoexec_update.h"
#include "install/completion_screen.h"
#include "install/drive_search.h"
#include "install/edit_fields.h"
#include "install/generated_menus.h"
#include "install/installer_files.h"
#include "install/installer_heap.h"
#include "install/installer_screen.h"
#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane::install {
namespace {

// The test refuses only less than this, so a drive with exactly 205000 bytes free is accepted.
constexpr int32_t kFirstInstallationBytes = 205000;
constexpr int32_t kLaterInstallationBytes = 15000;
constexpr char kDefaultDirectory[] = "C:\\KORVANE";
constexpr char kContinueOrExit[] = "Press any key to continue or Esc to exit";

// What the installation carries from screen to screen.
struct Installation {
  // Decides two things: the text attribute of the screens after the question, and whether
  // COLOR.CFG or MONO.CFG is copied.
  bool color = false;
  PathText sourceDirectory;   // ends in a backslash
  // Ends in a backslash from ChooseInstallDirectory through the copying, which appends bare file
  // names to it. The search steps then pass it to RemoveTrailingSeparator, because the menu writer
  // takes a directory without one.
  PathText installDirectory;  // the Korvane directory
  PathText dosDirectory;      // where MODE.COM is; empty when unknown
};

// The distribution's files in the order they are copied; SAMPLE's entry is
// padded to 11 characters as the list holds it, which the copy line shows.
struct DistributionFile {
  const char* source;
  const char* destination;
};

PathText SourceDirectory() {
  char buffer[kCurrentDirSize];
  PathText directory(CurrentDirWithDrive(buffer) != nullptr ? buffer : "");
  if (directory.back() != '\\') directory.Append('\\');
  return directory;
}

void WelcomeLines(int left, int right, std::string_view third) {
  CenterText(left, right, 3, "Welcome to");
  CenterText(left, right, 4, "Korvane");
  CenterText(left, right, 5, third);
}

bool AskColorMonitor() {
  OpenBox(19, 5, 62, 17);
  WelcomeLines(19, 62, "Installation");
  HorizontalRule(7, 62 - 19);
  CenterText(19, 62, 9, "Do you have a color monitor (Y/N) ?");
  return AskYesNo();
}

bool AskFirstTime() {
  OpenBox(10, 5, 70, 17);
  WelcomeLines(10, 70, "Installation");
  HorizontalRule(7, 70 - 10);
  CenterText(10, 70, 9, "Are you installing Korvane for the first time (Y/N) ?");
  return AskYesNo();
}

bool AskProgramFinder() {
  OpenBox(10, 5, 70, 20);
  WelcomeLines(10, 70, "Program Finder");
  CenterText(10, 70, 7, "Program Finder searches for and recognizes");
  CenterText(10, 70, 8, "more than 100 best-selling programs and");
  CenterText(10, 70, 9, "uses them to create your Korvane menus.");
  HorizontalRule(10, 70 - 10);
  CenterText(10, 70, 12, "Do you want Korvane to create your menus (Y/N) ?");
  return AskYesNo();
}

void ShowRegistration() {
  OpenBox(5, 2, 74, 24);
  CenterText(5, 74, 3, "Korvane");
  CenterText(5, 74, 5, "Thank you for choosing Korvane.");
  CenterText(5, 74, 7, "Please register your copy: registered users are told");
  CenterText(5, 74, 8, "of new versions and may ask for help by mail or telephone.");
  CenterText(5, 74, 10, "Fill in the registration card in your package, or use");
  CenterText(5, 74, 11, "Customer information in the Configuration menu of Korvane.");
  CenterText(5, 74, 13, "Install copies Korvane to your hard disk, writes its");
  CenterText(5, 74, 14, "configuration, finds your programs to build your first menus");
  CenterText(5, 74, 15, "and adds Korvane to the path in your AUTOEXEC.BAT.");
  CenterText(5, 74, 20, kContinueOrExit);
  // Esc leaves here, before the installation has created a directory or copied a file.
  if (WaitKeyOrEsc()) Abort();
}

std::string FreeSpaceLine(char letter, int32_t free_bytes) {
  return std::string("Drive ") + letter + ": only has " + std::to_string(free_bytes) +
         " bytes of disk space.";
}

std::string NeededSpaceLine() {
  return "You need " + std::to_string(kFirstInstallationBytes) + " bytes to install Korvane.";
}

// Goes away by itself after the pause, with no key asked for; the caller then returns false and
// the path is asked for again.
void ShowCannotBeUsed(const PathText& path) {
  SoundTone(800, 150);
  DrawBlockFrame(10, 5, 70, 17);
  CenterText(10, 70, 5, path);
  CenterText(10, 70, 7, "Cannot be used.  Please try again.");
  Pause(kMessagePauseMs);
}

// Esc ends the installer; another key returns, so that the user can type a path on a different
// drive.
void ShowTooLittleSpace(char letter, int32_t free_bytes) {
  SoundTone(400, 150);
  DrawBlockFrame(10, 5, 70, 17);
  WriteAt(7, 5, FreeSpaceLine(letter, free_bytes));
  WriteAt(7, 7, NeededSpaceLine());
  HorizontalRule(9, 70 - 10);
  CenterText(10, 70, 10, kContinueOrExit);
  if (WaitKeyOrEsc()) Abort();
}

void ShowSameDirectory(const PathText& path) {
  SoundTone(400, 150);
  DrawBlockFrame(10, 5, 70, 17);
  CenterText(10, 70, 3, path);
  CenterText(10, 70, 4, "is your current path.");
  CenterText(10, 70, 5, "You cannot install to the path you install from.");
  CenterText(10, 70, 7, "Hint: change to drive A or B before installing or ");
  CenterText(10, 70, 8, "type a new path.");
  HorizontalRule(9, 70 - 10);
  CenterText(10, 70, 10, kContinueOrExit);
  if (WaitKeyOrEsc()) Abort();
}

// The confirmation screen: true for "1. Install", false for "2. Select a
// different path"; "3. Exit" ends the installer.
bool ConfirmDirectory(const PathText& path) {
  DrawBlockFrame(10, 5, 70, 17);
  CenterText(10, 70, 3, "You chose to install Korvane in");
  CenterText(10, 70, 4, path);
  HorizontalRule(5, 70 - 10);
  WriteAt(5, 6, "                Type a number");
  WriteAt(5, 8, "                1. Install");
  WriteAt(5, 9, "                2. Select a different path");
  WriteAt(5, 10, "                3. Exit");
  const char choice = MenuChoice("123");
  if (choice == '3') Abort();
  return choice == '1';
}

// Only the letter asked for is raised to upper case, so the list has to hold capitals.
bool IsHardDrive(const DriveList& drives, char letter) {
  for (int i = 0; i < drives.Length(); ++i) {
    if (drives.letters[i] == UpperAscii(letter)) return true;
  }
  return false;
}

// Checks a typed install directory in the installer's order, showing the
// screen of the first check that fails; creates it when it is new and the
// user confirms it.
bool AcceptInstallDirectory(PathText& path, const DriveList& drives,
                            const PathText& source_directory) {
  // This check comes first because it also proves that the path holds a backslash, so there is a
  // first character to take as the drive letter below.
  if (!LastComponentIsValid(path)) {
    ShowCannotBeUsed(path);
    return false;
  }
  // Changes the caller's path too: the confirmation shows capitals, and so does the field if the
  // path has to be typed again.
  UpperCaseInPlace(path);
  const char letter = path.text[0];
  // A path typed without a drive, such as \KORVANE, yields a backslash as its letter and is
  // refused here.
  if (!IsHardDrive(drives, letter)) {
    ShowCannotBeUsed(path);
    return false;
  }
  // DOS numbers drives from 1, so C gives 'C' - 'A' + 1 = 3. The -1 for a drive that DOS cannot
  // measure is below the limit and is refused as well.
  const int32_t free_bytes = DriveFreeBytes(static_cast<uint8_t>(letter - 'A' + 1));
  if (free_bytes < kFirstInstallationBytes) {
    ShowTooLittleSpace(letter, free_bytes);
    ShowCannotBeUsed(path);
    return false;
  }
  FindArea area;
  // A search with the directory attribute also finds ordinary files, so the attribute of the entry
  // found is compared too. A file of that name goes on to MakeDirectory, which DOS refuses for a
  // name already in use.
  if (FindFirstEntry(path, kDirectoryAttribute, area) && area.Attribute() == kDirectoryAttribute) {
    // The source directory ends in a backslash and the typed path does not, so one is added to a
    // copy for the comparison. Without it the two would differ even when they name the same
    // directory, and files would be copied onto themselves.
    PathText with_backslash = path;
    with_backslash.Append('\\');
    if (with_backslash.view() == source_directory.view()) {
      ShowSameDirectory(path);
      return false;
    }
    return ConfirmDirectory(path);
  }
  // The directory is made only after the user confirms it, so a path turned down at this point
  // leaves nothing on the disk.
  if (!ConfirmDirectory(path)) return false;
  // DOS makes one level at a time: C:\A\KORVANE fails when C:\A does not exist, and the path is
  // asked for again.
  if (!platform::TheMachine().dos().MakeDirectory(path.c_str()).ok()) {
    ShowCannotBeUsed(path);
    return false;
  }
  return true;
}

void ChooseInstallDirectory(Installation& installation) {
  // Declared outside the loop, so the default is offered only once and later rounds start from
  // what the user typed last.
  PathText path(kDefaultDirectory);
  for (;;) {
    OpenBox(10, 5, 70, 17);
    CenterText(10, 70, 3, "To install Korvane in the path listed below, press Enter");
    CenterText(10, 70, 5, "To install Korvane into a different directory");
    CenterText(10, 70, 6, "type a new path and press Enter");
    HorizontalRule(8, 70 - 10);
    WriteAt(10, 10, path);
    const DriveList drives = BuildHardDriveList();
    path = EditPathField(path, 10);
    if (AcceptInstallDirectory(path, drives, installation.sourceDirectory)) break;
  }
  installation.installDirectory = path;
  if (path.back() != '\\') installation.installDirectory.Append('\\');
  ClearToFullScreen();
}

// Copies one file in blocks of 1024 bytes, keeping its date and time; every
// failure ends the installer with its report.
void CopyFile(const PathText& source, const PathText& destination) {
  // The fatal kind does not return after a failure, so the handles used below belong to open
  // files.
  const uint16_t in = OpenRawForReading(source, ReportKind::kFatal);
  // The stamp is read before the copying but set after the last write, because DOS gives a file
  // that has been written the current date and time. The report after the final close also covers
  // the setting of the stamp, as a pending code stays until it is reported.
  uint16_t time = 0;
  uint16_t date = 0;
  (void)GetFileStamp(in, time, date);
  (void)FileErrorReport(ReportKind::kFatal, source);
  const uint16_t out = CreateRaw(destination, ReportKind::kFatal);
  uint8_t block[1024];
  for (;;) {
    // ReadBlock returns 0 both at the end of the file and on failure. The report that follows ends
    // the installer on a failure, so a 0 that reaches the test below means the end.
    const uint16_t got = ReadBlock(in, block, sizeof block);
    (void)FileErrorReport(ReportKind::kFatal, source);
    if (got == 0) break;
    (void)WriteBlock(out, block, got);
    (void)FileErrorReport(ReportKind::kFatal, destination);
  }
  (void)CloseFile(in);
  (void)FileErrorReport(ReportKind::kFatal, source);
  (void)SetFileStamp(out, time, date);
  (void)CloseFile(out);
  (void)FileErrorReport(ReportKind::kFatal, destination);
}

// A name of the list without the blanks that pad it, which are no part of
// the DOS name.
std::string_view DosName(std::string_view listed) {
  // For "SAMPLE" followed by blanks, the last other character is at index 5, so 6 characters are
  // kept. A name of blanks alone gives npos, which wraps to 0 when 1 is added, and so an empty
  // name.
  return listed.substr(0, listed.find_last_not_of(' ') + 1);
}

void CopyDistribution(const Installation& installation) {
  // The last entry is the only one whose two names differ: the chosen configuration is stored as
  // KORVANE.CFG, whichever monitor was named.
  const DistributionFile files[] = {
      {"KORVANE.EXE", "KORVANE.EXE"},
      {"KORVANE.HLP", "KORVANE.HLP"},
      {"KORVANE.OVL", "KORVANE.OVL"},
      {"KORVANE.SET", "KORVANE.SET"},
      {"SAMPLE     ", "SAMPLE     "},
      {installation.color ? "COLOR.CFG" : "MONO.CFG", "KORVANE.CFG"},
  };
  OpenBox(10, 5, 70, 17);
  CenterText(10, 70, 2, "Copying files to ");
  int k = 1;
  for (const DistributionFile& file : files) {
    PathText shown(installation.installDirectory);
    shown.Append(file.destination);
    // The line is shown before its file is copied. File 1 stands in row 4 and file 6 in row 9.
    CenterText(10, 70, k + 3, std::to_string(k) + ". " + std::string(shown.view()));
    PathText source(installation.sourceDirectory);
    source.Append(DosName(file.source));
    PathText destination(installation.installDirectory);
    destination.Append(DosName(file.destination));
    CopyFile(source, destination);
    ++k;
  }
  ClearToFullScreen();
}

// The first `count` letters of the hard drives.
DriveList FirstHardDrives(int count) {
  DriveList drives = BuildHardDriveList();
  // Blanks out the slots after the first ones: with hard drives C, D and E and a count of 2, C and
  // D remain.
  for (int i = count; i < 24; ++i) drives.letters[i] = ' ';
  return drives;
}

// With no DOS found on the disks searched, the DOS directory is the PC's
// own: the one beside INSTALL that holds the DOS commands.
void UseOwnDosDirectory(Installation& installation) {
  // A directory that a search found takes precedence over the one beside INSTALL.
  if (!installation.dosDirectory.empty()) return;
  PathText own(installation.sourceDirectory);
  own.Append("DOS");
  FindArea area;
  // Tests only the directory bit, so a directory that is also hidden or read-only counts. When
  // there is none, the DOS directory stays empty.
  if (FindFirstEntry(own.view(), kDirectoryAttribute, area) &&
      (area.Attribute() & kDirectoryAttribute) != 0) {
    installation.dosDirectory = own;
  }
}

// Looks for the DOS directory (where MODE.COM is) on the first `count` hard
// drives.
void SearchForDos(Installation& installation, int count) {
  RemoveTrailingSeparator(installation.installDirectory);
  OpenBox(10, 5, 70, 17);
  CenterText(10, 70, 3, "Searching for DOS");
  WriteAt(4, 5, "Searching: ");
  // The answer comes back through the DOS directory argument. The run itself is needed only to
  // free its lists.
  FinderRun run = RunProgramFinder(kDosOnly, FirstHardDrives(count), installation.dosDirectory);
  FreeFinderRun(run);
}

void ShowMemoryRanOutInMenu() {
  ClearWindow();
  CenterText(10, 70, 3, "Not enough memory to complete Installation.");
  CenterText(10, 70, 5, "All programs found, while memory lasted, have been placed in a menu.");
  CenterText(10, 70, 8, "To try Install again, turn off memory resident programs or");
  CenterText(10, 70, 9, "Try installing fewer hard drives.");
  CenterText(10, 70, 12, "Press any key to continue");
  (void)WaitKey();
}

// One run looks for programs and DOS together. If the user does not go on with the choice of
// drives, DOS is still looked for, on the first two hard drives, because the AUTOEXEC.BAT step
// needs its directory.
void FindProgramsForFirstMenuSet(Installation& installation) {
  DriveList drives = BuildHardDriveList();
  if (!ChooseDrives(drives)) {
    SearchForDos(installation, 2);
    return;
  }
  RemoveTrailingSeparator(installation.installDirectory);
  OpenBox(10, 5, 70, 17);
  WriteAt(4, 5, "Searching: ");
  FinderRun run = RunProgramFinder(kProgramsAndDos, drives, installation.dosDirectory);
  // Each case must release the run's lists exactly once. WriteFoundMenus frees them itself and
  // needs at least one program, so the empty case calls FreeFinderRun instead.
  switch (run.result) {
    case kNothingFound:
      ShowFoundCount(0);
      FreeFinderRun(run);
      break;
    case kProgramsFound:
      WriteFoundMenus(FoundMenuFile::kFirstMenuSet, installation.installDirectory, run);
      break;
    case kMemoryRanOut:
      WriteFoundMenus(FoundMenuFile::kFirstMenuSet, installation.installDirectory, run);
      ShowMemoryRanOutInMenu();
      break;
  }
  // When C was not among the drives searched, the first hard drive is searched for DOS as well,
  // and a directory found there replaces the earlier one. If D:\DOS was found before and this
  // search leaves the directory empty, D:\DOS is put back.
  if (std::string_view(drives.letters, drives.Length()).find('C') == std::string_view::npos) {
    const PathText found_before = installation.dosDirectory;
    SearchForDos(installation, 1);
    if (installation.dosDirectory.empty()) installation.dosDirectory = found_before;
  }
}

void FirstInstallation(Installation& installation) {
  ShowRegistration();
  ChooseInstallDirectory(installation);
  // The copying has to come before the search for programs: the distribution brings its own
  // KORVANE.SET, and the menus made from the found programs are written under the same name. The
  // other way round, the copy would overwrite them.
  CopyDistribution(installation);
  if (AskProgramFinder()) {
    FindProgramsForFirstMenuSet(installation);
  } else {
    SearchForDos(installation, 2);
  }
  UseOwnDosDirectory(installation);
  // Comes last because it needs both directories in their final form.
  UpdateAutoexec(installation.installDirectory, installation.dosDirectory);
}

// Asks for the directory of an earlier installation until one holds
// KORVANE.EXE.
PathText AskKorvaneDirectory() {
  PathText path(kDefaultDirectory);
  for (;;) {
    OpenBox(10, 5, 70, 17);
    CenterText(10, 70, 3, "Type the path for Korvane");
    CenterText(10, 70, 5, "Press Enter if Korvane is in the path listed below");
    CenterText(10, 70, 6, "or type the correct path and press Enter");
    HorizontalRule(8, 70 - 10);
    WriteAt(10, 10, path);
    path = EditPathField(path, 10);
    PathText loader(path);
    loader.Append("\\KORVANE.EXE");
    // DOS finds nothing under a path with an empty name in it (a trailing
    // backslash, a drive root); the host drives would let it pass.
    if (path.back() != '\\' && FileExists(loader)) return path;
    SoundTone(800, 150);
    DrawBlockFrame(10, 5, 70, 17);
    CenterText(10, 70, 5, "KORVANE is not in");
    CenterText(10, 70, 7, path);
    HorizontalRule(9, 70 - 10);
    CenterText(10, 70, 10, kContinueOrExit);
    if (WaitKeyOrEsc()) Abort();
  }
}

void LaterInstallation() {
  if (!AskProgramFinder()) {
    // Nothing has been written at this point, so a plain message is enough before InstallMain ends
    // the installer.
    ResetScreen();
    CenterText(1, 80, 3, "When you install after the first time,");
    CenterText(1, 80, 4, "exiting the Program Finder returns you to DOS.");
    PlaceCursor(1, 5);
    return;
  }
  PathText directory = AskKorvaneDirectory();
  UpperCaseInPlace(directory);
  const int32_t free_bytes =
      DriveFreeBytes(static_cast<uint8_t>(UpperAscii(directory.text[0]) - 'A' + 1));
  if (free_bytes < kLaterInstallationBytes) {
    SoundTone(400, 150);
    ResetScreen();
    OpenBox(10, 5, 70, 17);
    WriteAt(7, 5, FreeSpaceLine(directory.text[0], free_bytes));
    WriteAt(7, 7, NeededSpaceLine());
    return;
  }
  DriveList drives = BuildHardDriveList();
  // Unlike a first installation, there is no DOS directory to look for here, so without drives
  // nothing is left to do.
  if (!ChooseDrives(drives)) Abort();
  OpenBox(10, 5, 70, 17);
  WriteAt(4, 5, "Searching: ");
  // Needed only to fill the argument; what the search puts in it is not used.
  PathText unused_dos_directory;
  FinderRun run = RunProgramFinder(kProgramsOnly, drives, unused_dos_directory);
  switch (run.result) {
    case kNothingFound:
      FreeFinderRun(run);
      ResetScreen();
      EnterDirectory(directory);
      CenterText(1, 80, 3, "Korvane Installation completed.");
      CenterText(1, 80, 5, "0 programs were found on your hard drives.");
      PlaceCursor(1, 6);
      break;
    case kProgramsFound:
      WriteFoundMenus(FoundMenuFile::kClipboard, directory, run);
      ResetScreen();
      EnterDirectory(directory);
      CenterText(1, 80, 3, "Korvane Installation successfully completed.");
      CenterText(1, 80, 5, "The new submenu is in your Clipboard,");
      CenterText(1, 80, 6, "so you can paste it to a menu.");
      PlaceCursor(1, 7);
      break;
    case kMemoryRanOut:
      // The menu is written before the report, because MemoryReport does not return and its text
      // tells the user that the submenu is already in the clipboard.
      WriteFoundMenus(FoundMenuFile::kClipboard, directory, run);
      EnterDirectory(directory);
      MemoryReport(2);
  }
}

}  // namespace

bool LastComponentIsValid(std::string_view path) {
  const size_t backslash = path.rfind('\\');
  if (backslash == std::string_view::npos) return false;
  const std::string_view last = path.substr(backslash + 1);
  if (last.empty()) return false;
  // Up to 8 characters pass with or without a dot, such as KORVANE or NEW.DIR.
  if (last.size() <= 8) return true;
  const size_t dot = last.find('.');
  // Longer names need a dot with 1 to 8 characters before it and at most 3 after it. KORVANE1.OLD
  // has 12 characters with the dot at index 8: 8 + 1 is 9 and 12 - 8 - 1 is 3, so it passes. A
  // name of 9 letters without a dot fails.
  return dot != std::string_view::npos && dot > 0 && dot + 1 <= 9 && last.size() - dot - 1 <= 3;
}

int InstallMain(platform::Machine&) {
  Installation installation;
  // Taken before the other steps, while the current directory is still the one the user started
  // from.
  installation.sourceDirectory = SourceDirectory();
  InstallHandlers();
  CreateInstallerHeap();
  SetUpDisplay();
  installation.color = AskColorMonitor();
  if (installation.color) SetTextAttribute(kColorTextAttribute);
  if (AskFirstTime()) {
    FirstInstallation(installation);
  } else {
    LaterInstallation();
  }
  // Does not return, which is why no value is returned after it.
  EndInstaller();
}

}  // namespace korvane::install
