// The screen switcher and the top bar, on a small menu scene.
#include <string>
#include <vector>

#include "engine/core/operations.h"
#include "game/core/ActionHandler.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"
#include "menu_scene.h"

namespace {

// Counts how often its panel is enabled.
class PanelProbe : public engine::Component {
public:
    // Starts at 0 and goes up with each enable, so a panel that is hidden and shown again counts
    // twice.
    int enables = 0;

protected:
    void on_enable() override { ++enables; }
};
const engine::Registration<PanelProbe> panel_probe("NavPanelProbe", nullptr);

// The position of a name is its screen index, so the order has to match the switcher's list of
// screens in the scene.
const char* const kPanels[] = {"Main", "Mode", "Grid", "Store", "Catalogue", "Profile"};
// Marks a back step in the step lists. It is never passed to setScreen(), where -1 is an invalid
// index.
constexpr int kBack = -1;

class NavigationTest : public MenuTest {
protected:
    void SetUp() override {
        // The flag is static and outlives a test, so it is cleared before the scene loads; left
        // set, it would make the top bar ignore presses.
        Constants::isDialougeScreen = false;
        MenuTest::SetUp();
    }
    UIScreens& screens() { return component<UIScreens>("Canvas/Screens"); }
    TopBarUI& topBar() { return component<TopBarUI>("Canvas/TopBar"); }
    MainMenuUI& mainMenu() { return component<MainMenuUI>("Canvas/Screens/Main"); }
    // Indices of the panels shown now.
    std::vector<int> shownPanels() {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (shown(std::string("Canvas/Screens/") + kPanels[i])) out.push_back(i);
        return out;
    }
    std::vector<int> history() { return {screens().screenList.begin(), screens().screenList.end()}; }
    // Returns the panel's probe, adding one on first use. The tests ask for it while the panel is
    // hidden, so the count begins at 0 and covers only what they do next.
    PanelProbe& probe(int index) {
        auto& o = find(std::string("Canvas/Screens/") + kPanels[index]);
        if (auto* p = o.find_component<PanelProbe>()) return *p;
        return o.add_component<PanelProbe>();
    }
    // Leaves the key down; the frame lets the scene see the press. Call releaseBack() before the
    // next press, as a held key counts only once.
    void pressBack() {
        world().input().press("Escape");
        frames(1);
    }
    void releaseBack() {
        world().input().release("Escape");
        frames(1);
    }
};

TEST_F(NavigationTest, HistoryFollowsForwardAndBackSteps) {
    struct Case {
        std::vector<int> steps;  // screen index, or kBack
        int shown;
        std::vector<int> history;
    };
    // Each forward step pushes the screen being left, and a back step pops the last one. For 1, 2,
    // 1 the history grows to 0, 1, 2, and one step back shows 2 and leaves 0, 1. Asking for the
    // shown screen again pushes nothing. After too many back steps the history is simply empty, so
    // 4, back, back, 2 ends with a single 0.
    const Case cases[] = {
        {{1, 2, kBack}, 1, {0}},
        {{1, 2, kBack, kBack}, 0, {}},
        {{1, 2, 1}, 1, {0, 1, 2}},
        {{1, 2, 1, kBack}, 2, {0, 1}},
        {{1, 2, 1, kBack, kBack}, 1, {0}},
        {{1, 2, 1, kBack, kBack, kBack}, 0, {}},
        {{1, 1}, 1, {0}},
        {{kBack}, 0, {}},             // nothing to return to: the main menu stays
        {{3, kBack, kBack}, 0, {}},   // one step too many
        {{4, kBack, kBack, 2}, 2, {0}},
    };
    for (const Case& c : cases) {
        relaunch();
        for (int step : c.steps) step == kBack ? screens().BackPressed() : screens().setScreen(step);
        std::string label = ::testing::PrintToString(c.steps);
        // Compares the whole list of visible panels, so a panel left visible beside the right one
        // fails too.
        EXPECT_EQ(shownPanels(), std::vector<int>{c.shown}) << label;
        EXPECT_EQ(screens().current_Screen, c.shown) << label;
        EXPECT_EQ(history(), c.history) << label;
        // The main menu keeps the top bar's exit button in step with its own visibility.
        EXPECT_EQ(shown("Canvas/TopBar/Exit"), c.shown == 0) << label;
        EXPECT_EQ(shown("Canvas/TopBar/Back"), c.shown != 0) << label;
    }
    EXPECT_TRUE(warnings().empty()) << ::testing::PrintToString(warnings());
}

TEST_F(NavigationTest, RequestingTheShownIndexRerunsItsEnableAndKeepsTheHistory) {
    auto& mode = probe(1);
    screens().setScreen(1);
    screens().setScreen(1);
    // The second request hides and shows the panel again, which gives the second enable, while the
    // history still holds a single 0.
    EXPECT_EQ(mode.enables, 2);
    EXPECT_EQ(history(), std::vector<int>{0});

    screens().BackPressed();
    screens().setScreen(0);  // the main menu hides and shows: the top bar toggles twice
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(shown("Canvas/TopBar/Exit"));
    EXPECT_FALSE(shown("Canvas/TopBar/Back"));
}

TEST_F(NavigationTest, BadIndexIsAConfigurationErrorAndChangesNothing) {
    // Moves off the main menu first, so that a bad index falling back to screen 0 or clearing the
    // history would be noticed.
    screens().setScreen(2);
    // Calls by name with indices on both sides of the valid range 0 to 5. Each one gives a single
    // warning that names the field to correct in the scene.
    engine::call(screens(), "setScreen", 9);
    engine::call(screens(), "setScreen", -1);
    auto lines = warnings();
    ASSERT_EQ(lines.size(), 2u);
    for (auto& line : lines) EXPECT_NE(line.find("field 'ref_screens'"), std::string::npos) << line;
    EXPECT_EQ(shownPanels(), std::vector<int>{2});
    EXPECT_EQ(screens().current_Screen, 2);
    EXPECT_EQ(history(), std::vector<int>{0});
}

TEST_F(NavigationTest, BroadcastReachesTheSwitcherOnlyWhileEnabledAndOnce) {
    auto& catalogue = probe(4);
    ActionHandler::setUIScreen(3);
    EXPECT_EQ(shownPanels(), std::vector<int>{3});

    // Disabling takes the switcher off the broadcast, so the request for screen 1 is lost and not
    // made up for later; the final history of 0, 3 has no trace of it.
    screens().set_enabled(false);
    ActionHandler::setUIScreen(1);
    EXPECT_EQ(shownPanels(), std::vector<int>{3});

    screens().set_enabled(true);
    // Enabling again must add the switcher once. A double entry would handle one broadcast twice
    // and enable the catalogue panel twice.
    EXPECT_EQ(ActionHandler::ref_UIScreens.size(), 1u);
    ActionHandler::setUIScreen(4);
    EXPECT_EQ(shownPanels(), std::vector<int>{4});
    EXPECT_EQ(catalogue.enables, 1);
    EXPECT_EQ(history(), (std::vector<int>{0, 3}));
}

TEST_F(NavigationTest, SecondActionHandlerGoesAwayAndBroadcastsStillWork) {
    auto& extra = world().create_object("ExtraHandler");
    extra.add_component<ActionHandler>();  // removes its own object as it wakes
    // Broadcasts before and after the frame that removes the extra object, so neither its waking
    // nor its removal may cut off the switcher.
    ActionHandler::setUIScreen(2);
    EXPECT_EQ(shownPanels(), std::vector<int>{2});
    frames(1);
    EXPECT_EQ(world().find("ExtraHandler"), nullptr);
    ActionHandler::setUIScreen(5);
    EXPECT_EQ(shownPanels(), std::vector<int>{5});
}

TEST_F(NavigationTest, HeldBackKeyStepsBackOncePerPress) {
    screens().setScreen(1);
    screens().setScreen(2);
    // Later counts are relative to this one: the first held press, the second press and the one on
    // the main menu add one click each.
    const int before = clicks();

    pressBack();
    frames(20);  // still held
    EXPECT_EQ(shownPanels(), std::vector<int>{1});
    EXPECT_EQ(clicks(), before + 1);
    releaseBack();

    pressBack();
    releaseBack();
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    EXPECT_EQ(clicks(), before + 2);

    // On the main menu the key asks for "Exit": the exit dialog, once.
    find("Canvas/ExitDialog").set_active(false);
    pressBack();
    // Twenty frames with the key down outlast the menu's wait, so the dialog appears while the key
    // is still held.
    frames(20);
    EXPECT_TRUE(shown("Canvas/ExitDialog"));
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    EXPECT_EQ(clicks(), before + 3);  // the key's click; the menu's "Exit" is silent
}

TEST_F(NavigationTest, BackKeyOnTheMainMenuOpensTheExitDialogAfterTheWait) {
    // Hides the dialog first, so that seeing it later proves this press opened it.
    find("Canvas/ExitDialog").set_active(false);
    pressBack();
    releaseBack();
    // The press and the release took two frames, which is shorter than the menu's wait.
    EXPECT_FALSE(shown("Canvas/ExitDialog"));
    settle();
    EXPECT_TRUE(shown("Canvas/ExitDialog"));
    EXPECT_TRUE(urls().empty());
}

TEST_F(NavigationTest, TopBarRoutesByNameAndCurrentScreen) {
    struct Case {
        const char* name;
        int currentScreen;
        int shown;
    };
    // "Next" goes by the controller's Current_Screen: 1 leads to 1, 3 to 4 and 4 to 1, while 0 and
    // 7 have no target and leave the main menu up. "Store" and "IAP" lead to 3 and 4.
    const Case cases[] = {
        {"Store", 1, 3}, {"IAP", 1, 4}, {"Next", 1, 1}, {"Next", 3, 4},
        {"Next", 4, 1},  {"Next", 0, 0}, {"Next", 7, 0},
    };
    for (const Case& c : cases) {
        relaunch();
        // Set beforehand to show that "Store" clears the flag and that the other names leave it
        // alone.
        mainMenu().isplaypressed = true;
        // Changes only the controller's number; the panel on show is still the main menu, which
        // the cases without a target rely on.
        Game_Controller::Instance()->Current_Screen = c.currentScreen;
        topBar().ButtonClicked(c.name);
        settle();
        std::string label = std::string(c.name) + " @" + std::to_string(c.currentScreen);
        EXPECT_EQ(shownPanels(), std::vector<int>{c.shown}) << label;
        EXPECT_EQ(mainMenu().isplaypressed, std::string(c.name) != "Store") << label;
        EXPECT_EQ(clicks(), 1) << label;
    }
}

TEST_F(NavigationTest, TopBarOpensDialogsAndPages) {
    for (const char* dialog : {"Canvas/Settings", "Canvas/Video", "Canvas/Daily"}) find(dialog).set_active(false);
    // Presses all four before waiting, so their routines overlap and none may cancel another. Only
    // "MoreApps" opens a page.
    for (const char* name : {"Setting", "Video", "Daily", "MoreApps"}) topBar().ButtonClicked(name);
    settle();
    for (const char* dialog : {"Canvas/Settings", "Canvas/Video", "Canvas/Daily"}) EXPECT_TRUE(shown(dialog)) << dialog;
    EXPECT_EQ(urls(), std::vector<std::string>{"https://store.test/developer"});
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
}

TEST_F(NavigationTest, TopBarExitAsksTheMainMenuForTheExitDialog) {
    find("Canvas/ExitDialog").set_active(false);
    topBar().ButtonClicked("Exit");
    settle();
    EXPECT_FALSE(shown("Canvas/ExitDialog"));  // the menu's own routine waits too
    // Two waits run one after the other: the top bar's, then the main menu's. The single click is
    // the top bar's own.
    settle();
    EXPECT_TRUE(shown("Canvas/ExitDialog"));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(NavigationTest, NamesWithoutActionClickAndChangeNothing) {
    // These names have no routing in the top bar; "next" shows that the match is case-sensitive.
    // Seven names give seven clicks and nothing else.
    for (const char* name : {"Rate", "More", "LeaderBoard", "Achivements", "Google", "next", ""})
        topBar().ButtonClicked(name);
    settle();
    EXPECT_EQ(clicks(), 7);
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(urls().empty());
    EXPECT_TRUE(shown("Canvas/TopBar/Exit"));
}

TEST_F(NavigationTest, TopBarIgnoresPressesWhileTheStorePopupIsOpen) {
    Constants::isDialougeScreen = true;
    topBar().ButtonClicked("IAP");
    settle();
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(shownPanels(), std::vector<int>{0});

    // The same press now works, so the flag alone held it back, and the ignored press was dropped
    // rather than kept for later.
    Constants::isDialougeScreen = false;
    topBar().ButtonClicked("IAP");
    settle();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(shownPanels(), std::vector<int>{4});
}

TEST_F(NavigationTest, CoinLabelRefreshesOnBroadcastsOnlyWhileEnabled) {
    EXPECT_EQ(component<engine::Text>("Canvas/TopBar/Gold").text, "0");
    store().set_int("coins", 250);
    // Frames alone must not change the label: it is written on a broadcast, not polled from the
    // store.
    frames(3);
    EXPECT_EQ(component<engine::Text>("Canvas/TopBar/Gold").text, "0");  // no broadcast yet
    ActionHandler::Update_UI();
    EXPECT_EQ(component<engine::Text>("Canvas/TopBar/Gold").text, "250");

    topBar().set_enabled(false);
    store().set_int("coins", 300);
    ActionHandler::Update_UI();
    EXPECT_EQ(component<engine::Text>("Canvas/TopBar/Gold").text, "250");

    topBar().set_enabled(true);
    // Like the switcher, the label must be on the broadcast list once after being disabled and
    // enabled again.
    EXPECT_EQ(ActionHandler::ref_UpdateUI.size(), 1u);
    ActionHandler::Update_UI();
    EXPECT_EQ(component<engine::Text>("Canvas/TopBar/Gold").text, "300");
}

TEST_F(NavigationTest, HidingTheMenuDuringTheWaitCancelsItsAction) {
    mainMenu().ButtonClicked("Play");
    // Two frames are shorter than the wait, so "Play" is still pending when its menu is hidden;
    // hiding it ends the routine before isplaypressed is set.
    frames(2);
    screens().setScreen(4);  // the main menu hides before "Play" acts
    settle();
    EXPECT_EQ(shownPanels(), std::vector<int>{4});
    EXPECT_FALSE(mainMenu().isplaypressed);
}

TEST_F(NavigationTest, PausedPressWaitsForTimeToRun) {
    world().set_time_scale(0);
    topBar().ButtonClicked("IAP");
    // The wait counts scaled time, so at scale 0 no number of frames finishes it. The press is
    // kept and acts once time runs again.
    frames(120);
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    world().set_time_scale(1);
    settle();
    EXPECT_EQ(shownPanels(), std::vector<int>{4});
}

TEST_F(NavigationTest, TwoQuickBackPressesStepBackTwice) {
    screens().setScreen(1);
    screens().setScreen(2);
    topBar().ButtonClicked("Back");
    frames(1);
    // The first press is still waiting here. Each press has its own routine, so the history 0, 1
    // is popped twice: to screen 1, then to 0.
    topBar().ButtonClicked("Back");
    settle();
    EXPECT_EQ(shownPanels(), std::vector<int>{0});
    EXPECT_EQ(clicks(), 2);
}

}  // namespace
