#include "install/product_list.h"

#include <new>

#include "install/installer_files.h"

namespace korvane::install {
namespace {

constexpr char kProductListName[] = "PRODUCT.LST";

// Reads the field that starts at `position`: up to the next comma or the end
// of the line; the position moves behind the comma.
std::string_view NextField(std::string_view line, size_t& position) {
  if (position >= line.size()) {
    position = line.size() + 1;
    return {};
  }
  const size_t end = line.find(',', position);
  const size_t stop = end == std::string_view::npos ? line.size() : end;
  std::string_view field = line.substr(position, stop - position);
  position = stop + 1;
  return field;
}

template <size_t Capacity>
void AssignUpper(CountedText<Capacity>& to, std::string_view from) {
  to.Assign(from);
  UpperCaseInPlace(to);
}

// Reads companion file, title, flag and start file from `position` on.
void ParseRecordFields(std::string_view line, size_t position, ProductRecord& record) {
  AssignUpper(record.companionFile, NextField(line, position));
  record.title.Assign(NextField(line, position));
  const char flag = position < line.size() ? line[position] : '\0';
  record.listFirst = flag == 'Y' || flag == 'y';
  position += 2;
  if (position < line.size()) {
    AssignUpper(record.startFile, NextField(line, position));
  } else {
    record.startFile.Assign("");
  }
}

// The title in upper case, as the found list compares titles.
TitleText UpperTitle(const ProductRecord* product) {
  TitleText title = product->title;
  UpperCaseInPlace(title);
  return title;
}

// Whether an entry of the found list stands before a new one of `product`.
bool StaysBefore(const FoundProgram* entry, const ProductRecord* product) {
  const ProductRecord* other = entry->product;
  if (other->listFirst != product->listFirst) return other->listFirst;
  return UpperTitle(other).view() < UpperTitle(product).view();
}

}  // namespace

bool ParseProductLine(std::string_view line, bool continuing, const ProductRecord* previous,
                      ProductRecord& record) {
  if (continuing || (!line.empty() && line[0] == ',')) {
    if (!continuing)
      record.programFile = previous != nullptr ? previous->programFile : FileNameText();
    ParseRecordFields(line, 1, record);
    return true;
  }
  const size_t end = line.find_first_of(",*");
  AssignUpper(record.programFile, line.substr(0, end));
  if (end != std::string_view::npos && line[end] == '*') return false;
  ParseRecordFields(line, end == std::string_view::npos ? line.size() : end + 1, record);
  return true;
}

bool LoadProductList(ProductList& list) {
  const uint16_t handle = OpenTextForReading(kProductListName, ReportKind::kNotFatal);
  if (handle == 0) return false;
  TextReader reader(handle);
  PathText line;
  bool continuing = false;
  ProductRecord* record = nullptr;
  while (reader.ReadLine(line)) {
    // Empty lines carry no product.
    if (line.empty() && !continuing) continue;
    if (!continuing) {
      if (LargestFreeBlock() < sizeof(ProductRecord)) MemoryReport(1);
      record = new (AllocRecord(sizeof(ProductRecord))) ProductRecord{};
    }
    continuing = !ParseProductLine(line, continuing, list.tail, *record);
    if (continuing) continue;
    if (list.tail == nullptr) {
      list.head = record;
    } else {
      list.tail->next = record;
    }
    list.tail = record;
    record = nullptr;
  }
  // A group head on the last line has no record to complete.
  FreeRecord(record);
  (void)CloseFile(handle);
  return true;
}

ProductRecord* MatchEntry(const ProductList& list, std::string_view directory,
                          std::string_view name) {
  for (ProductRecord* record = list.head; record != nullptr; record = record->next) {
    if (record->programFile.view() != name || record->companionFile.empty()) continue;
    PathText companion(directory);
    companion.Append(record->companionFile);
    if (FileExists(companion)) return record;
  }
  return nullptr;
}

bool AddFoundProgram(FoundList& found, std::string_view directory, ProductRecord* product) {
  if (LargestFreeBlock() <= sizeof(FoundProgram)) return false;
  auto* entry = new (AllocRecord(sizeof(FoundProgram))) FoundProgram{};
  entry->directory.Assign(directory);
  entry->product = product;
  // The entry goes behind `before` (null: at the head). A directory without
  // a product (a DOS candidate) goes at the end.
  FoundProgram* before = nullptr;
  for (FoundProgram* at = found.head; at != nullptr; at = at->next) {
    if (product != nullptr && !StaysBefore(at, product)) break;
    before = at;
  }
  if (before == nullptr) {
    entry->next = found.head;
    found.head = entry;
  } else {
    entry->next = before->next;
    before->next = entry;
  }
  ++found.count;
  return true;
}

void FreeProductList(ProductList& list) {
  while (list.head != nullptr) {
    ProductRecord* next = list.head->next;
    FreeRecord(list.head);
    list.head = next;
  }
  list.tail = nullptr;
}

void FreeFoundList(FoundList& found) {
  while (found.head != nullptr) {
    FoundProgram* next = found.head->next;
    FreeRecord(found.head);
    found.head = next;
  }
  found.count = 0;
}

}  // namespace korvane::install
