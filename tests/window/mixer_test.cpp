// What the window's mixer actually plays, through SDL's dummy audio driver (a
// device without hardware): the menu scene's music and clicks, the settings
// that silence them, and a game without any audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/window/sdl_audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/audio/audio_backend.h"
#include "engine/store/key_value_store.h"
#include "engine/core/log.h"
#include "game/audio/Sound_Controller.h"
#include "game/persistence/Setting_Screen.h"
#include "support/test_support.h"

namespace {

using Playing = app::SdlAudio::Playing;

// Looks at one snapshot of the mixer and counts a clip once for each time it is sounding, so two
// overlapping clicks give 2. The tests use this to tell a second start from a sound that merely
// goes on.
long count_of(const app::SdlAudio& audio, const std::string& clip) {
    const auto now = audio.playing();
    return std::count_if(now.begin(), now.end(), [&](const Playing& p) { return p.clip == clip; });
}

// Hands back a copy of the first match, true only for the moment of the call. After a further
// run() the clip has to be looked up again to see its new volume or its absence.
std::optional<Playing> find_clip(const app::SdlAudio& audio, const std::string& clip) {
    for (const Playing& p : audio.playing())
        if (p.clip == clip) return p;
    return std::nullopt;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its audio starts, so it must be set before open_menu()
        // builds the SdlAudio. A test can still choose another driver between SetUp and
        // open_menu().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::log().clear();
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // The menu scene as the splash leads into it, with its music on.
    void open_menu() {
        store_ = engine::KeyValueStore::open(dir_.path() / "prefs.db");
        world_ = std::make_unique<engine::World>(engine::WorldConfig{DUSKLINE_DATA_DIR, test_support::seed});
        engine::give_store(*world_, store_.get());
        world_->clock().set(test_support::fixed_now());
        ASSERT_TRUE(engine::scenes(*world_).load_scene_now("Main_MenuS"));
        audio_ = std::make_unique<app::SdlAudio>(DUSKLINE_DATA_DIR);
        run(3);
    }
    // The world steps first and the mixer is synced after it, so a change a test makes to a source
    // or a setting is heard only after at least one run(1).
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world_->step(test_support::frame);
            audio_->sync(*world_);
        }
    }
    // As a player presses it, in the open settings dialog.
    void settings_button(const char* name) {
        world_->find("Canvas/Dialogs/Setting")->set_active(true);
        world_->find_components<Setting_Screen>().at(0)->ButtonClicked(name);
        run(12);  // the deferred button routine's 0.1 s
    }
    Sound_Controller& sound() { return *world_->find_components<Sound_Controller>().at(0); }

    // Members are destroyed in reverse order: the mixer, then the world, then the store the world
    // holds by plain pointer, and the folder with the store's file last. Reordering them would
    // leave the world with a dead store.
    test_support::TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<app::SdlAudio> audio_;
};

TEST_F(MixerTest, MenuMusicLoopsAtItsSourcesVolumeAndStopsWhenTheMusicIsTurnedOff) {
    open_menu();
    ASSERT_TRUE(audio_->ready());
    auto music = find_clip(*audio_, "menu_music");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->volume, MIX_MAX_VOLUME);

    // The source is changed directly, without a new play call, so only the per-frame sync can
    // carry it over: 0.5 of the mixer's 128 steps is 64. The count of 1 below rules out a restart
    // at the new volume.
    sound().ref_AudioSourceBG->volume = 0.5f;
    run(1);
    music = find_clip(*audio_, "menu_music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->volume, MIX_MAX_VOLUME / 2);
    EXPECT_EQ(count_of(*audio_, "menu_music"), 1) << "following the source, not starting it again";

    settings_button("Music");
    EXPECT_FALSE(find_clip(*audio_, "menu_music"));
    settings_button("Music");
    EXPECT_TRUE(find_clip(*audio_, "menu_music")) << "on again";
}

// Clicks are counted, not waited for: the dummy device plays them out in real time.
TEST_F(MixerTest, AClickPlaysOnceOverTheMusicUntilTheSoundIsTurnedOff) {
    open_menu();
    ASSERT_TRUE(audio_->ready());
    const long before = count_of(*audio_, "click");
    sound()._BtnSound();
    run(1);
    EXPECT_EQ(count_of(*audio_, "click"), before + 1);
    auto click = find_clip(*audio_, "click");
    ASSERT_TRUE(click);
    EXPECT_FALSE(click->loop);
    EXPECT_EQ(click->volume, MIX_MAX_VOLUME);
    EXPECT_TRUE(find_clip(*audio_, "menu_music")) << "the click plays over the music";

    settings_button("Sound");
    // The baseline is taken after the setting was switched, so a click still sounding from earlier
    // is part of it and only a new one would raise the count.
    const long silenced = count_of(*audio_, "click");
    sound()._BtnSound();
    run(1);
    EXPECT_EQ(count_of(*audio_, "click"), silenced) << "no new click";
    EXPECT_TRUE(find_clip(*audio_, "menu_music")) << "the sound setting leaves the music alone";
}

TEST_F(MixerTest, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    open_menu();
    EXPECT_FALSE(audio_->ready());
    sound()._BtnSound();
    // Many frames are run on purpose: a warning given at every sync would be counted 120 times
    // below, where exactly one is expected.
    run(120);
    EXPECT_TRUE(audio_->playing().empty());
    EXPECT_FALSE(engine::audio(*world_).events().empty()) << "the game still plays its sounds, to nobody";
    const auto warnings = test_support::warnings();
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("no audio device") != std::string::npos; }),
              1);
}

}  // namespace
