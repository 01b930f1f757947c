/*
 * Connects the options panel to the engine's services: stored preferences, device status, time
 * scale, links and the ad SDK. On waking it copies a saved volume into the slider; starting then
 * sets up the SDK that the two ad methods use. After that, control comes from the back key, polled
 * in each update, and from the operations that describe() publishes by name. The slider and the
 * store are kept in step by SetVolume, which writes both.
 */
#include "app/demo_shell.h"

#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "platform/mediation_sdk.h"

namespace app {

namespace {
constexpr const char* volume_key = "demo_volume";
constexpr const char* name_key = "demo_name";

// A value outside the three cases falls through to "?", so the result is never null and can be
// joined to a string.
const char* network_name(engine::Reachability r) {
    switch (r) {
        case engine::Reachability::none: return "none";
        case engine::Reachability::mobile_data: return "mobile";
        case engine::Reachability::local_network: return "local";
    }
    return "?";
}
}  // namespace

void DemoShell::awake() {
    // Without a stored volume the slider keeps the value it already has, so a first run does not
    // overwrite it with a default.
    if (engine::player_store(world()).has(volume_key)) volume->set_value(engine::player_store(world()).get_float(volume_key));
}

void DemoShell::start() {
    auto& sdk = platform::mediation_sdk();
    // Test mode is chosen before initialize, so the SDK already has it while it sets itself up.
    sdk.set_testing(true);
    sdk.initialize(appKey, platform::MediationSdk::all_types, true);
}

void DemoShell::update() {
    // The back key closes the panel first, and only then leaves the game.
    if (!world().input().key_went_down("Escape")) return;
    if (panel->active_self()) ClosePanel();
    else Quit();
}

// Takes a snapshot: the line stays as it is until the next call, even if the network or the clock
// changes.
void DemoShell::ShowStatus() {
    const auto& device = world().device();
    status->text = std::string("network ") + network_name(device.network) + ", editor " +
                   (device.in_editor ? "true" : "false") + ", " + world().clock().now().to_string();
}

void DemoShell::OpenPanel() { panel->set_active(true); }
void DemoShell::ClosePanel() { panel->set_active(false); }
void DemoShell::OpenLink() { world().platform().open_url(link); }

void DemoShell::SetVolume(float value) {
    volume->set_value(value);
    // Stores what the slider holds after the set, not the argument, so the store matches the
    // slider even if it adjusted the number.
    engine::player_store(world()).set_float(volume_key, volume->value());
}

void DemoShell::SetName(std::string name) { engine::player_store(world()).set_string(name_key, name); }

void DemoShell::ShowInterstitial() { platform::mediation_sdk().show(platform::MediationSdk::interstitial); }

void DemoShell::ShowRewarded() {
    auto& sdk = platform::mediation_sdk();
    // The && stops at the first false: show is not called when no rewarded video is loaded, and
    // both cases end in the same message.
    bool shown = sdk.is_loaded(platform::MediationSdk::rewarded_video) &&
                 sdk.show(platform::MediationSdk::rewarded_video);
    status->text = shown ? "reward granted" : "no video available";
}

void DemoShell::Pause() { world().set_time_scale(0); }
// Sets the scale to 1 rather than to the one in force before Pause.
void DemoShell::Resume() { world().set_time_scale(1); }

void DemoShell::Quit() {
    engine::log_info("demo: quit");
    world().platform().quit();
}

void DemoShell::describe(engine::TypeBuilder<DemoShell>& t) {
    // The strings are the names that scripts use for fields. The secret() mark follows appKey and
    // belongs to that field, so a lookup by name carries the flag along.
    t.field("status", &DemoShell::status)
        .field("panel", &DemoShell::panel)
        .field("volume", &DemoShell::volume)
        .field("link", &DemoShell::link)
        .field("appKey", &DemoShell::appKey)
        .secret()
        .op("ShowStatus", &DemoShell::ShowStatus)
        .op("OpenPanel", &DemoShell::OpenPanel)
        .op("ClosePanel", &DemoShell::ClosePanel)
        .op("OpenLink", &DemoShell::OpenLink)
        .op("SetVolume", &DemoShell::SetVolume)
        .op("SetName", &DemoShell::SetName)
        .op("ShowInterstitial", &DemoShell::ShowInterstitial)
        .op("ShowRewarded", &DemoShell::ShowRewarded)
        .op("Pause", &DemoShell::Pause)
        .op("Resume", &DemoShell::Resume)
        .op("Quit", &DemoShell::Quit);
}

namespace {
// Constructed during static initialization, so the type can be found by name without a call from
// elsewhere.
const engine::Registration<DemoShell> registration("DemoShell", &DemoShell::describe);
}

}  // namespace app
