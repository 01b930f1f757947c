/*
 * Drives the settings dialog: a press arrives as a name, is looked up in a table of actions, and
 * ends in a state change followed by a redraw of the affected sprites. Music and sound state lives
 * in Constants and the control scheme in Game_Controller, both reached through the controller
 * singleton, so that singleton and its ref_Constants must exist before start() runs. Closing takes
 * two steps: OK begins it and _Disable finishes it.
 */
#include "game/persistence/Setting_Screen.h"

#include "engine/ui/image.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/AnimatedClose.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/Constants.h"

namespace {

// Returns the object's own Image by reference, so assigning to its sprite changes what that object
// shows.
engine::Image& image_of(const engine::ObjectRef& object) { return object->get<engine::Image>(); }

Constants& settings() { return *Game_Controller::Instance()->ref_Constants; }

}  // namespace

void Setting_Screen::start() {
    // Only the first run refreshes; later the dialog keeps what its buttons set.
    Refresh_Toggles();
    // The dialog opens on the general tab, whatever panels the scene left active.
    Show_Tab(true);
}

// Takes the name by value so that it can be moved on into the press.
void Setting_Screen::ButtonClicked(std::string name) {
    // Built on the first press and shared by later ones. The actions receive the screen as a
    // parameter instead of capturing `this`, so one table serves whichever instance was pressed.
    static const ButtonRoutine::Actions<Setting_Screen> actions = {
        {"General", [](Setting_Screen& s) { s.Show_Tab(true); }},
        {"Controls", [](Setting_Screen& s) { s.Show_Tab(false); }},
        {"Music",
         [](Setting_Screen& s) {
             settings()._Set_Music_Status(settings()._Get_Music_Status() ? 1 : 0);
             // Reads the status back from Constants, so the sprite shows what is held there and
             // not what the press asked for.
             s.Refresh_Toggles();
         }},
        {"Sound",
         [](Setting_Screen& s) {
             settings()._Set_Sound_Status(settings()._Get_Sound_Status() ? 1 : 0);
             s.Refresh_Toggles();
         }},
        {"Buttons", [](Setting_Screen& s) { s.Choose_Control("Buttons"); }},
        {"Wheel", [](Setting_Screen& s) { s.Choose_Control("Wheel"); }},
        {"Tilt", [](Setting_Screen& s) { s.Choose_Control("Tilt"); }},
        {"OK", [](Setting_Screen& s) { AnimatedClose::begin(s, s.ref_Dialogue); }},
    };
    // Must stay ahead of the next statement, which moves `name` away.
    engine::log_info("name is " + name);
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Setting_Screen::Set_Sensitivity() {}

// Second half of the close that OK begins, on the same dialogue object. It is exposed as an
// operation and not called from within this class.
void Setting_Screen::_Disable() { AnimatedClose::finish(*this, ref_Dialogue, false); }

void Setting_Screen::Refresh_Toggles() {
    image_of(Music_btn).sprite = settings()._Get_Music_Status() ? OnSprite : OffSprite;
    image_of(Sound_btn).sprite = settings()._Get_Sound_Status() ? OnSprite : OffSprite;
}

// Both panels and both tab buttons follow the one flag, so exactly one panel is active. With
// `general` false the control panel shows and ref_Control_Btn gets the click sprite.
void Setting_Screen::Show_Tab(bool general) {
    ref_General_Pannel->set_active(general);
    ref_Control_Pannel->set_active(!general);
    image_of(ref_General_Btn).sprite = general ? ref_Click_Sprite : ref_Normal_Sprite;
    image_of(ref_Control_Btn).sprite = general ? ref_Normal_Sprite : ref_Click_Sprite;
}

void Setting_Screen::Choose_Control(const std::string& name) {
    // An unknown name maps to 0 and leaves before any sprite or the selection changes. "Wheel"
    // gives 2: the wheel image gets the on sprite, the other two the off sprite, and
    // selected_Control becomes 2.
    int scheme = name == "Buttons" ? 1 : name == "Wheel" ? 2 : name == "Tilt" ? 3 : 0;
    if (scheme == 0) return;
    auto pick = [&](int mine) { return scheme == mine ? ref_Control_On_Sprite : ref_Control_Off_Sprite; };
    image_of(ref_Button_Control).sprite = pick(1);
    image_of(ref_Wheel_Control).sprite = pick(2);
    image_of(ref_Tilt_Control).sprite = pick(3);
    // Lasts for this run only: not stored.
    Game_Controller::Instance()->selected_Control = scheme;
}

// The quoted names are what the registry knows, so renaming a member does not rename its entry. As
// a static member this function may also name private fields.
void Setting_Screen::describe(engine::TypeBuilder<Setting_Screen>& t) {
    t.field("Sound_btn", &Setting_Screen::Sound_btn)
        .field("Music_btn", &Setting_Screen::Music_btn)
        .field("OnSprite", &Setting_Screen::OnSprite)
        .field("OffSprite", &Setting_Screen::OffSprite)
        .field("ref_Tilt_Control", &Setting_Screen::ref_Tilt_Control)
        .field("ref_Button_Control", &Setting_Screen::ref_Button_Control)
        .field("ref_Wheel_Control", &Setting_Screen::ref_Wheel_Control)
        .field("ref_Control_On_Sprite", &Setting_Screen::ref_Control_On_Sprite)
        .field("ref_Control_Off_Sprite", &Setting_Screen::ref_Control_Off_Sprite)
        .field("ref_General_Btn", &Setting_Screen::ref_General_Btn)
        .field("ref_Control_Btn", &Setting_Screen::ref_Control_Btn)
        .field("ref_General_Pannel", &Setting_Screen::ref_General_Pannel)
        .field("ref_Control_Pannel", &Setting_Screen::ref_Control_Pannel)
        .field("ref_Normal_Sprite", &Setting_Screen::ref_Normal_Sprite)
        .field("ref_Click_Sprite", &Setting_Screen::ref_Click_Sprite)
        .field("ref_Control_type_text", &Setting_Screen::ref_Control_type_text)
        .field("ref_Dialogue", &Setting_Screen::ref_Dialogue)
        .field("enable", &Setting_Screen::enable)
        .op("ButtonClicked", &Setting_Screen::ButtonClicked)
        .op("Set_Sensitivity", &Setting_Screen::Set_Sensitivity)
        .op("_Disable", &Setting_Screen::_Disable);
}

namespace {
// Constructed during static initialization, which registers the type without an explicit call.
const engine::Registration<Setting_Screen> registration("Setting_Screen", &Setting_Screen::describe);
}  // namespace
