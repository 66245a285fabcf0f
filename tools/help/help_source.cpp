/*
 * Translates between help source text and topics in both directions. Parsing goes line by line: a
 * header opens a topic and gives its key paths, and later lines are converted to code page 437 and
 * appended to it until the next header. Problems are collected and parsing continues, so topics
 * from a source with errors may be incomplete and the result must be checked before they are used.
 * Formatting writes key words and characters in forms that the parser accepts. The file and
 * directory functions only feed text to the same parser.
 */
#include "tools/help/help_source.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/help/cp437.h"

namespace korvane {

namespace {

// The key word of F1; each further function key adds 100h, up to 4400h for F10.
constexpr uint16_t kF1 = 0x3B00;

// The value of one key path word; false when it is not one.
bool ParseWord(std::string_view word, uint16_t& value) {
  // Between the quotes only 21h to 7Eh are accepted, so a quoted blank fails. Words() would
  // already have split it.
  if (word.size() == 3 && word.front() == '\'' && word.back() == '\'' && word[1] > ' ' &&
      word[1] < 0x7F) {
    value = static_cast<uint8_t>(word[1]);
    return true;
  }
  if ((word.size() == 2 || word.size() == 3) && word[0] == 'F') {
    unsigned number = 0;
    auto [end, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), number);
    // The end check rejects leftovers such as F1x, and the range check rejects F0 and F11. F2
    // becomes 3B00h + 1 * 100h = 3C00h.
    if (ec != std::errc{} || end != word.data() + word.size() || number < 1 || number > 10) {
      return false;
    }
    value = static_cast<uint16_t>(kF1 + (number - 1) * 0x100);
    return true;
  }
  int base = 10;
  if (!word.empty() && (word.back() == 'h' || word.back() == 'H')) {
    base = 16;
    word.remove_suffix(1);
  }
  // A lone "h" is empty once its suffix is gone.
  if (word.empty()) return false;
  unsigned number = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number, base);
  // The whole word must be digits of the base and fit 16 bits: 58h gives 88, while 65536 and 12x
  // fail.
  if (ec != std::errc{} || end != word.data() + word.size() || number > 0xFFFF) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

// Splits a header's words at blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

void DropTrailingEmptyLines(std::string& text) {
  // Compares the last two characters, so the line end of the last real line stays: "a\n\n\n"
  // becomes "a\n".
  while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
    text.pop_back();
  }
  // A text of empty lines only has shrunk to one line end by now and becomes empty.
  if (text == "\n") text.clear();
}

}  // namespace

bool ParseHelpSource(std::string_view source, const std::string& name,
                     std::vector<HelpTopic>& topics, std::vector<std::string>& errors) {
  // `errors` may already hold messages from earlier sources, so success is judged by growth and
  // not by emptiness.
  const size_t errors_before = errors.size();
  HelpTopic* topic = nullptr;
  int line_number = 0;
  size_t position = 0;
  while (position < source.size()) {
    size_t end = source.find('\n', position);
    // The last line may lack a line end; `position` then passes the size and the loop stops.
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(position, end - position);
    position = end + 1;
    ++line_number;
    const std::string where = name + ":" + std::to_string(line_number) + ": ";
    // The carriage return goes first, so that blanks standing before it are at the end and can be
    // dropped too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);

    // Must precede the header test, which would match "@#" as well.
    if (line.starts_with("@#")) continue;
    if (line.starts_with("@")) {
      // A bare "@" passes on to the header code and is reported there as lacking a key path.
      if (line.size() > 1 && line[1] != ' ') {
        errors.push_back(where + "unknown directive (a text line cannot start with \"@\")");
        continue;
      }
      // Finishes the previous topic before the push below, which may move the elements and
      // invalidate `topic`.
      if (topic != nullptr) DropTrailingEmptyLines(topic->text);
      topics.push_back(HelpTopic{{}, {}, name + ":" + std::to_string(line_number), {}});
      topic = &topics.back();
      // Key paths separated by "|" share the topic's text.
      std::string_view paths = line.substr(1);
      for (;;) {
        const size_t bar = paths.find('|');
        std::vector<uint16_t> path;
        for (std::string_view word : Words(paths.substr(0, bar))) {
          uint16_t value = 0;
          if (!ParseWord(word, value)) {
            errors.push_back(where + "\"" + std::string(word) + "\" is not a key path word");
          }
          // A bad word still takes its place as 0, so the path is not reported a second time as
          // empty.
          path.push_back(value);
        }
        if (path.empty()) errors.push_back(where + "a topic header needs a key path");
        if (path.size() > kMaxHelpPath) {
          errors.push_back(where + "a key path has at most 10 words");
        }
        if (topic->path.empty()) {
          topic->path = std::move(path);
        } else {
          topic->aliases.push_back(std::move(path));
        }
        if (bar == std::string_view::npos) break;
        // A header ending in "|" leaves nothing here; the next round finds an empty path and
        // reports it.
        paths.remove_prefix(bar + 1);
      }
      continue;
    }
    if (topic == nullptr) {
      if (!line.empty()) errors.push_back(where + "text before the first topic header");
      continue;
    }
    std::u32string characters;
    if (!DecodeUtf8(line, characters)) {
      errors.push_back(where + "the line is not UTF-8 text");
      continue;
    }
    std::string bytes;
    for (char32_t character : characters) {
      uint8_t byte = 0;
      // Tested ahead of the conversion so that it gets its own message. A rejected character is
      // left out and the loop goes on, so each one in the line is reported.
      if (character == '!') {
        errors.push_back(where + "\"!\" ends a topic and cannot appear in help text");
      } else if (character == '\t') {
        errors.push_back(where + "a tab has no column of its own; use blanks");
      } else if (!ToCp437(character, byte)) {
        errors.push_back(where + "a character that code page 437 does not have");
      } else {
        bytes.push_back(static_cast<char>(byte));
      }
    }
    // Counts converted bytes, one for each character, so a letter that takes two bytes in UTF-8
    // counts once.
    if (bytes.size() > kMaxHelpLine) {
      errors.push_back(where + "the line has " + std::to_string(bytes.size()) +
                       " characters; at most 64 fit a line");
    }
    topic->text += bytes;
    topic->text += '\n';
  }
  // The last topic has no following header to trigger this.
  if (topic != nullptr) DropTrailingEmptyLines(topic->text);
  return errors.size() == errors_before;
}

std::string HelpWordText(uint16_t word) {
  // The low byte must be zero: 3C00h gives 100h / 100h + 1 = F2, while 3C01h is written as decimal
  // 15361.
  if (word >= kF1 && word <= kF1 + 9 * 0x100 && (word & 0xFF) == 0) {
    return "F" + std::to_string((word - kF1) / 0x100 + 1);
  }
  // The digit 0 lies outside both ranges and comes out as 48, which ParseWord reads as the same
  // value.
  if ((word >= '1' && word <= '9') || (word >= 'A' && word <= 'Z')) {
    return std::string{'\'', static_cast<char>(word), '\''};
  }
  return std::to_string(word);
}

std::string FormatHelpSource(const std::vector<HelpTopic>& topics) {
  std::string source;
  for (const HelpTopic& topic : topics) {
    // The blank line between topics does not become text: the parser drops it from the end of the
    // topic before.
    if (!source.empty()) source += '\n';
    source += '@';
    for (uint16_t word : topic.path) source += ' ' + HelpWordText(word);
    for (const std::vector<uint16_t>& alias : topic.aliases) {
      source += " |";
      for (uint16_t word : alias) source += ' ' + HelpWordText(word);
    }
    source += '\n';
    for (char byte : topic.text) {
      // Line ends are copied directly because FromCp437 gives 0 for them.
      if (byte == '\n') {
        source += '\n';
      } else {
        AppendUtf8(FromCp437(static_cast<uint8_t>(byte)), source);
      }
    }
  }
  return source;
}

bool ParseHelpSourceFile(const std::string& path, std::vector<HelpTopic>& topics,
                         std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseHelpSource(text.str(), path, topics, errors);
}

bool ParseHelpSourceDirectory(const std::string& directory, std::vector<HelpTopic>& topics,
                              std::vector<std::string>& errors) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  }
  // Directory iteration has no defined order; sorting makes the order of topics and messages
  // repeatable.
  std::sort(files.begin(), files.end());
  bool ok = true;
  // The call stands left of && so that files after a failed one are still parsed.
  for (const std::string& file : files) ok = ParseHelpSourceFile(file, topics, errors) && ok;
  return ok;
}

}  // namespace korvane
