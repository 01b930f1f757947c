/*
 * Gives menu tests one scene as JSON text and a fixture that loads it, runs the first frame and
 * reads back what a click caused. Buttons act after a short wait, so a test presses one, calls
 * settle(), and only then asks about panels, click sounds, opened pages or warnings. relaunch()
 * builds the scene again while the store keeps its contents, which lets a test write saved values
 * first and see how the menu starts with them. References to components taken before a relaunch
 * belong to the old scene and must be looked up again.
 */
#pragma once
// A small menu scene: the services a click needs, the switcher with six
// panels (0 the main menu), the top bar and the menu's dialogs.
#include <string>
#include <vector>

#include "game_fixture.h"

// References between components are full paths from the root, so renaming or moving an object
// means changing each path that names it. The order of ref_screens is the index the switcher uses.
// Some start states are chosen to be wrong: Settings, Video and ExitDialog are active, the camera
// is off and the labels read "placeholder", so a test can tell what the menu set itself from what
// was there before. Being inline, the text can be included by several test files without a clash
// of definitions.
inline const char* const kMenuScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {"ButtonSound": "click"}},
     {"type": "Constants"}, {"type": "ActionHandler"}]},
  {"name": "Camera", "active": false},
  {"name": "Canvas", "children": [
    {"name": "Screens", "components": [{"type": "UIScreens", "fields": {"ref_screens": [
        "Canvas/Screens/Main", "Canvas/Screens/Mode", "Canvas/Screens/Grid",
        "Canvas/Screens/Store", "Canvas/Screens/Catalogue", "Canvas/Screens/Profile"]}}],
     "children": [
      {"name": "Main", "components": [{"type": "MainMenuUI", "fields": {
          "SettingDialouge": "Canvas/Settings", "HotGamesDialogue": "Canvas/HotGames",
          "ExitDialouge": "Canvas/ExitDialog", "Daily_Panel": "Canvas/Daily",
          "Video_Dialouge": "Canvas/Video", "ref_Privacy_Policy": "Canvas/Privacy",
          "Ref_Player_Name": "Canvas/Screens/Main/Name", "ref_Player_Image": "Canvas/Screens/Main/Avatar",
          "ref_Male_Sprite": "male_avatar", "ref_Female_Sprite": "female_avatar",
          "ref_3D_Camera": "Camera", "featuredGameLink": "https://store.test/featured"}}],
       "children": [
         {"name": "Name", "components": [{"type": "Text", "fields": {"text": "placeholder"}}]},
         {"name": "Avatar", "components": [{"type": "Image"}]}]},
      {"name": "Mode", "active": false},
      {"name": "Grid", "active": false},
      {"name": "Store", "active": false},
      {"name": "Catalogue", "active": false},
      {"name": "Profile", "active": false}]},
    {"name": "TopBar", "components": [{"type": "TopBarUI", "fields": {
        "BackButton": "Canvas/TopBar/Back", "ExitButton": "Canvas/TopBar/Exit",
        "Gold_text": "Canvas/TopBar/Gold", "ref_D_Daily_bonus": "Canvas/Daily",
        "ref_D_Setting": "Canvas/Settings", "ref_D_Video": "Canvas/Video",
        "moreAppsLink": "https://store.test/developer"}}],
     "children": [
       {"name": "Back", "active": false}, {"name": "Exit"},
       {"name": "Gold", "components": [{"type": "Text", "fields": {"text": "placeholder"}}]}]},
    {"name": "Settings"}, {"name": "Video"},
    {"name": "Daily", "active": false, "components": [{"type": "closePanel", "fields": {"panel": "Canvas/Daily"}}]},
    {"name": "HotGames", "active": false,
     "components": [{"type": "_Hot_Games", "fields": {"ref_Dialogue": "Canvas/HotGames/Frame",
        "gameLink1": "https://store.test/halvern", "gameLink2": "https://store.test/trisk",
        "gameLink3": "https://store.test/maplow"}}],
     "children": [{"name": "Frame", "components": [{"type": "Animator"}]}]},
    {"name": "ExitDialog", "components": [{"type": "Exit_Screen", "fields": {"ref_Hot_Games": [
        {"item_Name": "Halvern", "iD": 1, "game_Sprite": "game_halvern", "game_Image": "Canvas/ExitDialog/Game1",
         "game_Link": "https://store.test/halvern"},
        {"item_Name": "Trisk", "iD": 2, "game_Sprite": "game_trisk", "game_Image": "Canvas/ExitDialog/Game2",
         "game_Link": "https://store.test/trisk"}]}}],
     "children": [{"name": "Game1", "components": [{"type": "Image"}]},
                  {"name": "Game2", "components": [{"type": "Image"}]}]},
    {"name": "Privacy", "active": false,
     "components": [{"type": "Privacy_Policy", "fields": {"ref_dialoge": "Canvas/Privacy/Frame",
        "privacyLink": "https://duskline.test/privacy", "termsLink": "https://duskline.test/terms"}}],
     "children": [{"name": "Frame", "components": [{"type": "Animator"}]}]}
  ]}
]})";

// The menu scene loaded and past its first frame.
class MenuTest : public GameTest {
protected:
    // The frame after loading lets the components run their start code, so tests begin with a menu
    // that has already read the store and closed its dialogs.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(load(kMenuScene));
        frames(1);
    }
    // Quit and start the menu again on the same store.
    void relaunch() {
        // The old run has to end before the scene is loaded again. As in SetUp(), one frame
        // follows, so the checks see the menu after its start.
        restart();
        ASSERT_TRUE(load(kMenuScene));
        frames(1);
    }
    // Past the 0.1 s of a button routine.
    void settle() { frames(7); }
    // "click" is the ButtonSound given to Sound_Controller in the scene text, and the two must
    // stay the same. Other sounds, such as the menu music, are not counted.
    int clicks() const {
        int n = 0;
        for (auto& s : sounds()) n += s == "click";
        return n;
    }
    // find() has to reach inactive objects as well, since tests ask this about closed panels. The
    // answer is the object's own state, so a mistyped path is a failed lookup and not a hidden
    // panel.
    bool shown(const std::string& path) { return find(path).active_self(); }
    // Warning lines logged since the test began.
    std::vector<std::string> warnings() const {
        // Only the warning level is kept, as ordinary log lines are expected during a click. The
        // texts are copied, so a failing test can print them.
        std::vector<std::string> out;
        for (auto& l : engine::log().lines())
            if (l.level == engine::LogLevel::warning) out.push_back(l.text);
        return out;
    }
    // The pages are kept as a list in the order they were opened, so a test can compare it whole
    // and notice an extra or repeated page.
    const std::vector<std::string>& urls() { return world().platform().opened_urls(); }
};
