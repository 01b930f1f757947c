/*
 * Runs the pause and result panels of the gameplay canvas. GameCompleted and GameFailed compete
 * for one decided flag; the first to arrive schedules its follow-up methods by name, and later
 * reports do nothing. Button presses go through a table of actions handed to ButtonRoutine. The
 * panels are found by position in ref_gameStatusPanel: 0 for pause, 1 for complete, 2 for failed,
 * so that array needs three entries in this order.
 */
#include "game/gameplay/GamePlayCanvasPanel.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/LevelScene.h"

namespace {
// Delays in seconds, each counted from the moment the outcome is reported: the voice-over comes at
// 2 and the complete panel at 7, five seconds after it.
constexpr double kVoiceOver = 2;
constexpr double kCompletePanel = 7;
constexpr double kFailPanel = 0.24;
}  // namespace

void GamePlayCanvasPanel::awake() { stop_menu_music(); }

// Publishes this canvas on Game_Controller, so the pointer there is not set by this object until
// start has run.
void GamePlayCanvasPanel::start() { Game_Controller::Instance()->ref_GamePlayCanvas = this; }

void GamePlayCanvasPanel::GameCompleted() {
    if (decided) return;
    // Set at once and not when the panel shows, so a failure reported during the seven seconds of
    // waiting cannot bring up the second panel. Nothing in this class clears it.
    decided = true;
    // The strings have to match the op names in describe, because the calls are scheduled by name.
    invoke("GameCompleteVoiceOver", kVoiceOver);
    invoke("GameComplete", kCompletePanel);
}

void GamePlayCanvasPanel::GameFailed() {
    if (decided) return;
    decided = true;
    invoke("GameFail", kFailPanel);
}

void GamePlayCanvasPanel::GameCompleteVoiceOver() { sound_cue(&Sound_Controller::playGameComplete); }

void GamePlayCanvasPanel::GameComplete() { ref_gameStatusPanel[1]->set_active(true); }
void GamePlayCanvasPanel::GameFail() { ref_gameStatusPanel[2]->set_active(true); }
void GamePlayCanvasPanel::ResetTime() { world().set_time_scale(1); }

void GamePlayCanvasPanel::ButtonClicked(std::string name) {
    // Built once and shared by all canvases, so the actions take the canvas as a parameter and
    // capture nothing.
    static const ButtonRoutine::Actions<GamePlayCanvasPanel> actions = {
        {"Pause",
         [](GamePlayCanvasPanel& c) {
             c.world().set_time_scale(0);
             c.ref_gameStatusPanel[0]->set_active(true);
         }},
        {"Resume",
         [](GamePlayCanvasPanel& c) {
             // Undoes the 0 set by "Pause"; without it the panel would close over a game that
             // still stands.
             c.ResetTime();
             c.ref_gameStatusPanel[0]->set_active(false);
         }},
        {"Home", [](GamePlayCanvasPanel& c) { c.ref_LoadingScreen->set_active(true); }},
        {"Restart", [](GamePlayCanvasPanel&) { reload_current_scene(); }},
    };
    // name is moved from here and must not be read afterwards.
    ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::if_sound_present);
}

// The three delayed methods are private but still registered, so that invoke can reach them by
// name.
void GamePlayCanvasPanel::describe(engine::TypeBuilder<GamePlayCanvasPanel>& t) {
    t.field("ref_LoadingScreen", &GamePlayCanvasPanel::ref_LoadingScreen)
        .field("ref_gameStatusPanel", &GamePlayCanvasPanel::ref_gameStatusPanel)
        .field("decided", &GamePlayCanvasPanel::decided)
        .op("ButtonClicked", &GamePlayCanvasPanel::ButtonClicked)
        .op("GameCompleted", &GamePlayCanvasPanel::GameCompleted)
        .op("GameFailed", &GamePlayCanvasPanel::GameFailed)
        .op("ResetTime", &GamePlayCanvasPanel::ResetTime)
        .op("StartGame", &GamePlayCanvasPanel::StartGame)
        .op("GameCompleteVoiceOver", &GamePlayCanvasPanel::GameCompleteVoiceOver)
        .op("GameComplete", &GamePlayCanvasPanel::GameComplete)
        .op("GameFail", &GamePlayCanvasPanel::GameFail);
}

namespace {
const engine::Registration<GamePlayCanvasPanel> registration("GamePlayCanvasPanel", &GamePlayCanvasPanel::describe);
}  // namespace
