#include <cstring>

#include "shell/config/config.h"
#include "shell/help/help_window.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/config_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/shell_state.h"
#include "shell/start/builtin_commands.h"
#include "shell/ui/dialog.h"
#include "shell/ui/help_context.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"

namespace korvane {

namespace {

// The longest main menu title.
constexpr uint16_t kTitleLimit = 40;

// The one-field form of "Set main menu title"; its buffer holds the text
// being edited.
char g_titleText[kTitleLimit + 1];
DialogLine g_titleLine{
    .label = "Main menu title: ",
    .value = g_titleText,
    .limit = kTitleLimit,
    .width = kTitleLimit,
    .row = 2,
    .column = 2,
};
Dialog g_titleForm{.firstLine = &g_titleLine};

// True while the menu on the screen is the root menu of the first menu set,
// the one menu whose title is the configured one.
bool ShowingFirstRootMenu() {
  const Menu* menu = TheNavigation().currentMenu;
  return menu != nullptr && menu->parentItem == nullptr && Handoff().linkDepth() == 0;
}

}  // namespace

int SetDisplayColors(int) {
  BuiltInMenus& menus = TheBuiltInMenus();
  ShellConfig& config = TheShellConfig();
  PointColorsPopUpAt(config.colorScheme);
  KeyCode key = key::kNone;
  MenuItem* chosen = PopUpMenu(&menus.colors, key, "Set display colors");
  PopHelpContext();
  if (chosen == nullptr || key != key::kEnter) {
    PointColorsPopUpAt(config.colorScheme);
    return 0;
  }
  const auto scheme = static_cast<uint16_t>(chosen - menus.colorsItems + 1);
  ActivateColorScheme(scheme);
  RepaintScreen();
  config.colorScheme = scheme;
  PointColorsPopUpAt(scheme);
  (void)SaveConfig();
  return 1;
}

int SetMainMenuTitle(int) {
  Bounded(g_titleText).CopyCut(MainMenuTitle());
  if (Form(g_titleForm, "Set main menu title") != key::kEnter) return 0;
  size_t length = strnlen(g_titleText, kTitleLimit);
  while (length > 0 && g_titleText[length - 1] == ' ') --length;
  g_titleText[length] = '\0';

  ShellConfig& config = TheShellConfig();
  auto* title = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(title, g_titleText, length + 1);
  Free(config.title);
  config.title = title;
  if (ShowingFirstRootMenu()) {
    Bounded(TheNavigation().title).CopyCut(title);
    Bounded(TheShell().menuTitle).CopyCut(title);
    DrawTitleLine(title);
  }
  (void)SaveConfig();
  return 1;
}

int CustomerInformation(int) {
  KeyCode key = key::kNone;
  MenuItem* topic = PopUpMenu(&TheBuiltInMenus().information, key, "Customer information");
  // The topic's page is found under the words that led here and the
  // topic's character, then 1.
  if (topic != nullptr && key == key::kEnter) {
    PushHelpContext(1);
    const HelpContextStack& words = HelpContext();
    ShowHelp(words.count(), words.words, kInformationTitle, HelpF1::kIgnored);
    PopHelpContext();
  }
  PopHelpContext();
  return topic != nullptr && key == key::kEnter ? 1 : 0;
}

}  // namespace korvane
