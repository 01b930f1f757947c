/*
 * Keeps the dialog's status, draws the panel from it and carries out the dialog's buttons. An
 * outcome method records its result in ref_Dialoge_Status and schedules _Set_Dialoge_Active by
 * name, which reads the status when it runs, not when it was scheduled. Button presses arrive in
 * ButtonClick and act directly. Next, Home and Restart share one order: freeze the fight, hide the
 * dialog and restore the time scale, then ask for a scene. Once the status is complete or failed,
 * no method here changes it again.
 */
#include "game/gameplay/Game_Play_Dialoge_Handler.h"

#include "engine/core/object.h"
#include "engine/scene/scene_loader.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/LevelScene.h"
#include "game/persistence/PrefsStore.h"
#include "platform/fighting/Fight.h"

namespace {
// Delays handed to invoke: kOpen comes before the dialog opens, kHome between the Home press and
// the scene load.
constexpr double kOpen = 1;
constexpr double kHome = 2;
constexpr const char* kGamePlay = "GamePlay";

// A store without a "ShowAds" entry gives the default 0, which counts as off; a stored value other
// than 0 makes this false.
bool ads_off() { return PrefsStore::GetInt("ShowAds", 0) == 0; }
}  // namespace

// The dialog also opens by itself after the start, with whatever status is set by then. If an
// outcome is reported within the delay, this call already shows that outcome.
void Game_Play_Dialoge_Handler::start() { invoke("_Set_Dialoge_Active", kOpen); }

// none and pause both count as undecided, so a fight that was paused earlier can still be won or
// lost.
bool Game_Play_Dialoge_Handler::decided() const {
    return ref_Dialoge_Status == Dialoge_Status::complete || ref_Dialoge_Status == Dialoge_Status::failed;
}

void Game_Play_Dialoge_Handler::_Level_Completed() {
    if (decided()) return;
    // Set before anything else happens, because the guard above tests it. If _Level_Failed arrives
    // while the opening is still pending, it returns at once and the dialog shows the win.
    ref_Dialoge_Status = Dialoge_Status::complete;
    // Paid when won, once, whatever the dialog shows later. The day unlock,
    // whatever the mode: this dialog only knows day levels.
    PrefsStore::Atomically([] { Game_Controller::Instance()->unlock_Next_Level(); });
    invoke("_Set_Dialoge_Active", kOpen);
}

// Mirror of _Level_Completed without the unlock: a loss writes nothing to the store.
void Game_Play_Dialoge_Handler::_Level_Failed() {
    if (decided()) return;
    ref_Dialoge_Status = Dialoge_Status::failed;
    invoke("_Set_Dialoge_Active", kOpen);
}

// A finished fight offers what a finished fight's panels do: play again,
// leave, and after a win the next one.
void Game_Play_Dialoge_Handler::offer_buttons() {
    // With none or pause both buttons show, with complete only Next, with failed neither. The
    // status must therefore be set before this runs.
    if (ref_Play_Button) ref_Play_Button->set_active(!decided());
    if (ref_Next_Button) ref_Next_Button->set_active(ref_Dialoge_Status != Dialoge_Status::failed);
}

// The icon has to be one of the three icon members itself, passed by reference. The loop compares
// addresses, so a copy of a member would match nothing and all three icons would be hidden.
void Game_Play_Dialoge_Handler::show(const char* heading, const char* description, const engine::ObjectRef& icon) {
    ref_Dialoge_Heading->text = heading;
    ref_Dialoge_Description->text = description;
    for (const engine::ObjectRef* o : {&ref_Level_Completed, &ref_Level_Failed, &ref_Level_Paused})
        (*o)->set_active(o == &icon);
}

// Safe to repeat, since texts, icons and buttons are set afresh from the status. With none the
// heading, description and icons stay as they were, but the panel still opens.
void Game_Play_Dialoge_Handler::_Set_Dialoge_Active() {
    switch (ref_Dialoge_Status) {
        case Dialoge_Status::pause:
            show("Level Paused",
                 "Thank You For Using Our Product! \n For Feedback/Sugesstions Click On The Link. \n Good Luck!",
                 ref_Level_Paused);
            break;
        case Dialoge_Status::failed:
            show("Level Failed",
                 "We Are Sorry! \n  You Just Not Successfully Completed This Level, \n Good Luck for the next Time. "
                 "\nPractice Make Man Perfect!",
                 ref_Level_Failed);
            break;
        case Dialoge_Status::complete:
            show("Level Completed",
                 "Good Job! \n You Just Successfully Completed This Level, \n Good Luck for the next Levels.",
                 ref_Level_Completed);
            break;
        case Dialoge_Status::none: break;
    }
    offer_buttons();
    // Comes last, so the panel already has its texts, icon and buttons when it is activated.
    ref_Dialoge->set_active(true);
}

void Game_Play_Dialoge_Handler::_Set_Dialoge_Deactive() { ref_Dialoge->set_active(false); }

// The handle of the running load is kept in the member; a further call replaces it with the new
// one.
void Game_Play_Dialoge_Handler::loadAsync(const std::string& scene) { ref_Loading_Sync = engine::scenes(world()).load_scene_async(scene); }

// Target of the delayed call made by the Home button; next_Scene is read when the delay is over.
void Game_Play_Dialoge_Handler::startnextScene() { loadAsync(next_Scene); }

// Leaving: the fight left behind must not decide anything while the next scene loads.
void Game_Play_Dialoge_Handler::leave() {
    // Has to come before resume(), which sets the time scale back to 1: a paused fight would
    // otherwise run on behind the load.
    platform::Fight::freeze_current();
    resume();
}

// Leaves the status alone, so it still reads pause afterwards; decided() treats that like a fight
// in progress.
void Game_Play_Dialoge_Handler::resume() {
    _Set_Dialoge_Deactive();
    world().set_time_scale(1);
}

// Acts at once, so it also works while the game is frozen.
void Game_Play_Dialoge_Handler::ButtonClick(std::string btn_name) {
    gameplay_click();
    // The three leaving buttons are tested before decided() so that they work on a finished fight
    // too. Resume and Pause come after it and are swallowed once there is a result.
    if (btn_name == "Next") {
        leave();
        loadAsync(kGamePlay);
    } else if (btn_name == "Home") {
        leave();
        // leave() has already put the time scale back to 1 when this delay begins, even if the
        // dialog had stopped the game.
        if (ads_off()) invoke("startnextScene", kHome);
    } else if (btn_name == "Restart") {
        leave();
        if (ads_off()) loadAsync(kGamePlay);
    } else if (decided()) {
        // Nothing to play on or pause: the result stays up.
    } else if (btn_name == "Resume") {
        resume();
    } else if (btn_name == "Pause") {
        // The status goes first because _Set_Dialoge_Active picks the heading and icon from it.
        ref_Dialoge_Status = Dialoge_Status::pause;
        _Set_Dialoge_Active();
        if (ads_off()) world().set_time_scale(0);
    }
}

void Game_Play_Dialoge_Handler::describe(engine::TypeBuilder<Game_Play_Dialoge_Handler>& t) {
    // The method names given to invoke in this class, "_Set_Dialoge_Active" and "startnextScene",
    // are registered here as ops. Renaming one means changing both strings.
    t.field("next_Scene", &Game_Play_Dialoge_Handler::next_Scene)
        .field("ref_Dialoge_Status", &Game_Play_Dialoge_Handler::ref_Dialoge_Status)
        .field("ref_Dialoge_Heading", &Game_Play_Dialoge_Handler::ref_Dialoge_Heading)
        .field("ref_Dialoge_Description", &Game_Play_Dialoge_Handler::ref_Dialoge_Description)
        .field("ref_Dialoge", &Game_Play_Dialoge_Handler::ref_Dialoge)
        .field("ref_Level_Completed", &Game_Play_Dialoge_Handler::ref_Level_Completed)
        .field("ref_Level_Failed", &Game_Play_Dialoge_Handler::ref_Level_Failed)
        .field("ref_Level_Paused", &Game_Play_Dialoge_Handler::ref_Level_Paused)
        .field("ref_Play_Button", &Game_Play_Dialoge_Handler::ref_Play_Button)
        .field("ref_Next_Button", &Game_Play_Dialoge_Handler::ref_Next_Button)
        .op("_Set_Dialoge_Active", &Game_Play_Dialoge_Handler::_Set_Dialoge_Active)
        .op("_Set_Dialoge_Deactive", &Game_Play_Dialoge_Handler::_Set_Dialoge_Deactive)
        .op("ButtonClick", &Game_Play_Dialoge_Handler::ButtonClick)
        .op("_Level_Completed", &Game_Play_Dialoge_Handler::_Level_Completed)
        .op("_Level_Failed", &Game_Play_Dialoge_Handler::_Level_Failed)
        .op("startnextScene", &Game_Play_Dialoge_Handler::startnextScene);
}

namespace {
// These objects do their work in their constructors during static initialisation. They are built
// in the order written, so the enum is registered before the class that has a field of it.
const engine::EnumRegistration<Game_Play_Dialoge_Handler::Dialoge_Status> status(
    "Dialoge_Status", {{"none", Game_Play_Dialoge_Handler::Dialoge_Status::none},
                       {"pause", Game_Play_Dialoge_Handler::Dialoge_Status::pause},
                       {"complete", Game_Play_Dialoge_Handler::Dialoge_Status::complete},
                       {"failed", Game_Play_Dialoge_Handler::Dialoge_Status::failed}});
const engine::Registration<Game_Play_Dialoge_Handler> registration("Game_Play_Dialoge_Handler",
                                                                   &Game_Play_Dialoge_Handler::describe);
}  // namespace
