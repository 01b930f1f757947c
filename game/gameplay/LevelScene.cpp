/*
 * Stateless helpers that look up the game controller, the preferences or the world afresh on each
 * call, so callers need no set-up beyond those existing.
 */
#include "game/gameplay/LevelScene.h"

#include "game/persistence/PrefsStore.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/world.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"

void stop_menu_music() {
    auto gc = Game_Controller::Instance();
    if (gc->ref_soundController) gc->ref_soundController->ref_AudioSourceBG->stop();
}

void sound_cue(void (Sound_Controller::*cue)()) {
    auto gc = Game_Controller::Instance();
    // Dereferences the handle first and then calls through the member pointer, so one guard serves
    // every cue.
    if (gc->ref_soundController) ((*gc->ref_soundController).*cue)();
}

void gameplay_click() { ButtonRoutine::click(ButtonRoutine::Click::if_sound_present); }

void reload_current_scene() {
    engine::World& w = engine::world();
    engine::scenes(w).load_scene(engine::scenes(w).current_scene());
}

std::string fight_mode() {
    // A stored mode is returned unchecked, so callers comparing it with "Night" depend on that
    // exact spelling.
    std::string mode = PrefsStore::GetString("ModeType");
    return mode.empty() ? "Day" : mode;
}
