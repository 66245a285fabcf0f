/*
 * Checks how host file names become DOS 8.3 names and back. Tables of cases drive the validity
 * check, the parser that turns typed text into an 11-character entry name, and the matcher that
 * compares such a pattern with an entry name. The later tests hand whole directories to the
 * mapper, because the name one file gets can depend on its neighbours: a name that already fits
 * wins over one that has to be made up, and the loser gets an alias with a tilde.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

// A base of one to eight characters may be followed by a dot and one to three more. A dot
// therefore needs text on both sides, which refuses both "FOO." and ".FOO", and case plays no
// part.
TEST(DosNamesTest, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"README.TXT", true},     {"readme.txt", true}, {"ReadMe.Txt", true}, {"A", true},
      {"12345678.123", true},   {"$$$.SET", true},    {"~1!#-@.{}_", true}, {"FOO", true},
      {"123456789.TXT", false}, {"FOO.TEXT", false},  {"FOO.", false},      {".FOO", false},
      {"A.B.C", false},         {"MY FILE", false},   {"A+B", false},       {"A[1]", false},
      {"caf\xC3\xA9", false},   {"", false},          {"A*.TXT", false},    {"A?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidShortName(c.name), c.valid) << c.name;
}

TEST(DosNamesTest, ComponentsAndPatternsTakeTheEntryForm) {
  struct Case {
    const char* text;
    const char* fcb;  // nullptr: refused
    bool wildcards;
  };
  const Case cases[] = {
      {"readme.txt", "README  TXT", false},
      {"*.*", "???????????", true},
      {"*", "????????   ", true},
      {"*.EXE", "????????EXE", true},
      {"????????.???", "???????????", true},
      {"A*B.T*", "A???????T??", true},
      {"LONGFILENAME.TEXT", "LONGFILETEX", false},
      {"NOEXT", "NOEXT      ", false},
      {"A?C", "A?C        ", true},
      {".TXT", nullptr, false},
      {"A.B.C", nullptr, false},
      {"A+B", nullptr, false},
      {"", nullptr, false},
  };
  for (const Case& c : cases) {
    bool wildcards = false;
    std::optional<FcbName> fcb = ParseComponent(c.text, &wildcards);
    if (c.fcb == nullptr) {
      EXPECT_FALSE(fcb) << c.text;
      continue;
    }
    ASSERT_TRUE(fcb) << c.text;
    // The length is given because the padding blanks belong to the comparison: "NOEXT" has to come
    // back with six of them.
    EXPECT_EQ(std::string(fcb->data(), 11), c.fcb) << c.text;
    EXPECT_EQ(wildcards, c.wildcards) << c.text;
  }
}

TEST(DosNamesTest, PatternsMatchNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "NOEXT", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "NOEXT", true},
      {"*", "README.TXT", false},
      {"*.EXE", "WP.EXE", true},
      {"*.EXE", "WP.COM", false},
      {"*.EXE", "..", false},
      {"????????.???", "A.B", true},
      {"???.*", "ABCD.TXT", false},
      {"???.*", "AB.TXT", true},
      {"A*B.TXT", "AXYZ.TXT", true},
      {"R?ADME", "README", true},
      {"README.T?T", "README.TXT", true},
      {"README", "README.TXT", false},
  };
  for (const Case& c : cases) {
    std::optional<FcbName> pattern = ParseComponent(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(MatchesPattern(*pattern, ToFcbName(c.name)), c.matches)
        << c.pattern << " vs " << c.name;
  }
}

// The directory entries "." and ".." must survive as well, although a dot otherwise separates name
// from extension.
TEST(DosNamesTest, EntryNamesRoundTrip) {
  for (const char* name : {"README.TXT", "NOEXT", "A.B", ".", "..", "12345678.123"}) {
    EXPECT_EQ(FromFcbName(ToFcbName(name)), name);
  }
}

// The names a directory shows, by host name.
std::vector<std::string> Map(const std::vector<HostNameInput>& inputs) {
  return MapDirectoryNames(inputs);
}

TEST(DosNamesTest, HostNamesGetShortNames) {
  // The flag marks a host program. It adds .EXE only to a name without an extension: wp becomes
  // WP.EXE, but run.sh stays RUN.SH.
  std::vector<HostNameInput> inputs = {
      {"readme.txt"},          {"Makefile"},       {"wp", true}, {"run.sh", true},
      {"long file name.text"}, {".bashrc"},        {"a+b.c"},    {"caf\xC3\xA9.txt"},
      {"setup-program", true}, {"archive.tar.gz"},
  };
  std::vector<std::string> names = Map(inputs);
  EXPECT_EQ(names[0], "README.TXT");
  EXPECT_EQ(names[1], "MAKEFILE");
  EXPECT_EQ(names[2], "WP.EXE");
  EXPECT_EQ(names[3], "RUN.SH");  // an extension: not a bare program
  for (size_t i = 4; i < names.size(); ++i) {
    // Aliases: a stem, '~' and hex digits, at most 8 characters; then the
    // first extension characters, ".EXE" for a bare program.
    const std::string& alias = names[i];
    std::string base = alias.substr(0, alias.find('.'));
    EXPECT_TRUE(IsValidShortName(alias)) << inputs[i].host_name << " -> " << alias;
    EXPECT_LE(base.size(), 8u) << alias;
    EXPECT_NE(base.find('~'), std::string::npos) << alias;
  }
  // Five letters of the stem leave three places for the tilde and its digits within the limit of
  // eight.
  EXPECT_EQ(names[4].substr(0, 5), "LONGF");
  EXPECT_EQ(names[4].substr(names[4].size() - 4), ".TEX");
  // The leading dot of .bashrc starts no extension, so the alias has none.
  EXPECT_EQ(names[5].substr(0, 6), "BASHR~");
  EXPECT_EQ(names[5].find('.'), std::string::npos);
  EXPECT_EQ(names[6].substr(names[6].size() - 2), ".C");
  EXPECT_EQ(names[7].substr(0, 3), "CAF");
  EXPECT_EQ(names[8].substr(names[8].size() - 4), ".EXE");
  // The extension comes from the last dot: gz, not tar.
  EXPECT_EQ(names[9].substr(names[9].size() - 3), ".GZ");
}

TEST(DosNamesTest, ClashesKeepOwnNamesFirstThenByteOrder) {
  // Two host names that both read README.TXT, and a program that would be
  // FOO.EXE beside a real FOO.EXE.
  std::vector<std::string> names =
      Map({{"readme.txt"}, {"README.TXT"}, {"foo", true}, {"foo.exe"}});
  // Upper case sorts before lower case in byte order, so README.TXT wins although it is second in
  // the list.
  EXPECT_EQ(names[1], "README.TXT");
  EXPECT_NE(names[0], "README.TXT");
  EXPECT_TRUE(IsValidShortName(names[0]));
  EXPECT_EQ(names[0].substr(names[0].size() - 4), ".TXT");
  // foo.exe reads FOO.EXE by itself, which beats the extension lent to foo, whatever their order
  // in the list.
  EXPECT_EQ(names[3], "FOO.EXE");
  EXPECT_NE(names[2], "FOO.EXE");
  EXPECT_EQ(names[2].substr(names[2].size() - 4), ".EXE");
}

TEST(DosNamesTest, AliasesAreUniqueAndStable) {
  std::vector<std::string> hosts;
  // All these names share a stem. LONGF~ with two hex digits allows just 256 aliases, so 3000
  // hosts must clash and push the mapper on to later candidates.
  for (int i = 0; i < 3000; ++i) hosts.push_back("longfilename_" + std::to_string(i) + ".txt");
  std::vector<HostNameInput> inputs;
  for (const std::string& h : hosts) inputs.push_back({h});
  std::vector<std::string> names = Map(inputs);
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), hosts.size());
  for (const std::string& n : names) EXPECT_TRUE(IsValidShortName(n)) << n;

  // A name keeps its alias when other files come and go, as long as none of
  // them wants the same alias (the first candidate depends on the name only).
  std::string alone = Map({{"my long report.doc"}})[0];
  EXPECT_EQ(alone, AliasCandidate("my long report.doc", false, 0));
  EXPECT_EQ(Map({{"other long name.doc"}, {"my long report.doc"}, {"x.doc"}})[1], alone);
  EXPECT_EQ(Map({{"my long report.doc"}})[0], alone);
}

}  // namespace
}  // namespace platform
