// The exit dialog, the privacy dialog, the promotion panel and closePanel.
#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/ui/image.h"
#include "game/core/Exit_Screen.h"
#include "game/core/MainMenuUI.h"
#include "game/core/Privacy_Policy.h"
#include "game/core/_Hot_Games.h"
#include "game/core/closePanel.h"
#include "menu_scene.h"

namespace {

// Drives the menu's dialogs by calling their handlers directly, then reads the outcome from the
// store, the opened URLs, the platform's quit flag, the click count and what is shown. Some
// handlers act only after a wait, so a test steps frames between the call and the check; others
// act within the call and are checked at once. Relaunching shows what was remembered. Animators
// are switched off before a close to prove that the close itself turns them on.
class DialogsTest : public MenuTest {
protected:
    Privacy_Policy& privacy() { return component<Privacy_Policy>("Canvas/Privacy"); }
    engine::Animator& privacyAnimator() { return component<engine::Animator>("Canvas/Privacy/Frame"); }
    Exit_Screen& exitDialog() { return component<Exit_Screen>("Canvas/ExitDialog"); }
    _Hot_Games& hotGames() { return component<_Hot_Games>("Canvas/HotGames"); }
    engine::Animator& hotGamesAnimator() { return component<engine::Animator>("Canvas/HotGames/Frame"); }
    std::string picture(const std::string& path) { return component<engine::Image>(path).sprite.name; }
};

TEST_F(DialogsTest, AcceptStoresAndClosesAfterTheWaitAndTheAnimation) {
    ASSERT_TRUE(shown("Canvas/Privacy"));
    privacyAnimator().set_enabled(false);
    privacy().ButtonClicked("Accept");
    // 5 frames are 0.083 s, short of the 0.1 s wait, so nothing may be stored yet.
    frames(5);
    EXPECT_EQ(store().get_int("privacy", 0), 0);
    frames(1);  // 0.1 s: the action
    EXPECT_EQ(store().get_int("privacy", 0), 1);
    EXPECT_TRUE(privacyAnimator().enabled());
    EXPECT_EQ(privacyAnimator().played(), std::vector<std::string>{"Backward"});
    frames(23);  // 0.38 s into the close
    EXPECT_TRUE(shown("Canvas/Privacy"));
    // 25 frames, about 0.42 s, have now passed since the action, so the close falls between 0.38 s
    // and 0.42 s.
    frames(2);
    EXPECT_FALSE(shown("Canvas/Privacy"));
    EXPECT_TRUE(privacyAnimator().enabled());  // this dialog leaves it on
    EXPECT_EQ(clicks(), 1);

    relaunch();
    EXPECT_FALSE(shown("Canvas/Privacy"));
}

TEST_F(DialogsTest, PrivacyAndTermsOpenTheirPagesAndKeepTheDialogComing) {
    privacy().ButtonClicked("Privacy");
    privacy().ButtonClicked("Terms");
    // Names match by exact case: "accept" clicks like the others but neither stores nor closes.
    privacy().ButtonClicked("accept");
    settle();
    frames(30);
    EXPECT_EQ(urls(), (std::vector<std::string>{"https://duskline.test/privacy", "https://duskline.test/terms"}));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store().get_int("privacy", -1), -1);  // never written
    EXPECT_TRUE(shown("Canvas/Privacy"));
    EXPECT_EQ(clicks(), 3);

    relaunch();
    EXPECT_TRUE(shown("Canvas/Privacy"));
}

TEST_F(DialogsTest, ExitDialogSetsItsPicturesOnEveryShow) {
    // Shown at load, then hidden by the main menu's first run.
    EXPECT_EQ(picture("Canvas/ExitDialog/Game1"), "game_halvern");
    EXPECT_EQ(picture("Canvas/ExitDialog/Game2"), "game_trisk");
    // Blank both pictures first, so the names checked below can only come from the new show.
    for (const char* path : {"Canvas/ExitDialog/Game1", "Canvas/ExitDialog/Game2"})
        component<engine::Image>(path).sprite = {};
    find("Canvas/ExitDialog").set_active(true);
    EXPECT_EQ(picture("Canvas/ExitDialog/Game1"), "game_halvern");
    EXPECT_EQ(picture("Canvas/ExitDialog/Game2"), "game_trisk");
}

TEST_F(DialogsTest, ExitDialogButtons) {
    find("Canvas/ExitDialog").set_active(true);
    exitDialog().ButtonClicked(1);
    exitDialog().BaiscButton("YES");
    // Both clicks count at once, while the link and the quit wait until settle().
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(urls().empty());
    EXPECT_FALSE(world().platform().quit_requested());
    settle();
    // Entries count from 0, so ButtonClicked(1) opens the second game.
    EXPECT_EQ(urls(), std::vector<std::string>{"https://store.test/trisk"});
    EXPECT_TRUE(world().platform().quit_requested());

    exitDialog().BaiscButton("NO");
    settle();
    EXPECT_FALSE(shown("Canvas/ExitDialog"));
}

TEST_F(DialogsTest, ExitDialogEntryOutsideTheListIsAConfigurationError) {
    find("Canvas/ExitDialog").set_active(true);
    // Two games are set up, at 0 and 1, so 2 is the first index past the end.
    exitDialog().ButtonClicked(2);
    settle();
    EXPECT_TRUE(urls().empty());
    auto lines = warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("field 'ref_Hot_Games'"), std::string::npos) << lines[0];
}

TEST_F(DialogsTest, PromotionLinksOpenAtOnceWithoutAClick) {
    find("Canvas/HotGames").set_active(true);
    // The lower-case "maplow" opens nothing, so only three URLs are expected.
    for (const char* name : {"Halvern", "Trisk", "Maplow", "maplow", ""}) hotGames()._Game_Links(name);
    EXPECT_EQ(urls(), (std::vector<std::string>{"https://store.test/halvern", "https://store.test/trisk",
                                                "https://store.test/maplow"}));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(DialogsTest, PromotionOkClosesWithTheAnimatorSwitchedOff) {
    find("Canvas/HotGames").set_active(true);
    hotGamesAnimator().set_enabled(false);
    hotGames()._Game_Links("OK");
    EXPECT_TRUE(hotGamesAnimator().enabled());
    EXPECT_EQ(hotGamesAnimator().played(), std::vector<std::string>{"Backward"});
    frames(23);
    EXPECT_TRUE(shown("Canvas/HotGames"));
    frames(2);
    EXPECT_FALSE(shown("Canvas/HotGames"));
    // Unlike the privacy dialog, this panel switches its animator off again once closed.
    EXPECT_FALSE(hotGamesAnimator().enabled());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(DialogsTest, ClosePanelHidesItsPanel) {
    find("Canvas/Daily").set_active(true);
    component<closePanel>("Canvas/Daily").exitPanel();
    // No frame is stepped: the panel must be hidden when exitPanel() returns.
    EXPECT_FALSE(shown("Canvas/Daily"));
}

}  // namespace
