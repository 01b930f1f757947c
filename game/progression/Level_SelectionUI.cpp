/*
 * Opens the chosen mission's levels and records which one is tapped. Each time the list is enabled
 * it takes the mission number from Game_Controller, reads that mission's stored level count and
 * redraws the locks. A tap then writes the level number back to Game_Controller, and "Next" moves
 * on to the store screen. Level numbers are 1-based throughout, while the arrays are indexed from
 * 0.
 */
#include "game/progression/Level_SelectionUI.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/core/object.h"
#include "game/core/ActionHandler.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Animal_Selection_Handler.h"

namespace {
// Equal numbers with separate uses: this one is passed to setUIScreen, the next is recorded in
// Current_Screen.
constexpr int kStoreScreen = 3;
constexpr int kLevelScreen = 3;
}  // namespace

int Level_SelectionUI::getAvailableLevels(int selectedMission) {
    // Mission 3 reads "Mission3Levels"; with nothing stored the result is 1, which opens the first
    // level alone.
    return PrefsStore::GetInt("Mission" + std::to_string(selectedMission) + "Levels", 1);
}

void Level_SelectionUI::start() {
    LoadingScreen->set_active(false);
    pre_level_Cliked = 1;
    // Must be at least 1 before changeSprite runs, because that indexes the list with this value
    // minus one. The list also needs at least one entry.
    current_level_Cliked = 1;
    changeSprite(1);
    auto gc = Game_Controller::Instance();
    gc->ref_Level_SelectionUI = this;
}

void Level_SelectionUI::on_enable() {
    current_level_Cliked = 1;
    auto gc = Game_Controller::Instance();
    gc->enter_Missions(ref_total_levels.length());  // the number chosen here is the mission's own
    gc->Current_Screen = kLevelScreen;
    // Order matters: the mission number picks the stored count, and unlockedLevels() compares
    // against that count. Mission_SelectionUI::enter sets selected_Mission before it switches
    // screens.
    selectedMission = gc->selected_Mission;
    availableLevels = getAvailableLevels(selectedMission);
    unlockedLevels();
}

void Level_SelectionUI::unlockedLevels() {
    for (int i = 0; i < ref_total_levels.length(); ++i) {
        Levels_Meta& level = ref_total_levels[i];
        // A count of 3 opens indexes 0 to 2, which are levels 1 to 3. A count beyond the list's
        // length just opens every entry.
        const bool open = i < availableLevels;
        // ButtonClicked does not compare its number with availableLevels, so a locked level is
        // held back here, at its button.
        level.ref_level->get<engine::Button>().set_enabled(open);
        level.ref_lockImg->set_active(!open);
    }
}

// Runs once, when the list first runs: taps do not move the highlight.
void Level_SelectionUI::changeSprite(int levelno) {
    pre_level_Cliked = current_level_Cliked;
    // The old entry is reset before the new one is marked. When both are the same, as in start(),
    // the clicked sprite is written last and stays.
    ref_total_levels[current_level_Cliked - 1].ref_level->get<engine::Image>().sprite = NormalSprite;
    current_level_Cliked = levelno;
    ref_total_levels[levelno - 1].ref_level->get<engine::Image>().sprite = ClickedSprite;
}

void Level_SelectionUI::ButtonClicked(int levelNO) {
    // Runs ahead of the button routine, not as part of its action. The handler must sit on this
    // same object and gets a 0-based index: level 4 passes 3.
    object().get<Animal_Selection_Handler>().Click_Animal(levelNO - 1);
    ButtonRoutine::press_index(*this, levelNO, +[](Level_SelectionUI& l, int level) {
        l.LevelClicked = level;
        Game_Controller::Instance()->selected_Level = level;
    });
}

void Level_SelectionUI::BasicButtonClick(std::string name) {
    static const ButtonRoutine::Actions<Level_SelectionUI> actions = {
        {"Next",
         [](Level_SelectionUI&) {
             // Raised before the switch, so whatever the screen change sets off already finds it
             // set.
             Game_Controller::Instance()->ref_MainMenuUI->isplaypressed = true;
             ActionHandler::setUIScreen(kStoreScreen);
         }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Level_SelectionUI::describe(engine::TypeBuilder<Level_SelectionUI>& t) {
    t.field("NormalSprite", &Level_SelectionUI::NormalSprite)
        .field("ClickedSprite", &Level_SelectionUI::ClickedSprite)
        .field("LoadingScreen", &Level_SelectionUI::LoadingScreen)
        .field("ref_total_levels", &Level_SelectionUI::ref_total_levels)
        .field("Rewarded_Texts", &Level_SelectionUI::Rewarded_Texts)
        .field("availableLevels", &Level_SelectionUI::availableLevels)
        .field("selectedMission", &Level_SelectionUI::selectedMission)
        .field("LevelClicked", &Level_SelectionUI::LevelClicked)
        .field("pre_level_Cliked", &Level_SelectionUI::pre_level_Cliked)
        .field("current_level_Cliked", &Level_SelectionUI::current_level_Cliked)
        .field("Level_Gold_Reward", &Level_SelectionUI::Level_Gold_Reward)
        .field("Level_Cash_Reward", &Level_SelectionUI::Level_Cash_Reward)
        .field("Level_Reward_Description", &Level_SelectionUI::Level_Reward_Description)
        .op("ButtonClicked", &Level_SelectionUI::ButtonClicked)
        .op("BasicButtonClick", &Level_SelectionUI::BasicButtonClick)
        .op("unlockedLevels", &Level_SelectionUI::unlockedLevels)
        .op("getAvailableLevels", &Level_SelectionUI::getAvailableLevels)
        .op("changeSprite", &Level_SelectionUI::changeSprite);
}

namespace {
using Meta = Level_SelectionUI::Levels_Meta;
using Rewards = Level_SelectionUI::Level_Reward_Texts;
// Describes the elements of ref_total_levels. Objects in one source file are initialized in order,
// so both record types register before the component whose arrays hold them.
const engine::RecordRegistration<Meta> meta_registration("Levels_Meta", [](auto& t) {
    t.field("ref_level", &Meta::ref_level).field("ref_lockImg", &Meta::ref_lockImg);
});
const engine::RecordRegistration<Rewards> rewards_registration("Level_Reward_Texts", [](auto& t) {
    t.field("Name", &Rewards::Name)
        .field("L_Gold_Reward", &Rewards::L_Gold_Reward)
        .field("L_Cash_Reward", &Rewards::L_Cash_Reward)
        .field("L_Reward_Description", &Rewards::L_Reward_Description);
});
const engine::Registration<Level_SelectionUI> registration("Level_SelectionUI", &Level_SelectionUI::describe);
}  // namespace
