#include "install/edit_fields.h"

#include <string_view>

#include "install/installer_screen.h"

namespace korvane::install {
namespace {

constexpr int kPathFieldWidth = 40;
constexpr int kPathFieldColumn = 10;
constexpr int kDriveFieldColumn = 16;
constexpr int kDriveFieldRow = 14;
constexpr int kMostDriveLetters = 24;
// Positions 2 and 3 of the path field (":" and "\"): the cursor goes from
// position 1 straight to position 4 and back.
constexpr int kAfterDriveColon = 4;

// How one of the two fields behaves. Positions are 1-based.
struct FieldRules {
  int width;
  int column;
  int row;
  bool fixedColon;           // positions 2 and 3 are never edited
  std::string_view ignored;  // characters that do nothing
  int typingLimit;           // typing is accepted before this position
  int endSearch;             // End looks at this many positions
};

// The field's characters (1-based: text[0] unused) and its cursor.
struct FieldState {
  char text[kPathFieldWidth + 2] = {};
  int cursor = 1;
};

void DrawField(const FieldRules& rules, const FieldState& field) {
  WriteAt(rules.column, rules.row, std::string_view(field.text + 1, rules.width));
  PlaceCursor(rules.column + field.cursor - 1, rules.row);
}

void MoveLeft(const FieldRules& rules, FieldState& field) {
  if (rules.fixedColon && field.cursor == kAfterDriveColon) {
    field.cursor = 1;
  } else if (field.cursor > 1) {
    --field.cursor;
  }
}

void MoveRight(const FieldRules& rules, FieldState& field) {
  if (rules.fixedColon && field.cursor == 1) {
    field.cursor = kAfterDriveColon;
  } else if (field.cursor < rules.width) {
    ++field.cursor;
  }
}

void MoveToEnd(const FieldRules& rules, FieldState& field) {
  int last = 0;
  for (int p = 1; p <= rules.endSearch; ++p) {
    if (field.text[p] != ' ') last = p;
  }
  field.cursor = last + 1;
  if (rules.fixedColon && field.cursor < kAfterDriveColon) field.cursor = kAfterDriveColon;
  if (field.cursor > rules.width) field.cursor = rules.width;
}

// Del: the rest of the field moves one place left over the cursor's
// character; the last position becomes blank. From position 1 of the path
// field the character at position 4 moves into position 1.
void DeleteAtCursor(const FieldRules& rules, FieldState& field) {
  int to = field.cursor;
  int from = field.cursor + 1;
  if (rules.fixedColon && field.cursor == 1) from = kAfterDriveColon;
  for (; from <= rules.width; ++from) {
    field.text[to] = field.text[from];
    to = rules.fixedColon && to == 1 ? kAfterDriveColon : to + 1;
  }
  field.text[to] = ' ';
}

void ExtendedKey(const FieldRules& rules, FieldState& field, int scan) {
  switch (scan) {
    case key::kHomeScan:
      field.cursor = 1;
      break;
    case key::kLeftScan:
      MoveLeft(rules, field);
      break;
    case key::kRightScan:
      MoveRight(rules, field);
      break;
    case key::kEndScan:
      MoveToEnd(rules, field);
      break;
    case key::kDelScan:
      DeleteAtCursor(rules, field);
      break;
    default:
      break;
  }
}

// Runs the field until Enter.
void EditField(const FieldRules& rules, FieldState& field) {
  ShowNormalCursor();
  for (;;) {
    DrawField(rules, field);
    const int c = ReadKey();
    if (c == key::kEnter) break;
    if (c == 0) {
      ExtendedKey(rules, field, ReadKey());
    } else if (rules.ignored.find(static_cast<char>(c)) != std::string_view::npos) {
      continue;
    } else if (c == key::kBackspace) {
      if (field.cursor > 1) {
        MoveLeft(rules, field);
        field.text[field.cursor] = ' ';
      }
    } else if (field.cursor < rules.typingLimit) {
      field.text[field.cursor] = static_cast<char>(c);
      MoveRight(rules, field);
    }
  }
  DrawField(rules, field);
  HideCursor();
}

}  // namespace

PathText EditPathField(const PathText& path, int row) {
  static constexpr char kIgnored[] = {key::kEsc, '"', '*', '+',       ',',        '/',
                                      ':',       ';', '<', '=',       '>',        '?',
                                      '[',       ']', '|', key::kDel, key::kCtrlC};
  const FieldRules rules{
      kPathFieldWidth, kPathFieldColumn, row, true, std::string_view(kIgnored, sizeof kIgnored),
      kPathFieldWidth, kPathFieldWidth};
  FieldState field;
  const std::string_view shown = path.view().substr(0, kPathFieldWidth);
  for (int p = 1; p <= kPathFieldWidth; ++p) {
    field.text[p] = p <= static_cast<int>(shown.size()) ? shown[p - 1] : ' ';
  }
  field.cursor = static_cast<int>(shown.size()) + 1;
  if (field.cursor > kPathFieldWidth) field.cursor = kPathFieldWidth;
  EditField(rules, field);
  int end = 2;
  while (end <= kPathFieldWidth && field.text[end] != ' ') ++end;
  return PathText(std::string_view(field.text + 1, end - 1));
}

void EditDriveField(char* letters, int count) {
  static constexpr char kIgnored[] = {key::kCtrlC};
  const FieldRules rules{count + 1,
                         kDriveFieldColumn,
                         kDriveFieldRow,
                         false,
                         std::string_view(kIgnored, sizeof kIgnored),
                         count + 1,
                         count < kMostDriveLetters ? count + 1 : kMostDriveLetters};
  FieldState field;
  for (int p = 1; p <= count + 1; ++p) field.text[p] = p <= count ? letters[p - 1] : ' ';
  field.cursor = count + 1;
  EditField(rules, field);
  for (int p = 1; p <= count; ++p) letters[p - 1] = field.text[p];
}

}  // namespace korvane::install
