// COLOR.CFG and MONO.CFG: what the build puts into the distribution is what
// the shell reads as a sound configuration for each kind of screen.
#include "tools/config/config_templates.h"

#include <fstream>
#include <iterator>

#include "shell/config/sort_keys.h"
#include "shell/ui/color_scheme.h"
#include "tests/shell/config/config_fixture.h"

namespace korvane::testing {
namespace {

std::vector<uint8_t> DistributionFile(const std::string& name) {
  std::ifstream in(std::string(KORVANE_DIST_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How often each letter pair of a template occurs ("mm" counted once per
// pair of equal letters, either case).
int PairCount(const std::string& text, char letter) {
  int count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (std::tolower(text[i]) == letter && std::tolower(text[i + 1]) == letter) {
      ++count;
      ++i;
    }
  }
  return count;
}

struct TemplateCase {
  const char* file;
  ScreenKind kind;
  const char* video;
  int drawn;
};

class ConfigTemplateTest : public ConfigTest, public ::testing::WithParamInterface<TemplateCase> {
 protected:
  ConfigTemplateTest() : ConfigTest(GetParam().video) {}
};

TEST_P(ConfigTemplateTest, TheBuiltFileIsASoundConfigurationForItsScreen) {
  const std::vector<uint8_t> bytes = ConfigFileBytes(ConfigTemplate(GetParam().kind));
  EXPECT_EQ(DistributionFile(GetParam().file), bytes);
  ASSERT_EQ(bytes.size(), 52u);

  WriteConfig(bytes);
  ASSERT_EQ(ReadConfig(), 1);
  EXPECT_EQ(ActiveColorSchemeNumber(), GetParam().drawn);
  const ShellConfig& config = TheShellConfig();
  EXPECT_EQ(config.sortOrder, kSortByName);
  EXPECT_EQ(config.directoriesHidden, 0);
  EXPECT_STREQ(MainMenuTitle(), "");
  EXPECT_NE(config.selectionMarker, 0);
  EXPECT_NE(config.menuMarker, 0);
  EXPECT_NE(config.selectionMarker, config.menuMarker);
  EXPECT_GT(config.minimumMemory, 0);

  const std::string date = config.dateTemplate;
  EXPECT_EQ(PairCount(date, 'y'), 1);
  EXPECT_EQ(PairCount(date, 'm'), 1);
  EXPECT_EQ(PairCount(date, 'd'), 1);
  const std::string time = config.timeTemplate;
  EXPECT_EQ(PairCount(time, 'h'), 1);
  EXPECT_EQ(PairCount(time, 'm'), 1);
  // The clock shows the time from column 74 and blinks column 76: the
  // separator comes right after the hours.
  EXPECT_EQ(time.find_first_of("hH"), 0u);
  EXPECT_EQ(SortKeysFor(kSortByDateTime).timeSeparator, time[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ConfigTemplateTest,
    ::testing::Values(TemplateCase{"COLOR.CFG", ScreenKind::kColor, "vga", 1},
                      TemplateCase{"MONO.CFG", ScreenKind::kMonochrome, "mda", 4},
                      TemplateCase{"MONO.CFG", ScreenKind::kMonochrome, "vga", 4}));

}  // namespace
}  // namespace korvane::testing
