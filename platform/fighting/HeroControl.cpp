/*
 * Turns held keys and on-screen taps into movement and strikes of the Fighter on the same object.
 * Each update sums the held keys' directions, adds the touch direction while the last tap still
 * lasts, and passes the sum on. A tap stores just a direction and an end time, so the walking
 * happens in later updates, whereas a touch strike reaches the fighter at once.
 */
#include "platform/fighting/HeroControl.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "platform/fighting/Fighter.h"
#include "platform/fighting/InputManager.h"

namespace platform {

namespace {
struct KeyWay {
    const char* key;
    engine::Vec3 way;
};
constexpr KeyWay kKeys[] = {
    {"W", {0, 0, 1}},  {"Up", {0, 0, 1}},    {"S", {0, 0, -1}},    {"Down", {0, 0, -1}},
    {"A", {-1, 0, 0}}, {"Left", {-1, 0, 0}}, {"D", {1, 0, 0}},     {"Right", {1, 0, 0}},
};
}  // namespace

engine::Vec3 HeroControl::keyboard_direction() const {
    engine::Vec3 d;
    // Held keys add up: A with D cancels out, and W with D gives {1, 0, 1}.
    for (const KeyWay& k : kKeys)
        if (world().input().key_held(k.key)) d = d + k.way;
    return d;
}

void HeroControl::update() {
    if (InputManager::autoplay) return;
    auto& hero = object().get<Fighter>();
    engine::Vec3 d = keyboard_direction();
    if (world().time().scaled < touch_until_) d = d + touch_direction_;
    hero.move(d);
    auto& input = world().input();
    if (input.key_went_down("Space") || input.key_went_down("J")) hero.Attack();
}

void HeroControl::TouchMove(std::string direction) {
    for (const KeyWay& k : kKeys)
        if (direction == k.key) {
            touch_direction_ = k.way;
            // A new tap replaces the last one: at 10.0 with touchStep 0.25 it walks until 10.25.
            touch_until_ = world().time().scaled + touchStep;
            return;
        }
    engine::log_warning("touch direction '" + direction + "' is none of Left, Right, Up, Down");
}

void HeroControl::TouchAttack() {
    if (!InputManager::autoplay) object().get<Fighter>().Attack();
}

void HeroControl::describe(engine::TypeBuilder<HeroControl>& t) {
    t.field("touchStep", &HeroControl::touchStep)
        .op("TouchMove", &HeroControl::TouchMove)
        .op("TouchAttack", &HeroControl::TouchAttack);
}

namespace {
const engine::Registration<HeroControl> registration("HeroControl", &HeroControl::describe);
}  // namespace

}  // namespace platform
