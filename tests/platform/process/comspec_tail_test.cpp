/*
 * Covers the string work of running a command given to an interpreter: taking the command out of
 * the interpreter's tail, turning its first word into a host path, and finding where a program
 * name may lie. These functions work on strings alone; the lookup of a program is handed in as a
 * function, so no files are needed.
 */
#include "platform/process/comspec_tail.h"

#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

TEST(CommandOfInterpreterTail, DropsTheInterpreterSwitches) {
  struct Case {
    const char* tail;
    std::optional<std::string> command;
  };
  // What follows /C is the command, with its leading blanks dropped and its inner ones kept. An
  // empty string means /C with nothing after it, while no value means there was no /C at all.
  const Case cases[] = {
      {"/E:256 /C WP.EXE /X", "WP.EXE /X"},
      {" /E:1024 /C  cd \\DOCS", "cd \\DOCS"},
      {"/C DIR /W", "DIR /W"},
      {"/c dir", "dir"},
      {"/CDIR", "DIR"},
      {"/P /E:512 /C echo a  b", "echo a  b"},
      {"C:\\DOS /E:256 /C MEM", "MEM"},
      {"/E:256 /C ", ""},
      {"/E:256", std::nullopt},
      {"", std::nullopt},
      {"/P", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(CommandOfInterpreterTail(c.tail), c.command);
  }
}

TEST(TailOfCommandLine, IsWhatFollowsTheProgramName) {
  // Blanks before the program name are dropped with it, but those after it stay at the front of
  // the tail.
  EXPECT_EQ(TailOfCommandLine("C:\\BIN\\SH /E:256 /C echo a"), " /E:256 /C echo a");
  EXPECT_EQ(TailOfCommandLine("  SH  /C x"), "  /C x");
  EXPECT_EQ(TailOfCommandLine("SH"), "");
  EXPECT_EQ(TailOfCommandLine(""), "");
}

TEST(HostShellCommand, TheFirstWordBecomesTheHostPathOfItsProgram) {
  const std::map<std::string, std::string> programs = {
      {"WP.EXE", "/apps/wp/wp"},
      {"wp", "/apps/wp/wp"},
      {"ODD", "/apps/my prog/it's"},
  };
  // No value means that the word is no known program, and it then stays as written. The map
  // compares case exactly, so each spelling used below has its own entry.
  auto find = [&](std::string_view word) -> std::optional<std::string> {
    auto it = programs.find(std::string(word));
    if (it == programs.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    const char* command;
    const char* host;
  };
  // Only the first word is looked up, so WP.EXE after echo is left alone. A path with a blank or a
  // quote is put in single quotes for the host shell, its own quote written as '\''.
  const Case cases[] = {
      {"WP.EXE /X", "/apps/wp/wp /X"},
      {"  wp", "  /apps/wp/wp"},
      {"echo WP.EXE", "echo WP.EXE"},
      {"ODD a", "'/apps/my prog/it'\\''s' a"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(HostShellCommand(c.command, find), c.host);
  }
}

TEST(ProgramNameCandidates, TriesTheProgramExtensionsInDosOrder) {
  struct Case {
    const char* word;
    std::vector<std::string> names;
  };
  // A word with a program extension is tried only as it stands, and one with another extension
  // gives no names. The dot in TOOLS.D belongs to a directory and doesn't count as an extension.
  const Case cases[] = {
      {"WP", {"WP.COM", "WP.EXE", "WP.BAT"}},
      {"C:\\APPS\\WP", {"C:\\APPS\\WP.COM", "C:\\APPS\\WP.EXE", "C:\\APPS\\WP.BAT"}},
      {"wp.exe", {"wp.exe"}},
      {"GO.Bat", {"GO.Bat"}},
      {"README.TXT", {}},
      {"..\\TOOLS.D\\RUN",
       {"..\\TOOLS.D\\RUN.COM", "..\\TOOLS.D\\RUN.EXE", "..\\TOOLS.D\\RUN.BAT"}},
      {"C:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ProgramNameCandidates(c.word), c.names);
  }
  // A drive letter is enough to count as a directory part.
  EXPECT_TRUE(HasDirectoryPart("C:WP"));
  EXPECT_TRUE(HasDirectoryPart("..\\WP"));
  EXPECT_FALSE(HasDirectoryPart("WP.EXE"));
}

TEST(ProgramSearchDirectories, TheCurrentOneThenPathUnlessTheWordHasItsOwn) {
  struct Case {
    const char* word;
    const char* path;
    std::vector<std::string> directories;
  };
  const Case cases[] = {
      {"WP", "C:\\DOS;D:\\;;E:", {"", "C:\\DOS\\", "D:\\", "E:"}},
      {"WP", "", {""}},
      {"WP", "C:\\BIN;", {"", "C:\\BIN\\"}},
      {"C:WP", "C:\\DOS", {""}},
      {"..\\WP", "C:\\DOS", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " along " + c.path);
    EXPECT_EQ(ProgramSearchDirectories(c.word, c.path), c.directories);
  }
}

}  // namespace
}  // namespace platform
