/*
 * Drives the HUD frame by frame: it counts the clock down, reads the fire and back keys, and ends
 * the level once. Running out of time, an empty health bar or an outside call leads to GameFailed
 * or GameCompleted, which set ref_gameStatus to Complete and schedule the cue or panel by method
 * name. That status then refuses a second outcome and further pausing. Pausing and resuming work
 * through the world's time scale, so each way out of the level restores it. The medikit count
 * lives in PrefsStore and is read again whenever it is shown.
 */
#include "game/gameplay/UIController.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/LevelScene.h"
#include "game/persistence/PrefsStore.h"
#include "platform/fighting/Fight.h"

namespace {
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
// Delays counted from the outcome: after a win the voice cue comes at 2 and the panel at 7, after
// a loss the panel comes at 0.24.
constexpr double kVoiceOver = 2;
constexpr double kCompletePanel = 7;
constexpr double kFailPanel = 0.24;
constexpr float kFireWindow = 0.27f;
constexpr float kMedikitTime = 15;
constexpr double kMedikitDelay = 1;
// The signal is shorter than the gate, so can_Jump has dropped again well before the next jump is
// accepted.
constexpr double kJumpSignal = 0.1;
constexpr double kJumpGate = 1;
constexpr double kWeaponLock = 2;
constexpr double kDamageFlash = 0.35;
}  // namespace

// Scaled time, so the fire window does not run on while the time scale is 0.
double UIController::now() const { return world().time().scaled; }

void UIController::awake() { stop_menu_music(); }

void UIController::start() {
    PrefsStore::SetInt("resetstate", 0);
    PrefsStore::SetInt("effect", 0);
    // Makes this HUD reachable through the controller; code that runs before this start does not
    // find it there yet.
    Game_Controller::Instance()->ref_UIController = this;
    weaponIndex = 0;
    ref_HealthBar->color = kGreen;
    showMedikits();
}

void UIController::update() {
    // The clock runs with the fight: not while the dialog holds it, nor once the level is left.
    if (platform::Fight::on(world())) oxygen_Value -= static_cast<float>(world().time().delta);
    // The cast cuts off the fraction, so 59.98 shows as 59 and the last moments show as 0. Once
    // the clock is at zero or below, GameFailed is called in every frame and relies on its own
    // guard to act once.
    if (oxygen_Value > 0)
        Remaining_Time->text = std::to_string(static_cast<int>(oxygen_Value));
    else
        GameFailed();
    auto& input = world().input();
    // A key press fires whatever the window says, and restarts it.
    if (input.key_went_down("F")) FireG();
    // While fire is held, a shot at 10.00 allows the next in the first frame later than 10.27,
    // because FireG moves fireRate forward.
    if (canFire && now() - fireRate > kFireWindow) FireG();
    // Once per press of the back key, not in every frame it is held. As in the
    // day fight it pauses the running fight and, pressed again, resumes it;
    // while the dialog holds the fight it waits for the player's choice.
    if (input.key_went_down("Escape")) {
        // The pause panel being active is itself the record that the HUD is paused; there is no
        // separate flag.
        if (ref_gameStatusPanel[0]->active_self()) {
            ResetTime();  // as the panel's Resume does: frozen, its routine would never finish
            ButtonClicked("Resume");  // which clicks
        } else {
            gameplay_click();
            if (ref_gameStatus == GameStatus::None && platform::Fight::on(world())) pause();
        }
    }
}

void UIController::pause() {
    world().set_time_scale(0);
    // The panel array is used by position: 0 is pause, 1 is completed, 2 is failed. It needs at
    // least these three entries in this order.
    ref_gameStatusPanel[0]->set_active(true);
}

void UIController::GameFailed() {
    // Complete stands for either outcome, not just a win. A clock that runs out while the win
    // panel is still pending therefore changes nothing.
    if (ref_gameStatus == GameStatus::Complete) return;
    can_call_Status = false;
    invoke("GameFail", kFailPanel);
    ref_gameStatus = GameStatus::Complete;
}

void UIController::GameCompleted() {
    if (ref_gameStatus == GameStatus::Complete) return;
    invoke("GameCompleteVoiceOver", kVoiceOver);
    invoke("GameComplete", kCompletePanel);
    // Set at once, although the panel follows much later, so that the wait cannot be interrupted
    // by a loss or a second win.
    ref_gameStatus = GameStatus::Complete;
}

void UIController::GameCompleteVoiceOver() { sound_cue(&Sound_Controller::playGameComplete); }
void UIController::GameComplete() { ref_gameStatusPanel[1]->set_active(true); }
void UIController::GameFail() { ref_gameStatusPanel[2]->set_active(true); }

// The damage is in hundredths of a full bar. Four hits of 25 take a full bar to 0.75, still green,
// then to 0.5 and yellow, 0.25 and red, and 0, which loses the level.
void UIController::damage_HealthBAR(float damge) {
    if (ref_painObj) ref_painObj->set_active(true);
    engine::Image& bar = *ref_HealthBar;
    bar.set_fill_amount(bar.fill_amount() - damge / 100);
    if (ref_damgaeFader) ref_damgaeFader->set_active(true);
    // A flash, not a tint for the rest of the level.
    invoke("hideDamage", kDamageFlash);
    // Read back from the bar rather than computed, so the colour and the loss follow the value the
    // bar really holds.
    float fill = bar.fill_amount();
    if (fill > 0.4f && fill < 0.7f) bar.color = kYellow;
    if (fill < 0.4f) bar.color = kRed;
    if (fill <= 0) GameFailed();
}

// Fill and colour go together: damage_HealthBAR assigns no colour at a fill of 0.7 or more, so a
// refilled bar would otherwise stay red or yellow.
void UIController::reset_HealthBAR() {
    ref_HealthBar->set_fill_amount(1);
    ref_HealthBar->color = kGreen;
}

// With no medikit left nothing changes. A store without an entry counts as one: the bar is
// refilled, 0 is stored and shown, and the clock gains its 15 after the delay.
void UIController::consume_Health() {
    int medikits = PrefsStore::GetInt("Madikit", 1);
    if (medikits <= 0) return;
    reset_HealthBAR();
    // Must be stored before showMedikits(), which reads the count from the store.
    PrefsStore::SetInt("Madikit", medikits - 1);
    invoke("AddingTimeEffect", kMedikitDelay);
    showMedikits();
}

// Both effects are optional, as in damage_HealthBAR, which schedules this call.
void UIController::hideDamage() {
    if (ref_painObj) ref_painObj->set_active(false);
    if (ref_damgaeFader) ref_damgaeFader->set_active(false);
}

void UIController::AddingTimeEffect() { oxygen_Value += kMedikitTime; }

// The default of 1 has to match the one in consume_Health, or the display and the use of a fresh
// store would disagree.
void UIController::showMedikits() { ref_availble_HealthTEXT->text = std::to_string(PrefsStore::GetInt("Madikit", 1)); }

void UIController::set_Ammos_Status(int bullet_Left, int total_Ammos) {
    ref_ammos_Info->text = std::to_string(bullet_Left) + "/" + std::to_string(total_Ammos);
}

// Records the moment of the shot, from which update() measures the window for held fire.
void UIController::FireG() { fireRate = static_cast<float>(now()); }

void UIController::jump() {
    // Presses while the gate is closed are dropped, not queued. After a jump at time 0, a press at
    // 0.5 is lost and one at 1.2 counts.
    if (!can_Click) return;
    can_Click = false;
    can_Jump = true;
    invoke("jump_back", kJumpSignal);
    invoke("reset_jumpTime", kJumpGate);
}

void UIController::setChangeModeInteractable(bool on) { ChangeModeButton->get<engine::Button>().interactable = on; }

void UIController::weaponChange() {
    // Brings the crosshair back if zoom() had switched it off.
    ref_crossHair->set_enabled(true);
    // Locked until VisibleChangeModeButton runs, so the button cannot start a second change
    // meanwhile.
    setChangeModeInteractable(false);
    weaponIndex += 1;
    invoke("VisibleChangeModeButton", kWeaponLock);
}

void UIController::VisibleChangeModeButton() { setChangeModeInteractable(true); }

void UIController::zoom() { ref_crossHair->set_enabled(!ref_crossHair->enabled()); }

void UIController::play_whistle() { sound_cue(&Sound_Controller::play_whistle_fishes); }

void UIController::ResetTime() { world().set_time_scale(1); }

// Reloads by scene index, whereas the Restart button reloads by name, freezes the fight and resets
// the time scale first.
void UIController::restrat() { engine::scenes(world()).load_scene(engine::scenes(world()).current_scene_index()); }

void UIController::set_UIStatus(bool UI_Status) {
    for (auto& o : ref_basicUI) o->set_active(UI_Status);
}

void UIController::disableObjectsForGameFail_VIDEO() {
    for (auto& o : ref_objs_To_Hide) o->set_active(false);
}

void UIController::ButtonClicked(std::string name) {
    // Built once, on the first press. The lambdas capture nothing and receive the controller as an
    // argument, so the table can serve any instance.
    static const ButtonRoutine::Actions<UIController> actions = {
        {"Pause",
         [](UIController& c) {
             // Refused after an outcome, so the pause panel cannot open over a pending result.
             if (c.ref_gameStatus == GameStatus::None) c.pause();
         }},
        {"Resume",
         [](UIController& c) {
             c.ResetTime();
             c.ref_gameStatusPanel[0]->set_active(false);
         }},
        {"Home",
         [](UIController& c) {
             // The fight is frozen before the time scale returns to 1; in the other order it could
             // go on while the level is being left.
             platform::Fight::freeze_current();
             c.ResetTime();
             c.ref_LoadingScreen->set_active(true);
         }},
        {"Restart",
         [](UIController& c) {
             platform::Fight::freeze_current();
             c.ResetTime();
             reload_current_scene();
         }},
        {"Next",
         [](UIController& c) {
             platform::Fight::freeze_current();
             c.ResetTime();
             c.ref_LoadingScreen->set_active(true);
             // Next loads the same scene again and only the level number differs, so it is raised
             // before the load is asked for.
             Game_Controller::Instance()->selected_Level += 1;
             reload_current_scene();
         }},
        {"Skip", [](UIController& c) { c.ref_skip->set_active(false); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::if_sound_present);
}

void UIController::describe(engine::TypeBuilder<UIController>& t) {
    // The private methods among the ops are there for invoke, which is given their names as
    // strings; a name changed on one side must change on the other.
    t.field("ChangeModeButton", &UIController::ChangeModeButton)
        .field("oxygen_Value", &UIController::oxygen_Value)
        .field("Remaining_Time", &UIController::Remaining_Time)
        .field("ref_crossHair", &UIController::ref_crossHair)
        .field("ref_oxygenSoud", &UIController::ref_oxygenSoud)
        .field("ref_skip", &UIController::ref_skip)
        .field("ref_LoadingScreen", &UIController::ref_LoadingScreen)
        .field("ref_gameStatusPanel", &UIController::ref_gameStatusPanel)
        .field("ref_objs_To_Hide", &UIController::ref_objs_To_Hide)
        .field("can_Jump", &UIController::can_Jump)
        .field("ref_painObj", &UIController::ref_painObj)
        .field("ref_ammos_Info", &UIController::ref_ammos_Info)
        .field("ref_HealthBar", &UIController::ref_HealthBar)
        .field("ref_OxygenBar", &UIController::ref_OxygenBar)
        .field("ref_availble_HealthTEXT", &UIController::ref_availble_HealthTEXT)
        .field("canFire", &UIController::canFire)
        .field("fireRate", &UIController::fireRate)
        .field("weaponIndex", &UIController::weaponIndex)
        .field("ref_basicUI", &UIController::ref_basicUI)
        .field("ref_damgaeFader", &UIController::ref_damgaeFader)
        .field("can_Click", &UIController::can_Click)
        .field("can_call_Status", &UIController::can_call_Status)
        .field("ref_gameStatus", &UIController::ref_gameStatus)
        .op("ButtonClicked", &UIController::ButtonClicked)
        .op("GameCompleted", &UIController::GameCompleted)
        .op("GameFailed", &UIController::GameFailed)
        .op("damage_HealthBAR", &UIController::damage_HealthBAR)
        .op("set_Ammos_Status", &UIController::set_Ammos_Status)
        .op("reset_HealthBAR", &UIController::reset_HealthBAR)
        .op("consume_Health", &UIController::consume_Health)
        .op("firePressed", &UIController::firePressed)
        .op("fireReleased", &UIController::fireReleased)
        .op("FireG", &UIController::FireG)
        .op("jump", &UIController::jump)
        .op("jump_back", &UIController::jump_back)
        .op("weaponChange", &UIController::weaponChange)
        .op("zoom", &UIController::zoom)
        .op("play_whistle", &UIController::play_whistle)
        .op("ResetTime", &UIController::ResetTime)
        .op("restrat", &UIController::restrat)
        .op("GameCompleteVoiceOver", &UIController::GameCompleteVoiceOver)
        .op("GameComplete", &UIController::GameComplete)
        .op("GameFail", &UIController::GameFail)
        .op("AddingTimeEffect", &UIController::AddingTimeEffect)
        .op("hideDamage", &UIController::hideDamage)
        .op("VisibleChangeModeButton", &UIController::VisibleChangeModeButton)
        .op("reset_jumpTime", &UIController::reset_jumpTime)
        .op("set_UIStatus", &UIController::set_UIStatus)
        .op("disableObjectsForGameFail_VIDEO", &UIController::disableObjectsForGameFail_VIDEO);
}

namespace {
const engine::EnumRegistration<UIController::GameStatus> status(
    "GameStatus", {{"None", UIController::GameStatus::None},
                   {"Running", UIController::GameStatus::Running},
                   {"Complete", UIController::GameStatus::Complete}});
const engine::Registration<UIController> registration("UIController", &UIController::describe);
}  // namespace
