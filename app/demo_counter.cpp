/*
 * A counter component whose number is kept in the player's store. awake reads it back, Add and
 * Reset change it in memory and refresh the label, and only Save writes it out. The registrations
 * at the end make the type, its fields and its operations known to the engine by name.
 */
#include "app/demo_counter.h"

#include "engine/audio/audio_source.h"
#include "engine/store/player_store.h"
#include "engine/store/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace app {

namespace {
constexpr const char* count_key = "demo_count";
}

void DemoCounter::awake() {
    // The field's own value is the fallback when the store has no such key.
    count = engine::player_store(world()).get_int(count_key, count);
    show();
}

void DemoCounter::Add(int amount) {
    count += amount;
    ++presses;
    mode = Mode::Counting;
    show();
    if (auto* source = object().find_component<engine::AudioSource>()) source->play_one_shot(click);
}

void DemoCounter::Save() {
    engine::player_store(world()).set_int(count_key, count);
    engine::log_info("demo: saved " + std::to_string(count));
}

void DemoCounter::Reset() {
    // `presses` keeps its value, and so does the store until the next Save.
    count = 0;
    mode = Mode::Idle;
    show();
}

// `label` must be set before awake, which already comes through here.
void DemoCounter::show() { label->text = "Count: " + std::to_string(count); }

void DemoCounter::describe(engine::TypeBuilder<DemoCounter>& t) {
    t.field("count", &DemoCounter::count)
        .field("label", &DemoCounter::label)
        .field("click", &DemoCounter::click)
        .field("mode", &DemoCounter::mode)
        .op("Add", &DemoCounter::Add)
        .op("Save", &DemoCounter::Save)
        .op("Reset", &DemoCounter::Reset)
        .static_field("presses", &DemoCounter::presses);
}

namespace {
const engine::EnumRegistration<DemoCounter::Mode> mode_registration(
    "DemoCounter.Mode", {{"Idle", DemoCounter::Mode::Idle}, {"Counting", DemoCounter::Mode::Counting}});
const engine::Registration<DemoCounter> registration("DemoCounter", &DemoCounter::describe);
}  // namespace

}  // namespace app
