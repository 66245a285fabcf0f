/*
 * Searches directories for find first and find next, keeping the state of a search in the
 * program's transfer area. FindFirst resolves the directory, lists it afresh and stores pattern
 * and mask; Search then looks for a match, fills in the result and stores where to go on. FindNext
 * checks the area and calls Search from that entry. The listings stay in DosFiles as snapshots
 * under an id, so the area carries just the id and an entry number.
 */
#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/machine.h"

namespace platform {
namespace {

// The search state in bytes 0-20 of the area: drive + 1, the pattern in
// entry form, the attribute mask, the next entry (24 bits, the dot entries
// first in a subdirectory), the search directory id and a check byte over
// the rest, so that an area never filled by find first answers "no more files".
constexpr int kDrive = 0;
constexpr int kPattern = 1;
constexpr int kMask = 12;
constexpr int kNext = 13;
constexpr int kId = 16;
constexpr int kCheck = 20;

// Rotates the byte left by one before mixing in the next, so the order of the bytes counts. The
// nonzero start keeps a zeroed area from passing: twenty zero bytes turn 0x5A into 0xA5, while the
// stored check is 0.
uint8_t CheckOf(const uint8_t* area) {
  uint8_t check = 0x5A;
  for (int i = 0; i < kCheck; ++i)
    check = static_cast<uint8_t>((check << 1 | check >> 7) ^ area[i]);
  return check;
}

// DOS's rule: read-only and archive never keep an entry out; hidden, system
// and directory entries come only when the mask asks for them; the volume
// label only with the volume bit, and alone when the mask is just that bit.
bool AttributesMatch(uint8_t entry, uint8_t mask) {
  if (mask == kAttributeVolume) return (entry & kAttributeVolume) != 0;
  if (entry & kAttributeVolume) return (mask & kAttributeVolume) != 0;
  constexpr uint8_t kSelective = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
  // Refuses an entry with a selective bit that the mask lacks. A hidden directory searched for
  // with just the directory bit leaves the hidden bit over and is refused; a read-only file leaves
  // nothing, even with mask 0.
  return (entry & kSelective & ~mask) == 0;
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

uint32_t Get(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

FcbName Dots(int count) {
  FcbName name;
  name.fill(' ');
  name[0] = '.';
  if (count == 2) name[1] = '.';
  return name;
}

// Finds the next match from entry `next` on and fills the area with it.
DosStatus Search(DosFiles& files, uint8_t* area, uint32_t id, uint32_t next) {
  const DosFiles::SearchDirectory& directory = files.searches[id - 1];
  uint8_t drive = directory.drive;
  if (!files.drives[drive]) return {files.Fail(kErrorNoMoreFiles)};
  auto listing = files.OnDrive(drive, false, [&] { return files.SearchListing(id, false); });
  if (!listing.ok()) return {listing.error};
  FcbName pattern;
  std::memcpy(pattern.data(), area + kPattern, pattern.size());
  const bool only_matching = (area[kMask] & kSearchOnlyMatching) != 0;
  const auto mask = static_cast<uint8_t>(area[kMask] & ~kSearchOnlyMatching);
  // The bits that a listing knows without looking an entry up.
  constexpr uint8_t kListedBits =
      kAttributeHidden | kAttributeSystem | kAttributeVolume | kAttributeDirectory;
  // With read-only or archive in the mask the listing cannot decide, and the test waits for the
  // entry's details.
  const bool listed_decides = (mask & ~kListedBits) == 0;
  uint32_t dots = directory.path.empty() ? 0 : 2;
  const std::vector<ListedName>& names = listing.value->names();
  for (uint32_t i = next; i < dots + names.size(); ++i) {
    FcbName name = i < dots ? Dots(static_cast<int>(i) + 1) : names[i - dots].name;
    uint8_t listed = i < dots ? uint8_t{kAttributeDirectory} : names[i - dots].attributes;
    if (!MatchesPattern(pattern, name) || !AttributesMatch(listed, mask)) continue;
    if (only_matching && listed_decides && (listed & mask) == 0) continue;
    std::optional<EntryDetails> details;
    if (i < dots) {
      // Both dot entries show the directory's own details. The Stat fallback runs outside OnDrive,
      // so its failure only leaves the entry out.
      details = listing.value->OwnDetails();
      if (!details) {
        auto own = files.drives[drive]->Stat(directory.path);
        if (own.ok()) details = own.value;
      }
    } else {
      details = listing.value->Details(i - dots);
    }
    if (!details || (only_matching && (details->attributes & mask) == 0)) continue;
    area[kDrive] = static_cast<uint8_t>(drive + 1);
    Put32(area + kNext, i + 1);  // the fourth byte is overwritten by the id below
    Put32(area + kId, id);
    // Comes after the drive, entry number and id are stored, because it covers bytes 0-19.
    area[kCheck] = CheckOf(area);
    area[find_area::kAttribute] = details->attributes;
    Put16(area + find_area::kTime, details->stamp.time);
    Put16(area + find_area::kDate, details->stamp.date);
    Put32(area + find_area::kFileSize, details->size);
    std::string text = FromFcbName(name);
    // Thirteen bytes hold 8 + 1 + 3 characters and a closing zero.
    std::memset(area + find_area::kName, 0, 13);
    std::memcpy(area + find_area::kName, text.data(), text.size());
    if (i >= dots) listing.value->Shown(i - dots);
    return {};
  }
  return {files.Fail(kErrorNoMoreFiles)};
}

}  // namespace

uint32_t DosFiles::SearchId(uint8_t drive, const DosPath& path) {
  std::string key(1, static_cast<char>('A' + drive));
  // Names go in blank-padded at 11 characters each, so different paths cannot run together into
  // the same key.
  for (const FcbName& name : path) key.append(name.data(), name.size());
  auto [it, added] = search_ids.emplace(key, static_cast<uint32_t>(searches.size() + 1));
  if (added) searches.push_back({drive, path, nullptr, 0});
  return it->second;
}

DosResult<std::shared_ptr<const DirectoryListing>> DosFiles::SearchListing(uint32_t id,
                                                                           bool fresh) {
  SearchDirectory& directory = searches[id - 1];
  directory.used = ++search_clock;
  if (directory.snapshot && !fresh) return {directory.snapshot};
  auto listing = drives[directory.drive]->List(directory.path);
  if (!listing.ok()) return listing;
  // An id that has a snapshot is in `held` already, and a fresh listing just replaces it.
  // Otherwise a 129th directory takes the slot of the one used longest ago, whose entry stays in
  // `searches` and is listed again when next asked for.
  if (!directory.snapshot) {
    if (held.size() >= kHeldSnapshots) {
      auto oldest = std::min_element(held.begin(), held.end(), [&](uint32_t a, uint32_t b) {
        return searches[a - 1].used < searches[b - 1].used;
      });
      searches[*oldest - 1].snapshot.reset();
      *oldest = id;
    } else {
      held.push_back(id);
    }
  }
  directory.snapshot = listing.value;
  return listing;
}

void Dos::SetTransferArea(uint8_t* area) {
  machine_.bios().NoteServiceCall();
  state_->files->transfer_area = area;
}

uint8_t* Dos::GetTransferArea() const {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  // An area set by the program wins; next comes offset 80h of the current PSP, looked up on each
  // call; without a PSP, the object's own buffer serves.
  if (files.transfer_area) return files.transfer_area;
  uint16_t psp = CurrentPsp();
  return psp != 0 ? machine_.memory().At(psp, 0x80) : files.own_transfer_area.data();
}

DosStatus Dos::FindFirst(const char* pattern, uint8_t attributes) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  std::string_view text(pattern);
  size_t split = text.find_last_of("\\/");
  // Without a separator, a drive prefix still ends the directory part: "C:*.TXT" splits into "C:"
  // and "*.TXT". The separator stays with the directory, so "\*.TXT" searches the root and not the
  // current directory.
  if (split == std::string_view::npos)
    split = text.size() >= 2 && text[1] == ':' ? 1 : std::string_view::npos;
  std::string directory_text(split == std::string_view::npos ? std::string_view()
                                                             : text.substr(0, split + 1));
  std::string_view name_text = split == std::string_view::npos ? text : text.substr(split + 1);
  auto at = files.Resolve(directory_text);
  if (!at.ok()) return {files.Fail(at.error)};
  FcbName fcb;
  bool wildcards = false;
  // ParseComponent refuses these two, as their part before the dot is empty.
  if (name_text == "." || name_text == "..") {
    fcb = Dots(static_cast<int>(name_text.size()));
  } else {
    std::optional<FcbName> parsed = ParseComponent(name_text, &wildcards);
    if (!parsed) return {files.Fail(kErrorPathNotFound)};
    fcb = *parsed;
  }
  uint32_t id = files.SearchId(at.value.drive, at.value.path);
  auto listing =
      files.OnDrive(at.value.drive, false, [&] { return files.SearchListing(id, true); });
  if (!listing.ok()) return {listing.error};
  uint8_t* area = GetTransferArea();
  std::memset(area, 0, kCheck + 1);  // a failed search leaves nothing to go on with
  std::memcpy(area + kPattern, fcb.data(), fcb.size());
  area[kMask] = attributes;
  DosStatus found = Search(files, area, id, 0);
  // A plain name that is not there gives error 2, a wildcard pattern error 18.
  if (found.error == kErrorNoMoreFiles && !wildcards) return {files.Fail(kErrorFileNotFound)};
  return found;
}

DosStatus Dos::FindNext() {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  uint8_t* area = GetTransferArea();
  uint32_t id = Get(area + kId, 4);
  // Search uses the id as an index into `searches`, so it must be in range; the area is program
  // memory and may hold anything.
  if (area[kDrive] == 0 || area[kDrive] > 26 || area[kCheck] != CheckOf(area) || id == 0 ||
      id > files.searches.size()) {
    return {files.Fail(kErrorNoMoreFiles)};
  }
  DosStatus found = Search(files, area, id, Get(area + kNext, 3));
  // Failures other than device ones end the search, so a loop that waits for error 18 stops.
  if (!found.ok() && !IsCriticalError(found.error)) return {files.Fail(kErrorNoMoreFiles)};
  return found;
}

}  // namespace platform
