#include "game/progression/LevelGrid.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/PrefsStore.h"
#include "game/progression/SceneBits.h"

namespace {
constexpr int kStoreScreen = 3;
constexpr int kLevelScreen = 3;
constexpr const char* kLockedMessage =
    "Level is Locked! \n Please Complete Previous Level \n To Unlock This Level. \n Good Luck!";
}  // namespace

int LevelGrid::getAvailableLevels() {
    // Capped at the grid size: 12 stored with 10 cells gives 10. A missing key gives 0, which
    // still opens the first cell.
    available_levels = std::min(PrefsStore::GetInt(progression().key, 0), getTotalLevels());
    return available_levels;
}

void LevelGrid::ButtonClicked(int levelNO) {
    ButtonRoutine::press_index(*this, levelNO, +[](LevelGrid& g, int level) {
        // A locked cell is shown with its message but never becomes the
        // selection: the store's continue must not lead into it either.
        if (level <= g.available_levels) Game_Controller::Instance().get()->*g.progression().selected = level;
        g.Change_Sprite(level);
    });
}

void LevelGrid::ButtonClicked(std::string name) {
    static const ButtonRoutine::Actions<LevelGrid> actions = {
        {"Next",
         [](LevelGrid&) {
             auto gc = Game_Controller::Instance();
             gc->ref_MainMenuUI->isplaypressed = true;
             gc->ref_UIScreens->setScreen(kStoreScreen);
         }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void LevelGrid::awake() { unlocked_text = ref_L_Des_Text->text; }

void LevelGrid::on_enable() {
    auto gc = Game_Controller::Instance();
    register_in(*gc);
    gc->leave_Missions();  // a campaign level is chosen here
    gc->totalLevels = getTotalLevels();
    gc->Current_Screen = kLevelScreen;
    gc.get()->*progression().available = getAvailableLevels();
    // A selection carried in past the progress (a mission's level number)
    // is no open cell: the front of progress stands for it.
    int& selected = gc.get()->*progression().selected;
    selected = std::min(selected, available_levels);
    current_level = selected;
    Change_Sprite(current_level);
}

void LevelGrid::Change_Sprite(int levelno) {
    previous_level = current_level;
    current_level = levelno;
    set_frame(previous_level, UnClickedSprite);
    set_frame(levelno, ClickedSprite);
    unlockedLevels();
    if (available_levels < levelno) {
        SceneBits::set_interactable(*ref_Countinue_Btn, false);
        ref_L_Des_Text->text = kLockedMessage;
    } else {
        SceneBits::set_interactable(*ref_Countinue_Btn, true);
        ref_L_Des_Text->text = unlocked_text;  // the locked message no longer holds
    }
    engine::log_info("level " + std::to_string(previous_level) + " -> " + std::to_string(levelno));
}

// A selection carried in from a level may lie past the grid (the last level's
// "Next" raises it to the count): there is no cell to frame then, but the
// lock state and the continue button still follow it.
void LevelGrid::set_frame(int cell, const engine::Sprite& sprite) {
    if (cell < 0 || cell >= getTotalLevels()) return;
    ref_Total_Levels[cell].ref_Click_Image->sprite = sprite;
}

void LevelGrid::unlockedLevels() {
    for (int i = 0; i < getTotalLevels(); ++i) {
        Levels_Data& cell = ref_Total_Levels[i];
        // Same rule as the continue button's check, so the badges and the button agree.
        const bool unlocked = i <= available_levels;
        cell.Ref_Level_Text->set_active(unlocked);
        // The lock badge is expected to be the first child of the cell's image; reordering the
        // children would change the wrong object.
        engine::Object& badge = SceneBits::first_child(*cell.ref_L_Image);
        badge.set_active(!unlocked);
        badge.get<engine::Image>().sprite = unlocked ? Unlocked_Sprite : LockedSprite;
    }
}
