// The second gameplay scene: its HUD, dialog and canvas, on the shipped scene.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/GamePlayCanvasPanel.h"
#include "game/gameplay/Game_Play_Dialoge_Handler.h"
#include "game/gameplay/UIController.h"
#include "platform/fighting/Fight.h"
#include "game_fixture.h"

namespace {

// The menu's sound service, which survives into the level as in the game.
const char* kSoundService = R"({"objects": [{"name": "Sound", "components": [
  {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
  {"type": "Sound_Controller", "fields": {"BackGroundMusic": "menu_music", "ButtonSound": "click",
                                          "gameComplete": "level_complete"}}]},
  {"name": "Settings", "components": [{"type": "Constants"}]}]})";

// Plays the GamePlay scene's HUD, canvas panels and dialog through their public handlers, then
// checks texts, bar fill, panels, stored values, played sounds and the time scale. The sound
// service is loaded in a menu scene first and carries over into the level, so clicks and
// voice-overs can be counted. Many effects come after a wait, and the tests bracket it: one check
// just before it ends, one just after. Another shared rule is that the first outcome, won or lost,
// decides the level and later reports change nothing.
class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game_Controller::Instance()->totalLevels = 12;
        ASSERT_TRUE(load(kSoundService, "Main_Menu"));
        frames(1);
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("GamePlay"));
        frames(1);
        component<platform::Fight>("Services").Begin();  // as the dialog's PLAY does: the clock runs
    }
    // Each comparison adds 1 or 0, so this counts the matching entries in the sound list.
    int played(const std::string& clip) {
        int n = 0;
        for (const std::string& s : sounds()) n += s == clip;
        return n;
    }
    // These look the component up by path on each call, so they stay valid after a test reloads
    // the scene; a reference kept across a reload would not.
    UIController& hud() { return component<UIController>("Canvas/HUD"); }
    GamePlayCanvasPanel& canvas() { return component<GamePlayCanvasPanel>("Canvas/Panels"); }
    Game_Play_Dialoge_Handler& dialog() { return component<Game_Play_Dialoge_Handler>("Canvas/Dialog"); }
    engine::Image& bar() { return component<engine::Image>("Canvas/HUD/HealthBar"); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
    bool shown(const std::string& path) { return find(path).active_in_hierarchy(); }
    // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number does not
    // lose one: 0.15 s gives 9 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(HudTest, TheCountdownShowsWholeSecondsAndFailsTheLevelAtZero) {
    // The extra 1/60 is what the next frame takes off, leaving about 3.9. The text shows 3, so the
    // fraction is dropped, not rounded.
    hud().oxygen_Value = 3.9f + 1.0f / 60;
    frames(1);
    EXPECT_EQ(text("Canvas/HUD/Remaining_Time"), "3");
    hud().oxygen_Value = 0.2f + 1.0f / 60;
    frames(1);
    EXPECT_EQ(text("Canvas/HUD/Remaining_Time"), "0");
    // The remaining 0.2 s lasts about 12 frames, so 14 take it below zero.
    frames(14);  // past zero: the text keeps its last value
    EXPECT_EQ(text("Canvas/HUD/Remaining_Time"), "0");
    // Complete here means decided, whether won or lost: running out of time sets it too.
    EXPECT_EQ(hud().ref_gameStatus, UIController::GameStatus::Complete);
    // The Failed panel has its own wait: still hidden after this 0.2 s, shown 0.1 s later.
    seconds(0.2);
    EXPECT_FALSE(shown("Canvas/Panels/Failed"));
    seconds(0.1);
    EXPECT_TRUE(shown("Canvas/Panels/Failed"));
}

TEST_F(HudTest, TheHealthBarColoursFollowTheFillIn32BitFloats) {
    const engine::Color green{0, 1, 0, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1}, red{1, 0, 0, 1};
    struct Step {
        float damage;
        float fill;
        engine::Color colour;
    };
    // 0.5 - 10/100 is exactly 0.4f: neither above nor below it, so yellow stays.
    for (const Step& s : {Step{50, 0.5f, yellow}, Step{10, 0.4f, yellow}, Step{1, 0.39f, red}}) {
        // The damage adds up on one bar: 50, 60, then 61 points of 100 leave 0.5, 0.4 and 0.39.
        hud().damage_HealthBAR(s.damage);
        EXPECT_FLOAT_EQ(bar().fill_amount(), s.fill) << s.damage;
        EXPECT_EQ(bar().color, s.colour) << s.damage;
    }
    EXPECT_EQ(hud().ref_gameStatus, UIController::GameStatus::None);
    hud().reset_HealthBAR();
    EXPECT_EQ(bar().color, green);
    // Taking 0.6 from 1 in a single step gives about 0.39999998 in 32-bit floats, below 0.4f, so
    // the bar turns red where 50 and then 10 left it yellow.
    hud().damage_HealthBAR(60);  // just under 0.4 at once
    EXPECT_LT(bar().fill_amount(), 0.4f);
    EXPECT_EQ(bar().color, red);
    // 45 points are more than the 40 or so left; the fill stops at 0 instead of going negative.
    hud().damage_HealthBAR(45);  // emptied: the level fails
    EXPECT_EQ(bar().fill_amount(), 0);
    EXPECT_EQ(hud().ref_gameStatus, UIController::GameStatus::Complete);
}

TEST_F(HudTest, AMedikitRefillsTheBarAndAddsTimeASecondLater) {
    EXPECT_EQ(text("Canvas/HUD/Medikits"), "1");  // none stored: the default one
    hud().damage_HealthBAR(50);
    float before = hud().oxygen_Value;
    hud().consume_Health();
    EXPECT_EQ(bar().fill_amount(), 1);
    // The default of -1 proves that the 0 was written and is not just a missing key.
    EXPECT_EQ(store().get_int("Madikit", -1), 0);
    EXPECT_EQ(text("Canvas/HUD/Medikits"), "0");
    seconds(1.05);
    // The countdown keeps running during the wait: 15 s are added and 1.05 s have passed. The
    // tolerance is a little over one frame.
    EXPECT_NEAR(hud().oxygen_Value, before + 15 - 1.05f, 0.02f);
    hud().damage_HealthBAR(50);
    hud().consume_Health();  // none left
    EXPECT_FLOAT_EQ(bar().fill_amount(), 0.5f);
}

TEST_F(HudTest, TheFirstOutcomeDecidesAndTheOtherIsIgnored) {
    // The win is reported first, so the failure and the emptied bar after it must not bring up the
    // Failed panel.
    hud().GameCompleted();
    hud().GameFailed();
    hud().damage_HealthBAR(100);
    seconds(2.1);
    EXPECT_EQ(played("level_complete"), 1);  // the voice-over at 2 s
    // This makes 6.9 s since the win and the next step 7.1 s, so the Complete panel comes at about
    // 7 s.
    seconds(4.8);
    EXPECT_FALSE(shown("Canvas/Panels/Complete"));
    EXPECT_FALSE(shown("Canvas/Panels/Failed"));
    seconds(0.2);
    EXPECT_TRUE(shown("Canvas/Panels/Complete"));
    EXPECT_FALSE(shown("Canvas/Panels/Failed"));
    EXPECT_EQ(world().time().scale, 0);  // the result panel freezes the game
}

TEST_F(HudTest, EscapeClicksAndPausesOncePerPressAndOnlyWhilePlaying) {
    EXPECT_FALSE(component<engine::AudioSource>("Sound").is_playing());  // the menu music stopped
    world().input().press("Escape");
    frames(4);
    EXPECT_EQ(played("click"), 1);  // held for four frames: one press
    EXPECT_TRUE(shown("Canvas/Panels/Pause"));
    EXPECT_EQ(world().time().scale, 0);
    // The key must be released for a frame, or the second press below would not count as a new
    // one.
    world().input().release("Escape");
    frames(1);
    hud().ResetTime();
    // Hide the panel by hand, so that if it is shown at the end, only the second press can have
    // done it.
    find("Canvas/Panels/Pause").set_active(false);
    hud().GameFailed();
    world().input().press("Escape");
    frames(1);
    EXPECT_EQ(played("click"), 2);  // decided: it only clicks
    EXPECT_FALSE(shown("Canvas/Panels/Pause"));
}

TEST_F(HudTest, JumpIsGatedForASecondAndItsSignalLastsATenth) {
    hud().jump();
    EXPECT_TRUE(hud().can_Jump);
    seconds(0.15);
    EXPECT_FALSE(hud().can_Jump);
    seconds(0.35);
    hud().jump();  // 0.5 s after the first: ignored
    EXPECT_FALSE(hud().can_Jump);
    // This is 1.05 s after the first jump but only 0.55 s after the ignored one, so an ignored
    // jump must not restart the one-second gate.
    seconds(0.55);
    hud().jump();
    EXPECT_TRUE(hud().can_Jump);
}

TEST_F(HudTest, WeaponChangeLocksItsButtonForTwoSeconds) {
    auto& button = component<engine::Button>("Canvas/HUD/Buttons/ChangeMode");
    auto& crosshair = component<engine::Image>("Canvas/HUD/CrossHair");
    hud().weaponChange();
    EXPECT_TRUE(crosshair.enabled());
    EXPECT_FALSE(button.interactable);
    seconds(1.9);
    // click() returns false while the button is locked. The lock ends between 1.9 s and 2.1 s.
    EXPECT_FALSE(button.click());
    seconds(0.2);
    EXPECT_TRUE(button.interactable);
    hud().zoom();
    EXPECT_FALSE(crosshair.enabled());
}

TEST_F(HudTest, ButtonsActAfterTheirWaitAndNextReloadsWithTheNextLevel) {
    hud().GameCompleted();
    hud().ButtonClicked("Pause");  // decided: only the click
    seconds(0.2);
    EXPECT_FALSE(shown("Canvas/Panels/Pause"));
    // Unlike Pause, Next still works once the level is decided.
    hud().ButtonClicked("Next");
    seconds(0.2);
    // The chosen level is kept in Game_Controller, outside the scene, so it survives the reload
    // that replaces the HUD.
    EXPECT_EQ(Game_Controller::Instance()->selected_Level, 1);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "GamePlay");
    EXPECT_EQ(hud().ref_gameStatus, UIController::GameStatus::None);  // reloaded: a fresh HUD
}

TEST_F(HudTest, TheDialogShowsEachStateAndCompletingUnlocksTheNextDayLevel) {
    struct Case {
        // A pointer to the reporting method lets one loop body check both outcomes.
        void (Game_Play_Dialoge_Handler::*report)();
        const char* heading;
        const char* icon;
        bool next;  // a finished fight never offers PLAY; NEXT only once won
        int unlocked;
    };
    // The failure must come first: the store is kept between the cases, so the win's unlocked
    // level would still be there when the failure expects 0.
    for (const Case& c : {Case{&Game_Play_Dialoge_Handler::_Level_Failed, "Level Failed", "Failed", false, 0},
                          Case{&Game_Play_Dialoge_Handler::_Level_Completed, "Level Completed", "Completed", true, 1}}) {
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("GamePlay"));  // one fight, one outcome
        frames(1);
        (dialog().*c.report)();
        // The window is filled in after about a second: the heading is still the old one at 0.9 s
        // and the new one at 1.1 s.
        seconds(0.9);
        EXPECT_NE(text("Canvas/Dialog/Window/Heading"), c.heading);
        seconds(0.2);
        EXPECT_TRUE(shown("Canvas/Dialog/Window"));
        EXPECT_EQ(text("Canvas/Dialog/Window/Heading"), c.heading);
        // Exactly one of the three icons may be shown, the one for this outcome.
        for (const char* icon : {"Completed", "Failed", "Paused"})
            EXPECT_EQ(shown(std::string("Canvas/Dialog/Window/") + icon), std::string(icon) == c.icon) << icon;
        EXPECT_FALSE(shown("Canvas/Dialog/Window/Resume"));
        EXPECT_EQ(shown("Canvas/Dialog/Window/Next"), c.next);
        EXPECT_TRUE(shown("Canvas/Dialog/Window/Restart"));
        EXPECT_TRUE(shown("Canvas/Dialog/Window/Home"));
        // the other outcome, reported after, changes nothing
        dialog()._Level_Failed();
        dialog()._Level_Completed();
        // Wait out the one-second delay again, so that a late report would have had time to change
        // the heading.
        seconds(1.1);
        EXPECT_EQ(text("Canvas/Dialog/Window/Heading"), c.heading);
        EXPECT_EQ(store().get_int("unlocklevels", 0), c.unlocked);
    }
    // The window still shows the last case, the win.
    EXPECT_EQ(text("Canvas/Dialog/Window/Description"),
              "Good Job! \n You Just Successfully Completed This Level, \n Good Luck for the next Levels.");
}

TEST_F(HudTest, TheDialogPausesAtOnceAndStaysPausedUntilAResult) {
    dialog().ButtonClick("Pause");
    // Checked without stepping a frame: the dialog's Pause freezes time within the call, while the
    // HUD's and the canvas's buttons are given a wait.
    EXPECT_EQ(world().time().scale, 0);
    EXPECT_EQ(text("Canvas/Dialog/Window/Heading"), "Level Paused");
    dialog().ButtonClick("Resume");
    EXPECT_FALSE(shown("Canvas/Dialog/Window"));
    EXPECT_EQ(world().time().scale, 1);
    // Resume hides the window and restarts time but leaves the status at pause.
    EXPECT_EQ(dialog().ref_Dialoge_Status, Game_Play_Dialoge_Handler::Dialoge_Status::pause);
    dialog().ButtonClick("Home");
    // Home leaves for the main scene after about 2 s: not yet at 1.9 s, done soon after 2.1 s.
    seconds(1.9);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "GamePlay");
    seconds(0.2);
    frames(2);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "main");
}

TEST_F(HudTest, TheCanvasPausesInAnyStateAndItsNextOnlyClicks) {
    canvas().GameFailed();
    canvas().GameCompleted();  // the first outcome holds
    seconds(0.3);
    EXPECT_TRUE(shown("Canvas/Panels/Failed"));
    canvas().ResetTime();
    canvas().ButtonClicked("Next");
    seconds(0.2);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "GamePlay");
    // The level is already decided, yet the canvas still pauses; the HUD's Pause would only click
    // here.
    canvas().ButtonClicked("Pause");
    seconds(0.2);
    EXPECT_TRUE(shown("Canvas/Panels/Pause"));
    // With the steps above this is 7.7 s after GameCompleted(), past the 7 s or so at which the
    // HUD shows its Complete panel.
    seconds(7);
    EXPECT_FALSE(shown("Canvas/Panels/Complete"));
}

}  // namespace
