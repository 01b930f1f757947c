// The mode screen and the top bar's "Next" by the mode chosen there.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"
#include "game/progression/Mode_Selection.h"
#include "progression_menu.h"

namespace {

// Tests how a mode button press changes the label, the button looks, the stored mode and the next
// screen, and how the top bar follows the chosen mode. When first shown, the mode screen presses
// "Career" by itself, so open() waits for that routine before a test presses anything. Presses act
// in two parts: the click sound comes at once, while the choice is stored and shown after a delay.
// The tests therefore call settle() before they check results.
class ModeSelectionTest : public ProgressionMenuTest {
protected:
    // The mode screen shown and its start-up "Career" settled.
    void open() {
        screens().setScreen(1);
        frames(1);
        settle();
    }
    UIScreens& screens() { return component<UIScreens>("Canvas/Screens"); }
    Mode_Selection& mode() { return component<Mode_Selection>("Canvas/Screens/Mode"); }
    std::string label() { return component<engine::Text>("Canvas/Screens/Mode/Selected").text; }
    std::string look(const char* button) {
        return component<engine::Image>(std::string("Canvas/Screens/Mode/") + button + "/Look").sprite.name;
    }
    int current() { return screens().current_Screen; }
};

TEST_F(ModeSelectionTest, FirstDisplayChoosesDayAfterOneClick) {
    screens().setScreen(1);
    frames(1);
    // Start-up counts as one press: one click at once, and still one after the wait.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(look("Career"), "tab_normal");
    // This is the controller's own Current_Screen, not the switcher's current_Screen, which is 1
    // while the mode screen is shown.
    EXPECT_EQ(Game_Controller::Instance()->Current_Screen, 2);
    EXPECT_FALSE(store().has("ModeType")) << "the choice waits for the routine";
    settle();
    EXPECT_EQ(label(), "Selected Mode:       Day");
    EXPECT_EQ(look("Career"), "tab_click");
    EXPECT_EQ(look("Free"), "tab_normal");
    EXPECT_EQ(store().get_string("ModeType"), "Day");
    EXPECT_EQ(Game_Controller::Instance()->selected_mode, 1);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ModeSelectionTest, ButtonsChooseStoreAndLeadOn) {
    struct Case {
        std::vector<const char*> presses;  // after the start-up "Career"
        const char* label;
        const char* stored;
        int selected_mode;
        bool next_interactable;
        const char* career_look;
        const char* free_look;
        int screen;  // shown afterwards
    };
    const char* day = "Selected Mode:       Day";
    const char* night = "Selected Mode:       Night";
    const char* multi = "Selected Mode: Multiplayer Is Coming Soon...";
    // "Multi" changes the label and selected_mode and blocks the button, but leaves the stored
    // mode and the looks of the last real choice: after "Free" they stay at Night, and with no
    // other press at the start-up Day. "Next" leads to screen 2 for Day and to 7 for the others.
    // Names are matched exactly, so "career" and "Night" choose nothing.
    const Case cases[] = {
        {{"Free"}, night, "Night", 2, true, "tab_normal", "tab_click", 1},
        {{"Free", "Career"}, day, "Day", 1, true, "tab_click", "tab_normal", 1},
        {{"Free", "Multi"}, multi, "Night", 3, false, "tab_normal", "tab_click", 1},
        {{"Career", "Next"}, day, "Day", 1, true, "tab_click", "tab_normal", 2},
        {{"Free", "Next"}, night, "Night", 2, true, "tab_normal", "tab_click", 7},
        {{"Multi", "Next"}, multi, "Day", 3, false, "tab_click", "tab_normal", 7},
        {{"career", "Night"}, day, "Day", 1, true, "tab_click", "tab_normal", 1},
    };
    for (const Case& c : cases) {
        std::string what;
        for (auto* p : c.presses) what += std::string(p) + " ";
        SCOPED_TRACE(what);
        relaunch();
        open();
        for (auto* p : c.presses) {
            // Calls the handler directly, so "Next" after "Multi" still reaches it although the
            // button itself is not interactable.
            mode().ButtonClicked(p);
            settle();
        }
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(store().get_string("ModeType"), c.stored);
        EXPECT_EQ(Game_Controller::Instance()->selected_mode, c.selected_mode);
        EXPECT_EQ(interactable("Canvas/Screens/Mode/Next"), c.next_interactable);
        EXPECT_EQ(look("Career"), c.career_look);
        EXPECT_EQ(look("Free"), c.free_look);
        EXPECT_EQ(current(), c.screen);
    }
}

TEST_F(ModeSelectionTest, StorePopupIgnoresEveryPress) {
    // Set before the screen opens, so the start-up "Career" is ignored as well: no click, no label
    // and no stored mode.
    Constants::isDialougeScreen = true;
    open();
    mode().ButtonClicked("Free");
    settle();
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(store().has("ModeType"));
}

TEST_F(ModeSelectionTest, TopBarNextFollowsTheMode) {
    using M = Mode_Selection::Mode_type;
    struct Case {
        M mode;
        int screen;
    };
    for (const Case& c : {Case{M::Day, 2}, Case{M::infinite, 3}, Case{M::timer, 4}, Case{M::Night, 5},
                          Case{M::multi, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        relaunch();
        open();
        // Only this field is written, while the stored mode is still Day from start-up, so the
        // differing screens show that the top bar goes by the field. For multi the mode screen
        // stays.
        mode().ref_mode_type = c.mode;
        component<TopBarUI>("Canvas/TopBar").ButtonClicked("Next");
        settle();
        EXPECT_EQ(current(), c.screen);
    }
}

}  // namespace
