// The day and night level grids: locks from the stored progress, the
// selection, the continue button, and what they leave in the registry.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/UIScreens.h"
#include "progression_menu.h"

namespace {

// Runs one set of tests over both level grids, with a Grid row holding what differs: panel, screen
// number, cell count, store key and registry fields. The path is the same for both: progress goes
// into the store, the screen is opened, and the locks, frames and "Continue" button are read back
// from the scene. Selection and level count live in the shared Game_Controller, which both grids
// write to. Progress has to be stored before open(), because opening is what applies it.
struct Grid {
    const char* panel;
    int screen;
    int cells;
    const char* key;
    // Pointers to members, so that the same test can reach the day or the night field of the one
    // registry object.
    int Game_Controller::*selected;
    int Game_Controller::*available;
};
const Grid kDay{"Grid", 2, 10, "unlocklevels", &Game_Controller::selected_Level, &Game_Controller::available_level};
const Grid kNight{"Night", 7, 6, "unlockLevelsNight", &Game_Controller::selected_Level_Night,
                  &Game_Controller::available_level_night};

const char* kLocked = "Level is Locked! \n Please Complete Previous Level \n To Unlock This Level. \n Good Luck!";

class LevelGridTest : public ProgressionMenuTest, public ::testing::WithParamInterface<Grid> {
protected:
    const Grid& grid() { return GetParam(); }
    std::string at(const std::string& rest) { return std::string("Canvas/Screens/") + grid().panel + "/" + rest; }
    std::string cell(int i, const char* part) { return at("Cell" + std::to_string(i) + "/" + part); }
    void open() {
        component<UIScreens>("Canvas/Screens").setScreen(grid().screen);
        frames(1);
    }
    // Returns a reference into the registry, so a test can set the selection as well as read it.
    int& selected() { return Game_Controller::Instance().get()->*grid().selected; }
    std::string frame(int i) { return component<engine::Image>(cell(i, "Frame")).sprite.name; }
    // Unlocked: number shown, badge hidden with the unlocked picture; locked the other way round.
    void expect_unlocked_up_to(int last) {
        // The argument is an index, so 0 means one open cell. A value past the last cell simply
        // expects all of them open.
        for (int i = 0; i < grid().cells; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const bool unlocked = i <= last;
            EXPECT_EQ(shown(cell(i, "Number")), unlocked);
            EXPECT_EQ(shown(cell(i, "Picture/Badge")), !unlocked);
            EXPECT_EQ(component<engine::Image>(cell(i, "Picture/Badge")).sprite.name,
                      unlocked ? "checkbox_on" : "checkbox_off");
        }
    }
    std::string description() { return component<engine::Text>(at("Description")).text; }
};

TEST_P(LevelGridTest, FreshInstallOpensTheFirstLevel) {
    open();
    expect_unlocked_up_to(0);
    EXPECT_EQ(frame(0), "toggle_on");
    // Empty rather than "toggle_off": a cell's frame gets the off picture when the selection
    // leaves it, and nothing has been deselected yet.
    EXPECT_EQ(frame(1), "");
    EXPECT_TRUE(interactable(at("Continue")));
    auto gc = Game_Controller::Instance();
    EXPECT_EQ(gc->totalLevels, grid().cells);
    EXPECT_EQ(gc->Current_Screen, 3);
    EXPECT_EQ(gc.get()->*grid().available, 0);
}

TEST_P(LevelGridTest, StoredProgressUnlocksUpToItCappedAtTheCellCount) {
    // Three cases: partway, exactly the last cell, and beyond the end. For the day grid these are
    // 3, 9 and 14.
    for (int progress : {3, grid().cells - 1, grid().cells + 4}) {
        SCOPED_TRACE(progress);
        relaunch();
        store().set_int(grid().key, progress);
        open();
        expect_unlocked_up_to(progress);
        // The cap is the cell count and not the last index, so 14 on the day grid becomes 10
        // although its last cell is 9.
        EXPECT_EQ(Game_Controller::Instance().get()->*grid().available, std::min(progress, grid().cells));
    }
}

// A locked cell shows its message but never becomes the selection; an open
// one is selected and the label says what it said before.
TEST_P(LevelGridTest, OnlyAnUnlockedCellIsSelectedAndCanGoOn) {
    store().set_int(grid().key, 2);
    open();
    const std::string ownText = description();
    ASSERT_TRUE(press(at("Cell1")));
    frames(3);
    EXPECT_EQ(selected(), 0) << "the tap acts after 0.1 s";
    settle();
    EXPECT_EQ(selected(), 1);
    ASSERT_TRUE(press(at("Cell4")));
    settle();
    EXPECT_EQ(selected(), 1) << "a locked cell is not selected";
    EXPECT_EQ(frame(4), "toggle_on");
    EXPECT_EQ(frame(0), "toggle_off");
    EXPECT_FALSE(interactable(at("Continue")));
    EXPECT_EQ(description(), kLocked);

    ASSERT_TRUE(press(at("Cell2")));
    settle();
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(frame(2), "toggle_on");
    EXPECT_EQ(frame(4), "toggle_off");
    EXPECT_TRUE(interactable(at("Continue")));
    EXPECT_EQ(description(), ownText);

    ASSERT_TRUE(press(at("Continue")));
    settle();
    EXPECT_EQ(component<UIScreens>("Canvas/Screens").current_Screen, 3);
    EXPECT_TRUE(component<MainMenuUI>("Canvas/Screens/Main").isplaypressed);
}

// The last level's "Next" in a level leaves the selection at the cell count,
// which the won last level has opened; a selection carried in past the
// progress (a mission's level number) is no open cell and becomes the front.
TEST_P(LevelGridTest, SelectionCarriedInIsAnOpenCell) {
    struct Case {
        int progress, carried, selected;
    };
    for (const Case& c : {Case{grid().cells, grid().cells, grid().cells}, Case{1, grid().cells, 1}, Case{1, 3, 1}}) {
        SCOPED_TRACE(std::to_string(c.progress) + " " + std::to_string(c.carried));
        relaunch();
        store().set_int(grid().key, c.progress);
        selected() = c.carried;
        open();
        expect_unlocked_up_to(c.progress);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_TRUE(interactable(at("Continue")));
        EXPECT_TRUE(warnings().empty()) << warnings().front();
    }
}

// Names each run after its panel, "Grid" or "Night". GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(DayAndNight, LevelGridTest, ::testing::Values(kDay, kNight),
                         [](const auto& info) { return std::string(info.param.panel); });

// The count the next win is judged against is the grid shown last.
TEST_F(ProgressionMenuTest, EachGridRegistersAndSetsTheSharedLevelCount) {
    auto& screens = component<UIScreens>("Canvas/Screens");
    auto gc = Game_Controller::Instance();
    // Night is opened first, so the day controller must still be unset. Opening day afterwards
    // replaces the shared count of 6 with 10.
    screens.setScreen(7);
    frames(1);
    EXPECT_EQ(gc->totalLevels, 6);
    EXPECT_TRUE(gc->ref_Level_Controller2);
    EXPECT_FALSE(gc->ref_Level_Controller);
    screens.setScreen(2);
    frames(1);
    EXPECT_EQ(gc->totalLevels, 10);
    EXPECT_TRUE(gc->ref_Level_Controller);
}

}  // namespace
