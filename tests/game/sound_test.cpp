// The sound controller's cues and music, the splash, and the level's proximity cue.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/audio/audio_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/audio/Sound.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/Constants.h"
#include "game_fixture.h"

namespace {

// One scene serves the controller tests. The looping music source sits on the same object as
// Sound_Controller, so the tests can check that cues leave from "Services". Constants has an
// object of its own, which lets a test remove the settings and keep the controller. The clip lists
// hold two or three names, so a few calls are enough to wrap round.
const char* kMenu = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {
        "BackGroundMusic": "menu_music", "ButtonSound": "click", "cage_hit": "cage_hit",
        "ref_bombPlanted": "bomb_planted", "ref_bombDefused": "bomb_defused",
        "ref_terrorsitWin": "terrorist_win",
        "VoiceOvers": ["voice_over_1", "voice_over_2"],
        "DeathVoiceOvers": ["death_voice_1", "death_voice_2"],
        "gameComplete": "level_complete", "gameFailed": "level_failed",
        "ref_whistles": ["whistle_1", "whistle_2", "whistle_3"]}}]},
  {"name": "Settings", "components": [{"type": "Constants"}]}
]})";

class SoundControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game_Controller::Instance();  // the host exists before the scene, as in the game
    }
    // The frame after loading gives the new components their first run, which controller() and
    // music() depend on. A failed ASSERT_TRUE leaves only this helper, not the test that called
    // it.
    void open_menu() {
        ASSERT_TRUE(load(kMenu));
        frames(1);
    }
    // Dereferences the reference held by the host, so it may be used only after a scene with a
    // Sound_Controller has run.
    Sound_Controller& controller() { return *Game_Controller::Instance()->ref_soundController; }
    engine::AudioSource& music() { return *controller().ref_AudioSourceBG; }
    // Calls a registered operation of the controller as a scene binding would.
    void call(const std::string& op, engine::Arg arg = {}) {
        std::string error;
        ASSERT_TRUE(world().call(controller(), op, arg, &error)) << error;
    }
    // Clips played since `from`, one-shots only.
    std::vector<std::string> one_shots(std::size_t from = 0) const {
        // `from` is an index into the full event log, music starts included, and not a count of
        // one-shots. Callers save events().size() before acting and pass it here to see only what
        // came later. The const_cast lets this const method reach world(); the log is only read.
        std::vector<std::string> out;
        auto& events = engine::audio(const_cast<SoundControllerTest*>(this)->world()).events();
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].one_shot) out.push_back(events[i].clip);
        return out;
    }
    int music_starts() {
        int n = 0;
        // A start from the beginning is logged as a new event even when the music was already
        // playing, so restarts raise this count too.
        for (auto& e : engine::audio(world()).events()) n += !e.one_shot && e.clip == "menu_music";
        return n;
    }
};

TEST_F(SoundControllerTest, WhistlesCycleInTurn) {
    open_menu();
    // Five calls over three clips show the wrap: the fourth call is back at whistle_1 and the
    // fifth plays whistle_2.
    for (int i = 0; i < 5; ++i) call("play_whistle_fishes");
    EXPECT_EQ(one_shots(), (std::vector<std::string>{"whistle_1", "whistle_2", "whistle_3", "whistle_1", "whistle_2"}));
}

TEST_F(SoundControllerTest, EachGatedCuePlaysItsClipOnTheSharedSource) {
    open_menu();
    // The order of the rows matters, because the list cues keep their index from one row to the
    // next. The three playVoiceOvers rows expect clips 1, 2 and 1 again, which covers the wrap of
    // a two-clip list.
    const std::vector<std::pair<std::string, std::string>> cues = {
        {"_BtnSound", "click"},          {"cage_HITSound", "cage_hit"},
        {"playGameComplete", "level_complete"}, {"playGameFailed", "level_failed"},
        {"ref_bomb_Planted", "bomb_planted"},   {"ref_bomb_Difused", "bomb_defused"},
        {"ref_terrorist_Wins", "terrorist_win"}, {"playVoiceOvers", "voice_over_1"},
        {"playVoiceOvers", "voice_over_2"},     {"playVoiceOvers", "voice_over_1"},
        {"playDeathVoice", "death_voice_1"},    {"playDeathVoice", "death_voice_2"},
    };
    for (auto& [op, clip] : cues) {
        // Taken anew for each row, so the comparison below demands exactly one one-shot from this
        // call and ignores the earlier rows.
        std::size_t before = engine::audio(world()).events().size();
        call(op);
        ASSERT_EQ(one_shots(before), std::vector<std::string>{clip}) << op;
        EXPECT_EQ(engine::audio(world()).events().back().source, "Services") << op;
    }
    EXPECT_TRUE(music().is_playing());  // effects mix over the music, they don't replace it
}

TEST_F(SoundControllerTest, SoundOffSilencesEveryGatedCueAndFreezesTheIndices) {
    open_menu();
    call("play_whistle_fishes");  // whistle index now 1
    // In these settings 1 means off and 0 means on.
    Game_Controller::Instance()->ref_Constants->_Set_Sound_Status(1);
    // Read after the switch, so whatever the switch itself may play stays out of the comparison.
    std::size_t before = engine::audio(world()).events().size();
    for (const char* op : {"_BtnSound", "play_whistle_fishes", "playVoiceOvers", "playDeathVoice", "cage_HITSound",
                           "playGameComplete", "playGameFailed", "ref_bomb_Planted", "ref_bomb_Difused",
                           "ref_terrorist_Wins"})
        for (int i = 0; i < 2; ++i) call(op);
    EXPECT_TRUE(one_shots(before).empty());
    // The ungated one-shot still plays.
    call("ref_play_one_shot", std::string("cage_hit"));
    EXPECT_EQ(one_shots(before), std::vector<std::string>{"cage_hit"});

    Game_Controller::Instance()->ref_Constants->_Set_Sound_Status(0);  // clicks once
    // Read again after switching on, so the click is left out and the list below holds the three
    // cues alone.
    before = engine::audio(world()).events().size();
    call("play_whistle_fishes");
    call("playVoiceOvers");
    call("playDeathVoice");
    // The whistle played before the switch moved its index to 1, so whistle_2 is next. Had the two
    // silent calls advanced it, the index would have gone 1, 2, 0 and whistle_1 would play here.
    EXPECT_EQ(one_shots(before), (std::vector<std::string>{"whistle_2", "voice_over_1", "death_voice_1"}));
}

TEST_F(SoundControllerTest, CuesAreSilentWithoutARegisteredSettingsFacade) {
    open_menu();
    find("Settings").remove();
    // Lets the removal take effect before the cues are tried.
    frames(1);
    std::size_t before = engine::audio(world()).events().size();
    // Drops what loading and removal may have logged, so the size check at the end speaks for the
    // three calls only.
    engine::log().clear();
    call("_BtnSound");
    call("play_whistle_fishes");
    call("playGameComplete");
    EXPECT_TRUE(one_shots(before).empty());
    EXPECT_EQ(engine::log().size(), 0u);  // silence, not a configuration error
}

TEST_F(SoundControllerTest, MusicOffKeepsItStoppedUntilSwitchedOnThenRestartsIt) {
    // Written before the scene loads, so the controller already finds the music switched off at
    // its first run.
    store().set_int("MusicValue", 1);
    open_menu();
    EXPECT_EQ(music_starts(), 0);
    EXPECT_FALSE(music().is_playing());
    // An explicit request does not override the setting: the count stays at 0.
    call("Play_backGroundMusic");
    EXPECT_EQ(music_starts(), 0);

    // The count of exactly 1 after the switch also shows that nothing started by itself during
    // these 30 frames.
    frames(30);
    Game_Controller::Instance()->ref_Constants->_Set_Music_Status(0);
    EXPECT_EQ(music_starts(), 1);
    EXPECT_TRUE(music().is_playing());
    // Already playing: a call starts it over from the beginning.
    call("Play_backGroundMusic");
    EXPECT_EQ(music_starts(), 2);
    // The newest event carries the current frame number, so the restart happens inside the call
    // and is not put off to a later frame.
    EXPECT_EQ(engine::audio(world()).events().back().frame, world().time().frame);
}

TEST_F(SoundControllerTest, SecondControllerInAReloadedSceneRemovesItselfAndMusicGoesOn) {
    open_menu();
    // Kept as plain addresses so that the checks after the reloads can tell the surviving objects
    // from their copies.
    Sound_Controller* first = &controller();
    Constants* first_settings = Game_Controller::Instance()->ref_Constants.get();
    call("play_whistle_fishes");
    const int started = music_starts();  // the controller's and the facade's first runs
    ASSERT_GE(started, 1);

    // Each load brings another Sound_Controller and another Constants. The two frames give those
    // copies time to run and remove themselves before the next load or the checks.
    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_TRUE(load(kMenu));
        frames(2);
    }
    // Comparing whole vectors checks two things at once: exactly one component is left, and it is
    // the one from the first load.
    EXPECT_EQ(world().find_components<Sound_Controller>(), std::vector<Sound_Controller*>{first});
    EXPECT_EQ(world().find_components<Constants>(), std::vector<Constants*>{first_settings});
    EXPECT_EQ(Game_Controller::Instance()->ref_soundController.get(), first);
    EXPECT_EQ(Sound_Controller::_instance.get(), first);
    EXPECT_EQ(music_starts(), started);  // never restarted by the copies
    EXPECT_TRUE(music().is_playing());
    std::size_t before = engine::audio(world()).events().size();
    call("play_whistle_fishes");  // its index carried on
    // whistle_1 was played before the reloads. A fresh controller would play it again, so
    // whistle_2 proves that the old one kept its state.
    EXPECT_EQ(one_shots(before), std::vector<std::string>{"whistle_2"});
}

// ---- splash ---------------------------------------------------------------

const char* kSplash = R"({"objects": [
  {"name": "Splash", "components": [
     {"type": "AudioSource", "fields": {"clip": "splash_jingle"}},
     {"type": "Splash_settings", "fields": {
        "ref_audio": "splash_jingle", "ref_inmg": "Splash/Bar", "ref_source": "Splash"}}],
   "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fill_amount": 0}}]}]}
]})";

// Gives the splash a real scene to move on to: a small menu file in a temporary directory, entered
// in the build list under the name that the test later expects as the current scene.
class SplashTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("duskline-splash-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the build list refers to it.
        std::ofstream(dir_ / "menu.json") << R"({"objects": [{"name": "MenuMarker"}]})";
        engine::scenes(world()).set_build_list({{"Main_MenuS", dir_ / "menu.json"}});
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        GameTest::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(SplashTest, BarStepsPerFrameAtAnyFrameRateThenMenuLoadsTheFrameAfterFull) {
    store().set_int("SoundValue", 1);  // the jingle ignores the sound setting
    ASSERT_TRUE(load(kSplash));
    // Valid only while the splash scene is loaded. The loop and the check after it use this
    // reference, and nothing does once the menu has replaced the scene.
    auto& bar = component<engine::Image>("Splash/Bar");
    // Frame lengths from 1/240 s to half a second take turns. The expected value depends on the
    // frame number alone, so a bar that grew with elapsed time would fail at once.
    const double steps[] = {1.0 / 60, 1.0 / 15, 1.0 / 240, 0.5};
    for (int frame = 1; frame <= 167; ++frame) {
        world().step(steps[frame % 4]);
        ASSERT_NEAR(bar.fill_amount(), std::min(1.0, 0.006 * frame), 1e-4) << "frame " << frame;
        // At 0.006 a frame, frame 166 stands at 0.996 and frame 167 would reach 1.002, which is
        // capped at 1. This pins the first full frame to 167.
        if (frame == 166) {
            ASSERT_LT(bar.fill_amount(), 1.f);
        }
    }
    EXPECT_EQ(bar.fill_amount(), 1.f);
    // The bar is full but the splash scene is still current; the change comes with the next frame.
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Test");
    EXPECT_EQ(sounds(), std::vector<std::string>{"splash_jingle"});
    // The object's AudioSource also names the jingle as its clip, so the flag is what shows that
    // it was played as a one-shot.
    EXPECT_TRUE(engine::audio(world()).events()[0].one_shot);

    frames(1);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Main_MenuS");
    EXPECT_NE(world().find("MenuMarker"), nullptr);
    EXPECT_EQ(world().find("Splash"), nullptr);
}

// ---- the level's proximity cue ----------------------------------------------

std::string prop_scene(const std::string& clips, const std::string& others) {
    // `clips` is the text of a JSON array. `others` is pasted straight after the last object, so
    // it must be empty or begin with a comma, as the text from body() does. Prop stands at the
    // origin, which makes a body's x its distance from the prop.
    return R"({"objects": [
  {"name": "Prop", "transform": {"position": [0, 0, 0]}, "components": [
     {"type": "AudioSource"},
     {"type": "Sound", "fields": {"_Enemy_Down_Txt": "Hud/EnemyDown", "Go_Sound": )" +
           clips + R"(}}]},
  {"name": "Hud", "children": [{"name": "EnemyDown", "components": [{"type": "Text", "fields": {"text": "Enemy down"}}]}]})" +
           others + "]}";
}

std::string body(const std::string& name, const std::string& tag, float x) {
    // Begins with a comma so that several bodies can be joined with + and appended to the scene.
    // With radius 0.5, a body at x = 2.5 has its near edge at 2.0.
    return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0]}, "components": [{"type": "Collider", "fields": {"radius": 0.5}}]})";
}

const char* kAbc = R"(["enemy_down_a", "enemy_down_b", "enemy_down_c"])";

class ProximityCueTest : public GameTest {
protected:
    int detections() const {
        int n = 0;
        // Adds one for each log line whose whole text matches.
        for (auto& l : engine::log().lines()) n += l.text == "Collision Detected";
        return n;
    }
    // Reads the object's own flag, so the state of the parent Hud plays no part.
    bool text_shown() { return find("Hud/EnemyDown").active_self(); }
};

TEST_F(ProximityCueTest, ChoosesEveryClipAndNothingElse) {
    ASSERT_TRUE(load(prop_scene(kAbc, "")));
    frames(1);
    auto& cue = component<Sound>("Prop");
    std::map<std::string, int> picked;
    // No other body is in this scene, so the sounds come from these 90 calls. An even choice gives
    // each clip about 30, and the bound of more than 10 leaves wide room for chance.
    for (int i = 0; i < 90; ++i) {
        std::string error;
        ASSERT_TRUE(world().call(cue, "_go_Sound", {}, &error)) << error;
    }
    for (auto& s : sounds()) ++picked[s];
    // Checked before the loop below, because picked[clip] would insert a missing clip with a count
    // of 0 and change the size.
    EXPECT_EQ(picked.size(), 3u);
    for (const char* clip : {"enemy_down_a", "enemy_down_b", "enemy_down_c"}) EXPECT_GT(picked[clip], 10) << clip;
}

TEST_F(ProximityCueTest, PlayerInRangePlaysOnceShowsTheTextAndHidesItTwoSecondsLater) {
    store().set_int("SoundValue", 1);  // not gated by the sound setting
    ASSERT_TRUE(load(prop_scene(R"(["enemy_down_b"])", body("Hero", "Player", 2.5f))));
    frames(1);
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"enemy_down_b"});
    EXPECT_EQ(engine::audio(world()).events()[0].source, "Prop");
    EXPECT_TRUE(text_shown());

    frames(110);  // ~1.83 s: still shown, and the player still in range plays nothing more
    EXPECT_TRUE(text_shown());
    // Now 125 frames have passed since the cue, about 2.08 s, so the two seconds are over.
    frames(15);
    EXPECT_FALSE(text_shown());
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(ProximityCueTest, OnlyPlayerTaggedCollidersInRangeCountAndEachPlaysACue) {
    // Each body fails for a different reason: Enemy is near but has the wrong tag, while Far at 4
    // and Hero at 9 have the right tag but stand too far away.
    ASSERT_TRUE(load(prop_scene(kAbc, body("Enemy", "Enemy", 1) + body("Far", "Player", 4) + body("Hero", "Player", 9))));
    frames(3);
    EXPECT_FALSE(text_shown());  // hidden at first run, nothing played yet
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(detections(), 0);

    // Two player colliders come in range in the same frame: two cues.
    find("Far").transform.position = {3.4f, 0, 0};
    // Placed on the y axis, so range is not a matter of x alone. Far, now at 3.4, has its near
    // edge at 2.9.
    find("Hero").transform.position = {0, 1, 0};
    frames(1);
    EXPECT_EQ(detections(), 2);
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_TRUE(text_shown());
    // Both players stay in range for these frames, yet neither sets off a second cue.
    frames(5);
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(ProximityCueTest, EmptyCueListIsReportedOnceAsASceneError) {
    // The player at distance 1 is in range, so a cue is called for while there is no clip to
    // choose.
    ASSERT_TRUE(load(prop_scene("[]", body("Hero", "Player", 1))));
    // Ten frames with the player in range would give repeated reports if the error were raised
    // every frame.
    frames(10);
    int errors = 0;
    for (auto& l : engine::log().lines()) errors += l.text.find("Go_Sound") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
