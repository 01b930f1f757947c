#include "game/audio/Splash_settings.h"

#include "engine/core/registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/world.h"

void Splash_settings::start() {
    // The jingle belongs to the splash, not to the sound setting.
    ref_source->play_one_shot(ref_audio);
}

void Splash_settings::update() {
    // A step per frame, not per second: slow devices simply take longer.
    if (ref_inmg->fill_amount() >= 1)
        engine::scenes().load_scene("Main_MenuS");
    else
        ref_inmg->set_fill_amount(ref_inmg->fill_amount() + 0.006f);
}

namespace {
const engine::Registration<Splash_settings> registration("Splash_settings", [](auto& t) {
    t.field("ref_audio", &Splash_settings::ref_audio)
        .field("ref_inmg", &Splash_settings::ref_inmg)
        .field("ref_source", &Splash_settings::ref_source);
});
}  // namespace
