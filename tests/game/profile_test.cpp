// The profile screen: name entry, gender choice, and their mirror on the main menu.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/persistence/Player_Info.h"
#include "game_fixture.h"

namespace {

// The profile is hidden at load and wakes when first shown, after the main menu registered.
const char* kScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {"ButtonSound": "click"}},
     {"type": "Constants"}]},
  {"name": "Camera_3D"},
  {"name": "Canvas", "children": [
    {"name": "MainMenu", "components": [{"type": "MainMenuUI", "fields": {
        "SettingDialouge": "Canvas/Dialogs/Setting", "HotGamesDialogue": "Canvas/Dialogs/HotGames",
        "ExitDialouge": "Canvas/Dialogs/Exit", "Daily_Panel": "Canvas/Dialogs/Daily",
        "Video_Dialouge": "Canvas/Dialogs/Video", "ref_Privacy_Policy": "Canvas/Dialogs/Privacy",
        "Ref_Player_Name": "Canvas/MainMenu/Player_Name", "ref_Player_Image": "Canvas/MainMenu/Player_Image",
        "ref_Male_Sprite": "male_avatar", "ref_Female_Sprite": "female_avatar", "ref_3D_Camera": "Camera_3D"}}],
     "children": [
       {"name": "Player_Name", "components": [{"type": "Text"}]},
       {"name": "Player_Image", "components": [{"type": "Image"}]}]},
    {"name": "Profile", "active": false, "components": [{"type": "Player_Info", "fields": {
        "inputField_Text": "Canvas/Profile/Name_Input/Text", "ref_Welcome_Text": "Canvas/Profile/Welcome_Text",
        "ref_Male_Box": "Canvas/Profile/Male_Box", "ref_Female_Box": "Canvas/Profile/Female_Box",
        "ref_Checkbox": "checkbox_on", "ref_Uncheckbox": "checkbox_off",
        "ref_Gender_Icon": "Canvas/Profile/Gender_Icon",
        "ref_Male_Icon": "male_icon", "ref_Female_Icon": "female_icon"}}],
     "children": [
       {"name": "Name_Input", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
       {"name": "Welcome_Text", "components": [{"type": "Text"}]},
       {"name": "Male_Box", "components": [{"type": "Image"}]},
       {"name": "Female_Box", "components": [{"type": "Image"}]},
       {"name": "Gender_Icon", "components": [{"type": "Image"}]}]},
    {"name": "Dialogs", "children": [
       {"name": "Setting", "active": false}, {"name": "HotGames", "active": false},
       {"name": "Exit", "active": false}, {"name": "Daily", "active": false},
       {"name": "Video", "active": false}, {"name": "Privacy", "active": false}]}]}
]})";

// Shown in the welcome text when a name is refused. It is compared letter for letter, so it has to
// match the game's text exactly.
const char* kTooLong = "The Name must be less then 10 Charchters";

class ProfileTest : public GameTest {
protected:
    // Shows the profile only after the main menu is known to the controller, because waking the
    // profile writes the player's name into the menu. A test that needs stored values has to write
    // them before calling this.
    void open_menu_and_profile() {
        ASSERT_TRUE(load(kScene));
        frames(1);
        ASSERT_TRUE(Game_Controller::Instance()->ref_MainMenuUI);
        find("Canvas/Profile").set_active(true);
        frames(1);
    }
    void press(const std::string& name) {
        component<Player_Info>("Canvas/Profile").ButtonClicked(name);
        // Eight frames at 60 per second are about 0.133 s, just enough to outlast the wait.
        frames(8);  // past the routine's 0.1 s
    }
    // Returns a reference, so the tests also use it to type into the name field and to preset
    // labels.
    std::string& text(const std::string& path) { return component<engine::Text>(path).text; }
    std::string picture(const std::string& path) { return component<engine::Image>(path).sprite.name; }
    int clicks() {
        int n = 0;
        // Counts only the sound the scene sets as ButtonSound, so other sounds such as the menu
        // music do not disturb the total.
        for (auto& s : sounds()) n += s == "click";
        return n;
    }
};

TEST_F(ProfileTest, NamesUpToTenUtf16UnitsAreAcceptedLongerOnesRefused) {
    open_menu_and_profile();
    struct Row {
        const char* typed;
        bool accepted;
    };
    // The limit is 10 UTF-16 units, not bytes or characters. Ten CJK characters take 30 bytes but
    // 10 units and pass. An emoji takes two units, so "Ninja", the emoji and "abc" make 5 + 2 + 3
    // = 10, and one more letter makes 11. The literals are split before "abc" because a, b and c
    // are hex digits and would be read as part of the escape.
    const Row rows[] = {
        {"Alexandria", true},                 // 10
        {"Alexandrias", false},               // 11
        {"", true},                           // empty is a name too
        {"Zo\xC3\xAB M\xC3\xBCller", true},   // 10 units in 12 bytes
        {"\xE5\xA4\x9C\xE5\x8D\x8A\xE3\x81\xAE\xE7\x8B\xA9\xE4\xBA\xBA\xE3\x81\x9F\xE3\x81\xA1\xE3\x81\xA7\xE3\x81\x99\xE3\x82\x88",
         true},                               // 10 CJK characters in 30 bytes
        {"Ninja\xF0\x9F\x98\x80" "abc", true},     // the emoji counts 2: 10
        {"Ninjas\xF0\x9F\x98\x80" "abc", false},   // 10 code points but 11 units
    };
    for (const Row& r : rows) {
        // Puts the same old name in the store and on the menu for each row. A refused name must
        // leave both alone, and an accepted one must replace both.
        store().set_string("PlayerName", "Prev");
        text("Canvas/MainMenu/Player_Name") = "Prev";
        text("Canvas/Profile/Name_Input/Text") = r.typed;
        press("EnterName");
        // The welcome text shows either the accepted name or the refusal, while the store and the
        // menu keep the last accepted name.
        const std::string shown = r.accepted ? r.typed : kTooLong;
        const std::string kept = r.accepted ? r.typed : "Prev";
        EXPECT_EQ(text("Canvas/Profile/Welcome_Text"), shown) << r.typed;
        // The "?" comes back only when the key is absent, so a missing entry cannot pass for a
        // stored name.
        EXPECT_EQ(store().get_string("PlayerName", "?"), kept) << r.typed;
        EXPECT_EQ(text("Canvas/MainMenu/Player_Name"), kept) << r.typed;
    }
}

TEST_F(ProfileTest, GenderChoiceIsStoredMirroredAndRestoredAfterRestart) {
    store().set_string("PlayerName", "Ada");
    open_menu_and_profile();
    // Male by default: nothing stored yet.
    EXPECT_EQ(picture("Canvas/Profile/Gender_Icon"), "male_icon");
    EXPECT_EQ(picture("Canvas/Profile/Male_Box"), "checkbox_on");
    EXPECT_EQ(picture("Canvas/Profile/Female_Box"), "checkbox_off");

    // One press updates four places: the stored gender, the profile's icon, both check boxes and
    // the picture on the main menu.
    press("Female");
    EXPECT_EQ(store().get_string("Gender", "?"), "Female");
    EXPECT_EQ(picture("Canvas/Profile/Gender_Icon"), "female_icon");
    EXPECT_EQ(picture("Canvas/Profile/Male_Box"), "checkbox_off");
    EXPECT_EQ(picture("Canvas/Profile/Female_Box"), "checkbox_on");
    EXPECT_EQ(picture("Canvas/MainMenu/Player_Image"), "female_icon");  // the profile's picture until reload

    // The store survives the restart, so everything checked from here on is rebuilt from the
    // stored name and gender.
    restart();
    ASSERT_TRUE(load(kScene));
    frames(1);
    // After a load the menu takes its own avatar sprite for the stored gender, not the icon that
    // the profile had put there.
    EXPECT_EQ(picture("Canvas/MainMenu/Player_Image"), "female_avatar");
    // Blanks the label the menu has already filled, so that finding "Ada" again can only be the
    // profile's doing.
    text("Canvas/MainMenu/Player_Name") = "";
    find("Canvas/Profile").set_active(true);
    frames(1);
    EXPECT_EQ(text("Canvas/MainMenu/Player_Name"), "Ada");  // written by the profile's wake
    EXPECT_EQ(picture("Canvas/Profile/Gender_Icon"), "female_icon");
    EXPECT_EQ(picture("Canvas/Profile/Male_Box"), "checkbox_off");
    EXPECT_EQ(picture("Canvas/Profile/Female_Box"), "checkbox_on");

    // Switching back has to undo each effect of "Female", not just work from the default state.
    press("Male");
    EXPECT_EQ(store().get_string("Gender", "?"), "Male");
    EXPECT_EQ(picture("Canvas/Profile/Gender_Icon"), "male_icon");
    EXPECT_EQ(picture("Canvas/Profile/Male_Box"), "checkbox_on");
    EXPECT_EQ(picture("Canvas/Profile/Female_Box"), "checkbox_off");
    EXPECT_EQ(picture("Canvas/MainMenu/Player_Image"), "male_icon");
}

TEST_F(ProfileTest, ExitIsSilentAndChangesNothing) {
    // Stored before opening and different from the male default, so an "Exit" that reset the
    // gender would be noticed.
    store().set_string("Gender", "Female");
    open_menu_and_profile();
    // Typed but never confirmed with "EnterName", so "Exit" must not save or show it.
    text("Canvas/Profile/Name_Input/Text") = "Someone";
    // Counted after opening, so only the presses below matter: "Exit" adds none and the unknown
    // name adds one.
    int before = clicks();
    press("Exit");
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(store().get_string("Gender", "?"), "Female");
    EXPECT_EQ(store().get_string("PlayerName", "?"), "?");
    EXPECT_EQ(text("Canvas/Profile/Welcome_Text"), "");
    EXPECT_EQ(picture("Canvas/Profile/Gender_Icon"), "female_icon");
    press("Nobody");  // an unknown name clicks and does nothing else
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(store().get_string("PlayerName", "?"), "?");
}

}  // namespace
