/*
 * Builds scene JSON as text for the menu tests by swapping the placeholder objects in kMenuScene
 * for fuller panels. The panel builders share button() and return one complete object each;
 * scene() and mission_scene() put these in through replace(), which matches exact text. The
 * references inside a panel are absolute paths, so a panel works only under Canvas/Screens and
 * with the name it was built for. ProgressionMenuTest loads scene() before each test and again on
 * relaunch(); a test that wants mission_scene() has to load it itself.
 */
#pragma once
// The small menu scene with the real mode screen at 1, a day grid of ten
// cells at 2 and a night grid of six cells at 7.
#include <stdexcept>
#include <string>

#include "engine/ui/button.h"
#include "menu_scene.h"

namespace progression_menu {

// The argument goes into the JSON as it stands, so a string must bring its own quotes ("\"Next\"")
// while a number goes in bare (3). Children are comma-separated objects without the outer
// brackets, and an empty string leaves the key out.
inline std::string button(const std::string& name, const std::string& target, const std::string& type,
                          const std::string& argument, const std::string& children = "") {
    // In pieces such as ": ")" the first quote belongs to the JSON and the )" after it closes the
    // raw literal. Dropping either one breaks the scene text or the build.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [
        {"target": ")" + target + R"(", "component": ")" + type + R"(", "operation": "ButtonClicked", "argument": )" +
           argument + "}]}}]" + (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// Each button sends its own name as a string to the component on the panel, so the object names
// double as click arguments.
inline std::string mode_panel() {
    const std::string self = "Canvas/Screens/Mode";
    auto mode_button = [&](const std::string& name) {
        return button(name, self, "Mode_Selection", "\"" + name + "\"",
                      R"({"name": "Look", "components": [{"type": "Image"}]})");
    };
    return R"({"name": "Mode", "active": false, "components": [{"type": "Mode_Selection", "fields": {
        "ref_Mode_Buttons": [")" + self + R"(/Multi", ")" + self + R"(/Career", ")" + self + R"(/Free"],
        "ref_mode_pressed_sprite": "tab_click", "ref_mode_normal_sprite": "tab_normal",
        "ref_selected_Mode": ")" + self + R"(/Selected", "ref_Next_button": ")" + self + R"(/Next"}}],
      "children": [)" + mode_button("Multi") + "," + mode_button("Career") + "," + mode_button("Free") + "," +
           R"({"name": "Selected", "components": [{"type": "Text"}]},)" +
           button("Next", self, "Mode_Selection", "\"Next\"") + "]}";
}

// Cells "Cell<i>": a picture with its lock badge, a frame, a number label.
inline std::string grid_panel(const std::string& name, const std::string& type, int cells) {
    // Cells count from 0 in names and click arguments but from 1 on their labels: Cell0 sends 0
    // and shows "1".
    const std::string self = "Canvas/Screens/" + name;
    std::string data, objects;
    for (int i = 0; i < cells; ++i) {
        const std::string cell = self + "/Cell" + std::to_string(i);
        // The comma goes before each entry but the first, because nothing follows the last one in
        // this array.
        data += std::string(i ? "," : "") + R"({"ref_L_Image": ")" + cell + R"(/Picture", "ref_Click_Image": ")" + cell +
                R"(/Frame", "Ref_Level_Text": ")" + cell + R"(/Number"})";
        // Here the comma can follow every cell, since the Description object comes after them.
        // With zero cells both lists therefore stay valid JSON.
        objects += button("Cell" + std::to_string(i), self, type, std::to_string(i),
                          R"({"name": "Picture", "components": [{"type": "Image"}],
                               "children": [{"name": "Badge", "components": [{"type": "Image"}]}]},
                              {"name": "Frame", "components": [{"type": "Image"}]},
                              {"name": "Number", "components": [{"type": "Text", "fields": {"text": ")" +
                              std::to_string(i + 1) + R"("}}]})") +
                   ",";
    }
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": ")" + type + R"(", "fields": {
        "ref_Total_Levels": [)" + data + R"(], "ClickedSprite": "toggle_on", "UnClickedSprite": "toggle_off",
        "LockedSprite": "checkbox_off", "Unlocked_Sprite": "checkbox_on",
        "ref_L_Des_Text": ")" + self + R"(/Description", "ref_Countinue_Btn": ")" + self + R"(/Continue"}}],
      "children": [)" + objects + R"({"name": "Description", "components": [{"type": "Text", "fields": {"text": "Pick a level"}}]},)" +
           button("Continue", self, type, "\"Next\"") + "]}";
}

// Changes only the first match and needs the text to agree to the last space.
inline void replace(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    // Throwing here stops a changed base scene from being loaded with its bare placeholder still
    // in place.
    if (at == std::string::npos) throw std::logic_error("menu scene fixture has no " + from);
    text.replace(at, from.size(), to);
}

inline std::string scene() {
    std::string s = kMenuScene;
    // Spare takes index 6 so that Night lands on 7. The closing bracket in the searched text ties
    // the match to the end of the screen list.
    replace(s, R"("Canvas/Screens/Profile"])", R"("Canvas/Screens/Profile", "Canvas/Screens/Spare", "Canvas/Screens/Night"])");
    // The brace straight after false picks out the bare placeholder; the panel put in goes on with
    // components there, so it would not match again.
    replace(s, R"({"name": "Mode", "active": false})", mode_panel());
    replace(s, R"({"name": "Grid", "active": false})", grid_panel("Grid", "Level_Controller", 10));
    // The searched text also closes the child list and its parent, so the new text has to end with
    // the same "]}" after the Night panel's own closing.
    replace(s, R"({"name": "Profile", "active": false}]})",
            R"({"name": "Profile", "active": false}, {"name": "Spare", "active": false},)" +
                grid_panel("Night", "Level_Controller2", 6) + "]}");
    return s;
}

}  // namespace progression_menu

class ProgressionMenuTest : public MenuTest {
protected:
    // Calls GameTest's set-up directly, so any set-up in MenuTest is passed over and the scene
    // below is the one loaded.
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(load(progression_menu::scene()));
        frames(1);
    }
    void relaunch() {
        restart();
        // This assertion returns only from relaunch(); the test that called it carries on.
        ASSERT_TRUE(load(progression_menu::scene()));
        frames(1);
    }
    // Hands back click()'s own result, so a test can assert on it.
    bool press(const std::string& path) { return find(path).get<engine::Button>().click(); }
    // Reads the button's own flag, which says nothing about whether the object is shown.
    bool interactable(const std::string& path) { return find(path).get<engine::Button>().interactable; }
};

namespace progression_menu {

// The wallet the mission screen buys with.
inline const char* const kWallet = R"({"type": "Store_Inventroy", "fields": {"ref_Inventory_Types": [
    {"inventory_name": "Medikits"},
    {"inventory_name": "Weapons", "ref_Inventory_Sub_Types": [{"inventory_Sub_name": "Gun0"}, {"inventory_Sub_name": "Gun1"}]}]}})";

// Three missions (prices 0, 500, 0 for missions 1-3) with a carousel and a title.
inline std::string mission_panel() {
    // The path is the Mode screen's because this panel takes that placeholder, so one scene can
    // hold either this or mode_panel(), not both.
    const std::string self = "Canvas/Screens/Mode";
    std::string missions, objects, panels;
    // Indexed from 0 while missions count from 1: mission 2 reads prices[1], 500. The loop below
    // must not run past this array.
    const int prices[] = {0, 500, 0};
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "Mission" + std::to_string(n);
        missions += std::string(n > 1 ? "," : "") + R"({"ref_mission": ")" + self + "/" + name +
                    R"(", "ref_lockImg": ")" + self + "/" + name + R"(/Lock", "price": )" + std::to_string(prices[n - 1]) + "}";
        objects += button(name, self, "Mission_SelectionUI", std::to_string(n), R"({"name": "Lock"})") + ",";
        // Panels count from 0, so mission 1 brings Panel0. The carousel list further down names
        // the three panels by hand and has to follow a change in the loop.
        panels += std::string(n > 1 ? "," : "") + R"({"name": "Panel)" + std::to_string(n - 1) + R"(", "active": false})";
    }
    return R"({"name": "Mode", "active": false, "components": [
        {"type": "Mission_SelectionUI", "fields": {"ref_popUP": ")" + self + R"(/Popup",
          "ref_heading": ")" + self + R"(/Popup/Heading", "ref_msg": ")" + self + R"(/Popup/Message",
          "ref_total_missions": [)" + missions + R"(]}},
        {"type": "change_Mission_Sprites", "fields": {"mission_Sprites": [")" + self + R"(/Carousel/Panel0", ")" + self +
           R"(/Carousel/Panel1", ")" + self + R"(/Carousel/Panel2"]}},
        {"type": "tittle_Change_Sprite", "fields": {"Tittle_Image": ")" + self + R"(/Title",
          "tittle_Sprites": ["tab_click", "tab_normal", "toggle_on", "toggle_off", "checkbox_on", "checkbox_off", "male_icon"]}}],
      "children": [)" + objects + R"(
        {"name": "Popup", "active": false, "children": [
          {"name": "Heading", "components": [{"type": "Text"}]}, {"name": "Message", "components": [{"type": "Text"}]}]},
        {"name": "Carousel", "children": [)" + panels + R"(]},
        {"name": "Title", "components": [{"type": "Image"}]}]})";
}

// Four mission levels and the animal picture beside them.
inline std::string level_list_panel() {
    // Takes the Grid placeholder, just as grid_panel("Grid", ...) does in scene().
    const std::string self = "Canvas/Screens/Grid";
    std::string levels, animals, objects;
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Level" + std::to_string(n);
        levels += std::string(n > 1 ? "," : "") + R"({"ref_level": ")" + self + "/" + name + R"(", "ref_lockImg": ")" +
                  self + "/" + name + R"(/Lock"})";
        // Odd levels get male_icon and even ones female_icon, so moving to a neighbouring level
        // changes the picture. The image reference is the level button itself, which both
        // components on this panel therefore share.
        animals += std::string(n > 1 ? "," : "") + R"({"ref_animal_name": "Animal )" + std::to_string(n) +
                   R"(", "ref_animal_sprite": ")" + (n % 2 ? "male_icon" : "female_icon") + R"(", "ref_animal_image": ")" +
                   self + "/" + name + R"("})";
        objects += button(name, self, "Level_SelectionUI", std::to_string(n), R"({"name": "Lock"})") + ",";
    }
    // Next is written out by hand because its operation is BasicButtonClick, while button() always
    // writes ButtonClicked.
    return R"({"name": "Grid", "active": false, "components": [
        {"type": "Level_SelectionUI", "fields": {"NormalSprite": "toggle_off", "ClickedSprite": "toggle_on",
          "LoadingScreen": ")" + self + R"(/Loading", "ref_total_levels": [)" + levels + R"(]}},
        {"type": "Animal_Selection_Handler", "fields": {"animal_name": ")" + self + R"(/AnimalName",
          "animal_Image": ")" + self + R"(/Animal", "Next_Btn": ")" + self + R"(/Next", "ref_Animals_Details": [)" + animals + R"(]}}],
      "children": [)" + objects + R"(
        {"name": "Loading"}, {"name": "AnimalName", "components": [{"type": "Text"}]},
        {"name": "Animal", "components": [{"type": "Image"}]},)" +
           R"({"name": "Next", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [
              {"target": ")" + self + R"(", "component": "Level_SelectionUI", "operation": "BasicButtonClick", "argument": "Next"}]}}]}]})";
}

// The menu with the mission screen at 1 and the mission level list at 2.
inline std::string mission_scene() {
    std::string s = kMenuScene;
    // The wallet goes in right behind Constants in the same component list, and the commas keep
    // that list valid. The std::string is needed because two character pointers cannot be added.
    replace(s, R"({"type": "Constants"},)", std::string(R"({"type": "Constants"}, )") + kWallet + ",");
    replace(s, R"({"name": "Mode", "active": false})", mission_panel());
    replace(s, R"({"name": "Grid", "active": false})", level_list_panel());
    return s;
}

}  // namespace progression_menu
