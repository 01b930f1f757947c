/*
 * Enabling the screen shows the dialog and lets Video_Status choose between the reward text and
 * the failure text. BACK goes through the shared press routine and the animated close, which ends
 * in _Disable hiding the screen.
 */
#include "game/ads/Video_Screen.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/ads/AdCalls.h"
#include "game/core/AnimatedClose.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/TopBarUI.h"
#include "game/persistence/CappedBalance.h"

namespace {
constexpr int kReward = 500;
}

void Video_Screen::on_enable() {
    ref_Dialoge->set_active(true);
    if (Video_Status()) {
        heading_Dialouge->text = "CONGRATULATIONS!";
        description_Dialouge->text = "Reward will be given after completion of ad!";
        // Credited before the video runs; the screen never learns how the ad went.
        AddToStoredBalance("coins", kReward);
        // Refreshed after the balance is stored, so the bar is updated with the new coins in
        // place.
        Game_Controller::Instance()->ref_TopBarUI->UpdateTopbar();
    } else {
        heading_Dialouge->text = "FAILED!";
        description_Dialouge->text = "You Don't Have Internet Connection!\n THANK YOU!";
    }
}

bool Video_Screen::Video_Status() {
    // Offline returns before any ad is requested. A true result means only that a network is
    // reachable: it is also returned when no facade exists or no video is loaded.
    if (engine::world().device().network == engine::Reachability::none) return false;
    if (AdCalls::instance) AdCalls::instance->RewardVideo();
    return true;
}

void Video_Screen::ButtonClicked(std::string name) {
    // Static because the routine keeps a reference to the table and reads it after this call has
    // returned. From press to hidden screen takes 0.1 s of wait plus 0.4 s of animation.
    static const ButtonRoutine::Actions<Video_Screen> actions = {
        {"BACK", [](Video_Screen& s) { AnimatedClose::begin(s, s.ref_Dialoge); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

// AnimatedClose::begin invokes this by its name, so the registered "_Disable" must stay in step
// with it.
void Video_Screen::_Disable() { AnimatedClose::finish(*this, ref_Dialoge, false); }

void Video_Screen::describe(engine::TypeBuilder<Video_Screen>& t) {
    t.field("heading_Dialouge", &Video_Screen::heading_Dialouge)
        .field("description_Dialouge", &Video_Screen::description_Dialouge)
        .field("ref_Dialoge", &Video_Screen::ref_Dialoge)
        .op("ButtonClicked", &Video_Screen::ButtonClicked)
        .op("_Disable", &Video_Screen::_Disable);
}

namespace {
const engine::Registration<Video_Screen> registration("Video_Screen", &Video_Screen::describe);
}  // namespace
