#include "shell/help/help_file.h"

#include <cstdint>
#include <cstring>

#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/stream.h"
#include "shell/services/working_state.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"

namespace korvane {

namespace {

constexpr char kHelpFileName[] = "KORVANE.HLP";
constexpr char kNoHelp[] = "No help available";

// The help file as the reader core sees it: the open stream through the
// service layer and nodes from the memory manager.
class HelpFileSource : public HelpSource {
 public:
  explicit HelpFileSource(uint16_t stream) : stream_(stream) {}

  bool Read(uint8_t* buffer, uint16_t count) override {
    return StreamRead(buffer, 1, count, stream_) == count;
  }
  bool NextByte(uint8_t& byte) override {
    byte = StreamGetByte(stream_);
    return !ReadByteAtEnd() && LastDosError == 0;
  }
  bool SeekTo(uint32_t offset) override {
    return StreamSeek(stream_, static_cast<int32_t>(offset), 0) == offset;
  }
  // Blocks of the small heaps are only 4-byte aligned, and the nodes hold
  // host pointers; the trees live as long as the shell, so the few bytes
  // given up to align them are never missed.
  void* NewNode(uint16_t size) override {
    constexpr size_t kAlign = alignof(HelpCodeNode) > alignof(HelpIndexNode)
                                  ? alignof(HelpCodeNode)
                                  : alignof(HelpIndexNode);
    const auto block = reinterpret_cast<uintptr_t>(MemAlloc(size + kAlign - 1));
    return reinterpret_cast<void*>((block + kAlign - 1) & ~uintptr_t{kAlign - 1});
  }

 private:
  uint16_t stream_;
};

// The help file read ahead in blocks, for the many small reads of its trees
// at start-up; Finish leaves the stream at the first byte not taken, where
// the next reader of the stream goes on.
class ReadAheadSource : public HelpSource {
 public:
  explicit ReadAheadSource(uint16_t stream)
      : file_(stream), stream_(stream), start_(StreamSeek(stream, 0, 1)) {}

  bool Read(uint8_t* buffer, uint16_t count) override {
    while (count > 0) {
      if (at_ == filled_ && !Fill()) return false;
      const auto part = static_cast<uint16_t>(count < filled_ - at_ ? count : filled_ - at_);
      std::memcpy(buffer, block_ + at_, part);
      at_ = static_cast<uint16_t>(at_ + part);
      buffer += part;
      count = static_cast<uint16_t>(count - part);
    }
    return true;
  }
  bool NextByte(uint8_t& byte) override { return Read(&byte, 1); }
  bool SeekTo(uint32_t offset) override {
    start_ = offset;
    at_ = filled_ = 0;
    return file_.SeekTo(offset);
  }
  void* NewNode(uint16_t size) override { return file_.NewNode(size); }

  void Finish() { (void)StreamSeek(stream_, static_cast<int32_t>(start_ + at_), 0); }

 private:
  bool Fill() {
    start_ += filled_;
    at_ = 0;
    filled_ = StreamRead(block_, 1, sizeof block_, stream_);
    return filled_ > 0;
  }

  HelpFileSource file_;
  uint16_t stream_;
  uint32_t start_;  // the file offset of block_[0]
  uint16_t at_ = 0;
  uint16_t filled_ = 0;
  uint8_t block_[4096];
};

// Read failures of the help file are not reported; the pending error they
// leave must not make the next file operation fail. An error that was
// pending before is someone else's and stays.
class UnreportedReads {
 public:
  UnreportedReads() : pending_before_(LastDosError != 0) {}
  ~UnreportedReads() {
    if (!pending_before_) LastDosError = 0;
  }
  UnreportedReads(const UnreportedReads&) = delete;
  UnreportedReads& operator=(const UnreportedReads&) = delete;

 private:
  bool pending_before_;
};

}  // namespace

HelpFile& TheHelpFile() {
  static HelpFile file;
  return file;
}

namespace {

// Every start opens the help file afresh; a handle kept from before belongs
// to no file of this run (the out-of-memory restart closes its own first).
const WorkingStateReset kResetHelpFile{[] { TheHelpFile() = {}; }};

}  // namespace

bool OpenHelpFile(const char* programDirectory) {
  HelpFile& help = TheHelpFile();
  help = HelpFile{};
  char path[128];
  auto full = Bounded(path);
  const size_t length = strnlen(programDirectory, sizeof path - sizeof kHelpFileName - 1);
  full.CopyCut(std::string_view(programDirectory, length));
  if (length > 0 && path[length - 1] != '\\' && path[length - 1] != ':') full.AppendCut("\\");
  full.AppendCut(kHelpFileName);

  const uint16_t stream = StreamOpen(path, "rb");
  if (stream == 0) {
    (void)ReportFileError(programDirectory, kHelpFileName);
    return false;
  }
  ReadAheadSource source(stream);
  HelpTrees trees{};
  bool complete = false;
  {
    UnreportedReads reads;
    complete = ReadHelpTrees(source, trees);
    source.Finish();
  }
  // A damaged file still leaves the shell its help: the topics of the index
  // that were read whole (an index is read only behind a whole header and
  // code tree), or none, and F1 says "No help available".
  // The line buffer then holds that one line.
  if (!complete && trees.firstTopic == nullptr) trees.lineCount = 1;
  help.lineBuffer =
      static_cast<char*>(Alloc(static_cast<size_t>(trees.lineCount) * help_format::kLineStride));
  // So does a line count too large for the memory: the topics are dropped.
  if (help.lineBuffer == nullptr) {
    trees.firstTopic = nullptr;
    trees.lineCount = 1;
    help.lineBuffer = static_cast<char*>(MemAlloc(help_format::kLineStride));
  }
  help.stream = stream;
  help.trees = trees;
  return true;
}

void CloseHelpFile() {
  HelpFile& help = TheHelpFile();
  if (help.stream != 0) (void)StreamClose(help.stream);
  help = HelpFile{};
}

const HelpIndexNode* FindHelpTopic(int count, const uint16_t* words) {
  return FindHelpTopicIn(TheHelpFile().trees.firstTopic, count, words);
}

void DecodeHelpText(char* buffer, int stride, int maxLines, int& lineCount) {
  HelpFileSource source(TheHelpFile().stream);
  UnreportedReads reads;
  lineCount = DecodeHelpTopic(source, TheHelpFile().trees.codeRoot, buffer, stride, maxLines);
}

int LoadHelpText(int count, const uint16_t* words, char* buffer, int maxLines) {
  const HelpIndexNode* topic = FindHelpTopic(count, words);
  int lines = 0;
  if (topic != nullptr && topic->textOffset != 0) {
    HelpFileSource source(TheHelpFile().stream);
    bool found = false;
    {
      UnreportedReads reads;
      found = source.SeekTo(topic->textOffset);
    }
    if (found) DecodeHelpText(buffer, help_format::kLineStride, maxLines, lines);
    // A text that a damaged file has lost is no help either.
    if (lines > 0) return lines;
  }
  BoundedText<help_format::kLineStride>::Over(buffer).Copy(kNoHelp);
  return 1;
}

}  // namespace korvane
