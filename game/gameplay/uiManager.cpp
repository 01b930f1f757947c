/*
 * Carries what the player sees and hears around a level: start sound, pause, result and exit.
 * gameMgr reports the result through GameEnd, and the back key arrives through update. Two flags
 * guard the flow: levelEnded, raised by a valid result, and leaving, raised on the way out; either
 * one stops the back key and further results. GameEnd stores the reward at once and delays only
 * the sound and the panel, naming those methods by string to invoke, so the strings have to follow
 * any renaming.
 */
#include "game/gameplay/uiManager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/ads/AdCalls.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/LevelScene.h"
#include "game/persistence/CappedBalance.h"
#include "game/persistence/PrefsStore.h"
#include "game/progression/loadingScene.h"
#include "platform/fighting/Fight.h"

namespace {
constexpr double kFightStart = 1;
// This delay and the next both count from GameEnd, so the panel comes 3 after the sound.
constexpr double kResultSound = 2;
constexpr double kResultPanel = 5;
constexpr double kCaption = 3;
}  // namespace

void uiManager::awake() {
    Enemy_Down_Text->object().set_active(false);
    if (!um) {
        um = this;
    } else {
        object().remove();
        return;
    }
    // Fetched only by the instance that stays; the start, result and voice clips all play through
    // it.
    adsrc = object().find_component<engine::AudioSource>();
}

void uiManager::start() { invoke("startmusic", kFightStart); }

// The back key pauses a running level and, pressed again, resumes it.
void uiManager::update() {
    // Ignored once the level has ended or is being left, so the key cannot stop time under a
    // result or the loading screen.
    if (!world().input().key_went_down("Escape") || levelEnded || leaving) return;
    // The panel is asked first, so resuming does not depend on a running fight; only pausing does.
    if (pausePanel->active_self())
        PauseResumeGame(2);
    else if (platform::Fight::on(world()))
        PauseResumeGame(1);
}

void uiManager::startmusic() { adsrc->play_one_shot(Fight_Start); }

// 1 pauses, 2 resumes, and other values do nothing. The time scale stays 0 until a resume or leave
// restores it.
void uiManager::PauseResumeGame(int x) {
    if (x == 1) {
        pausePanel->set_active(true);
        world().set_time_scale(0);
        gameplay_click();
        // Called only with a network and an existing AdCalls instance; the pause itself is
        // complete by then and needs neither.
        if (world().device().network != engine::Reachability::none && AdCalls::instance) AdCalls::instance->Stage_Admix();
    } else if (x == 2) {
        gameplay_click();
        world().set_time_scale(1);
        pausePanel->set_active(false);
    }
}

void uiManager::leave(const std::string& scene_type) {
    // The level is over for the player: nothing may win, lose or pay behind
    // the loading screen.
    leaving = true;
    platform::Fight::freeze_current();
    // Leaving from the pause panel arrives here with a time scale of 0; without this line the
    // loading screen would start with time stopped.
    world().set_time_scale(1);
    gameplay_click();
    loadingScreen->set_active(true);
    // Set in the frame it shows: the loading screen reads it when it first runs.
    loadingScreen->get<loadingScene>().scene_type = scene_type;
}

void uiManager::LoadScene(std::string s) { leave(s); }

// The index is raised without a bound: on the last of 10 night levels it goes from 9 to 10, and
// gameMgr::awake brings it back to 9. Modes other than Day raise the night index.
void uiManager::loadNextLevel() {
    auto gc = Game_Controller::Instance();
    // Raised before the panel shows: the loading screen reads the level as it starts.
    if (fight_mode() == "Day")
        gc->selected_Level += 1;
    else
        gc->selected_Level_Night += 1;
    leave("Next");
}

// A mission level unlocks its successor in the mission whatever the mode is. Outside a mission, a
// mode other than Day or Night unlocks nothing.
void uiManager::unlockNextLevel() {
    const std::string mode = fight_mode();
    auto gc = Game_Controller::Instance();
    if (gc->isMissionLevel)
        gc->unlock_Next_Mission_Level();
    else if (mode == "Day")
        gc->unlock_Next_Level();
    else if (mode == "Night")
        gc->unlock_Next_Level_Night();
}

void uiManager::GameEnd(int x) {
    // One end per level: a second report must not pay or unlock again; a
    // level being left reports none.
    if (levelEnded || leaving) {
        engine::log_info("level already ended; result " + std::to_string(x) + " ignored");
        return;
    }
    // The buttons go before the value is checked: a result of 3 hides them but leaves levelEnded
    // false, so a later 1 or 2 still counts.
    gameplay_buttons->set_active(false);
    pauseButton->set_active(false);
    if (x != won && x != lost) return;
    levelEnded = true;
    // The coins and the unlock are one commit: a kill leaves both or neither.
    PrefsStore::Atomically([&] {
        // With the default rewards, a win turns a stored 300 into 1000 and a loss adds 0. The
        // returned balance is kept for the label below.
        coins = AddToStoredBalance("coins", x == won ? completedCoins : failedCoins);
        if (x == won) unlockNextLevel();
    });
    engine::Text* total = nullptr;
    if (x == lost) {
        invoke("_Failed_Sound", kResultSound);
        invoke("failedPanelVisible", kResultPanel);
        total = &*totalCoinsLevelFailedPanel;
    } else {
        completed_coins->text = std::to_string(completedCoins);
        invoke("_Complete_Sound", kResultSound);
        invoke("levelCompletedPanelVisible", kResultPanel);
        total = &*totalCoinsLevelCompletePanel;
    }
    // Written now, while the panel is still waiting for its delay, so the panel opens with the
    // total in place.
    total->text = std::to_string(coins);
}

void uiManager::_Complete_Sound() { adsrc->play_one_shot(LevelCompleteSound); }
void uiManager::_Failed_Sound() { adsrc->play_one_shot(LevelFailedSound); }
void uiManager::levelCompletedPanelVisible() { levelCompletePanel->set_active(true); }
void uiManager::failedPanelVisible() { LevelFailedPanel->set_active(true); }

void uiManager::Enemy_enable() {
    // The caption shows even when there are no voices to play, and the delayed Enemy_disable takes
    // it away again.
    Enemy_Down_Text->object().set_active(true);
    // Every voice is a candidate, the last one included.
    if (!_Enemy_Down_Voice.empty()) {
        // The upper bound is exclusive: 3 voices give index 0, 1 or 2.
        rand = world().random().range(0, _Enemy_Down_Voice.length());
        adsrc->play_one_shot(_Enemy_Down_Voice[rand]);
    }
    invoke("Enemy_disable", kCaption);
}

void uiManager::Enemy_disable() { Enemy_Down_Text->object().set_active(false); }

void uiManager::describe(engine::TypeBuilder<uiManager>& t) {
    t.field("Enemy_Down_Text", &uiManager::Enemy_Down_Text)
        .field("loadingScreen", &uiManager::loadingScreen)
        .field("rand", &uiManager::rand)
        .field("_Enemy_Down_Voice", &uiManager::_Enemy_Down_Voice)
        .field("adsrc", &uiManager::adsrc)
        .field("pausePanel", &uiManager::pausePanel)
        .field("LevelFailedPanel", &uiManager::LevelFailedPanel)
        .field("levelCompletePanel", &uiManager::levelCompletePanel)
        .field("completed_coins", &uiManager::completed_coins)
        .field("totalCoinsLevelCompletePanel", &uiManager::totalCoinsLevelCompletePanel)
        .field("totalCoinsLevelFailedPanel", &uiManager::totalCoinsLevelFailedPanel)
        .field("LevelCompleteSound", &uiManager::LevelCompleteSound)
        .field("LevelFailedSound", &uiManager::LevelFailedSound)
        .field("Fight_Start", &uiManager::Fight_Start)
        .field("gameplay_buttons", &uiManager::gameplay_buttons)
        .field("pauseButton", &uiManager::pauseButton)
        .field("AdsFlip", &uiManager::AdsFlip)
        .field("completedCoins", &uiManager::completedCoins)
        .field("failedCoins", &uiManager::failedCoins)
        .field("coins", &uiManager::coins)
        .field("levelEnded", &uiManager::levelEnded)
        .field("leaving", &uiManager::leaving)
        .op("PauseResumeGame", &uiManager::PauseResumeGame)
        .op("LoadScene", &uiManager::LoadScene)
        .op("loadNextLevel", &uiManager::loadNextLevel)
        .op("GameEnd", &uiManager::GameEnd)
        .op("Enemy_enable", &uiManager::Enemy_enable)
        .op("startGame", &uiManager::startGame)
        .op("startmusic", &uiManager::startmusic)
        .op("_Complete_Sound", &uiManager::_Complete_Sound)
        .op("_Failed_Sound", &uiManager::_Failed_Sound)
        .op("levelCompletedPanelVisible", &uiManager::levelCompletedPanelVisible)
        .op("failedPanelVisible", &uiManager::failedPanelVisible)
        .op("Enemy_disable", &uiManager::Enemy_disable)
        .static_field("um", &uiManager::um);
}

namespace {
const engine::Registration<uiManager> registration("uiManager", &uiManager::describe);
}  // namespace
