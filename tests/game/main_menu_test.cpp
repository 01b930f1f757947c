// The main menu: what it shows at start, its buttons, and the top bar's
// exit/back button kept in step with it.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "menu_scene.h"

namespace {

// Both helpers look their component up on every call and keep nothing, so they give the current
// menu even after relaunch() has replaced the scene.
class MainMenuTest : public MenuTest {
protected:
    MainMenuUI& menu() { return component<MainMenuUI>("Canvas/Screens/Main"); }
    UIScreens& screens() { return component<UIScreens>("Canvas/Screens"); }
};

TEST_F(MainMenuTest, StartShowsWhatTheStoreHolds) {
    struct Case {
        const char* label;
        int privacy;  // -1: never stored
        const char* name;
        const char* gender;  // nullptr: never stored
        int day, night;
        bool privacyShown;
        const char* picture;
        const char* log;
    };
    // The last row has the gender in lower case and gets the male picture, so the stored text has
    // to match "Female" exactly.
    const Case cases[] = {
        {"fresh install", -1, nullptr, nullptr, -1, -1, true, "male_avatar", "day levels0 night levels 0"},
        {"accepted, female", 1, "Rin", "Female", 4, 2, false, "female_avatar", "day levels4 night levels 2"},
        {"other gender text", 1, "Oz", "female", 0, 0, false, "male_avatar", "day levels0 night levels 0"},
    };
    // The fresh install comes first, on the untouched store; later cases set every key.
    for (const Case& c : cases) {
        // -1 and nullptr leave a key unwritten, which is how the first row tests a store that has
        // never been used. Writing a 0 in their place would test something else.
        if (c.privacy >= 0) store().set_int("privacy", c.privacy);
        if (c.name) store().set_string("PlayerName", c.name);
        if (c.gender) store().set_string("Gender", c.gender);
        if (c.day >= 0) store().set_int("unlocklevels", c.day);
        if (c.night >= 0) store().set_int("unlockLevelsNight", c.night);
        // The levels are logged while the menu starts, so the log is emptied before the relaunch
        // and not after it.
        engine::log().clear();
        relaunch();
        EXPECT_EQ(shown("Canvas/Privacy"), c.privacyShown) << c.label;
        EXPECT_EQ(component<engine::Text>("Canvas/Screens/Main/Name").text, c.name ? c.name : "") << c.label;
        EXPECT_EQ(component<engine::Image>("Canvas/Screens/Main/Avatar").sprite.name, c.picture) << c.label;
        EXPECT_TRUE(logged(c.log)) << c.label;
        EXPECT_TRUE(shown("Camera")) << c.label;
        for (const char* hidden : {"Canvas/Video", "Canvas/Settings", "Canvas/ExitDialog"})
            EXPECT_FALSE(shown(hidden)) << c.label << " " << hidden;
        EXPECT_EQ(Game_Controller::Instance()->Current_Screen, 1) << c.label;
        // The controller must point to the menu just created and not to the one from the case
        // before.
        EXPECT_EQ(Game_Controller::Instance()->ref_MainMenuUI.get(), &menu()) << c.label;
    }
}

TEST_F(MainMenuTest, ExitOpensTheExitDialogSilentlyAfterTheWait) {
    menu().ButtonClicked("Exit");
    // The wait is 0.1 s, which is six frames at 60 a second: after five the dialog is still
    // hidden, and the sixth opens it.
    frames(5);
    EXPECT_FALSE(shown("Canvas/ExitDialog"));
    frames(1);
    EXPECT_TRUE(shown("Canvas/ExitDialog"));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(MainMenuTest, PlayThenBackLeavesTheExitButtonAndScreenOne) {
    menu().ButtonClicked("Play");
    settle();
    EXPECT_TRUE(shown("Canvas/Screens/Mode"));
    EXPECT_FALSE(shown("Canvas/Screens/Main"));
    // The flag goes up with Play and comes down again with Back, in step with the top bar swapping
    // its two buttons.
    EXPECT_TRUE(menu().isplaypressed);
    EXPECT_TRUE(shown("Canvas/TopBar/Back"));
    EXPECT_FALSE(shown("Canvas/TopBar/Exit"));

    Game_Controller::Instance()->Current_Screen = 2;  // as the mode screen would
    component<TopBarUI>("Canvas/TopBar").ButtonClicked("Back");
    settle();
    EXPECT_TRUE(shown("Canvas/Screens/Main"));
    EXPECT_TRUE(shown("Canvas/TopBar/Exit"));
    EXPECT_FALSE(shown("Canvas/TopBar/Back"));
    EXPECT_EQ(Game_Controller::Instance()->Current_Screen, 1);
    EXPECT_FALSE(menu().isplaypressed);
}

TEST_F(MainMenuTest, ButtonsOpenTheirDialogsScreensAndPages) {
    struct Case {
        const char* name;
        const char* opens;  // object shown afterwards, or nullptr
        const char* url;    // page opened, or nullptr
    };
    const Case cases[] = {
        {"FreeCoins", "Canvas/Video", nullptr},
        {"Video", "Canvas/Video", nullptr},
        {"Setting", "Canvas/Settings", nullptr},
        {"HotGames", "Canvas/HotGames", nullptr},
        {"Daily_Reward", "Canvas/Daily", nullptr},
        {"Privacy", "Canvas/Privacy", nullptr},
        {"IAP", "Canvas/Screens/Catalogue", nullptr},
        {"Name", "Canvas/Screens/Profile", nullptr},
        {"Game_Featured", nullptr, "https://store.test/featured"},
        {"RateUs", nullptr, nullptr},
        {"MoreApps", nullptr, nullptr},
    };
    // With privacy already accepted its dialog stays closed at start. Otherwise the "Privacy" row
    // would find it open without the button having done anything.
    store().set_int("privacy", 1);
    for (const Case& c : cases) {
        relaunch();
        ASSERT_FALSE(shown("Canvas/Privacy"));
        // Raised by hand so that a button which clears it can be told from one that leaves it
        // alone; in this table only "Video" clears it.
        menu().isplaypressed = true;
        menu().ButtonClicked(c.name);
        settle();
        if (c.opens) {
            EXPECT_TRUE(shown(c.opens)) << c.name;
        }
        // Compares the whole list, so a button that should open no page fails if it opens one, and
        // the featured button fails if it opens its page twice.
        EXPECT_EQ(urls(), c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.name;
        // The name is compared as a std::string because == on two char pointers would compare
        // addresses. "IAP" and "Name" lead to other screens and hide the main one; the rest leave
        // it in place.
        EXPECT_EQ(shown("Canvas/Screens/Main"), c.name != std::string("IAP") && c.name != std::string("Name"))
            << c.name;
        EXPECT_EQ(menu().isplaypressed, c.name != std::string("Video")) << c.name;
        // One click sound for each case, unlike "Exit", which is expected to make none.
        EXPECT_EQ(clicks(), 1) << c.name;
        EXPECT_TRUE(warnings().empty()) << c.name << ": " << ::testing::PrintToString(warnings());
    }
}

TEST_F(MainMenuTest, DialogsDoNotToggleTheTopBar) {
    menu().ButtonClicked("Setting");
    // Clicked before the wait of the first button has passed, so both are handled within the same
    // settle(). Neither may swap Exit for Back, as Play does, because the main screen stays open
    // beneath the dialogs.
    menu().ButtonClicked("Exit");
    settle();
    EXPECT_TRUE(shown("Canvas/TopBar/Exit"));
    EXPECT_FALSE(shown("Canvas/TopBar/Back"));
    EXPECT_TRUE(shown("Canvas/Screens/Main"));
}

}  // namespace
