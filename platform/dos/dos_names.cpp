/*
 * Converts names between host text, 8.3 text and the 11-character blank-padded entry form, and
 * gives the entries of a host directory their DOS names. MapDirectoryNames hands names out in
 * passes, with one set of taken names shared by them, so an earlier pass wins a clash. Entries
 * left over get an alias from AliasCandidate, built from the cleaned name and a hash and tried
 * again with a new attempt number until it is free.
 */
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>

namespace platform {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Leading dots do not count: ".profile" has no extension, ".a.b" has one.
bool HasExtension(std::string_view host_name) {
  size_t start = host_name.find_first_not_of('.');
  return start != std::string_view::npos && host_name.find('.', start) != std::string_view::npos;
}

// Fills `field` (blank-padded) from `text`; false on a refused character.
bool FillField(std::string_view text, char* field, size_t width, bool* wildcards) {
  size_t out = 0;
  for (char c : text) {
    if (c == '*') {
      for (; out < width; ++out) field[out] = '?';
      *wildcards = true;
      return true;
    }
    if (c == '?') {
      *wildcards = true;
    } else if (!IsDosNameCharacter(c)) {
      return false;
    }
    // Characters past the width are checked but dropped, so "LONGFILENAME" gives "LONGFILE".
    if (out < width) field[out++] = Upper(c);
  }
  return true;
}

// The attempt changes the start value, so a retry hashes the whole name afresh. The closing shifts
// bring high bits down, since AliasCandidate keeps only the low 8 to 24 bits.
uint32_t HashName(std::string_view name, int attempt) {
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(attempt) * 0x9E3779B9u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// The characters of `text` that DOS allows, upper-cased, at most `limit`.
std::string Cleaned(std::string_view text, size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() == limit) break;
    if (IsDosNameCharacter(c)) out += Upper(c);
  }
  return out;
}

}  // namespace

bool IsDosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsValidShortName(std::string_view name) {
  // Splits at the first dot; a second one lands in `ext` and fails the character test, so "A.B.C"
  // is refused.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsDosNameCharacter) &&
         std::all_of(ext.begin(), ext.end(), IsDosNameCharacter);
}

std::optional<FcbName> ParseComponent(std::string_view text, bool* wildcards) {
  bool any = false;
  FcbName out;
  out.fill(' ');
  size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Refuses "", ".", ".." and ".TXT" for the empty base. "A." passes with a blank extension,
  // unlike in IsValidShortName.
  if (base.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
  if (!FillField(base, out.data(), 8, &any) || !FillField(ext, out.data() + 8, 3, &any)) {
    return std::nullopt;
  }
  if (wildcards) *wildcards = any;
  return out;
}

FcbName ToFcbName(std::string_view name) {
  FcbName out;
  out.fill(' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), out.begin());
    return out;
  }
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = Upper(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = Upper(ext[i]);
  return out;
}

std::string FromFcbName(const FcbName& name) {
  std::string base(name.data(), 8);
  std::string ext(name.data() + 8, 3);
  // On an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole field
  // is erased.
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

// A question mark also matches a padding blank, so "A*" finds "A". A blank in the pattern matches
// only a blank, so "A*" does not find "A.TXT".
bool MatchesPattern(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::string AliasCandidate(std::string_view host_name, bool program, int attempt) {
  std::string_view stripped =
      host_name.substr(std::min(host_name.find_first_not_of('.'), host_name.size()));
  size_t dot = stripped.rfind('.');
  std::string_view base = stripped.substr(0, dot);
  std::string ext =
      dot == std::string_view::npos ? std::string() : Cleaned(stripped.substr(dot + 1), 3);
  if (program && dot == std::string_view::npos) ext = "EXE";
  // Sixteen candidates per width; a longer hash leaves a shorter stem.
  int digits = std::min(2 + attempt / 16, 6);
  // Stem, tilde and digits fill at most 8 characters. Attempts 0-15 use 2 digits and up to 5 stem
  // characters, 16-31 use 3 and 4, and from 64 on it is 6 and 1.
  std::string stem = Cleaned(base, static_cast<size_t>(7 - digits));
  if (stem.empty()) stem = "_";
  uint32_t value = HashName(host_name, attempt) & ((1u << (4 * digits)) - 1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string tail(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    tail[static_cast<size_t>(i)] = kHex[value & 15];
  std::string alias = stem + "~" + tail;
  return ext.empty() ? alias : alias + "." + ext;
}

std::vector<std::string> MapDirectoryNames(const std::vector<HostNameInput>& entries) {
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorting makes the names independent of the order in which the entries come; of "README" and
  // "readme", the first in byte order keeps the plain name.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return entries[a].host_name < entries[b].host_name; });
  std::vector<std::string> names(entries.size());
  std::unordered_set<std::string> taken;
  taken.reserve(entries.size() * 2);
  // Names that are their own 8.3 names first, then programs that gain
  // ".EXE", then aliases for the rest.
  auto bare_program = [&](size_t i) {
    return entries[i].program && entries[i].host_name.find('.') == std::string_view::npos;
  };
  std::vector<size_t> programs;
  std::vector<size_t> aliased;
  for (size_t i : order) {
    // Aliases already shown are claimed before the other names, so a plain name cannot take one
    // over.
    if (entries[i].shown_alias) {
      std::string alias = FromFcbName(*entries[i].shown_alias);
      if (taken.insert(alias).second) names[i] = std::move(alias);
    }
  }
  for (size_t i : order) {
    if (!names[i].empty()) continue;
    if (!IsValidShortName(entries[i].host_name)) {
      aliased.push_back(i);
    } else if (bare_program(i)) {
      programs.push_back(i);
    } else {
      std::string name;
      for (char c : entries[i].host_name) name += Upper(c);
      if (taken.insert(name).second) {
        names[i] = std::move(name);
      } else {
        aliased.push_back(i);
      }
    }
  }
  // Runs after the plain names, so a real "FOO.EXE" keeps its name and a bare program "foo" gets
  // an alias.
  for (size_t i : programs) {
    std::string name;
    for (char c : entries[i].host_name) name += Upper(c);
    name += ".EXE";
    if (taken.insert(name).second) {
      names[i] = std::move(name);
    } else {
      aliased.push_back(i);
    }
  }
  std::sort(aliased.begin(), aliased.end(),
            [&](size_t a, size_t b) { return entries[a].host_name < entries[b].host_name; });
  for (size_t i : aliased) {
    bool program = entries[i].program && !HasExtension(entries[i].host_name);
    // When every attempt clashes, the name stays empty, which callers must expect.
    for (int attempt = 0; attempt < kAliasAttempts; ++attempt) {
      std::string alias = AliasCandidate(entries[i].host_name, program, attempt);
      if (taken.insert(alias).second) {
        names[i] = std::move(alias);
        break;
      }
    }
  }
  return names;
}

}  // namespace platform
