#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An 8.3 name as a directory entry holds it: the name padded with blanks to 8
// characters, then the extension padded to 3. Patterns use the same form with
// '?' for any character. "." and ".." are the dot then blanks.
using FcbName = std::array<char, 11>;

// True for the characters that DOS allows in a file name (upper-cased
// letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~), lower-case letters included.
bool IsDosNameCharacter(char c);

// True when `name` is a valid 8.3 name in either case: 1-8 name characters,
// optionally a dot and 1-3 extension characters.
bool IsValidShortName(std::string_view name);

// A path component or search pattern as DOS reads it: upper-cased, each part
// cut to its length, '*' filling the rest of its part with '?'. Empty when it
// holds a character DOS refuses or has no name part. `wildcards` tells
// whether the result holds a '?'.
std::optional<FcbName> ParseComponent(std::string_view text, bool* wildcards = nullptr);

// The entry form of a valid short name, "." or ".." (the text must be one).
FcbName ToFcbName(std::string_view name);
// "NAME.EXT", "NAME", "." or "..": how DOS writes an entry's name.
std::string FromFcbName(const FcbName& name);

// FCB-style matching: each of the 11 positions matches when the pattern has
// '?' there or the same character.
bool MatchesPattern(const FcbName& pattern, const FcbName& name);

// One host directory entry to be given a DOS name.
struct HostNameInput {
  std::string_view host_name;
  bool program = false;  // a regular file with an execute bit and no extension
  // The alias it was shown under before, which it keeps.
  std::optional<FcbName> shown_alias = std::nullopt;
};

// The short name the host name gets when it is not a valid 8.3 name itself
// (or its name is taken): a stem of the name, '~' and hex digits of a hash of
// the whole host name, and the first extension characters. `attempt` picks
// further candidates when earlier ones are taken; each is computed from the
// host name alone.
std::string AliasCandidate(std::string_view host_name, bool program, int attempt);
// How many candidates a name is given before it goes without one.
constexpr int kAliasAttempts = 80;

// DOS names for every entry of one host directory, unique within it: valid
// 8.3 names upper-cased (".EXE" added for programs), the others aliased.
// Where two host names would meet, an alias shown before goes first, then a
// name that is its own 8.3 name, then a program gaining ".EXE", and among
// these the one first in byte order keeps the name. An entry that gets no
// name (never in practice) comes back empty.
std::vector<std::string> MapDirectoryNames(const std::vector<HostNameInput>& entries);

}  // namespace platform
