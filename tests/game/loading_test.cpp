// The loading panel and the fill bar: which scene, which advertisement, the
// 3 s wait, the progress shown, and the panel with no scene type.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/log.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/progression/loadingScene.h"
#include "game_fixture.h"
#include "platform/mediation_sdk.h"

namespace {

// One small scene file serves every name in the build lists, so the name of the current scene
// tells which load was asked for.
const std::string kLanding = std::string(DUSKLINE_FIXTURES_DIR) + "/loading/landing.json";

// Builds a scene with the loading panel, its bar and its label, and with the advertisement objects
// if wanted. The panel starts inactive so that request() can set the type before it first runs.
// `configured` goes into the JSON as it is, so it must hold no quotes or backslashes.
std::string panel_scene(bool isGamePlay, const std::string& configured, bool withAds) {
    // The comma after the object is part of the string, so leaving the string out still gives a
    // valid array.
    std::string ads = R"({"name": "Ads", "components": [
        {"type": "MediarAdManager", "fields": {"appKey": "test-key"}}, {"type": "AdCalls"}]},)";
    return std::string(R"({"objects": [)") + (withAds ? ads : "") + R"(
      {"name": "Loading", "active": false, "components": [{"type": "loadingScene", "fields": {
         "isGamePlay": )" + (isGamePlay ? "true" : "false") + R"(, "ref_selectSceneType": ")" + configured + R"(",
         "slider": "Loading/Bar", "progressText": "Loading/Label"}}],
       "children": [{"name": "Bar", "components": [{"type": "Slider"}]},
                    {"name": "Label", "components": [{"type": "Text"}]}]}
    ]})";
}

class LoadingTest : public GameTest {
protected:
    // The base set-up comes first because the build list is attached to its world. The mediation
    // SDK is shared between tests, so it is reset to keep one test's state out of the next.
    void SetUp() override {
        GameTest::SetUp();
        platform::mediation_sdk().reset();
        engine::scenes(world()).set_build_list({{"DayScene", kLanding}, {"Main_Menu", kLanding}, {"main", kLanding}});
    }
    // Shows the panel with `scene_type` set in the same frame, as callers do.
    void request(const std::string& scene_type) {
        auto& panel = find("Loading");
        panel.get<loadingScene>().scene_type = scene_type;
        panel.set_active(true);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Compares whole lines, so a longer message that merely contains the word is not counted. The
    // comparison adds 1 for a match and 0 otherwise.
    int logged_count(const std::string& line) const {
        int n = 0;
        for (auto& l : engine::log().lines()) n += l.text == line;
        return n;
    }
};

TEST_F(LoadingTest, TypeChoosesSceneAndAdvertisement) {
    struct Case {
        const char* what;
        bool isGamePlay;
        const char* configured;
        const char* scene_type;
        bool withAds;
        const char* ad;  // the log line of the request, "" for none
        const char* scene;
    };
    // The rows pin down the order of choice: a gameplay panel uses its configured type whatever is
    // asked, other panels prefer a known request, and an unknown or empty one falls back to the
    // configured type. "Later" over "restart" therefore ends in DayScene, while an empty request
    // over "home" ends in Main_Menu.
    const Case cases[] = {
        {"Restart over a configured play", false, "play", "Restart", true, "Interstitial", "DayScene"},
        {"Next asks for a rewarded video", false, "none", "Next", true, "Rewarded", "DayScene"},
        {"Home", false, "none", "Home", true, "Interstitial", "Main_Menu"},
        {"gameplay panels ignore the request", true, "play", "Home", true, "Interstitial", "DayScene"},
        {"an unknown request keeps the configured type", false, "restart", "Later", true, "Interstitial",
         "DayScene"},
        {"the configured type alone", false, "home", "", true, "Interstitial", "Main_Menu"},
        {"no ad service: the load goes on", false, "none", "Next", false, "", "DayScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The list belongs to the world's scene loader, so the one from SetUp() has to be given
        // again after restart().
        engine::scenes(world()).set_build_list({{"DayScene", kLanding}, {"Main_Menu", kLanding}, {"main", kLanding}});
        // The log is shared by all cases; without this, the requests of earlier rows would be
        // counted in this one.
        engine::log().clear();
        ASSERT_TRUE(load(panel_scene(c.isGamePlay, c.configured, c.withAds)));
        frames(1);
        request(c.scene_type);
        frames(1);
        // Adding both kinds together also catches a panel that asks for the right advertisement
        // and then for another. `*c.ad` is the first character, which is zero for the empty
        // string.
        EXPECT_EQ(logged_count("Interstitial") + logged_count("Rewarded"), *c.ad ? 1 : 0);
        if (*c.ad) {
            EXPECT_TRUE(logged(c.ad));
        }

        // With the frame already run this makes 175 frames, still under the 180 of three seconds.
        // The next 12 pass that mark, and the four after them leave the load time to finish.
        seconds(2.9);
        EXPECT_EQ(engine::scenes(world()).current_scene(), "Test") << "nothing loads before 3 s";
        seconds(0.2);
        frames(4);
        EXPECT_EQ(engine::scenes(world()).current_scene(), c.scene);
        EXPECT_TRUE(world().find("Landed"));
    }
}

TEST_F(LoadingTest, SliderAndLabelFollowTheLoad) {
    ASSERT_TRUE(load(panel_scene(false, "none", true)));
    frames(1);
    request("Next");
    std::vector<std::pair<float, std::string>> seen;
    // The limit of 400 frames is about 6.7 s, well past the wait, so a load that never finishes
    // fails the check below and does not hang the test.
    for (int i = 0; i < 400 && engine::scenes(world()).current_scene() == "Test"; ++i) {
        frames(1);
        // The frame just run may have replaced the scene, and the panel's label with it, so it
        // must not be looked up any more.
        if (engine::scenes(world()).current_scene() != "Test") break;
        auto& label = component<engine::Text>("Loading/Label").text;
        // Keeps an entry only when the label changes, so the frames spent waiting at "0%" give one
        // entry and not a long row of them.
        if (!label.empty() && (seen.empty() || seen.back().second != label))
            seen.emplace_back(component<engine::Slider>("Loading/Bar").value(), label);
    }
    EXPECT_EQ(engine::scenes(world()).current_scene(), "DayScene");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().second, "0%");
    EXPECT_GT(seen.back().first, 0.5f) << "the bar passes half way while the scene is still loading";
    // The last value the panel shows is written in the frame the new scene replaces it.
    EXPECT_TRUE(logged("loading 'DayScene': 100%"));
}

TEST(LoadingProgress, ValueAndLabel) {
    struct Case {
        float p;
        float value;
        const char* label;
    };
    // The value is the progress divided by 0.9 and held at 1: 0.3375 / 0.9 = 0.375, shown as
    // "37.5%", while a progress of 1 would give 1.11 and is cut to 1. Whole percentages carry no
    // decimals.
    for (const Case& c : {Case{0.f, 0.f, "0%"}, Case{0.3375f, 0.375f, "37.5%"}, Case{0.45f, 0.5f, "50%"},
                          Case{0.9f, 1.f, "100%"}, Case{1.f, 1.f, "100%"}}) {
        SCOPED_TRACE(c.p);
        const float v = loadingScene::progressValue(c.p);
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(loadingScene::progressLabel(v), c.label);
    }
}

// A panel that names no scene says so once and stays where it is.
TEST_F(LoadingTest, NoSceneTypeWarnsOnceAndLoadsNothing) {
    ASSERT_TRUE(load(panel_scene(false, "none", true)));
    frames(1);
    request("");
    // Runs well past the three second wait, so a load that was only delayed would show, and so
    // would a warning repeated every frame.
    seconds(5);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Test");
    std::vector<std::string> warnings;
    for (auto& l : engine::log().lines())
        if (l.level == engine::LogLevel::warning) warnings.push_back(l.text);
    // Must stop the test on a wrong count, because the lines after it read the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("object 'Loading'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("no scene type set"), std::string::npos) << warnings[0];
    EXPECT_FALSE(logged("Interstitial"));
    EXPECT_FALSE(logged("Rewarded"));
}

TEST_F(LoadingTest, FillBarLoadsMainWhenFull) {
    struct Case {
        float fill;
        int frames_before;  // frames after which it is still filling
    };
    // At 1/60 s a frame an empty bar needs 240 frames; a full one loads in its first.
    for (const Case& c : {Case{1.f, 0}, Case{0.f, 239}, Case{0.5f, 119}}) {
        SCOPED_TRACE(c.fill);
        restart();
        engine::scenes(world()).set_build_list({{"main", kLanding}});
        // Inactive at first, so the filling starts with the frames counted below and not during
        // the load. The bar gains 1/240 a frame: from 0.5 it needs 120, so 119 leave it just
        // short.
        ASSERT_TRUE(load(R"({"objects": [{"name": "Bar", "active": false, "components": [
            {"type": "Image", "fields": {"fill_amount": )" + std::to_string(c.fill) + R"(}},
            {"type": "fillLoadingBar"}]}]})"));
        find("Bar").set_active(true);
        frames(c.frames_before);
        EXPECT_EQ(engine::scenes(world()).current_scene(), "Test");
        // Left out for the bar that starts full, whose amount is 1 before any frame has run.
        if (c.frames_before > 0) {
            EXPECT_LT(component<engine::Image>("Bar").fill_amount(), 1.f);
        }
        frames(3);
        EXPECT_EQ(engine::scenes(world()).current_scene(), "main");
    }
}

}  // namespace
