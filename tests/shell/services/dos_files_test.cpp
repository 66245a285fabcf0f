/*
 * Exercises the file layer and the stream calls on top of it, with real files in the fixture's
 * directory as drive C:. The calls share state: a pending error with its function number, a flag
 * for a missing file, the critical-error slots and one read buffer with room for a pushed-back
 * byte. A pending error holds up later file operations until it is cleared, so tests set
 * LastDosError to 0 before they go on. Closing is the exception and works regardless.
 */
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/services/stream.h"
#include "tests/shell/services/service_fixture.h"

namespace korvane {
namespace {

using testing::ServiceTest;

class PendingErrorTest : public ServiceTest {
 protected:
  // EMPTY can be removed while FULL cannot, because of the file inside it, and the known text of
  // HAS.TXT shows whether a write got through.
  PendingErrorTest() {
    dir_.WriteFile("HAS.TXT", "0123456789");
    dir_.MakeDirectory("EMPTY");
    dir_.MakeDirectory("FULL");
    dir_.WriteFile("FULL/IN.TXT", "x");
  }
};

// Once a failure is pending, no file operation touches the disk, and the
// first failure stays the one that is reported.
TEST_F(PendingErrorTest, PendingErrorBlocksEveryFileOperation) {
  // Opened before any error is set, since the open itself would be refused later. The handle is
  // valid, so the blocked read and seek cannot be put down to a bad handle.
  const uint16_t handle = DosOpenRead("C:\\HAS.TXT");
  ASSERT_NE(handle, 0);
  struct Case {
    const char* name;
    std::function<bool()> succeeded;     // the operation's own answer
    std::function<bool()> disk_changed;  // what it would have done
  };
  uint8_t buffer[16] = {};
  uint8_t area[kFindAreaSize] = {};
  char directory[kCurrentDirSize] = {};
  // Operations that leave no trace on the disk answer false to the second question. A created name
  // is looked for in both upper and lower case, so the check holds whichever spelling the host
  // file gets.
  const std::vector<Case> cases = {
      {"open", [&] { return DosOpenRead("C:\\HAS.TXT") != 0; }, [] { return false; }},
      {"create", [&] { return DosCreate("C:\\NEW.TXT") != 0; },
       [&] { return dir_.Exists("new.txt") || dir_.Exists("NEW.TXT"); }},
      {"read", [&] { return DosRead(handle, buffer, 4) != 0; }, [] { return false; }},
      {"write", [&] { return DosWrite(handle, "ab", 2) != 0; },
       [&] { return dir_.ReadFile("HAS.TXT") != "0123456789"; }},
      {"seek", [&] { return DosSeek(handle, 5, 0) != 0; }, [] { return false; }},
      {"delete", [&] { return DosDelete("C:\\HAS.TXT"); }, [&] { return !dir_.Exists("HAS.TXT"); }},
      {"rename", [&] { return DosRename("C:\\HAS.TXT", "C:\\REN.TXT"); },
       [&] { return !dir_.Exists("HAS.TXT"); }},
      {"make directory", [&] { return DosMakeDir("C:\\MADE"); },
       [&] { return dir_.Exists("made") || dir_.Exists("MADE"); }},
      {"remove directory", [&] { return DosRemoveDir("C:\\EMPTY"); },
       [&] { return !dir_.Exists("EMPTY"); }},
      {"change directory", [&] { return DosChangeDir("C:\\FULL"); },
       [&] { return CurrentDirOfDrive(0) == 0 && std::string(DriveDirText()) == "FULL"; }},
      {"find first", [&] { return FindFirst("C:\\*.*", 0, area) != -1; }, [] { return false; }},
      {"current directory", [&] { return CurrentDirWithDrive(directory) != nullptr; },
       [] { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each case, so that one case that disturbs the pair does not spoil the next.
    LastDosError = platform::kErrorAccessDenied;
    LastDosFunction = kFunctionDelete;
    EXPECT_FALSE(c.succeeded());
    EXPECT_FALSE(c.disk_changed());
    EXPECT_EQ(LastDosError, platform::kErrorAccessDenied);
    EXPECT_EQ(LastDosFunction, kFunctionDelete);
  }
  // The read byte behind the blocked read is not one of the file's.
  EXPECT_EQ(ReadByte(handle), 0);
  // To the caller of ReadByte, a blocked read looks just like the end of the file; the pending
  // error is what tells them apart.
  EXPECT_TRUE(ReadByteAtEnd());
  EXPECT_TRUE(DosClose(handle));
}

// A failing operation records DOS's code and its own function number.
TEST_F(PendingErrorTest, FailureRecordsCodeAndFunction) {
  struct Case {
    const char* name;
    // Turns each call's own way of failing into true: 0 for a handle or a count, false for the
    // yes-or-no calls and -1 for FindFirst.
    std::function<bool()> failed;
    uint16_t error;
    uint16_t function;
  };
  uint8_t buffer[4];
  uint8_t area[kFindAreaSize];
  const std::vector<Case> cases = {
      {"open in a missing directory", [] { return DosOpenRead("C:\\NODIR\\X.TXT") == 0; },
       platform::kErrorPathNotFound, kFunctionOpen},
      {"create in a missing directory", [] { return DosCreate("C:\\NODIR\\X.TXT") == 0; },
       platform::kErrorPathNotFound, kFunctionCreate},
      {"read from a closed handle", [&] { return DosRead(99, buffer, 4) == 0; },
       platform::kErrorInvalidHandle, kFunctionRead},
      {"delete a missing file", [] { return !DosDelete("C:\\NONE.TXT"); },
       platform::kErrorFileNotFound, kFunctionDelete},
      {"rename a missing file", [] { return !DosRename("C:\\NONE.TXT", "C:\\TWO.TXT"); },
       platform::kErrorFileNotFound, kFunctionRename},
      {"make an existing directory", [] { return !DosMakeDir("C:\\EMPTY"); },
       platform::kErrorAccessDenied, kFunctionMakeDir},
      {"remove a directory that is not empty", [] { return !DosRemoveDir("C:\\FULL"); },
       platform::kErrorAccessDenied, kFunctionRemoveDir},
      {"change to a missing directory", [] { return !DosChangeDir("C:\\NODIR"); },
       platform::kErrorPathNotFound, kFunctionChangeDir},
      {"search a missing directory", [&] { return FindFirst("C:\\NODIR\\*.*", 0, area) == -1; },
       platform::kErrorPathNotFound, kFunctionFindFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the error left by the previous case would block the next call before it reached
    // DOS, and the old code would be seen again.
    LastDosError = 0;
    LastDosFunction = 0;
    EXPECT_TRUE(c.failed());
    EXPECT_EQ(LastDosError, c.error);
    EXPECT_EQ(LastDosFunction, c.function);
    // The flag belongs to opening a missing file. Deleting or renaming one records
    // kErrorFileNotFound as a pending error instead and leaves the flag alone.
    EXPECT_FALSE(FileNotFoundFlag);
  }
}

TEST_F(PendingErrorTest, MissingFileOnOpenSetsOnlyTheFlag) {
  EXPECT_EQ(DosOpenRead("C:\\NONE.TXT"), 0);
  EXPECT_TRUE(FileNotFoundFlag);
  EXPECT_EQ(LastDosError, 0);
  // Nothing is pending, so the next operation goes ahead.
  EXPECT_NE(DosOpenRead("C:\\HAS.TXT"), 0);
}

TEST_F(PendingErrorTest, CloseClosesWhileAnErrorIsPendingAndKeepsTheFirstError) {
  const uint16_t handle = DosOpenRead("C:\\HAS.TXT");
  ASSERT_NE(handle, 0);
  LastDosError = platform::kErrorPathNotFound;
  LastDosFunction = kFunctionOpen;
  EXPECT_TRUE(DosClose(handle));
  // Closing it again fails, but the report still sees the first failure.
  EXPECT_FALSE(DosClose(handle));
  EXPECT_EQ(LastDosError, platform::kErrorPathNotFound);
  EXPECT_EQ(LastDosFunction, kFunctionOpen);
  // The handle really is gone.
  LastDosError = 0;
  uint8_t byte;
  // With the error cleared the read reaches DOS, which rejects the handle; while it was pending,
  // the refusal would have proved nothing about the handle.
  EXPECT_EQ(DosRead(handle, &byte, 1), 0);
  EXPECT_EQ(LastDosError, platform::kErrorInvalidHandle);
}

TEST_F(PendingErrorTest, WriteToAFileOpenedForReadingIsRecordedAsWriteFailure) {
  const uint16_t handle = StreamOpen("C:\\HAS.TXT", "wb");  // the mode is not looked at
  ASSERT_NE(handle, 0);
  EXPECT_EQ(StreamWrite("abcd", 2, 2, handle), 0);
  EXPECT_EQ(LastDosError, platform::kErrorAccessDenied);
  EXPECT_EQ(LastDosFunction, kFunctionWrite);
  // The "wb" mode neither emptied the file nor made it writable.
  EXPECT_EQ(dir_.ReadFile("HAS.TXT"), "0123456789");
  EXPECT_TRUE(StreamClose(handle));
}

// A file-size limit makes the host write only part of the bytes, as a full
// disk does on a PC.
TEST_F(PendingErrorTest, ShortWriteBecomesTheDiskFullError) {
  const uint16_t handle = DosCreate("C:\\BIG.DAT");
  ASSERT_NE(handle, 0);
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write return with what did fit.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Lowers the soft limit only. The hard limit stays as it was, so the process may raise the soft
  // one again afterwards.
  limited.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &limited);
  const std::string data(300, 'x');
  const uint16_t written = DosWrite(handle, data.data(), 300);
  // The limit applies to the whole process, so it is lifted before the checks, which may
  // themselves lead to file output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  // Of the 300 bytes asked for, 100 fit. The caller still gets that count, and the shortfall is
  // recorded as an error besides.
  EXPECT_EQ(written, 100);
  EXPECT_EQ(LastDosError, kShortWriteError);
  EXPECT_EQ(LastDosFunction, kFunctionWrite);
  EXPECT_TRUE(DosClose(handle));
}

// Drive A: has its door open: the critical-error handler answers and the
// file layer reports its code, never a DOS prompt.
class CriticalErrorTest : public ServiceTest,
                          public ::testing::WithParamInterface<platform::DosVersion> {
 protected:
  CriticalErrorTest() : ServiceTest("A=;", GetParam()) {}
};

TEST_P(CriticalErrorTest, NotReadyDisketteGivesTheCriticalCode) {
  EXPECT_EQ(DosOpenRead("A:\\MENU.SET"), 0);
  EXPECT_FALSE(FileNotFoundFlag);
  EXPECT_EQ(LastDosError, platform::kErrorDriveNotReady);
  EXPECT_EQ(LastDosFunction, kFunctionOpen);
  EXPECT_EQ(CriticalErrorCode, platform::kErrorDriveNotReady);
  if (GetParam().major >= 3) {
    // DOS 3 and later: the slots come from DOS's extended error.
    const platform::ExtendedError extended = machine_.dos().GetExtendedError();
    EXPECT_EQ(CriticalErrorCode, extended.code);
    // The slot packs two values, the class in the high byte and the action in the low one: class 2
    // with action 7 would give 0x0207.
    EXPECT_EQ(CriticalErrorClass, extended.error_class << 8 | extended.action);
  } else {
    // DOS 2 has no extended error to ask for, so the class stays 0 although the code is still
    // filled in.
    EXPECT_EQ(CriticalErrorClass, 0);
  }
  EXPECT_EQ(machine_.console().output, "");

  // The next operation starts by clearing the slot of the last one.
  LastDosError = 0;
  EXPECT_NE(DosCreate("C:\\OK.TXT"), 0);
  EXPECT_EQ(CriticalErrorCode, 0);
}

TEST_P(CriticalErrorTest, SearchOfANotReadyDisketteIsAnError) {
  uint8_t area[kFindAreaSize];
  // A drive that cannot be read gives -1, distinct from the 1 that an empty directory gives.
  EXPECT_EQ(FindFirst("A:\\*.*", 0, area), -1);
  EXPECT_EQ(LastDosError, platform::kErrorDriveNotReady);
  EXPECT_EQ(LastDosFunction, kFunctionFindFirst);
}

INSTANTIATE_TEST_SUITE_P(DosVersions, CriticalErrorTest,
                         ::testing::Values(platform::DosVersion{2, 11}, platform::DosVersion{3, 30},
                                           platform::DosVersion{5, 0}),
                         [](const auto& param_info) {
                           // The digits are joined without a dot, as in Dos211 or Dos330, because
                           // test names may not contain punctuation.
                           return "Dos" + std::to_string(param_info.param.major) +
                                  std::to_string(param_info.param.minor);
                         });

class ReadBufferTest : public ServiceTest {
 protected:
  ReadBufferTest() {
    // At 512 bytes a load, 1300 bytes take two full loads and one of 276. As 512 is not a multiple
    // of 26, the second load starts with 's' rather than 'a', and a load read twice or skipped
    // would show.
    for (int i = 0; i < 1300; ++i) contents_ += static_cast<char>('a' + i % 26);
    dir_.WriteFile("LONG.TXT", contents_);
    dir_.WriteFile("OTHER.TXT", "XYZ");
  }
  std::string contents_;
};

TEST_F(ReadBufferTest, ReadsTheWholeFileAcrossRefillsThenZeroAtTheEnd) {
  const uint16_t handle = DosOpenRead("C:\\LONG.TXT");
  ASSERT_NE(handle, 0);
  std::string read;
  for (size_t i = 0; i < contents_.size(); ++i) read += static_cast<char>(ReadByte(handle));
  EXPECT_EQ(read, contents_);
  // Taking the last byte does not yet count as the end; the read after it does. That read returns
  // 0, which a file may also contain, so a caller needs ReadByteAtEnd to be sure.
  EXPECT_FALSE(ReadByteAtEnd());
  EXPECT_EQ(ReadByte(handle), 0);
  EXPECT_TRUE(ReadByteAtEnd());
  EXPECT_EQ(ReadByte(handle), 0);
  EXPECT_EQ(LastDosError, 0);
  EXPECT_TRUE(DosClose(handle));
}

TEST_F(ReadBufferTest, PushedBackByteComesFirst) {
  const uint16_t handle = DosOpenRead("C:\\LONG.TXT");
  EXPECT_EQ(ReadByte(handle), 'a');
  PushBackByte('a');
  EXPECT_EQ(ReadByte(handle), 'a');
  EXPECT_EQ(ReadByte(handle), 'b');
  // The byte need not be the one just read. It is handed out once, and the file then goes on at
  // 'c' with nothing lost.
  PushBackByte('#');
  EXPECT_EQ(ReadByte(handle), '#');
  EXPECT_EQ(ReadByte(handle), 'c');
  EXPECT_TRUE(DosClose(handle));
}

TEST_F(ReadBufferTest, SeekOpenAndCloseEmptyTheBuffer) {
  const uint16_t handle = DosOpenRead("C:\\LONG.TXT");
  EXPECT_EQ(ReadByte(handle), 'a');
  EXPECT_EQ(DosSeek(handle, 600, 0), 600u);
  // This load covers bytes 600 to 1111 and leaves DOS's position at 1112, which is where reading
  // resumes once the other file has emptied the buffer.
  EXPECT_EQ(ReadByte(handle), static_cast<uint8_t>(contents_[600]));

  // Another file's bytes are read from that file, not from the buffer.
  const uint16_t other = DosOpenRead("C:\\OTHER.TXT");
  EXPECT_EQ(ReadByte(other), 'X');
  EXPECT_TRUE(DosClose(other));
  // The first file goes on from where DOS left it (behind one buffer load).
  EXPECT_EQ(ReadByte(handle), static_cast<uint8_t>(contents_[600 + 512]));

  // No handle is given, so the byte belongs to the shared buffer. If it outlived the close and the
  // next open, it would come out as the first byte of OTHER.TXT.
  PushBackByte('!');
  EXPECT_TRUE(DosClose(handle));
  const uint16_t again = DosOpenRead("C:\\OTHER.TXT");
  EXPECT_EQ(ReadByte(again), 'X');
  EXPECT_TRUE(DosClose(again));
}

TEST_F(ReadBufferTest, StreamReadsWholeItemsAndTellsThePosition) {
  const uint16_t stream = StreamOpen("C:\\OTHER.TXT", "r");
  ASSERT_NE(stream, 0);
  char items[8] = {};
  EXPECT_EQ(StreamRead(items, 2, 3, stream), 1);  // 3 bytes: one whole 2-byte item
  // The odd third byte is in the caller's memory too, though the item count leaves it out.
  EXPECT_EQ(std::string(items, 3), "XYZ");
  EXPECT_EQ(StreamTell(stream), 3u);
  EXPECT_EQ(StreamSeek(stream, 1, 0), 1u);
  EXPECT_EQ(StreamGetByte(stream), 'Y');
  // Origin 2 counts from the end: 3 bytes less 1 is position 2, the 'Z'.
  EXPECT_EQ(StreamSeek(stream, -1, 2), 2u);
  EXPECT_EQ(StreamGetByte(stream), 'Z');
  EXPECT_TRUE(StreamClose(stream));

  const uint16_t created = DosCreate("C:\\ITEMS.DAT");
  EXPECT_EQ(StreamWrite("abcdef", 3, 2, created), 2);
  EXPECT_EQ(StreamTell(created), 6u);
  EXPECT_TRUE(DosClose(created));
  // The name was given in capitals, but the host file is found in lower case.
  EXPECT_EQ(dir_.ReadFile("items.dat"), "abcdef");
  EXPECT_EQ(LastDosError, 0);
}

TEST_F(ReadBufferTest, ClearWorkingDataForgetsErrorsAndBuffer) {
  const uint16_t handle = DosOpenRead("C:\\LONG.TXT");
  EXPECT_EQ(ReadByte(handle), 'a');
  PushBackByte('?');
  LastDosError = platform::kErrorAccessDenied;
  LastDosFunction = kFunctionWrite;
  FileNotFoundFlag = true;
  ClearWorkingData();
  EXPECT_EQ(LastDosError, 0);
  EXPECT_EQ(LastDosFunction, 0);
  EXPECT_FALSE(FileNotFoundFlag);
  // Clearing drops the buffered bytes 1 to 511 along with the '?', but not DOS's file position,
  // which already stood behind the first load. Reading therefore resumes at 512, not at 'b'.
  EXPECT_EQ(ReadByte(handle), static_cast<uint8_t>(contents_[512]));
  EXPECT_TRUE(DosClose(handle));
}

}  // namespace
}  // namespace korvane
