// The rewarded-video dialog: credit, texts, the ad request and the close.
#include <string>

#include "engine/motion/animator.h"
#include "engine/ui/text_label.h"
#include "game/ads/Video_Screen.h"
#include "game/persistence/PrefsStore.h"
#include "game_fixture.h"
#include "platform/mediation_sdk.h"

namespace {

// A menu-like scene: sound services, the ad service, the top bar and the dialog (hidden).
const char* kScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {"ButtonSound": "click"}},
     {"type": "Constants"}, {"type": "ActionHandler"}]},
  {"name": "Manager", "components": [{"type": "MediarAdManager", "fields": {"appKey": "k", "testAds": false}}]},
  {"name": "Facade", "components": [{"type": "AdCalls"}]},
  {"name": "Canvas", "children": [
    {"name": "TopBar", "components": [{"type": "TopBarUI", "fields": {"Gold_text": "Canvas/TopBar/Gold"}}],
     "children": [{"name": "Gold", "components": [{"type": "Text", "fields": {"text": ""}}]}]},
    {"name": "Video", "active": false,
     "components": [{"type": "Video_Screen", "fields": {
        "heading_Dialouge": "Canvas/Video/Frame/Heading",
        "description_Dialouge": "Canvas/Video/Frame/Description",
        "ref_Dialoge": "Canvas/Video/Frame"}}],
     "children": [{"name": "Frame", "active": false,
                   "components": [{"type": "Animator", "fields": {"controller": "Dialog"}}],
                   "children": [
                     {"name": "Heading", "components": [{"type": "Text", "fields": {"text": ""}}]},
                     {"name": "Description", "components": [{"type": "Text", "fields": {"text": ""}}]}]}]}
  ]}
]})";

class VideoScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Clears the shows recorded by earlier tests, so the request counts begin at 0. A rewarded
        // video is then made ready before the scene loads.
        platform::mediation_sdk().reset();
        platform::mediation_sdk().set_rewarded_ready(true);
        ASSERT_TRUE(load(kScene));
        frames(1);
    }
    // The dialog starts inactive in the scene, so activating it is what triggers the credit, the
    // texts and the ad request. The frame lets that work run before the checks.
    void open() {
        find("Canvas/Video").set_active(true);
        frames(1);
    }
    int rewarded_requests() const {
        int n = 0;
        // Counts only the recorded shows whose ad_type is 128.
        for (auto& s : platform::mediation_sdk().shows()) n += s.ad_type == 128;
        return n;
    }
    std::string heading() { return component<engine::Text>("Canvas/Video/Frame/Heading").text; }
    std::string description() { return component<engine::Text>("Canvas/Video/Frame/Description").text; }
    std::string top_bar() { return component<engine::Text>("Canvas/TopBar/Gold").text; }
};

TEST_F(VideoScreenTest, OpeningWithNetworkCreditsAndShowsTheBalance) {
    // Fixes the starting balance, so the "500" below can only come from the opening.
    ASSERT_EQ(top_bar(), "0");
    open();
    EXPECT_TRUE(find("Canvas/Video/Frame").active_self());
    EXPECT_EQ(PrefsStore::GetInt("coins", 0), 500);
    EXPECT_EQ(heading(), "CONGRATULATIONS!");
    EXPECT_EQ(description(), "Reward will be given after completion of ad!");
    EXPECT_EQ(top_bar(), "500");
    EXPECT_EQ(rewarded_requests(), 1);
}

TEST_F(VideoScreenTest, EveryOpeningCreditsAndRequestsAgain) {
    open();
    // Closes the dialog directly, without the BACK routine, so that the next open() activates it
    // afresh. Two openings at 500 each make 1000.
    find("Canvas/Video").set_active(false);
    open();
    EXPECT_EQ(PrefsStore::GetInt("coins", 0), 1000);
    EXPECT_EQ(top_bar(), "1000");
    EXPECT_EQ(rewarded_requests(), 2);
}

TEST_F(VideoScreenTest, CreditDoesNotWaitForAVideoToBeLoaded) {
    platform::mediation_sdk().set_rewarded_ready(false);
    open();
    // The credit is paid on opening, even though no request reaches the SDK here.
    EXPECT_EQ(PrefsStore::GetInt("coins", 0), 500);
    EXPECT_EQ(heading(), "CONGRATULATIONS!");
    EXPECT_EQ(rewarded_requests(), 0);
    EXPECT_TRUE(logged("Rewarded"));
}

TEST_F(VideoScreenTest, NoNetworkShowsTheFailureAndPaysNothing) {
    // A balance other than 0 shows that the failure path neither adds to the coins nor clears
    // them.
    PrefsStore::SetInt("coins", 40);
    // Set before opening, since the dialog picks its path at that moment.
    world().device().network = engine::Reachability::none;
    open();
    EXPECT_EQ(PrefsStore::GetInt("coins", 0), 40);
    EXPECT_EQ(heading(), "FAILED!");
    EXPECT_EQ(description(), "You Don't Have Internet Connection!\n THANK YOU!");
    // The first line break comes right after the exclamation mark, with no space in front of it.
    EXPECT_EQ(description().find('\n'), std::string("You Don't Have Internet Connection!").size());
    EXPECT_FALSE(logged("Rewarded"));
    EXPECT_TRUE(platform::mediation_sdk().shows().empty());
}

TEST_F(VideoScreenTest, BackClosesAfterTheWaitAndTheAnimationAndNextOpeningStartsOver) {
    open();
    auto& screen = component<Video_Screen>("Canvas/Video");
    auto& animator = component<engine::Animator>("Canvas/Video/Frame");
    // Switched off first, so that finding it enabled after BACK shows that the routine turned it
    // on.
    animator.set_enabled(false);
    screen.ButtonClicked("BACK");
    EXPECT_TRUE(animator.played().empty());  // nothing before the 0.1 s wait

    frames(7);  // 0.1 s and a frame
    EXPECT_EQ(animator.state(), "Backward");
    EXPECT_TRUE(animator.enabled());
    EXPECT_TRUE(find("Canvas/Video").active_self());

    // 29 frames since the click, about 0.48 s. The close is due after 0.1 s plus 0.4 s, or 30
    // frames, and the three frames that follow go past it.
    frames(22);  // not yet 0.4 s
    EXPECT_TRUE(find("Canvas/Video").active_self());
    frames(3);
    EXPECT_FALSE(find("Canvas/Video").active_self());
    EXPECT_FALSE(animator.enabled());

    world().device().network = engine::Reachability::none;
    // The reopened dialog must show its frame again and replace the earlier success text. The
    // balance stays at the 500 from the first opening.
    open();
    EXPECT_TRUE(find("Canvas/Video/Frame").active_self());
    EXPECT_EQ(heading(), "FAILED!");
    EXPECT_EQ(PrefsStore::GetInt("coins", 0), 500);
}

TEST_F(VideoScreenTest, OtherNamesOnlyClick) {
    open();
    auto& animator = component<engine::Animator>("Canvas/Video/Frame");
    // Measured after opening, so sounds made before the click do not count.
    const auto clicks_before = sounds().size();
    // Names are matched with their case: "Back" is not "BACK", so it makes the click sound and
    // starts no closing routine.
    component<Video_Screen>("Canvas/Video").ButtonClicked("Back");
    // 40 frames are about 0.67 s, longer than the half second in which BACK would have closed the
    // dialog.
    frames(40);
    EXPECT_EQ(sounds().size(), clicks_before + 1);
    EXPECT_TRUE(animator.played().empty());
    EXPECT_TRUE(find("Canvas/Video").active_self());
}

}  // namespace
