#include "game/audio/Sound.h"

#include <string>

#include "engine/motion/collider.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {
constexpr float kReach = 3;
constexpr double kTextSeconds = 2;
}  // namespace

void Sound::start() {
    ads = object().find_component<engine::AudioSource>();
    _Enemy_Down_Txt->object().set_active(false);
    is_sound_played = false;
}

void Sound::update() {
    if (is_sound_played) return;
    for (engine::Collider* hit : engine::overlap_sphere(engine::world(), object().transform.position, kReach)) {
        if (hit->object().tag() != "Player") continue;
        engine::log_info("Collision Detected");
        // Marked before playing, so an empty cue list reports once, not every frame.
        is_sound_played = true;
        _go_Sound();
    }
}

void Sound::_go_Sound() {
    // Every clip is a candidate; an empty list fails on the index as a scene error.
    int pick = engine::world().random().range(0, Go_Sound.length());
    ads->play_one_shot(Go_Sound[pick]);
    _Enemy_Down_Txt->object().set_active(true);
    invoke("Disable_Text", kTextSeconds);
}

void Sound::Disable_Text() { _Enemy_Down_Txt->object().set_active(false); }

void Sound::describe(engine::TypeBuilder<Sound>& t) {
    t.field("_Enemy_Down_Txt", &Sound::_Enemy_Down_Txt)
        .field("Go_Sound", &Sound::Go_Sound)
        .field("ads", &Sound::ads)
        .field("is_sound_played", &Sound::is_sound_played)
        .op("_go_Sound", &Sound::_go_Sound)
        .op("Disable_Text", &Sound::Disable_Text);
}

namespace {
const engine::Registration<Sound> registration("Sound", &Sound::describe);
}  // namespace
