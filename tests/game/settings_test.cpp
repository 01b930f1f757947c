// The settings facade and the settings dialog.
#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/Constants.h"
#include "game/persistence/Setting_Screen.h"
#include "game_fixture.h"

namespace {

// Some starting states are deliberately the reverse of what the tests expect after opening:
// General is hidden, Controls is shown and the animator is off. A check on them so depends on
// Setting_Screen having acted. The control scheme buttons carry no on_click, so tests reach them
// through ButtonClicked.
const char* kScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {"ButtonSound": "click"}},
     {"type": "Constants"}]},
  {"name": "Setting", "components": [{"type": "Setting_Screen", "fields": {
      "Sound_btn": "Setting/Frame/General/Sound_btn", "Music_btn": "Setting/Frame/General/Music_btn",
      "OnSprite": "toggle_on", "OffSprite": "toggle_off",
      "ref_Tilt_Control": "Setting/Frame/Controls/Tilt", "ref_Button_Control": "Setting/Frame/Controls/Buttons",
      "ref_Wheel_Control": "Setting/Frame/Controls/Wheel",
      "ref_Control_On_Sprite": "control_on", "ref_Control_Off_Sprite": "control_off",
      "ref_General_Btn": "Setting/Frame/General_Btn", "ref_Control_Btn": "Setting/Frame/Control_Btn",
      "ref_General_Pannel": "Setting/Frame/General", "ref_Control_Pannel": "Setting/Frame/Controls",
      "ref_Normal_Sprite": "tab_normal", "ref_Click_Sprite": "tab_click",
      "ref_Dialogue": "Setting/Frame"}}],
   "children": [{"name": "Frame", "components": [{"type": "Animator", "enabled": false}], "children": [
      {"name": "General_Btn", "components": [{"type": "Image"}]},
      {"name": "Control_Btn", "components": [{"type": "Image"}]},
      {"name": "General", "active": false, "children": [
         {"name": "Sound_btn", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [
            {"target": "Setting", "component": "Setting_Screen", "operation": "ButtonClicked", "argument": "Sound"}]}}]},
         {"name": "Music_btn", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [
            {"target": "Setting", "component": "Setting_Screen", "operation": "ButtonClicked", "argument": "Music"}]}}]}]},
      {"name": "Controls", "children": [
         {"name": "Buttons", "components": [{"type": "Image", "fields": {"sprite": "control_off"}}, {"type": "Button"}]},
         {"name": "Wheel", "components": [{"type": "Image", "fields": {"sprite": "control_off"}}, {"type": "Button"}]},
         {"name": "Tilt", "components": [{"type": "Image", "fields": {"sprite": "control_off"}}, {"type": "Button"}]}]}]}]}
]})";

// Loading is left to open(), which each test calls first. The accessors look their object up anew
// on each call, so they still work after restart() has replaced the scene.
class SettingsTest : public GameTest {
protected:
    void open() {
        ASSERT_TRUE(load(kScene));
        frames(1);
    }
    // Calls the screen directly instead of going through a Button. The effect comes only after the
    // routine's wait, so a test that has to look in between calls ButtonClicked itself and runs
    // the frames on its own.
    void press(const std::string& name) {
        component<Setting_Screen>("Setting").ButtonClicked(name);
        frames(8);  // past the routine's 0.1 s
    }
    // The path is relative to Setting/Frame, for example "General/Music_btn".
    std::string picture(const std::string& path) { return component<engine::Image>("Setting/Frame/" + path).sprite.name; }
    Constants& settings() { return *Game_Controller::Instance()->ref_Constants; }
    engine::AudioSource& music() { return component<engine::AudioSource>("Services"); }
    // Counts over the whole sound record so far, so a test compares with an earlier count or
    // clears the record first.
    int count(const std::string& clip) {
        int n = 0;
        for (auto& s : sounds()) n += s == clip;
        return n;
    }
};

// Nothing is stored yet, so these are the defaults: both switches on and the sensitivity at 0.5.
TEST_F(SettingsTest, FreshInstallShowsBothOnPlaysMusicAndOpensOnTheGeneralTab) {
    open();
    EXPECT_EQ(picture("General/Music_btn"), "toggle_on");
    EXPECT_EQ(picture("General/Sound_btn"), "toggle_on");
    EXPECT_TRUE(music().is_playing());
    EXPECT_TRUE(find("Setting/Frame/General").active_self());
    EXPECT_FALSE(find("Setting/Frame/Controls").active_self());
    EXPECT_EQ(picture("General_Btn"), "tab_click");
    EXPECT_EQ(picture("Control_Btn"), "tab_normal");
    EXPECT_FLOAT_EQ(settings()._Get_Sensitivity_Bar(), 0.5f);
    settings()._Set_Sensitivity_Bar(0.8f);
    EXPECT_FLOAT_EQ(settings()._Get_Sensitivity_Bar(), 0.8f);
}

TEST_F(SettingsTest, MusicButtonStoresStopsAndRestartsFromTheBeginning) {
    open();
    // The starts so far are the baseline; the check near the end looks for exactly one more.
    int starts = count("menu_music");
    // Goes through the button's on_click list, so the wiring in the scene is tested along with the
    // screen.
    ASSERT_TRUE(component<engine::Button>("Setting/Frame/General/Music_btn").click());
    EXPECT_TRUE(music().is_playing());  // acts after the wait, not at once
    frames(8);
    EXPECT_TRUE(logged("name is Music"));
    // The stored value is a mute flag: 1 means off and 0 means on. The default of -9 is neither,
    // so a key that was never written fails the check instead of passing for 0.
    EXPECT_EQ(store().get_int("MusicValue", -9), 1);
    EXPECT_FALSE(music().is_playing());
    EXPECT_EQ(picture("General/Music_btn"), "toggle_off");
    EXPECT_EQ(picture("General/Sound_btn"), "toggle_on");

    press("Music");
    EXPECT_EQ(store().get_int("MusicValue", -9), 0);
    EXPECT_TRUE(music().is_playing());
    EXPECT_EQ(count("menu_music"), starts + 1);
    // The newest event must be the music source playing, not a one-shot effect.
    EXPECT_FALSE(engine::audio(world()).events().back().one_shot);
    EXPECT_EQ(picture("General/Music_btn"), "toggle_on");
}

TEST_F(SettingsTest, SoundButtonClicksBeforeSwitchingOffAndAfterSwitchingOn) {
    open();
    auto& screen = component<Setting_Screen>("Setting");
    // Called without press(), because the first click has to be counted before the wait is over.
    screen.ButtonClicked("Sound");
    EXPECT_EQ(count("click"), 1);  // the routine's click, sound still on
    frames(8);
    // Off is stored as 1, as with the music.
    EXPECT_EQ(store().get_int("SoundValue", -9), 1);
    EXPECT_EQ(count("click"), 1);  // the facade's click is silent now
    EXPECT_EQ(picture("General/Sound_btn"), "toggle_off");

    screen.ButtonClicked("Sound");
    // The count stays at 1 because sound is still off at the moment of the press; the stored flag
    // changes only after the wait.
    EXPECT_EQ(count("click"), 1);  // routine click while off
    frames(8);
    EXPECT_EQ(store().get_int("SoundValue", -9), 0);
    EXPECT_EQ(count("click"), 2);  // the facade's click, sound back on
    EXPECT_EQ(picture("General/Sound_btn"), "toggle_on");
    EXPECT_TRUE(music().is_playing());  // sound never touches the music
}

TEST_F(SettingsTest, TabsAndControlSchemes) {
    open();
    press("Controls");
    EXPECT_FALSE(find("Setting/Frame/General").active_self());
    EXPECT_TRUE(find("Setting/Frame/Controls").active_self());
    EXPECT_EQ(picture("General_Btn"), "tab_normal");
    EXPECT_EQ(picture("Control_Btn"), "tab_click");

    // One button press with the pictures and the scheme number expected after it.
    struct Row {
        const char* name;
        const char* buttons;
        const char* wheel;
        const char* tilt;
        int selected;
    };
    const Row rows[] = {
        {"Wheel", "control_off", "control_on", "control_off", 2},
        {"Tilt", "control_off", "control_off", "control_on", 3},
        {"Buttons", "control_on", "control_off", "control_off", 1},
        {"buttons", "control_on", "control_off", "control_off", 1},  // names are exact: nothing changes
    };
    // The rows share one scene and run in order. The last row relies on the state the "Buttons"
    // row leaves behind, so a row put between them would change what it should expect.
    for (const Row& r : rows) {
        press(r.name);
        EXPECT_EQ(picture("Controls/Buttons"), r.buttons) << r.name;
        EXPECT_EQ(picture("Controls/Wheel"), r.wheel) << r.name;
        EXPECT_EQ(picture("Controls/Tilt"), r.tilt) << r.name;
        EXPECT_EQ(Game_Controller::Instance()->selected_Control, r.selected) << r.name;
    }
    // Getting the default of -9 back means that no step above wrote this key.
    EXPECT_EQ(store().get_int("MusicValue", -9), -9);  // the scheme is never stored
    press("General");
    EXPECT_TRUE(find("Setting/Frame/General").active_self());
    EXPECT_FALSE(find("Setting/Frame/Controls").active_self());
    EXPECT_EQ(picture("General_Btn"), "tab_click");
    EXPECT_EQ(picture("Control_Btn"), "tab_normal");
}

TEST_F(SettingsTest, OkPlaysBackwardThenHidesTheDialogWithItsAnimatorOff) {
    open();
    auto& animator = component<engine::Animator>("Setting/Frame");
    // press() already runs past the wait, so the animator is on and playing backward by the next
    // line.
    press("OK");
    EXPECT_TRUE(animator.enabled());
    EXPECT_EQ(animator.state(), "Backward");
    // The two frame counts bracket the end of the close: the dialog is still up after 18 frames
    // and gone after 28. If the closing time changes, both have to be chosen again.
    frames(18);  // about 0.35 s after the close began
    EXPECT_TRUE(find("Setting").active_self());
    EXPECT_TRUE(animator.enabled());
    frames(10);
    // The dialog is hidden, not removed, so the animator reference can still be read on the next
    // line.
    EXPECT_FALSE(find("Setting").active_self());
    EXPECT_FALSE(animator.enabled());
}

TEST_F(SettingsTest, SettingsSurviveARestartButTheControlSchemeDoesNot) {
    open();
    press("Music");
    press("Sound");
    press("Wheel");
    // Fatal, because the 0 expected after the restart means nothing unless a scheme had been
    // chosen before it.
    ASSERT_EQ(Game_Controller::Instance()->selected_Control, 2);

    restart();
    // Has to come before the load, so that the count of menu_music below covers just what the new
    // start plays.
    engine::audio(world()).clear();
    ASSERT_TRUE(load(kScene));
    frames(1);
    EXPECT_FALSE(settings()._Get_Music_Status());
    EXPECT_FALSE(settings()._Get_Sound_Status());
    EXPECT_EQ(picture("General/Music_btn"), "toggle_off");
    EXPECT_EQ(picture("General/Sound_btn"), "toggle_off");
    EXPECT_FALSE(music().is_playing());
    EXPECT_EQ(count("menu_music"), 0);
    // The schemes are numbered 1 to 3, so 0 means that none is chosen.
    EXPECT_EQ(Game_Controller::Instance()->selected_Control, 0);
    EXPECT_EQ(picture("Controls/Wheel"), "control_off");
}

// Values above 1 are stored as 1 while negative ones stay as given, and only 0 counts as on: 5 is
// stored as 1 and reads as off, -3 is stored as -3 and also reads as off.
TEST_F(SettingsTest, MuteFlagsAreStoredClampedFromAboveOnly) {
    open();
    struct Row {
        int given, stored;
        bool on;
    };
    // Music is playing when the loop starts, so the first row has to stop it, the 0 row has to
    // start it again and the last row stops it once more.
    for (Row r : {Row{5, 1, false}, Row{-3, -3, false}, Row{0, 0, true}, Row{1, 1, false}}) {
        settings()._Set_Music_Status(r.given);
        settings()._Set_Sound_Status(r.given);
        // The default of 99 matches no stored value in the table, so a missing key cannot pass.
        EXPECT_EQ(store().get_int("MusicValue", 99), r.stored) << r.given;
        EXPECT_EQ(store().get_int("SoundValue", 99), r.stored) << r.given;
        EXPECT_EQ(settings()._Get_Music_Status(), r.on) << r.given;
        EXPECT_EQ(settings()._Get_Sound_Status(), r.on) << r.given;
        EXPECT_EQ(music().is_playing(), r.on) << r.given;
    }
}

}  // namespace
