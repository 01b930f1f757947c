// The fighting level's props: the bomb-defusing indicator, coins, crates and
// the decorations.
#include <set>
#include <string>

#include "engine/motion/animator.h"
#include "engine/ui/image.h"
#include "engine/motion/legacy_animation.h"
#include "engine/view/renderer.h"
#include "engine/ui/text_label.h"
#include "game/gameplay/Destructible.h"
#include "game/gameplay/Dialoge_Animator.h"
#include "game/gameplay/UI_helpingHand.h"
#include "game/gameplay/gameMgr.h"
#include "game_fixture.h"

namespace {

// A level manager with nothing to set up, for the pick-up count.
const char* kProps = R"({"objects": [
  {"name": "Services", "children": [{"name": "Music", "components": [{"type": "AudioSource"},
      {"type": "MusicPlayer", "fields": {"tracks": [{"name": "Music", "clip": "level_music"}]}}]},
    {"name": "Fx", "components": [{"type": "AudioSource"},
      {"type": "SoundEffectPlayer", "fields": {"effects": [{"name": "Coin", "clip": "coin_pickup"}]}}]}]},
  {"name": "Rig"},
  {"name": "Label", "components": [{"type": "Text"}]},
  {"name": "GM", "components": [{"type": "gameMgr", "fields": {"_Level_Selected": "Label", "audioPlayer": "Services/Music",
     "ref_Total_Players": ["Nobody"], "ref_Player": "Rig"}}]},
  {"name": "P1", "tag": "Player", "transform": {"position": [0.99, 0, 0]}},
  {"name": "P2", "tag": "Player", "transform": {"position": [0, 0, 0.5]}},
  {"name": "Far", "tag": "Player", "transform": {"position": [0, 0, 1]}},
  {"name": "Count", "components": [{"type": "Text"}]},
  {"name": "Coin", "active": false, "components": [{"type": "CoinPickup", "fields": {
     "pickupSFX": "Coin", "pickupEffect": "Sparkle", "pickUpRange": 1, "Coin_Show": "Count"}}]},
  {"name": "Crate", "transform": {"position": [3, 0, 1], "rotation": [0, 90, 0]},
   "components": [{"type": "Destructible", "fields": {"destroyedVersion": "Broken"}}]},
  {"name": "Indicator", "components": [{"type": "UI_helpingHand", "fields": {"loading_value": 0.01,
     "helping_Loader": "Panel/Loader", "ref_healing": "Panel/Label"}}]},
  {"name": "Panel", "active": false, "children": [
     {"name": "Loader", "components": [{"type": "Image", "fields": {"fill_amount": 0}}]},
     {"name": "Label", "components": [{"type": "Text"}]}]},
  {"name": "Dialog", "active": false, "components": [{"type": "Animator"}]},
  {"name": "Opener", "active": false, "components": [{"type": "Animator"},
     {"type": "Dialoge_Animator", "fields": {"dialoge_Anim": "other", "ref_Dialoge": "Dialog", "ref_Animators": ["A", "B", "C"]}}]},
  {"name": "Dancer", "components": [{"type": "Animation", "fields": {"clips": ["Dance1", "Dance2", "Dance3", "Dance4"]}},
     {"type": "Anim_Random"}]},
  {"name": "Villager", "components": [{"type": "Renderer", "fields": {"skinned": true}},
     {"type": "Change_Clothes", "fields": {"Clothes": ["clothes_red", "clothes_blue", "clothes_green"]}}]}
],
"templates": [{"name": "Sparkle"}, {"name": "Broken"}]})";

// Each test gets a freshly loaded scene that has already run one frame. Coin, Panel, Dialog and
// Opener start inactive, so a test decides when they come into play.
class PropsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(load(kProps));
        frames(1);
    }
    // Asks about the whole hierarchy, so an object under a hidden parent counts as hidden even
    // when its own flag is on.
    bool shown(const std::string& path) { return find(path).active_in_hierarchy(); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
};

TEST_F(PropsTest, TheIndicatorFillsWhileShownAndResetsWhenFull) {
    auto& indicator = component<UI_helpingHand>("Indicator");
    auto& loader = component<engine::Image>("Panel/Loader");
    // Ten frames would bring the fill to 0.1 if the indicator counted while its panel is hidden.
    frames(10);
    EXPECT_EQ(loader.fill_amount(), 0);  // hidden: no fill
    indicator.show_helpingLoader();
    // The scene sets loading_value to 0.01 and the fill grows by that each frame, so 45 frames
    // read 45 % and five more read 50 %.
    frames(45);
    EXPECT_EQ(text("Panel/Label"), "Bomb Defusing : 45 %");
    frames(5);
    EXPECT_EQ(text("Panel/Label"), "Bomb Defusing : 50 %");
    // About 50 frames remain from 50 %. The cap of 60 leaves some slack and turns an indicator
    // that never closes into a failed check instead of an endless loop.
    int n = 0;
    while (shown("Panel") && n++ < 60) frames(1);
    EXPECT_FALSE(shown("Panel"));
    EXPECT_EQ(loader.fill_amount(), 0);
    // Only the fill is reset; the label keeps the last text it was given.
    EXPECT_EQ(text("Panel/Label"), "Bomb Defusing : 100 %");
}

TEST_F(PropsTest, ACoinGoesOnceToTheFirstPlayerInRange) {
    // The coin starts inactive, so no player can take it during the set-up frame.
    find("Coin").set_active(true);
    // The second frame gives a coin that pays again the chance to show up as a higher sum.
    frames(2);
    EXPECT_EQ(store().get_int("coins", 0), 50);  // P1 at 0.99 and P2 both in range: paid once
    EXPECT_EQ(gameMgr::gm->ref_Get_Variable, 1);
    EXPECT_EQ(text("Count"), "1");
    EXPECT_TRUE(logged("coins 1"));
    // world().find gives a pointer that is null when the object is gone, which is how a missing
    // object can be checked.
    EXPECT_EQ(world().find("Coin"), nullptr);
    ASSERT_NE(world().find("Sparkle"), nullptr);
    // Must be fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back(), "coin_pickup");
}

TEST_F(PropsTest, ACoinExactlyAtItsRangeStays) {
    // Both nearer players are out of the way before the coin becomes active, which leaves Far as
    // the only one near the range of 1. At a distance of exactly 1 the coin must stay, so the
    // range itself is excluded.
    find("P1").transform.position = {5, 0, 0};
    find("P2").remove();
    frames(1);
    find("Coin").set_active(true);  // "Far" stands exactly 1 away
    frames(3);
    EXPECT_NE(world().find("Coin"), nullptr);
    EXPECT_FALSE(store().has("coins"));
}

TEST_F(PropsTest, APressedCrateLeavesItsBrokenVersionInItsPlace) {
    // A copy taken before the press, because the crate no longer exists when the rotation is
    // compared.
    auto crate_rotation = find("Crate").transform.rotation;
    component<Destructible>("Crate").OnMouseDown();
    frames(1);
    EXPECT_EQ(world().find("Crate"), nullptr);
    auto& broken = find("Broken");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(broken.transform.position, (engine::Vec3{3, 0, 1}));
    EXPECT_EQ(broken.transform.rotation, crate_rotation);
}

TEST_F(PropsTest, DecorationsDrawTheirChoices) {
    // Activation alone must open the dialog, as no frame runs before the checks.
    find("Opener").set_active(true);
    EXPECT_TRUE(shown("Dialog"));
    auto& animator = component<engine::Animator>("Dialog");
    EXPECT_EQ(animator.state(), "Forward");
    // The letter is worked out from the index the component drew: temp 0 expects "A", 1 "B" and 2
    // "C". The check so holds for each possible draw.
    EXPECT_EQ(animator.controller, std::string(1, static_cast<char>('A' + component<Dialoge_Animator>("Opener").temp)));

    auto& renderer = component<engine::Renderer>("Villager");
    EXPECT_TRUE(logged("Change clothes  function is calling"));
    // The choice is not known here, so the test asks only that some material was set.
    EXPECT_FALSE(renderer.material.empty());

    std::set<std::string> dances;
    auto& dancer = component<engine::Animation>("Dancer");
    // The set drops repeats, so 120 samples taken 60 frames apart give a random choice ample room
    // to reach all four dances.
    for (int i = 0; i < 120; ++i) {
        frames(60);
        dances.insert(dancer.playing());
    }
    // The exact count also fails on a stray fifth name, such as an empty one read while nothing
    // plays.
    EXPECT_EQ(dances.size(), 4u);
}

}  // namespace
