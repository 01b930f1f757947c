/*
 * Runs one level of the fight from setup to result. awake keeps a single manager and settles which
 * level to play; start then switches on the level's objects, creates the hero and schedules the
 * delayed steps, and update follows changes of input device. The methods that touch level data
 * reach it through currentEntry, which picks a list by fight_mode and indexes it with
 * ref_selected_level, so that index has to be settled first. checkLevelStatus reads heroDied and
 * totalEnemiesDefeated and turns them into a single GameEnd call on uiManager.
 */
#include "game/gameplay/gameMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/FightRules.h"
#include "game/gameplay/LevelScene.h"
#include "game/gameplay/uiManager.h"
#include "platform/fighting/InputManager.h"
#include "platform/fighting/MusicPlayer.h"

namespace {
// Shared by determineControls and _Game_Started, so the touch controls are first decided after the
// same delay as the started flag.
constexpr double kStartDelay = 3;
constexpr double kReposition = 0.01;
}  // namespace

void gameMgr::awake() {
    if (!gm) {
        gm = this;
    } else {
        // A second manager removes itself and returns before choosing a level, so gm keeps
        // pointing at the first.
        object().remove();
        return;
    }
    auto gc = Game_Controller::Instance();
    // A mission supplies its own index. Outside one, Day and Night keep separate indices, and a
    // mode other than Day takes the night one.
    if (gc->isMissionLevel)
        ref_selected_level = gc->mission_Fight();
    else
        ref_selected_level = fight_mode() == "Day" ? gc->selected_Level : gc->selected_Level_Night;
    // "Next" after the last level raises the index past the lists: play the
    // last level again rather than an empty one.
    int last = (fight_mode() == "Night" ? levelObjectsNight : levelObjectsDay).length() - 1;
    // With 10 levels last is 9, so an index of 10 becomes 9.
    if (last >= 0 && ref_selected_level > last) {
        engine::log_warning("level index " + std::to_string(ref_selected_level) + " is past the " +
                            std::to_string(last + 1) + " levels of " + object().path() + "; playing the last");
        ref_selected_level = last;
    }
    if (ref_selected_level < 0) ref_selected_level = 0;
}

void gameMgr::start() {
    ref_Get_Variable = 0;
    initializeMusic();
    invoke("determineControls", kStartDelay);
    invoke("_Game_Started", kStartDelay);
    activateLevelObjects();
    is_game_Finished = false;
    // A mission level shows its own number within the mission.
    auto gc = Game_Controller::Instance();
    // The index counts from 0 and the label from 1: index 4 shows 5.
    _Level_Selected->text = " " + std::to_string(gc->isMissionLevel ? gc->mission_Level() : ref_selected_level + 1);
    ref_selected_player = gc->active_Car_no;
    // Without current rules, active_Car_no stays the choice and arm_raiders is not called.
    if (const FightRules* rules = FightRules::current.get()) {
        // The chosen vehicle if owned; the raiders as strong as the level.
        ref_selected_player = rules->playable_vehicle();
        if (levelSettings* entry = currentEntry()) rules->arm_raiders(*entry, rules->strength(ref_selected_level), fight_mode() == "Night");
    }
    // ref_selected_player picks the template name, so it must lie within ref_Total_Players. If
    // nothing is instantiated, ref_Player keeps its former object.
    if (engine::Object* hero = engine::scenes(world()).instantiate(ref_Total_Players[ref_selected_player])) ref_Player = hero;
}

// Returns the address of the list's own entry, not of a copy, and indexes with ref_selected_level
// as awake left it. Callers must handle null.
levelSettings* gameMgr::currentEntry() {
    std::string m = fight_mode();
    if (m == "Day") return &levelObjectsDay[ref_selected_level];
    if (m == "Night") return &levelObjectsNight[ref_selected_level];
    return nullptr;
}

void gameMgr::activateLevelObjects() {
    std::string m = fight_mode();
    levelSettings* entry = currentEntry();
    if (!entry) return;
    // An unknown mode has already returned above, so index 1 can only mean Night here.
    Environments[m == "Day" ? 0 : 1]->set_active(true);
    ref_Player->transform.position = entry->playerStartingPOS->transform.position;
    entry->Props->set_active(true);
    entry->All_Coliders->set_active(true);
    for (auto& enemy : entry->enemies) enemy->set_active(true);
    totalEnemiesText->text = std::to_string(entry->totalEnemies);
    // Places the player a second time. start puts the new hero into ref_Player only after this
    // method returns, so the delayed call is the one that moves the hero to the starting position.
    invoke("changePosition", kReposition);
}

void gameMgr::changePosition() {
    if (levelSettings* entry = currentEntry()) ref_Player->transform.position = entry->playerStartingPOS->transform.position;
}

void gameMgr::determineControls() {
    // update ignores device changes until this has a value, so the controls cannot appear through
    // it before the start delay has passed.
    controlsInput = inputManager->GetInputType();
    if (*controlsInput == platform::InputManager::touch) touchControls->set_active(true);
}

void gameMgr::update() {
    // A player who picks up another device mid-level: the first touch shows the
    // controls at once, a key or the joypad hides them again.
    if (!controlsInput || inputManager->GetInputType() == *controlsInput) return;
    // Remembered so that the controls are switched once per change of device and not in every
    // frame.
    controlsInput = inputManager->GetInputType();
    touchControls->set_active(*controlsInput == platform::InputManager::touch);
}

void gameMgr::initializeMusic() { audioPlayer->get<platform::MusicPlayer>().PlayTrack(LevelMusic); }

void gameMgr::_Game_Started() { is_Game_Started = true; }

// The HUD counts the raiders still standing.
void gameMgr::showEnemiesLeft() {
    // Held at 0 from below: 5 enemies with 6 defeated show 0, not -1.
    if (levelSettings* entry = currentEntry())
        totalEnemiesText->text = std::to_string(std::max(entry->totalEnemies - totalEnemiesDefeated, 0));
}

// The counter is refreshed before the finished check, so defeats counted after the result still
// reach the label.
void gameMgr::checkLevelStatus() {
    showEnemiesLeft();
    // One result per level: the first decides, later deaths change nothing.
    if (is_game_Finished) return;
    // Death is tested before victory, so a hero who dies as the last enemy falls loses the level.
    if (heroDied) {
        is_game_Finished = true;
        // 2 is uiManager::lost, and the 1 further down is uiManager::won. The finished flag is
        // raised first, so a call back into checkLevelStatus would return early.
        uiManager->GameEnd(2);
        return;
    }
    levelSettings* entry = currentEntry();
    // Won when the counts match: 4 of 5 does nothing, 5 of 5 ends the level. Without an entry only
    // the hero's death can end it.
    if (entry && totalEnemiesDefeated == entry->totalEnemies) {
        engine::log_info("Total Enemies" + std::to_string(entry->totalEnemies));
        is_game_Finished = true;
        uiManager->GameEnd(1);
    }
}

// The delayed calls name determineControls, _Game_Started and changePosition by string, so a
// renamed method needs its string changed both there and here.
void gameMgr::describe(engine::TypeBuilder<gameMgr>& t) {
    t.field("_Level_Selected", &gameMgr::_Level_Selected)
        .field("ref_Get_Variable", &gameMgr::ref_Get_Variable)
        .field("Timeshow", &gameMgr::Timeshow)
        .field("ref_selected_level", &gameMgr::ref_selected_level)
        .field("ref_selected_player", &gameMgr::ref_selected_player)
        .field("selectedLevel", &gameMgr::selectedLevel)
        .field("totalEnemiesDefeated", &gameMgr::totalEnemiesDefeated)
        .field("heroDied", &gameMgr::heroDied)
        .field("uiManager", &gameMgr::uiManager)
        .field("audioPlayer", &gameMgr::audioPlayer)
        .field("LevelMusic", &gameMgr::LevelMusic)
        .field("inputManager", &gameMgr::inputManager)
        .field("touchControls", &gameMgr::touchControls)
        .field("Environments", &gameMgr::Environments)
        .field("ref_Total_Players", &gameMgr::ref_Total_Players)
        .field("ref_Player", &gameMgr::ref_Player)
        .field("totalEnemiesText", &gameMgr::totalEnemiesText)
        .field("levelObjectsDay", &gameMgr::levelObjectsDay)
        .field("levelObjectsNight", &gameMgr::levelObjectsNight)
        .field("is_game_Finished", &gameMgr::is_game_Finished)
        .field("is_Game_Started", &gameMgr::is_Game_Started)
        .field("is_game_failed", &gameMgr::is_game_failed)
        .op("activateLevelObjects", &gameMgr::activateLevelObjects)
        .op("checkLevelStatus", &gameMgr::checkLevelStatus)
        .op("_Game_Started", &gameMgr::_Game_Started)
        .op("determineControls", &gameMgr::determineControls)
        .op("changePosition", &gameMgr::changePosition)
        .op("initializeMusic", &gameMgr::initializeMusic)
        .static_field("gm", &gameMgr::gm);
}

namespace {
// Constructed during static initialisation, so the record type is registered without an explicit
// call; the same holds for gameMgr below.
const engine::RecordRegistration<levelSettings> settings("levelSettings", [](auto& r) {
    r.field("playerStartingPOS", &levelSettings::playerStartingPOS)
        .field("totalEnemies", &levelSettings::totalEnemies)
        .field("All_Coliders", &levelSettings::All_Coliders)
        .field("Props", &levelSettings::Props)
        .field("enemies", &levelSettings::enemies);
});
const engine::Registration<gameMgr> registration("gameMgr", &gameMgr::describe);
}  // namespace
