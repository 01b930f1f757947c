// The soak: each invariant stops it with a replay that reproduces the fault
// through the runner, and the shipped scenes hold up under random play.
#include "app/soak.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner.h"
#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

// Buttons that break one invariant each, the way a faulty game component would.
class SoakProbe : public engine::Component {
public:
    // An unset key reads as 0, so the first press already stores "coins" as -1, below zero.
    void Spend() { add("coins", -1); }
    void Gift() { add("Gold", 100); }
    void Regress() { engine::player_store().set_int("unlocklevels", -1); }
    void Progress() { engine::player_store().set_int("unlocklevels", 3); }
    // Hides the panel that holds Act, the scene's one button. The probe itself sits on Canvas and
    // stays active, so what remains is a running scene with nothing left to press.
    void Vanish() { engine::world().find("Canvas/Panel")->set_active(false); }
    void Misconfigured() { throw engine::ConfigError("no clip set", nullptr); }

private:
    // Reads a key that is not stored yet as 0 before adding. On an empty store, one call leaves -1
    // for Spend and 100 for Gift, the very numbers the expected messages quote.
    static void add(const char* key, int amount) {
        auto& store = engine::player_store();
        store.set_int(key, store.get_int(key, 0) + amount);
    }
};

// The operation names are what scene_with() writes into the button's on_click, so they must match
// the strings in the tests' case table.
const engine::Registration<SoakProbe> probe_registration("SoakProbe", [](auto& t) {
    t.op("Spend", &SoakProbe::Spend)
        .op("Gift", &SoakProbe::Gift)
        .op("Regress", &SoakProbe::Regress)
        .op("Progress", &SoakProbe::Progress)
        .op("Vanish", &SoakProbe::Vanish)
        .op("Misconfigured", &SoakProbe::Misconfigured);
});

// Pays Gold once its object's slider (or the bar it names) is dragged near the end: a fault only drags reach.
class SoakSliderGift : public engine::Component {
public:
    // Optional. When the scene leaves it empty, update() reads the Slider on this component's own
    // object instead.
    engine::Ref<engine::Scrollbar> bar;

protected:
    // Either `bar` must be set or the object must carry a Slider, because the slider is fetched
    // when there is no bar. A value of exactly 0.9 pays; anything below it returns early.
    void update() override {
        const float value = bar ? bar->value() : object().get<engine::Slider>().value();
        if (paid_ || value < 0.9f) return;
        // Makes the payment happen once. Without it Gold would grow again on each update while the
        // value stays high, and the final check for 100 would fail.
        paid_ = true;
        auto& store = engine::player_store(world());
        store.set_int("Gold", store.get_int("Gold", 0) + 100);
    }

private:
    bool paid_ = false;
};
const engine::Registration<SoakSliderGift> gift_registration("SoakSliderGift",
                                                              [](auto& t) { t.field("bar", &SoakSliderGift::bar); });

// One scene, named like the menu so that no level pays, with a single button
// (and what `extra` adds to its canvas).
class SoakInvariants : public ::testing::Test {
protected:
    // Writes a complete data folder: a build list, an empty manifest and the scene. Files of the
    // same name are written again on each call, so one fixture can run several operations in turn.
    // `extra` lands inside Canvas's children right after Panel, so it has to begin with a comma to
    // keep the JSON valid.
    void scene_with(const std::string& operation, const std::string& extra = "") {
        test_support::write_file(dir_.path() / "scenes" / "build_list.json",
                                 R"({"scenes": [{"name": "Main_Menu", "file": "probe.json"}]})");
        test_support::write_file(dir_.path() / "assets" / "manifest.json", R"({"pictures": [], "audio": {}})");
        test_support::write_file(dir_.path() / "scenes" / "probe.json", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "SoakProbe"}], "children": [
            {"name": "Panel", "children": [
              {"name": "Act", "components": [{"type": "Button", "fields": {"on_click": [
                {"target": "Canvas", "component": "SoakProbe", "operation": ")" + operation + R"("}]}}]}]})" + extra +
                                     "]}]}");
    }
    // Plays at most `inputs` random inputs and collects the replay script in replay_. The fixed
    // seed keeps the random choices the same from run to run, so a failure here can be repeated.
    app::SoakResult soak(std::uint64_t inputs = 200) {
        app::SoakOptions options;
        options.scene = "Main_Menu";
        options.inputs = inputs;
        options.seed = 7;
        options.data_dir = dir_.path();
        // Drops the script of the previous soak. Otherwise the second case in a loop would replay
        // the first case's presses as well.
        replay_.str("");
        return app::run_soak(options, replay_);
    }
    // The replay through the runner, on a fresh store, then what the store holds.
    std::unique_ptr<app::Runner> replay(std::ostringstream& out) {
        app::RunnerOptions options;
        options.scene = "Main_Menu";
        options.data_dir = dir_.path();
        // The replay gets its own database, started afresh, so values left by an earlier case
        // cannot pass for the result of this one.
        options.prefs = dir_.path() / "replay.db";
        options.fresh_prefs = true;
        auto runner = std::make_unique<app::Runner>(options, out);
        // The replay has to run through without a failing command even though it ends in a fault.
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_EQ(runner->run_text(replay_.str()).exit_code, 0) << out.str();
        // Handed back alive so that the caller can still look into its store and world. The runner
        // writes to `out` during the run, so callers declare the stream before the runner and it
        // is destroyed after it.
        return runner;
    }

    test_support::TempDir dir_;
    std::ostringstream replay_;
};

TEST_F(SoakInvariants, EachBrokenInvariantStopsTheSoakWithAReplayThatReproducesIt) {
    // `broken` is the start of the expected message, not its whole text. An empty `key` means that
    // the fault leaves nothing in the store to check, and `value` is then ignored.
    struct Case {
        std::string operation;
        std::string broken;
        std::string key;  // what the replayed store must show, if anything
        int value;
    };
    // Progress is left out because it breaks nothing; the tests below use it as the harmless
    // button.
    const std::vector<Case> cases = {
        {"Spend", "\"coins\" is -1, below zero", "coins", -1},
        {"Gift", "\"Gold\" rose from 0 to 100 with no rewarding action", "Gold", 100},
        {"Regress", "stored progress \"unlocklevels\" went down from 0 to -1", "unlocklevels", -1},
        {"Vanish", "stuck: no button is active and interactable and nothing is pending", "", 0},
        {"Misconfigured", "configuration error", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        scene_with(c.operation);
        const app::SoakResult result = soak();
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with". That lets the Misconfigured case name just the first two words.
        EXPECT_EQ(result.broken.rfind(c.broken, 0), 0u) << result.broken;
        // Fewer than the 200 allowed inputs shows that the fault ended the run, not the budget.
        EXPECT_LT(result.inputs, 200u);
        EXPECT_EQ(result.scene, "Main_Menu");

        std::ostringstream out;
        auto runner = replay(out);
        EXPECT_NE(out.str().find("press Canvas/Panel/Act ok"), std::string::npos) << out.str();
        if (!c.key.empty()) {
            EXPECT_EQ(runner->store()->get_int(c.key, 0), c.value);
        }
        // This fault changes the scene and not the store, so its trace is looked for in the
        // replayed world.
        if (c.operation == "Vanish") {
            EXPECT_FALSE(runner->world()->find("Canvas/Panel")->active_self());
        }
    }
}

TEST_F(SoakInvariants, DragsOfSlidersArePlayedAndReplayed) {
    // The button only does Progress, so the Gold can come from nowhere but the slider. The budget
    // is ten times the default, to give random drags enough tries to end at 0.9 or above.
    scene_with("Progress", R"(, {"name": "Volume", "components": [
        {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 500], "size": [400, 40]}},
        {"type": "Slider"}, {"type": "SoakSliderGift"}]})");
    const app::SoakResult result = soak(2000);
    EXPECT_EQ(result.broken, "\"Gold\" rose from 0 to 100 with no rewarding action");
    std::ostringstream out;
    auto runner = replay(out);
    EXPECT_NE(out.str().find("ok (drags the slider Canvas/Volume)"), std::string::npos) << out.str();
    EXPECT_EQ(runner->store()->get_int("Gold", 0), 100);
    // The soak stops at the drag that paid, so the replay ends there too and leaves the slider
    // near its end.
    EXPECT_GE(runner->world()->find("Canvas/Volume")->get<engine::Slider>().value(), 0.9f);
}

// The bar is hidden: only swiping the area reaches it.
TEST_F(SoakInvariants, SwipesOfScrollAreasArePlayedAndReplayed) {
    // List has no Slider of its own, so the gift component reads the bar through its `bar` field,
    // the same object that the scroll area moves.
    scene_with("Progress", R"(, {"name": "Bar", "active": false, "components": [{"type": "Scrollbar"}]},
        {"name": "List", "components": [
          {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 500], "size": [400, 100]}},
          {"type": "ScrollArea", "fields": {"scrollbar": "Canvas/Bar"}}, {"type": "SoakSliderGift", "fields": {"bar": "Canvas/Bar"}}]})");
    const app::SoakResult result = soak(2000);
    EXPECT_EQ(result.broken, "\"Gold\" rose from 0 to 100 with no rewarding action");
    std::ostringstream out;
    auto runner = replay(out);
    EXPECT_NE(out.str().find("ok (swipes the scroll area Canvas/List)"), std::string::npos) << out.str();
    EXPECT_EQ(runner->store()->get_int("Gold", 0), 100);  // the bar may have gone back since, in the same swipe
}

TEST_F(SoakInvariants, ProgressThatOnlyGrowsAndATappableButtonHoldForTheWholeRun) {
    // The first press takes "unlocklevels" from 0 to 3 and later presses store 3 again, so
    // progress never falls. Act stays visible, so the run cannot be called stuck either.
    scene_with("Progress");
    const app::SoakResult result = soak(300);
    EXPECT_EQ(result.broken, "");
    EXPECT_EQ(result.inputs, 300u);
}

// The shipped game from its first scene: nothing may break, and the menu is reached.
TEST(SoakShipped, RandomPlayFromTheSplashBreaksNoInvariant) {
    app::SoakOptions options;
    options.scene = "Splash";
    options.inputs = 1500;
    options.seed = 3;
    std::ostringstream replay;
    const app::SoakResult result = app::run_soak(options, replay);
    EXPECT_EQ(result.broken, "") << replay.str();
    EXPECT_EQ(result.inputs, 1500u);
    // Checked separately because a run that stayed in the splash for all 1500 inputs would meet
    // both checks above.
    EXPECT_TRUE(result.scenes.count("Main_MenuS")) << "the soak never left the splash";
}

}  // namespace
