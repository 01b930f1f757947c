// The ad facade, the manager's start-up and the ad-module log lines.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/operations.h"
#include "game/ads/Ad.h"
#include "game/ads/AdCalls.h"
#include "game/ads/MediarAdManager.h"
#include "game_fixture.h"
#include "platform/mediation_sdk.h"

namespace {

// Written into the scene and later searched for in the log, so it must be a string that no log
// line would hold by chance.
constexpr const char* kAppKey = "key-7f3a9c-do-not-log";

// The key is spliced between JSON quotes as it is, so it must not contain a quote or backslash.
// testAds is written as a bare true or false, which JSON reads as a boolean.
std::string manager_scene(bool testAds) {
    return std::string(R"({"objects": [
      {"name": "Manager", "components": [{"type": "MediarAdManager",
         "fields": {"appKey": ")") + kAppKey + R"(", "testAds": )" + (testAds ? "true" : "false") + R"(}}]},
      {"name": "Facade", "components": [{"type": "AdCalls"}]}
    ]})";
}

// The ad types in the order they were shown, so a test can compare the whole history and notice an
// extra show.
std::vector<int> shown_types() {
    std::vector<int> out;
    for (auto& s : platform::mediation_sdk().shows()) out.push_back(s.ad_type);
    return out;
}

class AdsTest : public GameTest {
protected:
    // The SDK object is reached through a global function and keeps its state between tests, so
    // recorded calls are wiped and a rewarded ad is made ready before each one.
    void SetUp() override {
        GameTest::SetUp();
        platform::mediation_sdk().reset();
        platform::mediation_sdk().set_rewarded_ready(true);
    }
    void TearDown() override {
        // A test may have left this false; it is put back for whatever runs next in the same
        // process.
        platform::mediation_sdk().set_rewarded_ready(true);
        GameTest::TearDown();
    }
    // The frame after loading lets both components start and publish their static instances. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void start_services(bool testAds = false) {
        ASSERT_TRUE(load(manager_scene(testAds)));
        frames(1);
        ASSERT_TRUE(AdCalls::instance);
        ASSERT_TRUE(MediarAdManager::Instance);
    }
};

// "Rewarded" is expected in the log in both cases, so that line reports the request, while the
// list of shows tells whether an ad appeared: nothing when none is loaded, one show of type 128
// when one is.
TEST_F(AdsTest, RewardVideoShowsOnlyWhenOneIsLoaded) {
    struct Case {
        bool ready;
        std::vector<int> shown;
    };
    for (const Case& c : {Case{false, {}}, Case{true, {128}}}) {
        SCOPED_TRACE(c.ready ? "loaded" : "none loaded");
        restart();
        platform::mediation_sdk().reset();
        platform::mediation_sdk().set_rewarded_ready(c.ready);
        // Without this the "Rewarded" line from the first case would satisfy the check in the
        // second.
        engine::log().clear();
        start_services();
        AdCalls::instance->RewardVideo();
        EXPECT_EQ(shown_types(), c.shown);
        EXPECT_TRUE(logged("Rewarded"));
    }
}

TEST_F(AdsTest, StageAdmixShowsAnInterstitial) {
    start_services();
    AdCalls::instance->Stage_Admix();
    EXPECT_EQ(shown_types(), std::vector<int>{3});
    EXPECT_TRUE(logged("Interstitial"));
}

// With a facade but no manager, both calls must return quietly: nothing is shown, and the
// "Interstitial" line seen when a manager exists is missing.
TEST_F(AdsTest, RequestsWithoutAManagerAreDropped) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Facade", "components": [{"type": "AdCalls"}]}]})"));
    frames(1);
    ASSERT_TRUE(AdCalls::instance);
    AdCalls::instance->Stage_Admix();
    AdCalls::instance->RewardVideo();
    EXPECT_TRUE(shown_types().empty());
    EXPECT_FALSE(logged("Interstitial"));
}

TEST_F(AdsTest, ManagerInitializesOnceWithTheFullMaskAndConsent) {
    start_services();
    const auto& calls = platform::mediation_sdk().initialize_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].key_given);
    // 135 is 128 + 4 + 2 + 1, so it contains the bits of both types shown in the tests above, 128
    // and 3.
    EXPECT_EQ(calls[0].ad_type_mask, 135);
    EXPECT_TRUE(calls[0].consent_given);
    EXPECT_TRUE(logged("Initialized"));
    EXPECT_FALSE(logged("Testing"));
    // An empty optional means the test flag was never set, which is stricter than being set to
    // false.
    EXPECT_FALSE(platform::mediation_sdk().testing().has_value());
    EXPECT_TRUE(MediarAdManager::Instance->object().survives_loads());
}

TEST_F(AdsTest, TestModeIsLoggedAndSetBeforeInitialization) {
    start_services(/*testAds=*/true);
    auto& sdk = platform::mediation_sdk();
    ASSERT_EQ(sdk.testing(), std::optional<bool>(true));
    ASSERT_EQ(sdk.initialize_calls().size(), 1u);
    // Both positions come from the SDK's own count of calls, so this proves the call order itself;
    // the log check below proves only the order of the lines.
    EXPECT_LT(*sdk.testing_set_at(), sdk.initialize_calls()[0].order);

    std::vector<std::string> texts;
    // The texts are copied into one vector so that the two iterators can be compared as positions;
    // both must be found before that comparison means anything.
    for (auto& l : engine::log().lines()) texts.push_back(l.text);
    auto testing = std::find(texts.begin(), texts.end(), "Testing");
    auto initialized = std::find(texts.begin(), texts.end(), "Initialized");
    ASSERT_NE(testing, texts.end());
    ASSERT_NE(initialized, texts.end());
    EXPECT_LT(testing, initialized);
}

// Test mode and both kinds of ad are used to draw out as many log lines as possible. The check for
// a non-empty log keeps the loop from passing because it had nothing to look at.
TEST_F(AdsTest, AppKeyNeverReachesTheLog) {
    start_services(/*testAds=*/true);
    AdCalls::instance->Stage_Admix();
    AdCalls::instance->RewardVideo();
    ASSERT_FALSE(engine::log().lines().empty());
    for (auto& l : engine::log().lines()) EXPECT_EQ(l.text.find(kAppKey), std::string::npos) << l.text;
}

// The first facade survives the load of the second scene, so for a moment there are two. The
// newcomer must take its whole object with it, not just its component, and leave the static
// instance untouched.
TEST_F(AdsTest, SecondFacadeInALaterSceneRemovesItself) {
    start_services();
    AdCalls* first = AdCalls::instance.get();
    ASSERT_TRUE(load(R"({"objects": [{"name": "Facade2", "components": [{"type": "AdCalls"}]}]})", "Second"));
    frames(2);
    EXPECT_EQ(AdCalls::instance.get(), first);
    EXPECT_NE(world().find("Facade"), nullptr);
    EXPECT_EQ(world().find("Facade2"), nullptr);
    EXPECT_EQ(world().find_components<AdCalls>().size(), 1u);
}

// The static instance reads as empty once its object is gone, so the next facade to start takes
// the place and is kept across loads in turn.
TEST_F(AdsTest, FacadeWhoseObjectWentIsReplaced) {
    start_services();
    AdCalls::instance->object().remove();
    frames(1);
    ASSERT_FALSE(AdCalls::instance);
    ASSERT_TRUE(load(R"({"objects": [{"name": "Facade2", "components": [{"type": "AdCalls"}]}]})", "Second"));
    frames(1);
    ASSERT_TRUE(AdCalls::instance);
    EXPECT_EQ(&AdCalls::instance->object(), &find("Facade2"));
    EXPECT_TRUE(find("Facade2").survives_loads());
}

class AdModuleTest : public GameTest {
protected:
    // The screen size and orientation are set before the scene loads, because the component reads
    // them when it starts. Portrait is chosen so that the switch to auto rotation shows as a
    // change.
    void SetUp() override {
        GameTest::SetUp();
        platform::mediation_sdk().reset();
        world().device().screen_width = 1000;
        world().device().screen_height = 500;
        world().device().orientation = engine::Orientation::portrait;
        ASSERT_TRUE(load(R"({"objects": [{"name": "Ads", "components": [{"type": "Ad"}]}]})"));
        frames(1);
    }
    Ad& ad() { return component<Ad>("Ads"); }
};

TEST_F(AdModuleTest, FirstRunTurnsOnAutoRotationAndCentreIsHalfTheScreen) {
    EXPECT_EQ(world().device().orientation, engine::Orientation::auto_rotation);
    const auto& type = engine::type_of<Ad>();
    // Read through the type registry, as a scene file would reach the field: at() finds it inside
    // the component and the codec turns it into an Arg. A width of 1000 gives 500, a height of 500
    // gives 250.
    EXPECT_EQ(type.field("xCentre")->codec->read(type.field("xCentre")->at(&ad())), engine::Arg(500.0f));
    EXPECT_EQ(type.field("yCentre")->codec->read(type.field("yCentre")->at(&ad())), engine::Arg(250.0f));
}

// Called by operation name with a single string argument, so a renamed or unregistered operation
// fails here even if the method still exists.
TEST_F(AdModuleTest, CallbacksByNameLogOneLineEach) {
    const std::pair<const char*, const char*> cases[] = {
        {"onModuleLoadedEvent", "onModuleLoaded:default"},
        {"onModuleCachedEvent", "onModuleCached:default"},
        {"onModuleClosedEvent", "onModuleClosed:default"},
    };
    for (auto& [op, line] : cases) {
        std::string error;
        ASSERT_TRUE(engine::call(ad(), op, engine::Arg(std::string("default")), &error)) << error;
        EXPECT_TRUE(logged(line)) << line;
    }
}

// The flag must come out as "False" or "True" with a capital, not as 0 or 1.
TEST_F(AdModuleTest, FailedEventWritesTheCachedFlagAsWord) {
    ad().onModuleFailedEvent("default", "timeout", false);
    ad().onModuleFailedEvent("rewarded", "no fill", true);
    EXPECT_TRUE(logged("onModuleFailed:default:timeout:False"));
    EXPECT_TRUE(logged("onModuleFailed:rewarded:no fill:True"));
}

}  // namespace
