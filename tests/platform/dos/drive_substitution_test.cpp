// The session's table of substituted and joined drives, and the drives it
// makes of the drive map's.
#include "platform/dos/drive_substitution.h"

#include <gtest/gtest.h>

#include "platform/dos/memory_drive.h"

namespace platform {
namespace {

// Zero-based drive numbers, used both as the table's letters and as indexes into drives_; the bare
// 5 and 7 further down are F: and H:.
constexpr uint8_t A = 0, C = 2, E = 4;

class DriveSubstitutionTest : public ::testing::Test {
 protected:
  // The raw pointers are taken before each move, since the moved-from unique_ptr is null
  // afterwards.
  DriveSubstitutionTest() : memory_(PcMemory::CreatePrivate()), table_(memory_) {
    auto c = std::make_unique<MemoryDrive>();
    c->AddFile("PROJ\\1991\\REPORT.TXT", "report");
    c->AddDirectory("DRIVEA");
    c_ = c.get();
    drives_[C] = std::move(c);
    auto a = std::make_unique<MemoryDrive>();
    a->AddFile("LETTER.DOC", "letter");
    a_ = a.get();
    drives_[A] = std::move(a);
  }

  // Dereferences the result unchecked, so the text must be a valid path.
  static DosPath Path(const std::string& text) { return *DrivePathOf(text); }

  // Declared before table_ because members are built in declaration order and the table is
  // constructed on this memory.
  PcMemory memory_;
  DriveSubstitutions table_;
  std::array<std::unique_ptr<Drive>, 26> drives_;
  // Not owned: these let a test look at the underlying drives even after the slots in drives_ have
  // been replaced or emptied.
  MemoryDrive* c_;
  MemoryDrive* a_;
};

TEST_F(DriveSubstitutionTest, TheTableKeepsEachLettersEntry) {
  table_.Set(E, {DriveSubstitutions::kSubstituted, C, "\\PROJ\\1991"});
  table_.Set(A, {DriveSubstitutions::kJoined, C, "\\DRIVEA"});
  EXPECT_EQ(table_.Get(E).directory, "\\PROJ\\1991");
  EXPECT_EQ(table_.Get(A).kind, DriveSubstitutions::kJoined);
  EXPECT_EQ(table_.Get(A).other, C);
  table_.Clear(E);
  EXPECT_EQ(table_.Get(E).kind, DriveSubstitutions::kNone);
  EXPECT_EQ(table_.Get(7).kind, DriveSubstitutions::kNone);
}

TEST_F(DriveSubstitutionTest, ASubstitutedLetterIsTheDirectory) {
  table_.Set(E, {DriveSubstitutions::kSubstituted, C, "\\PROJ\\1991"});
  // Only memory_ is passed, not table_: the entries set above are read back out of that memory.
  ApplyDriveSubstitutions(memory_, drives_);
  ASSERT_NE(drives_[E], nullptr);
  EXPECT_TRUE(drives_[E]->Stat(Path("\\REPORT.TXT")).ok());
  ASSERT_TRUE(drives_[E]->MakeDirectory(Path("\\NEW")).ok());
  EXPECT_TRUE(c_->Stat(Path("\\PROJ\\1991\\NEW")).ok());
  // The empty path is the root of E:, which is really \PROJ\1991 on C:, and it may not be removed
  // through the letter.
  EXPECT_EQ(drives_[E]->RemoveDirectory({}).error, kErrorAccessDenied);
}

TEST_F(DriveSubstitutionTest, AJoinedDriveAnswersInsideItsDirectoryOnly) {
  table_.Set(A, {DriveSubstitutions::kJoined, C, "\\DRIVEA"});
  ApplyDriveSubstitutions(memory_, drives_);
  EXPECT_EQ(drives_[A], nullptr);
  EXPECT_TRUE(drives_[C]->Stat(Path("\\DRIVEA\\LETTER.DOC")).ok());
  EXPECT_TRUE(drives_[C]->Stat(Path("\\PROJ\\1991\\REPORT.TXT")).ok());
  // Both paths are on C:, but the file lives on the joined drive, so the rename would cross
  // drives.
  EXPECT_EQ(drives_[C]->Rename(Path("\\DRIVEA\\LETTER.DOC"), Path("\\LETTER.DOC")).error,
            kErrorNotSameDevice);
  EXPECT_EQ(drives_[C]->RemoveDirectory(Path("\\DRIVEA")).error, kErrorAccessDenied);
}

TEST_F(DriveSubstitutionTest, ARefreshFollowsTheTableAsItNowIs) {
  table_.Set(A, {DriveSubstitutions::kJoined, C, "\\DRIVEA"});
  table_.Set(E, {DriveSubstitutions::kSubstituted, C, "\\PROJ"});
  ApplyDriveSubstitutions(memory_, drives_);
  table_.Clear(A);
  table_.Clear(E);
  // A: was joined, its slot null, until this refresh; the lookup through drive 5 needs it back.
  table_.Set(5, {DriveSubstitutions::kSubstituted, A, ""});
  RefreshDriveSubstitutions(memory_, drives_);
  // Comparing pointers shows that the original objects are back in their slots, not wrappers
  // around them.
  EXPECT_EQ(drives_[A].get(), a_);
  EXPECT_EQ(drives_[C].get(), c_);
  EXPECT_EQ(drives_[E], nullptr);
  ASSERT_NE(drives_[5], nullptr);
  EXPECT_TRUE(drives_[5]->Stat(Path("\\LETTER.DOC")).ok());
}

}  // namespace
}  // namespace platform
