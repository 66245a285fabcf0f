/*
 * Lays directory substitutions and joins over an array of 26 drives by putting wrapper drives into
 * it that translate paths and pass the calls on. A table in PC memory says what each letter stands
 * for, and the wrappers are built from it, joins first and then substitutions. A refresh takes the
 * wrappers off in the opposite order and builds them anew from the table. A join wrapper owns both
 * of its drives, while a substitution only refers to its target, so it must go before the target
 * object does.
 */
#include "platform/dos/drive_substitution.h"

#include <cstring>

#include "platform/dos/kernel_data.h"

namespace platform {
namespace {

// Two bytes for kind and drive, 63 of text and its NUL make 66, so the last two bytes of a slot
// stay zero. Slot C (letter 2) starts at 0x0800 + 136 = 0x0888.
constexpr uint16_t kSlot = 68;

// Compares whole names, so \DIR is no prefix of \DIRECT. An empty prefix matches every path, and
// the size test must come first because std::equal reads as many names from `path` as `prefix`
// has.
bool StartsWith(const DosPath& path, const DosPath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

DosPath Joined(const DosPath& prefix, const DosPath& rest) {
  DosPath path = prefix;
  path.insert(path.end(), rest.begin(), rest.end());
  return path;
}

// A letter that stands for a directory of another drive: every path is
// that directory's.
class SubstitutedDrive : public Drive {
 public:
  SubstitutedDrive(Drive& inner, DosPath prefix) : inner_(inner), prefix_(std::move(prefix)) {}

  bool removable() const override { return inner_.removable(); }
  DosStatus CheckReady() override { return inner_.CheckReady(); }
  DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath& d) override {
    return inner_.List(In(d));
  }
  DosResult<EntryDetails> Stat(const DosPath& p) override { return inner_.Stat(In(p)); }
  DosResult<std::unique_ptr<OpenFile>> Open(const DosPath& p, OpenMode mode) override {
    return inner_.Open(In(p), mode);
  }
  DosResult<std::unique_ptr<OpenFile>> Create(const DosPath& p, uint8_t attributes) override {
    return inner_.Create(In(p), attributes);
  }
  DosStatus Delete(const DosPath& p) override { return inner_.Delete(In(p)); }
  DosStatus Rename(const DosPath& from, const DosPath& to) override {
    return inner_.Rename(In(from), In(to));
  }
  DosStatus SetAttributes(const DosPath& p, uint8_t a) override {
    return inner_.SetAttributes(In(p), a);
  }
  DosStatus MakeDirectory(const DosPath& p) override { return inner_.MakeDirectory(In(p)); }
  DosStatus RemoveDirectory(const DosPath& p) override {
    // The root of this letter is the substituted directory itself. Passed on, the empty path would
    // become `prefix_` and ask the inner drive to remove the directory the letter stands for.
    return p.empty() ? DosStatus{kErrorAccessDenied} : inner_.RemoveDirectory(In(p));
  }
  DosResult<DiskFree> FreeSpace() override { return inner_.FreeSpace(); }
  std::optional<std::string> HostPath(const DosPath& p) override { return inner_.HostPath(In(p)); }
  std::optional<DosPath> PathOfHost(const std::string& host) override {
    std::optional<DosPath> path = inner_.PathOfHost(host);
    // A host path can lie on the inner drive yet outside the substituted directory; such a path
    // has no name under this letter.
    if (!path || !StartsWith(*path, prefix_)) return std::nullopt;
    return DosPath(path->begin() + static_cast<long>(prefix_.size()), path->end());
  }

 private:
  DosPath In(const DosPath& path) const { return Joined(prefix_, path); }

  // Not owned: the inner drive must outlive this object.
  Drive& inner_;
  DosPath prefix_;
};

// A drive with another drive joined to one of its directories: paths in
// that directory are the joined drive's.
class JoinedDrive : public Drive {
 public:
  JoinedDrive(std::unique_ptr<Drive> host, std::unique_ptr<Drive> joined, uint8_t joined_letter,
              DosPath place)
      : host_(std::move(host)),
        joined_(std::move(joined)),
        joined_letter_(joined_letter),
        place_(std::move(place)) {}

  // Gives both drives back to their letters.
  void Separate(std::array<std::unique_ptr<Drive>, 26>& drives, uint8_t letter) {
    // Both drives and the joined letter are taken out of the members before the last assignment,
    // which deletes this object.
    std::unique_ptr<Drive> host = std::move(host_);
    drives[joined_letter_] = std::move(joined_);
    drives[letter] = std::move(host);  // destroys this wrapper last
  }

  bool removable() const override { return host_->removable(); }
  DosStatus CheckReady() override { return host_->CheckReady(); }
  DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath& d) override {
    return Inside(d) ? joined_->List(Rest(d)) : host_->List(d);
  }
  DosResult<EntryDetails> Stat(const DosPath& p) override {
    return Inside(p) ? joined_->Stat(Rest(p)) : host_->Stat(p);
  }
  DosResult<std::unique_ptr<OpenFile>> Open(const DosPath& p, OpenMode mode) override {
    return Inside(p) ? joined_->Open(Rest(p), mode) : host_->Open(p, mode);
  }
  DosResult<std::unique_ptr<OpenFile>> Create(const DosPath& p, uint8_t attributes) override {
    return Inside(p) ? joined_->Create(Rest(p), attributes) : host_->Create(p, attributes);
  }
  DosStatus Delete(const DosPath& p) override {
    return Inside(p) ? joined_->Delete(Rest(p)) : host_->Delete(p);
  }
  DosStatus Rename(const DosPath& from, const DosPath& to) override {
    // The two sides are different drives, so an entry cannot be renamed across the border. The
    // join directory itself counts as the joined side.
    if (Inside(from) != Inside(to)) return {kErrorNotSameDevice};
    return Inside(from) ? joined_->Rename(Rest(from), Rest(to)) : host_->Rename(from, to);
  }
  DosStatus SetAttributes(const DosPath& p, uint8_t a) override {
    return Inside(p) ? joined_->SetAttributes(Rest(p), a) : host_->SetAttributes(p, a);
  }
  DosStatus MakeDirectory(const DosPath& p) override {
    return Inside(p) ? joined_->MakeDirectory(Rest(p)) : host_->MakeDirectory(p);
  }
  DosStatus RemoveDirectory(const DosPath& p) override {
    // Tested before Inside, which is also true for the join directory and would turn the call into
    // a removal of the joined drive's root.
    if (p == place_) return {kErrorAccessDenied};
    return Inside(p) ? joined_->RemoveDirectory(Rest(p)) : host_->RemoveDirectory(p);
  }
  DosResult<DiskFree> FreeSpace() override { return host_->FreeSpace(); }
  std::optional<std::string> HostPath(const DosPath& p) override {
    return Inside(p) ? joined_->HostPath(Rest(p)) : host_->HostPath(p);
  }
  std::optional<DosPath> PathOfHost(const std::string& host) override {
    return host_->PathOfHost(host);
  }
  const std::string* host_root() const override { return host_->host_root(); }

 private:
  bool Inside(const DosPath& path) const { return StartsWith(path, place_); }
  // Needs a path for which Inside holds. With the place \MNT, \MNT\A\B becomes \A\B, and \MNT
  // itself becomes the empty path, the joined drive's root.
  DosPath Rest(const DosPath& path) const {
    return DosPath(path.begin() + static_cast<long>(place_.size()), path.end());
  }

  std::unique_ptr<Drive> host_;
  std::unique_ptr<Drive> joined_;
  uint8_t joined_letter_;
  DosPath place_;
};

}  // namespace

DriveSubstitutions::Entry DriveSubstitutions::Get(uint8_t letter) {
  const auto at = static_cast<uint16_t>(kOffset + letter * kSlot);
  Entry entry;
  const uint8_t kind = memory_.ReadByte(KernelData::kSegment, at);
  // Any other kind byte reads as an empty slot. The `other` byte is passed on unchecked, so
  // callers must test that it is below 26.
  if (kind != kSubstituted && kind != kJoined) return entry;
  entry.kind = static_cast<Kind>(kind);
  entry.other = memory_.ReadByte(KernelData::kSegment, static_cast<uint16_t>(at + 1));
  const char* text = reinterpret_cast<const char*>(
      memory_.At(KernelData::kSegment, static_cast<uint16_t>(at + 2)));
  // The length limit keeps the read inside the slot even when the text has no NUL.
  entry.directory.assign(text, strnlen(text, kDirectoryLength));
  return entry;
}

void DriveSubstitutions::Set(uint8_t letter, const Entry& entry) {
  const auto at = static_cast<uint16_t>(kOffset + letter * kSlot);
  uint8_t* slot = memory_.At(KernelData::kSegment, at);
  // Clearing the whole slot removes the rest of a longer earlier text and supplies the NUL after
  // the new one, since at most 63 bytes are copied; longer text is cut.
  std::memset(slot, 0, kSlot);
  slot[0] = entry.kind;
  slot[1] = entry.other;
  std::memcpy(slot + 2, entry.directory.data(), std::min(entry.directory.size(), kDirectoryLength));
}

void RefreshDriveSubstitutions(PcMemory& memory, std::array<std::unique_ptr<Drive>, 26>& drives) {
  // Substitutions go first because they may refer to join wrappers that the next loop deletes.
  for (auto& drive : drives) {
    if (dynamic_cast<SubstitutedDrive*>(drive.get()) != nullptr) drive.reset();
  }
  // A drive joined to a drive that is itself joined comes back in turn.
  for (bool separated = true; separated;) {
    separated = false;
    for (uint8_t letter = 0; letter < 26; ++letter) {
      if (auto* joined = dynamic_cast<JoinedDrive*>(drives[letter].get())) {
        joined->Separate(drives, letter);
        separated = true;
      }
    }
  }
  ApplyDriveSubstitutions(memory, drives);
}

std::optional<DosPath> DrivePathOf(const std::string& directory) {
  DosPath path;
  size_t i = 0;
  while (i < directory.size()) {
    // Leading, doubled and trailing backslashes are skipped, so "\" and the empty text both give
    // the root.
    if (directory[i] == '\\') {
      ++i;
      continue;
    }
    size_t end = directory.find('\\', i);
    if (end == std::string::npos) end = directory.size();
    std::optional<FcbName> name = ParseComponent(directory.substr(i, end - i));
    if (!name) return std::nullopt;
    path.push_back(*name);
    i = end;
  }
  return path;
}

// Expects drives without wrappers, as a second call would wrap them again.
void ApplyDriveSubstitutions(PcMemory& memory, std::array<std::unique_ptr<Drive>, 26>& drives) {
  DriveSubstitutions table(memory);
  for (uint8_t letter = 0; letter < 26; ++letter) {
    const DriveSubstitutions::Entry entry = table.Get(letter);
    if (entry.kind != DriveSubstitutions::kJoined || entry.other >= 26) continue;
    std::optional<DosPath> place = DrivePathOf(entry.directory);
    // A join at the root would hide the whole host drive. Letters go upwards, so a join onto a
    // drive that an earlier join has already moved away is skipped.
    if (!place || place->empty() || !drives[letter] || !drives[entry.other]) continue;
    drives[entry.other] = std::make_unique<JoinedDrive>(std::move(drives[entry.other]),
                                                        std::move(drives[letter]), letter, *place);
  }
  // Runs after the joins so that a substitution refers to the finished wrapper and sees joined
  // directories too.
  for (uint8_t letter = 0; letter < 26; ++letter) {
    const DriveSubstitutions::Entry entry = table.Get(letter);
    if (entry.kind != DriveSubstitutions::kSubstituted || entry.other >= 26) continue;
    std::optional<DosPath> prefix = DrivePathOf(entry.directory);
    // A letter that still has a drive keeps it. A substitution may build on another only if that
    // one's letter comes earlier: E on D works when D is already set, D on E does not. Unlike a
    // join, the root is allowed here.
    if (!prefix || drives[letter] || !drives[entry.other]) continue;
    drives[letter] = std::make_unique<SubstitutedDrive>(*drives[entry.other], *prefix);
  }
}

}  // namespace platform
