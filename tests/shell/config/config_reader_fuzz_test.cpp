// The configuration reader on damaged files: every truncation and a long
// deterministic run of byte mutations of a file with both strings. It must
// answer 0 or 1 and leave what it read within its invariants.
#include <cstring>
#include <random>

#include "shell/ui/memory.h"
#include "tests/shell/config/config_fixture.h"

namespace korvane::testing {
namespace {

class ConfigReaderFuzzTest : public ConfigTest {
 protected:
  // Reads `bytes` as KORVANE.CFG and checks what any read must leave.
  void ReadDamaged(const std::vector<uint8_t>& bytes) {
    WriteConfig(bytes);
    const int result = ReadConfig();
    ASSERT_TRUE(result == 0 || result == 1);
    if (result == 0) return;
    ShellConfig& config = TheShellConfig();
    EXPECT_LE(std::strlen(config.dateTemplate), 8u);
    EXPECT_LE(std::strlen(config.timeTemplate), 6u);
    EXPECT_LE(std::strlen(MainMenuTitle()), 255u);
    Free(config.extraText);
    Free(config.title);
    config.extraText = nullptr;
    config.title = nullptr;
  }
};

TEST_F(ConfigReaderFuzzTest, SurvivesTruncatedAndMutatedFiles) {
  ConfigFields fields;
  fields.extraText = "string A of the file";
  fields.title = "Main programs";
  const std::vector<uint8_t> valid = ConfigBytes(fields);

  for (size_t size = 0; size <= valid.size(); ++size) {
    SCOPED_TRACE(size);
    ReadDamaged(std::vector<uint8_t>(valid.begin(), valid.begin() + size));
  }

  std::mt19937 random(20260430);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = valid;
    const int mutations = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < mutations; ++i) {
      // Mostly the block, where every field and both flags are; the stamp
      // is spared in most rounds so that the reader goes past it.
      const size_t at = random() % 4 == 0 ? random() % bytes.size() : 7 + random() % 45;
      bytes[at] = static_cast<uint8_t>(random());
    }
    if (random() % 3 == 0) bytes.resize(random() % (bytes.size() + 1));
    if (random() % 5 == 0) bytes.resize(bytes.size() + random() % 300, 0xFF);
    SCOPED_TRACE(round);
    ReadDamaged(bytes);
  }
}

}  // namespace
}  // namespace korvane::testing
