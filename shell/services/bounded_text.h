#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace korvane {

// A fixed text buffer of N bytes seen as a text of at most N - 1 characters:
// a field of a record, a local array, or one of the loader's buffers in PC
// memory. The view owns nothing and adds nothing to the buffer, so records
// keep their layout and their file forms.
//
// Invariant: after any Copy or Append the buffer holds a text that ends in a
// zero byte within its N bytes. A text too long for it keeps what fits, and
// the call says that the rest was cut. A source given as a pointer or an
// array is read no further than what fits and one byte more, so a source
// without its zero byte (a buffer in PC memory that a program wrote over)
// is cut, not overrun.
//
// Copy and Append return true when the whole text fitted, and must be looked
// at: a path or file name cut short names another file. CopyCut and
// AppendCut do the same where the cut is what the caller wants (a title or
// message shown cut to its field, a text that an earlier check has already
// bounded), so their answer may be dropped. Copying an array that fits by
// its size alone cannot cut, so that Copy answers nothing.
template <size_t N>
class BoundedText {
  static_assert(N > 0, "a text buffer holds at least its zero byte");

 public:
  static constexpr size_t kCapacity = N - 1;

  explicit BoundedText(char (&buffer)[N]) : text_(buffer) {}
  // The buffer of N bytes at `buffer` (the loader's buffers in PC memory).
  static BoundedText Over(char* buffer) { return BoundedText(buffer, Place::kPointer); }

  template <size_t M>
  requires(M <= N) void Copy(const char (&text)[M]) {
    Put(0, std::string_view(text, strnlen(text, M)));
  }
  template <size_t M>
  requires(M > N) [[nodiscard]] bool Copy(const char (&text)[M]) {
    return Put(0, std::string_view(text, strnlen(text, M)));
  }
  // A pointer, never an array: an array takes one of the two above.
  template <typename Text>
  requires std::is_pointer_v<std::remove_cvref_t<Text>>
  [[nodiscard]] bool Copy(Text&& text) { return PutPointed(0, text); }
  [[nodiscard]] bool Copy(std::string_view text) { return Put(0, text); }
  [[nodiscard]] bool Append(const char* text) { return PutPointed(size(), text); }
  [[nodiscard]] bool Append(std::string_view text) { return Put(size(), text); }

  bool CopyCut(const char* text) { return PutPointed(0, text); }
  bool CopyCut(std::string_view text) { return Put(0, text); }
  bool AppendCut(const char* text) { return PutPointed(size(), text); }
  bool AppendCut(std::string_view text) { return Put(size(), text); }

  size_t size() const { return strnlen(text_, kCapacity); }
  const char* c_str() const { return text_; }

 private:
  enum class Place { kPointer };
  BoundedText(char* buffer, Place) : text_(buffer) {}

  // Puts `text` at `at` (at most the capacity), cut to fit.
  bool Put(size_t at, std::string_view text) {
    const size_t room = kCapacity - at;
    const size_t kept = text.size() < room ? text.size() : room;
    std::memmove(text_ + at, text.data(), kept);
    text_[at + kept] = '\0';
    return kept == text.size();
  }
  // Put for a zero-terminated `text`, read no further than the room and one
  // byte more.
  bool PutPointed(size_t at, const char* text) {
    return Put(at, std::string_view(text, strnlen(text, kCapacity - at + 1)));
  }

  char* text_;
};

// The bounded view of `buffer`.
template <size_t N>
BoundedText<N> Bounded(char (&buffer)[N]) {
  return BoundedText<N>(buffer);
}

}  // namespace korvane
