/*
 * Builds menu set files byte by byte, loads them with LoadMenuSet and compares the tree, as text
 * from Describe, with the expected one. The table of good files serves three times: for loading,
 * for writing back and loading again, and as seeds for random changes. A second table holds files
 * that must fail, with their messages. The position tests use a nested set whose builder notes
 * where items start, so that ItemPosition, the writer and the reader can be held against one
 * another. The caller makes the header and frees it, also after a failed load.
 */
#include "shell/menus/menu_set_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shell/menus/menu_set_writer.h"
#include "shell/services/dos_services.h"
#include "shell/ui/memory.h"
#include "tests/support/menu_set_bytes.h"
#include "tests/support/menu_set_fixture.h"

namespace korvane {
namespace {

using testing::MenuSetBytes;

// A root menu of two program items and a submenu holding one more: the
// tree most cases compare against.
MenuSetBytes SmallSet(uint32_t pointer) {
  // The value goes into the pointer fields of the records. The table loads this set with 21212121h
  // and with 80000001h and expects the same tree, so a pointer in a file matters by being zero or
  // not, not as an address.
  MenuSetBytes set(pointer);
  set.Header().Menu(false, true);
  set.Program(true, "Editor", "C:\\ED,N,ED.EXE");
  // What an item leads to comes right after it, before its next sibling: the record of "Games",
  // its menu, "Chess", and then "Mail". The first argument says whether a sibling follows, so it
  // is false for "Chess" and again for "Mail".
  set.Submenu(true, "Games").TitledMenu("Games").Program(false, "Chess", "C:\\GAMES,Y,CHESS");
  set.Program(false, "Mail", ",N,MAIL");
  return set;
}

// A dash stands for a missing title or name. The width is the longest name plus two: "Editor" has
// 6 letters and gives 8, "Chess" has 5 and gives 7.
constexpr char kSmallSetTree[] =
    "menu - width 8 rows 3 count 3\n"
    "  item 1 \"Editor\" type 1 kind 0 data \"C:\\ED,N,ED.EXE\"\n"
    "  item 2 \"Games\" type 2 kind 0\n"
    "    menu \"Games\" width 7 rows 1 count 1\n"
    "      item 1 \"Chess\" type 1 kind 0 data \"C:\\GAMES,Y,CHESS\"\n"
    "  item 3 \"Mail\" type 1 kind 0 data \",N,MAIL\"\n";

// Twenty items give 14 rows while the count stays 20, so the rows stop at what the box can show.
// The zero before a single digit makes the names 7 characters long, hence the width of 9.
std::string TwentyItemsTree() {
  std::string tree = "menu \"Many\" width 9 rows 14 count 20\n";
  for (int i = 1; i <= 20; ++i) {
    tree += "  item " + std::to_string(i) + " \"Item " + (i < 10 ? "0" : "") + std::to_string(i) +
            "\" type 1 kind 0 data \"\"\n";
  }
  return tree;
}

// One good file: build makes its bytes afresh at each call, and tree is the text that Describe
// must give once the file is loaded.
struct LoadCase {
  const char* name;
  std::function<MenuSetBytes()> build;
  std::string tree;  // what loads
};

// Googletest finds this function through the namespace of its argument and prints the case's name
// in a failure, instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

// A new entry must also keep its tree and its size when written back, since the round trip below
// runs over this table too. It also shifts the random choices of the mutation test, which takes
// its seeds from here.
const LoadCase kLoadCases[] = {
    {"pointers of four 21h bytes", [] { return SmallSet(0x21212121); }, kSmallSetTree},
    {"pointers of other non-zero bytes", [] { return SmallSet(0x80000001); }, kSmallSetTree},
    {"program item with a zero data pointer",
     [] {
       // The data pointer is zero although the data string is there. The string of a program item
       // is read all the same; going by the pointer would give an item without its data.
       MenuSetBytes set;
       set.Header().Menu(false, true);
       set.Item(false, true, kProgramItem, false).String("Editor").String("C:\\ED,N,ED.EXE");
       return set;
     },
     "menu - width 8 rows 1 count 1\n"
     "  item 1 \"Editor\" type 1 kind 0 data \"C:\\ED,N,ED.EXE\"\n"},
    {"empty menu",
     [] {
       // A title but no first item. Width, rows and count all come out as 0, so the title alone
       // does not widen an empty menu.
       MenuSetBytes set;
       set.Header().Menu(true, false).String("Nothing here");
       return set;
     },
     "menu \"Nothing here\" width 0 rows 0 count 0\n"},
    {"twenty items",
     [] {
       MenuSetBytes set;
       set.Header().TitledMenu("Many");
       for (int i = 1; i <= 20; ++i) {
         std::string name = std::string("Item ") + (i < 10 ? "0" : "") + std::to_string(i);
         set.Program(i < 20, name, "");
       }
       return set;
     },
     TwentyItemsTree()},
    {"extra string, linked set, command item, unnamed item, nested list and separators",
     [] {
       // Six items are counted but the numbers stop at 5: the separator gets 0 and uses up no
       // number. The two items of the nested list get 0 as well and are not counted in the menu.
       // The width of 14 comes from "Unknown type", 12 characters plus two.
       MenuSetBytes set;
       set.Header(true).String("kept").Menu(false, true);
       set.Item(true, true, kLinkedSetItem).String("Sales").String("SALES.SET");
       set.Item(true, true, kCommandItem).String("pause");
       // There is no name pointer, so the one string that follows is the data and not the name.
       set.Item(true, false, kProgramItem).String("C:\\X,N,X");
       set.Item(true, true, kNestedListItem).String("Both");
       set.Program(true, "First", "A,N,ONE").Program(false, "Second", "B,N,TWO");
       set.Item(true, true, kProgramItem, true, kSeparatorKind).String("----").String("");
       // An item of a type outside the known ones keeps its type and its place in the menu, and no
       // data string is expected after its name.
       set.Item(false, true, 9).String("Unknown type");
       return set;
     },
     "extra \"kept\"\n"
     "menu - width 14 rows 6 count 6\n"
     "  item 1 \"Sales\" type 3 kind 0 data \"SALES.SET\"\n"
     "  item 2 \"pause\" type 0 kind 0\n"
     "  item 3 - type 1 kind 0 data \"C:\\X,N,X\"\n"
     "  item 4 \"Both\" type 4 kind 0\n"
     "    item 0 \"First\" type 1 kind 0 data \"A,N,ONE\"\n"
     "    item 0 \"Second\" type 1 kind 0 data \"B,N,TWO\"\n"
     "  item 0 \"----\" type 1 kind 3 data \"\"\n"
     "  item 5 \"Unknown type\" type 9 kind 0\n"},
};

class LoadMenuSetCases : public testing::MenuSetTest,
                         public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadMenuSetCases, BuildsTheTreeOfTheFile) {
  std::string path = WriteSet("TEST.SET", GetParam().build().bytes());
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  MenuSetLoad load = LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet);
  ASSERT_EQ(load.header, header);
  // Position 0 asks for no item, so a load that succeeds still returns none.
  EXPECT_EQ(load.item, nullptr);
  EXPECT_STREQ(header->fileName, path.c_str()) << "the caller's path stays";
  EXPECT_EQ(testing::Describe(*header), GetParam().tree);
  testing::ExpectLoadedInvariants(*header);
  EXPECT_EQ(LastDosError, 0);
  FreeMenuSet(header);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadMenuSetCases, ::testing::ValuesIn(kLoadCases));

using MenuSetReaderTest = testing::MenuSetTest;

TEST_F(MenuSetReaderTest, WhatTheShellWritesReadsBackAsTheSameTree) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.name);
    std::string path = WriteSet("TEST.SET", c.build().bytes());
    MenuSetFile* header = NewMenuSetFile(path.c_str());
    ASSERT_NE(LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);

    uint16_t stream = DosCreate("C:\\COPY.SET");
    WriteMenuSet(stream, *header);
    // The test gets no result from WriteMenuSet, so it checks the close and LastDosError before it
    // reads the copy; otherwise a failed write could pass for a fault of the reader.
    ASSERT_TRUE(DosClose(stream));
    ASSERT_EQ(LastDosError, 0);
    MenuSetFile* copy = NewMenuSetFile("C:\\COPY.SET");
    ASSERT_NE(LoadMenuSet(copy, "C:\\COPY.SET", 0, MenuSetKind::kMenuSet).header, nullptr);
    EXPECT_EQ(testing::Describe(*copy), c.tree);
    // The shell's own file is the same size: one record for one record.
    EXPECT_EQ(ReadSet("copy.set").size(), c.build().bytes().size());
    FreeMenuSet(copy);
    FreeMenuSet(header);
  }
}

TEST_F(MenuSetReaderTest, AStringEndsAtANulInsideIt) {
  MenuSetBytes set;
  // The explicit length of 7 carries the NUL and the letters after it into the file. In memory the
  // name is "Ed", which gives the width 2 + 2 = 4, yet the data string still reads correctly, so
  // the reader has stepped over all seven bytes.
  set.Header().Menu(false, true).Program(false, std::string_view("Ed\0itor", 7), "C:\\ED");
  std::string path = WriteSet("TEST.SET", set.bytes());
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  ASSERT_NE(LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);
  EXPECT_EQ(testing::Describe(*header),
            "menu - width 4 rows 1 count 1\n"
            "  item 1 \"Ed\" type 1 kind 0 data \"C:\\ED\"\n");
  FreeMenuSet(header);
}

// Three levels of submenus, with items before and after each, so that every
// kind of block comes before some item.
MenuSetBytes NestedSet() {
  // The tests pick items by their index in file order: 0 "Top one", 1 "Level 1", 2 "Link", 3
  // "Level 2", 4 "Two a", 5 "Level 3", 6 to 8 the three deep ones, 9 "List", 10 "In list", 11 the
  // unnamed command and 12 "Top last". An item put in between moves the later indexes, such as the
  // 7 used for "Deep two".
  MenuSetBytes set;
  set.Header().Menu(false, true);
  set.Program(true, "Top one", "C:\\A,N,A");
  set.Submenu(true, "Level 1").TitledMenu("Level 1");
  set.Item(true, true, kLinkedSetItem).String("Link").String("OTHER.SET");
  set.Submenu(true, "Level 2").TitledMenu("Level 2");
  set.Program(true, "Two a", "C:\\B,N,B");
  set.Submenu(false, "Level 3").TitledMenu("Level 3");
  set.Program(true, "Deep one", "C:\\C,N,C").Program(true, "Deep two", "");
  set.Program(false, "Deep three", "C:\\D,Y,D");
  set.Item(false, true, kNestedListItem).String("List");
  // The list ends in an item with neither name nor data, a bare record with no string after it.
  set.Program(true, "In list", "C:\\E,N,E").Item(false, false, kCommandItem);
  set.Program(false, "Top last", "C:\\F,N,F");
  return set;
}

TEST_F(MenuSetReaderTest, ItemPositionIsWhereTheWriterPutsEachItem) {
  MenuSetBytes fixture = NestedSet();
  std::string path = WriteSet("NESTED.SET", fixture.bytes());
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  ASSERT_NE(LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);

  uint16_t stream = DosCreate("C:\\WRITTEN.SET");
  WriteMenuSet(stream, *header);
  ASSERT_TRUE(DosClose(stream));
  std::vector<uint8_t> written = ReadSet("written.set");
  ASSERT_EQ(written.size(), fixture.bytes().size());

  std::vector<MenuItem*> items = testing::ItemsInFileOrder(*header);
  ASSERT_EQ(items.size(), fixture.item_offsets().size());
  for (size_t i = 0; i < items.size(); ++i) {
    uint32_t offset = fixture.item_offsets()[i];
    SCOPED_TRACE(items[i]->name ? items[i]->name : "(unnamed)");
    EXPECT_EQ(ItemPosition(*header, items[i]), offset);
    // The written file has that item's record there: its type word.
    EXPECT_EQ(written[offset + 30] | written[offset + 31] << 8, items[i]->type);
  }
  FreeMenuSet(header);
}

TEST_F(MenuSetReaderTest, ATargetPositionFindsTheItemThatStartsThere) {
  MenuSetBytes fixture = NestedSet();
  std::string path = WriteSet("NESTED.SET", fixture.bytes());
  MenuSetFile* plain = NewMenuSetFile(path.c_str());
  ASSERT_NE(LoadMenuSet(plain, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);
  std::vector<MenuItem*> expected = testing::ItemsInFileOrder(*plain);

  for (size_t i = 0; i < expected.size(); ++i) {
    uint32_t offset = fixture.item_offsets()[i];
    MenuSetFile* header = NewMenuSetFile(path.c_str());
    MenuSetLoad load = LoadMenuSet(header, path.c_str(), offset, MenuSetKind::kMenuSet);
    ASSERT_EQ(load.header, header);
    ASSERT_NE(load.item, nullptr) << "offset " << offset;
    // This load has a tree of its own, so its items can't be compared by address with those of the
    // plain load; the place in file order ties the two together.
    EXPECT_EQ(testing::ItemsInFileOrder(*header)[i], load.item);
    FreeMenuSet(header);
  }

  // "Deep two", the second item three levels down, leads back up the tree.
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  MenuItem* deep =
      LoadMenuSet(header, path.c_str(), fixture.item_offsets()[7], MenuSetKind::kMenuSet).item;
  ASSERT_NE(deep, nullptr);
  EXPECT_STREQ(deep->name, "Deep two");
  EXPECT_STREQ(deep->owner->title, "Level 3");
  EXPECT_STREQ(deep->owner->parentItem->owner->title, "Level 2");
  EXPECT_STREQ(deep->owner->parentItem->owner->parentItem->owner->title, "Level 1");
  // A step through parentItem and owner goes from a menu to the item that opens it and on to the
  // menu holding that item. The root menu has no title to compare, so the last step is checked by
  // address.
  EXPECT_EQ(deep->owner->parentItem->owner->parentItem->owner->parentItem->owner, header->rootMenu);
  FreeMenuSet(header);
  FreeMenuSet(plain);
}

TEST_F(MenuSetReaderTest, APositionThatStartsNoItemFindsNothing) {
  MenuSetBytes fixture = NestedSet();
  std::string path = WriteSet("NESTED.SET", fixture.bytes());
  // The header record takes 32 bytes and the signature, 25 characters long, takes 25 + 2 = 27
  // more, so the root menu record starts at 59.
  const uint32_t root_menu = 32 + 27;
  // The menu record of "Level 1" comes after the item's 32-byte record and its name, which takes 7
  // + 2 = 9 bytes.
  const uint32_t level_1_menu = fixture.item_offsets()[1] + 32 + 9;
  const uint32_t size = static_cast<uint32_t>(fixture.bytes().size());
  // These are near misses: inside the header, at the signature string, at two menu records, one
  // byte into an item, at an item's name, at the end of the file and at the largest position. Zero
  // is left out because it asks for no item.
  for (uint32_t target : {1u, 32u, root_menu, level_1_menu, fixture.item_offsets()[0] + 1,
                          fixture.item_offsets()[0] + 32, size, 0xFFFFFFFFu}) {
    SCOPED_TRACE(target);
    MenuSetFile* header = NewMenuSetFile(path.c_str());
    MenuSetLoad load = LoadMenuSet(header, path.c_str(), target, MenuSetKind::kMenuSet);
    EXPECT_EQ(load.header, header) << "the set loads all the same";
    EXPECT_EQ(load.item, nullptr);
    FreeMenuSet(header);
  }
}

// As the clipboard is written: a header and a root menu record, then
// chosen items one by one, the last with no next pointer.
TEST_F(MenuSetReaderTest, ItemBlocksWrittenOneByOneReadAsAList) {
  std::string path = WriteSet("NESTED.SET", NestedSet().bytes());
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  ASSERT_NE(LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);
  MenuItem* top_last = header->rootMenu->firstItem->next->next;
  MenuItem* level_1 = header->rootMenu->firstItem->next;

  // The root menu record already says that a first item exists, so at least one item block has to
  // follow for the file to be complete.
  std::vector<uint8_t> start = MenuSetBytes().Header().Menu(false, true).bytes();
  uint16_t stream = DosCreate("C:\\CLIP.SET");
  (void)DosWrite(stream, start.data(), static_cast<uint16_t>(start.size()));
  // The blocks are written in the reverse of their order in the set, and the flag, not the item's
  // own link, says whether another follows. "Level 1" has a sibling in its tree but goes out as
  // the last block, together with everything below it.
  WriteItemBlock(stream, *top_last, true);
  WriteItemBlock(stream, *level_1, false);
  ASSERT_TRUE(DosClose(stream));
  ASSERT_EQ(LastDosError, 0);

  MenuSetFile* clip = NewMenuSetFile("C:\\CLIP.SET");
  ASSERT_NE(LoadMenuSet(clip, "C:\\CLIP.SET", 0, MenuSetKind::kClipboard).header, nullptr);
  EXPECT_EQ(testing::Describe(*clip),
            "menu - width 10 rows 2 count 2\n"
            "  item 1 \"Top last\" type 1 kind 0 data \"C:\\F,N,F\"\n"
            "  item 2 \"Level 1\" type 2 kind 0\n"
            "    menu \"Level 1\" width 9 rows 3 count 3\n"
            "      item 1 \"Link\" type 3 kind 0 data \"OTHER.SET\"\n"
            "      item 2 \"Level 2\" type 2 kind 0\n"
            "        menu \"Level 2\" width 9 rows 2 count 2\n"
            "          item 1 \"Two a\" type 1 kind 0 data \"C:\\B,N,B\"\n"
            "          item 2 \"Level 3\" type 2 kind 0\n"
            "            menu \"Level 3\" width 12 rows 3 count 3\n"
            "              item 1 \"Deep one\" type 1 kind 0 data \"C:\\C,N,C\"\n"
            "              item 2 \"Deep two\" type 1 kind 0 data \"\"\n"
            "              item 3 \"Deep three\" type 1 kind 0 data \"C:\\D,Y,D\"\n"
            "      item 3 \"List\" type 4 kind 0\n"
            "        item 0 \"In list\" type 1 kind 0 data \"C:\\E,N,E\"\n"
            "        item 0 - type 0 kind 0\n");
  FreeMenuSet(clip);
  FreeMenuSet(header);
}

TEST_F(MenuSetReaderTest, ReadsALoneItemRecordAtItsPosition) {
  MenuSetBytes fixture = NestedSet();
  std::string path = WriteSet("NESTED.SET", fixture.bytes());
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  ASSERT_NE(LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);
  std::vector<MenuItem*> items = testing::ItemsInFileOrder(*header);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    MenuItem* item = ReadMenuItemAt(path.c_str(), fixture.item_offsets()[i]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, items[i]->type);
    // EXPECT_STREQ takes two null pointers as equal, which the unnamed command item in the nested
    // list relies on.
    EXPECT_STREQ(item->name, items[i]->name);
    if (item->type == kProgramItem || item->type == kLinkedSetItem) {
      EXPECT_STREQ(item->data.text, items[i]->data.text);
    } else {
      EXPECT_EQ(item->data.items, nullptr) << "what it leads to is not read";
    }
    FreeItemList(item);
  }
  FreeMenuSet(header);

  // Measured after the loaded set has been freed, so the comparison below covers just the reads
  // that fail.
  const uint32_t available = AvailableMemory();
  EXPECT_EQ(ReadMenuItemAt("C:\\NONE.SET", fixture.item_offsets()[0]), nullptr);
  EXPECT_FALSE(FileNotFoundFlag);
  const uint32_t size = static_cast<uint32_t>(fixture.bytes().size());
  // This leaves 20 bytes of the 32 that an item record needs.
  EXPECT_EQ(ReadMenuItemAt(path.c_str(), size - 20), nullptr) << "a record cut short";
  EXPECT_EQ(ReadMenuItemAt(path.c_str(), size + 100), nullptr);
  EXPECT_EQ(AvailableMemory(), available);
  EXPECT_EQ(LastDosError, 0);
}

// One file that must not load. The kind decides whether the message speaks of the menu set or of
// the clipboard; the ways to fail are the same for both.
struct FailureCase {
  const char* name;
  std::function<std::vector<uint8_t>()> build;  // empty: no file at all
  MenuSetKind kind;
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<uint8_t> WithoutFullStop() {
  MenuSetBytes set;
  // HeaderRecord leaves the signature string to the caller, which lets the test write it one
  // character short, 24 instead of 25.
  set.HeaderRecord(true, false).String("It is a far better thing").Menu(false, false);
  return set.bytes();
}

std::vector<uint8_t> Truncated(size_t cut) {
  std::vector<uint8_t> bytes = SmallSet(0x21212121).bytes();
  // The cut must not exceed the length of the file, or the unsigned difference wraps round. The
  // set ends with the data string ",N,MAIL", so a cut of 3 falls inside it.
  bytes.resize(bytes.size() - cut);
  return bytes;
}

// Far more items than conventional memory holds.
std::vector<uint8_t> Huge() {
  // The names and data alone come to 8000 * 240 = 1,920,000 characters, against the 640 KB of
  // conventional memory. The last item has no next pointer, so the file itself is well formed and
  // memory is the one thing that runs out.
  MenuSetBytes set;
  set.Header().Menu(false, true);
  const std::string name(120, 'x');
  for (int i = 0; i < 8000; ++i) set.Program(i < 7999, name, name);
  return set.bytes();
}

// The signature is judged before the rest. An empty file or a wrong signature is called bad, while
// a file with a good signature that ends too soon can't be read. The cut right after the header
// keeps 59 bytes, 32 of record and 27 of signature, and so gets the second message.
const FailureCase kFailureCases[] = {
    {"missing menu set", nullptr, MenuSetKind::kMenuSet, "Korvane can't find the menu set."},
    {"missing clipboard", nullptr, MenuSetKind::kClipboard, "Korvane can't find the clipboard."},
    {"signature without its full stop", WithoutFullStop, MenuSetKind::kMenuSet,
     "The menu set file is bad."},
    {"clipboard signature without its full stop", WithoutFullStop, MenuSetKind::kClipboard,
     "The clipboard file is bad."},
    {"zero signature pointer",
     [] {
       MenuSetBytes set;
       set.HeaderRecord(false, false).Menu(false, false);
       return set.bytes();
     },
     MenuSetKind::kMenuSet, "The menu set file is bad."},
    {"signature with more after a NUL",
     [] {
       // The length of 29 is the 25 characters of the right signature, a NUL and three more. Up to
       // the NUL the text is correct, so a plain C string comparison would accept it; the file
       // must be refused for what comes after.
       MenuSetBytes set;
       set.HeaderRecord(true, false)
           .String(std::string("It is a far better thing.\0xyz", 29))
           .Menu(false, false);
       return set.bytes();
     },
     MenuSetKind::kMenuSet, "The menu set file is bad."},
    {"empty file", [] { return std::vector<uint8_t>(); }, MenuSetKind::kMenuSet,
     "The menu set file is bad."},
    {"cut in the last string", [] { return Truncated(3); }, MenuSetKind::kMenuSet,
     "Korvane can't read the menu set."},
    {"cut in the last string of a clipboard", [] { return Truncated(3); }, MenuSetKind::kClipboard,
     "Korvane can't read the clipboard."},
    {"cut right after the header", [] { return Truncated(SmallSet(1).bytes().size() - 59); },
     MenuSetKind::kMenuSet, "Korvane can't read the menu set."},
    {"more than memory holds", Huge, MenuSetKind::kMenuSet,
     "Not enough memory to read the menu set."},
    {"a clipboard larger than memory", Huge, MenuSetKind::kClipboard,
     "Not enough memory to read the clipboard."},
};

class LoadFailureCases : public testing::MenuSetTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureCases, ShowsTheMessageAndKeepsNothing) {
  const FailureCase& c = GetParam();
  std::string path = "C:\\TEST.SET";
  if (c.build) path = WriteSet("TEST.SET", c.build());
  // A set loaded before stays as it is.
  std::string good = WriteSet("GOOD.SET", SmallSet(0x21212121).bytes());
  MenuSetFile* current = NewMenuSetFile(good.c_str());
  ASSERT_NE(LoadMenuSet(current, good.c_str(), 0, MenuSetKind::kMenuSet).header, nullptr);
  MenuSetFile* header = NewMenuSetFile(path.c_str());
  // Taken after both headers and the good set have their memory, so the later comparison sees just
  // what the failing load took and gave back.
  uint32_t available = AvailableMemory();
  QueueEsc();
  MenuSetLoad load = LoadMenuSet(header, path.c_str(), 59, c.kind);
  EXPECT_EQ(load.header, nullptr);
  EXPECT_EQ(load.item, nullptr);
  // An Error box that only Esc closes.
  EXPECT_TRUE(ScreenShows(c.message)) << testing::Describe(*header);
  EXPECT_TRUE(ScreenShows("Error"));
  EXPECT_TRUE(ScreenShows("Press Escape to cancel."));
  EXPECT_FALSE(ScreenShows("Press Enter to proceed."));
  // The header still belongs to the caller after a failure and is freed below, so it must not keep
  // pointers to the parts that the load has already released.
  EXPECT_EQ(header->rootMenu, nullptr);
  EXPECT_EQ(header->signature, nullptr);
  EXPECT_EQ(LastDosError, 0);
  EXPECT_FALSE(FileNotFoundFlag);
  EXPECT_EQ(AvailableMemory(), available) << "everything partly read is released";

  EXPECT_EQ(testing::Describe(*current), kSmallSetTree);
  FreeMenuSet(header);
  FreeMenuSet(current);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailureCases, ::testing::ValuesIn(kFailureCases));

// Changes a few bytes of a file, or cuts, doubles or drops a piece of it.
void Mutate(std::vector<uint8_t>& bytes, std::mt19937& random) {
  static constexpr uint8_t kTelling[] = {0, 1, 2, 3, 4, 0x21, 0x7F, 0xFF};
  int mutations = 1 + static_cast<int>(random() % 4);
  // Cutting or erasing can leave the file empty; the loop has to stop then, because the remainder
  // by a size of 0 is undefined.
  for (int m = 0; m < mutations && !bytes.empty(); ++m) {
    size_t at = random() % bytes.size();
    // The piece is 1 to 48 bytes long but ends with the file at the latest: at position 90 of 100
    // bytes it is at most 10 long.
    size_t length = std::min<size_t>(1 + random() % 48, bytes.size() - at);
    switch (random() % 6) {
      case 0:
        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 1:
      case 2:
        bytes[at] = kTelling[random() % std::size(kTelling)];
        break;
      // Drops everything from the chosen position on; position 0 leaves an empty file.
      case 3:
        bytes.resize(at);
        break;
      case 4:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
      default:
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
    }
  }
}

// The file under test is always the scratch directory's FUZZ.SET, so an
// input that crashes the reader is left there to be kept as a fixture.
TEST_F(MenuSetReaderTest, MutatedFilesNeverCrashLeakOrLoadInconsistently) {
  std::vector<std::vector<uint8_t>> seeds;
  for (const LoadCase& c : kLoadCases) seeds.push_back(c.build().bytes());
  seeds.push_back(NestedSet().bytes());
  // With a fixed seed std::mt19937 gives the same numbers in each run, so the round named in a
  // failure can be repeated as long as the seed files stay the same.
  std::mt19937 random(20261222);
  // Held throughout, so that the first small heap stays and the measure
  // compares like with like.
  void* held = MemAlloc(8);
  const uint32_t available = AvailableMemory();
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = seeds[random() % seeds.size()];
    Mutate(bytes, random);
    SCOPED_TRACE("round " + std::to_string(round));
    std::string path = WriteSet("FUZZ.SET", bytes);
    // Half of the rounds ask for an item at a position from 0 up to and including the file's size.
    // The added 1 also keeps the divisor from being 0 when the file has become empty.
    uint32_t target = random() % 2 ? static_cast<uint32_t>(random() % (bytes.size() + 1)) : 0;
    MenuSetKind kind = random() % 2 ? MenuSetKind::kMenuSet : MenuSetKind::kClipboard;
    // A round that loads shows no error box and leaves its Esc unread, so the queue is emptied
    // first to keep old keys from piling up.
    machine_.console().events.clear();
    QueueEsc();

    MenuSetFile* header = NewMenuSetFile(path.c_str());
    MenuSetLoad load = LoadMenuSet(header, path.c_str(), target, kind);
    if (load.header) {
      testing::ExpectLoadedInvariants(*header);
      uint16_t stream = DosCreate("C:\\COPY.SET");
      WriteMenuSet(stream, *header);
      ASSERT_TRUE(DosClose(stream));
      // The found item's position, worked out from the tree, finds the same
      // item in the shell's own copy. (It is the target itself unless a
      // string held a NUL, which cuts it short in memory.)
      uint32_t position = load.item ? ItemPosition(*header, load.item) : 0;
      MenuSetFile* copy = NewMenuSetFile("C:\\COPY.SET");
      MenuSetLoad reload = LoadMenuSet(copy, "C:\\COPY.SET", position, kind);
      ASSERT_NE(reload.header, nullptr);
      EXPECT_EQ(testing::Describe(*copy), testing::Describe(*header));
      if (load.item) {
        std::vector<MenuItem*> items = testing::ItemsInFileOrder(*header);
        std::vector<MenuItem*> copied = testing::ItemsInFileOrder(*copy);
        // The two trees share no items, so the found one is carried over by its place in file
        // order. If it were not in the first tree, the index would equal the number of items and
        // the check below would catch it.
        size_t index = std::find(items.begin(), items.end(), load.item) - items.begin();
        ASSERT_LT(index, copied.size());
        EXPECT_EQ(reload.item, copied[index]);
      }
      FreeMenuSet(copy);
    } else {
      EXPECT_EQ(header->rootMenu, nullptr);
    }
    FreeMenuSet(header);
    EXPECT_EQ(LastDosError, 0);
    // Both branches have freed their sets by now, so any difference is memory that this round
    // lost. The check stops the test at once, since later rounds would measure the same loss
    // again.
    ASSERT_EQ(AvailableMemory(), available);
    // Stopping here keeps the input of the failed round in FUZZ.SET; another round would overwrite
    // it.
    if (HasFailure()) break;
  }
  Free(held);
}

}  // namespace
}  // namespace korvane
