// The mission screen, its carousel and title, and the mission level list.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/progression/Level_SelectionUI.h"
#include "game/progression/Mission_SelectionUI.h"
#include "game/progression/change_Mission_Sprites.h"
#include "progression_menu.h"

namespace {

// Tests the mission screen and the level list through a loaded scene, from stored progress to what
// is locked, shown and selected. A test typically writes keys to the store, opens a screen by its
// index, taps buttons, and reads back panels, texts, the store and the shared Game_Controller.
// Stored values survive a restart, so in the tables a case with an absent key has to come before
// the cases that write it. Some effects, such as selecting a level, arrive only after a delay,
// which is why a tap is followed by a wait.
const std::string kMissions = "Canvas/Screens/Mode";
const std::string kLevels = "Canvas/Screens/Grid";

class MissionTest : public MenuTest {
protected:
    // Calls GameTest's set-up directly instead of MenuTest's, because this fixture loads its own
    // mission scene in launch().
    void SetUp() override {
        GameTest::SetUp();
        launch();
    }
    void launch() {
        ASSERT_TRUE(load(progression_menu::mission_scene()));
        frames(1);
    }
    void relaunch() {
        restart();
        launch();
    }
    UIScreens& screens() { return component<UIScreens>("Canvas/Screens"); }
    void open(int screen) {
        screens().setScreen(screen);
        frames(1);
    }
    // Requires that the button accepts the click, so it suits open buttons only; tests of locked
    // buttons call click() themselves and check for false. The wait lets the delayed part of the
    // press finish before the caller checks anything.
    void tap(const std::string& path) {
        ASSERT_TRUE(find(path).get<engine::Button>().click()) << path;
        settle();
    }
    bool locked(int mission) { return shown(kMissions + "/Mission" + std::to_string(mission) + "/Lock"); }
    std::string popup(const char* part) { return component<engine::Text>(kMissions + "/Popup/" + part).text; }
    int gold() { return store().get_int("Gold"); }
};

TEST_F(MissionTest, StoredCountOpensMissionsFromTheFirst) {
    struct Case {
        int stored;  // 0: absent
        bool open2, open3;
    };
    // A stored 2 opens missions 1 and 2. A stored 9 is more than the three missions there are, so
    // it opens all of them and the total stays 3.
    for (const Case& c : {Case{0, false, false}, Case{2, true, false}, Case{9, true, true}}) {
        SCOPED_TRACE(c.stored);
        relaunch();
        if (c.stored) store().set_int("UnlockedMissions", c.stored);
        // Launches again after writing, so the count is already in the store when the scene loads,
        // as it would be in a later session.
        relaunch();
        open(1);
        EXPECT_FALSE(locked(1));
        EXPECT_EQ(locked(2), !c.open2);
        EXPECT_EQ(locked(3), !c.open3);
        EXPECT_EQ(Game_Controller::Instance()->totalMissions, 3);
    }
}

TEST_F(MissionTest, EnteringAnOpenMissionSelectsItAndPlaysDayLevels) {
    open(1);
    tap(kMissions + "/Mission1");
    EXPECT_EQ(screens().current_Screen, 2);
    EXPECT_EQ(Game_Controller::Instance()->selected_Mission, 1);
    EXPECT_EQ(store().get_string("ModeType"), "Day") << "the level scene needs a mode to build a level";
}

TEST_F(MissionTest, BuyingWithExactlyThePriceKeepsTheMissionAndTakesTheGoldOnce) {
    // Exactly the price of mission 2: 500 leaves 0 here, while 499 is refused in PurchaseOutcomes.
    store().set_int("Gold", 500);
    open(1);
    tap(kMissions + "/Mission2");
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(locked(2));
    EXPECT_TRUE(shown(kMissions + "/Popup"));
    EXPECT_EQ(popup("Heading"), "Congratulation");
    EXPECT_EQ(popup("Message"), "You have successfully unlocked the next Mission.");
    EXPECT_EQ(screens().current_Screen, 1) << "the buying click does not enter";

    const int before = clicks();
    component<Mission_SelectionUI>(kMissions).Disable_POPUP();
    EXPECT_FALSE(shown(kMissions + "/Popup"));
    EXPECT_EQ(clicks(), before + 1);

    // Bought stays bought, after a restart too, and a later click enters for free.
    store().set_int("Gold", 800);
    relaunch();
    open(1);
    EXPECT_FALSE(locked(2));
    tap(kMissions + "/Mission2");
    // Mission 2 is already bought, so entering it leaves the 800 untouched; a second charge would
    // leave 300.
    EXPECT_EQ(gold(), 800);
    EXPECT_EQ(screens().current_Screen, 2);
    EXPECT_EQ(Game_Controller::Instance()->selected_Mission, 2);
}

TEST_F(MissionTest, PurchaseOutcomes) {
    struct Case {
        int mission;
        int gold;
        const char* heading;
        const char* message;
        int gold_after;
        bool bought;
    };
    // One coin short of mission 2 leaves gold and lock as they were. Mission 3 is bought with 0
    // gold, so it costs nothing, yet it still goes through the purchase popup and stays on screen
    // 1. The cases use different missions, because a purchase would carry over into the next
    // launch.
    const Case cases[] = {
        {2, 499, "Not enough Coins", "Go to sotre and purchase some Coins.", 499, false},
        {3, 0, "Congratulation", "You have successfully unlocked the next Mission.", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        relaunch();
        store().set_int("Gold", c.gold);
        open(1);
        tap(kMissions + "/Mission" + std::to_string(c.mission));
        EXPECT_EQ(popup("Heading"), c.heading);
        EXPECT_EQ(popup("Message"), c.message);
        EXPECT_EQ(gold(), c.gold_after);
        EXPECT_EQ(locked(c.mission), !c.bought);
        // The key exists only after a purchase, so a refused one must not leave it behind.
        EXPECT_EQ(store().has(Mission_SelectionUI::boughtKey(c.mission)), c.bought);
        EXPECT_EQ(screens().current_Screen, 1);
    }
}

TEST_F(MissionTest, CarouselWraps) {
    auto& carousel = component<change_Mission_Sprites>(kMissions);
    open(1);
    // Gives the index of the visible panel, or -1 when none or more than one is visible, so a
    // panel that was not hidden fails the step.
    auto shown_panel = [&] {
        int which = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (shown(kMissions + "/Carousel/Panel" + std::to_string(i))) which = i, ++count;
        return count == 1 ? which : -1;
    };
    EXPECT_EQ(shown_panel(), 0);
    struct Step {
        bool next;
        int panel;
    };
    const int before = clicks();
    // The steps follow on from each other, starting at panel 0: back wraps to 2, next wraps to 0,
    // and so on through both ends.
    for (const Step& s : {Step{false, 2}, Step{true, 0}, Step{true, 1}, Step{true, 2}, Step{true, 0}, Step{false, 2},
                          Step{false, 1}}) {
        s.next ? carousel.Next_button() : carousel.Back_button();
        EXPECT_EQ(shown_panel(), s.panel);
        EXPECT_EQ(carousel.shown(), s.panel);
    }
    EXPECT_EQ(clicks(), before + 7) << "each arrow clicks at once";
}

TEST_F(MissionTest, TitleFollowsTheStoredLanguage) {
    struct Case {
        const char* language;  // nullptr: absent
        const char* sprite;
    };
    // An unknown language gets the same sprite as an absent one. The value is written after the
    // launch and before the screen opens, so the title has to pick it up when shown.
    for (const Case& c : {Case{nullptr, "tab_click"}, Case{"French", "checkbox_off"}, Case{"Arabic", "male_icon"},
                          Case{"Klingon", "tab_click"}}) {
        SCOPED_TRACE(c.language ? c.language : "absent");
        relaunch();
        if (c.language) store().set_string("setlanguage", c.language);
        open(1);
        EXPECT_EQ(component<engine::Image>(kMissions + "/Title").sprite.name, c.sprite);
    }
}

class LevelListTest : public MissionTest {
protected:
    // Also checks that the button is enabled exactly when the lock is hidden, so the two cannot
    // drift apart unnoticed.
    bool level_open(int n) {
        const std::string level = kLevels + "/Level" + std::to_string(n);
        const bool button = find(level).get<engine::Button>().enabled();
        EXPECT_EQ(button, !shown(level + "/Lock")) << level;
        return button;
    }
    int selected() { return Game_Controller::Instance()->selected_Level; }
};

TEST_F(LevelListTest, StoredLevelCountOfTheSelectedMissionOpensLevels) {
    struct Case {
        int mission;
        int stored;  // 0: absent
        int open;
    };
    // Without a stored count only level 1 is open, 3 opens levels 1 to 3, and 9 is limited to the
    // four levels in the list.
    for (const Case& c : {Case{1, 0, 1}, Case{2, 3, 3}, Case{2, 9, 4}}) {
        SCOPED_TRACE(c.mission);
        relaunch();
        if (c.stored) store().set_int("Mission" + std::to_string(c.mission) + "Levels", c.stored);
        Game_Controller::Instance()->selected_Mission = c.mission;
        // A level outside the list, so the later check for 1 shows that opening the screen resets
        // the selection rather than keeping it.
        Game_Controller::Instance()->selected_Level = 7;
        open(2);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(level_open(n), n <= c.open) << n;
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(Game_Controller::Instance()->totalLevels, 4);
        EXPECT_FALSE(shown(kLevels + "/Loading"));
        EXPECT_EQ(component<engine::Image>(kLevels + "/Level1").sprite.name, "toggle_on");
    }
}

TEST_F(LevelListTest, TapSelectsTheLevelAndDrivesTheAnimalAtOnce) {
    store().set_int("Mission1Levels", 4);
    open(2);
    // Clicks without tap(), whose wait would hide the difference between the animal, which changes
    // at once, and the selection, which is still 1 until the routine has run.
    ASSERT_TRUE(find(kLevels + "/Level2").get<engine::Button>().click());
    EXPECT_EQ(component<engine::Image>(kLevels + "/Animal").sprite.name, "female_icon") << "the animal changes at once";
    EXPECT_EQ(selected(), 1);
    settle();
    EXPECT_EQ(selected(), 2);

    tap(kLevels + "/Next");
    EXPECT_EQ(screens().current_Screen, 3);
    EXPECT_EQ(selected(), 2);
}

TEST_F(LevelListTest, LockedLevelsTakeNoTaps) {
    open(2);
    // No level count is stored, so level 3 is locked and its button must refuse the click. The
    // wait afterwards gives a wrongly started routine time to show itself.
    EXPECT_FALSE(find(kLevels + "/Level3").get<engine::Button>().click());
    settle();
    EXPECT_EQ(selected(), 1);
}

}  // namespace
