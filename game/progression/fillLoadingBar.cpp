/*
 * Advances an image's fill amount once per frame in a routine started on enable, then loads the
 * next scene when the bar is full.
 */
#include "game/progression/fillLoadingBar.h"

#include "engine/core/object.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/world.h"

namespace {
constexpr float kFillPerSecond = 0.25f;
}

void fillLoadingBar::awake() { loadingImage = &object().get<engine::Image>(); }

void fillLoadingBar::on_enable() { start_routine(fill()); }

engine::Routine fillLoadingBar::fill() {
    // Filling starts from the image's present amount: a bar already half full needs 2 s, and a
    // full one skips the loop.
    while (loadingImage->fill_amount() < 1.f) {
        loadingImage->set_fill_amount(loadingImage->fill_amount() +
                                      kFillPerSecond * static_cast<float>(world().time().delta));
        co_await engine::next_frame();
    }
    // The last step can overshoot, so the amount is set to exactly 1.
    loadingImage->set_fill_amount(1.f);
    engine::scenes(world()).load_scene("main");
}

void fillLoadingBar::describe(engine::TypeBuilder<fillLoadingBar>& t) {
    t.field("loadingImage", &fillLoadingBar::loadingImage);
}

namespace {
const engine::Registration<fillLoadingBar> registration("fillLoadingBar", &fillLoadingBar::describe);
}  // namespace
