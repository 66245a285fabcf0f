#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::testing {

// The bytes of a menu set as the Program Finder's rules give them, written
// out record by record: "!!!!" for a pointer whose target follows, zeros for
// an empty one, and the fixed values of the other fields.
class ExpectedSet {
 public:
  ExpectedSet() {
    Bang();
    Bang();
    Zero(4);
    Bang();
    Zero(4);
    Zero(8);
    Bang();
    String("It is a far better thing.");
  }
  ExpectedSet& Menu(bool titled, uint16_t entries) {
    Zero(4);
    titled ? Bang() : Zero(4);
    Bang();
    Zero(4);
    Word(22);
    Word(entries);
    Word(entries);
    Zero(4);
    Word(4);
    Word(0);
    Word(5);
    Zero(12);
    if (titled) String("More Programs");
    return *this;
  }
  ExpectedSet& Item(bool next, uint16_t number, uint16_t type) {
    next ? Bang() : Zero(4);
    Zero(4);
    Bang();
    Word(0);
    Bang();
    Word(number);
    Word(0);
    Zero(8);
    Word(type);
    return *this;
  }
  ExpectedSet& Program(bool next, uint16_t number, const std::string& title,
                       const std::string& command) {
    Item(next, number, 1);
    String(title);
    String(command);
    return *this;
  }
  ExpectedSet& MoreProgramsItem(uint16_t number) {
    Item(false, number, 2);
    String("More Programs");
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Bang() { bytes_.insert(bytes_.end(), 4, 0x21); }
  void Zero(int count) { bytes_.insert(bytes_.end(), count, 0); }
  void Word(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void String(const std::string& text) {
    bytes_.push_back(static_cast<uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace korvane::testing
