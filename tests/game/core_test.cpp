// The registry singleton, the broadcast hubs and the deferred button routine.
#include <vector>

#include "game/core/ActionHandler.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game_fixture.h"

namespace {

// Global because the action lambdas capture nothing and have no other place to report to. SetUp
// empties it for each test.
std::vector<std::string> g_acted;

// A screen with a two-name table and the silent-"Exit" click rule.
class ProbeScreen : public engine::Component {
public:
    // The table is static, so it is built at the first press and shared by all screens of this
    // type. Entries therefore get the screen as an argument.
    void ButtonClicked(std::string name) {
        static const ButtonRoutine::Actions<ProbeScreen> actions = {
            {"Go", [](ProbeScreen&) { g_acted.push_back("Go"); }},
            {"Exit", [](ProbeScreen&) { g_acted.push_back("Exit"); }},
        };
        // With except_exit, a press of any name but "Exit" makes the click sound, including names
        // that are not in the table.
        ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::except_exit);
    }
    void Pick(int index) {
        // The unary plus turns the lambda into a plain function pointer, a conversion that is
        // possible only because it captures nothing.
        ButtonRoutine::press_index(*this, index, +[](ProbeScreen&, int i) { g_acted.push_back(std::to_string(i)); },
                                   ButtonRoutine::Click::never);
    }
};

// Subscribes to the screen broadcast while enabled, like the switcher does.
class ProbeSwitcher : public engine::Component {
public:
    std::vector<int> shown;
    void show(int index) { shown.push_back(index); }

protected:
    // Subscribing and unsubscribing name the same object and method, which is how the hub finds
    // the entry again. Pairing them with enable and disable keeps it to one entry however often
    // the component is toggled.
    void on_enable() override { ActionHandler::ref_UIScreens.subscribe(*this, &ProbeSwitcher::show); }
    void on_disable() override { ActionHandler::ref_UIScreens.unsubscribe(*this, &ProbeSwitcher::show); }
};

const engine::Registration<ProbeScreen> probe_screen("ProbeScreen", [](auto& t) {
    t.op("ButtonClicked", &ProbeScreen::ButtonClicked).op("Pick", &ProbeScreen::Pick);
});
// There are no fields or ops to describe, but the type still needs its name registered for the
// scene text to create it.
const engine::Registration<ProbeSwitcher> probe_switcher("ProbeSwitcher", nullptr);

// A menu-like scene: the services a click needs, a screen and a switcher.
const char* kScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true}},
     {"type": "Sound_Controller", "fields": {"ButtonSound": "click"}},
     {"type": "Constants"}, {"type": "ActionHandler"}]},
  {"name": "Screen", "components": [{"type": "ProbeScreen"}]},
  {"name": "Switcher", "components": [{"type": "ProbeSwitcher"}]}
]})";

class CoreTest : public GameTest {
protected:
    // The frame after loading lets the services start and register themselves, which a click
    // depends on.
    void SetUp() override {
        GameTest::SetUp();
        g_acted.clear();
        ASSERT_TRUE(load(kScene));
        frames(1);
    }
    // Each comparison adds 0 or 1, so other sounds, such as the menu music, are not counted.
    int clicks() const {
        int n = 0;
        for (auto& s : sounds()) n += s == "click";
        return n;
    }
    ProbeScreen& screen() { return component<ProbeScreen>("Screen"); }
};

// Asks for the instance after several loads and expects the same address and the same values.
// Counting host objects and controllers as well catches a duplicate that the instance call alone
// would hide.
TEST_F(CoreTest, InstanceIsOneHostAndOneControllerAcrossLoads) {
    auto first = Game_Controller::Instance();
    first->selected_Level = 4;
    first->active_Car_no = 2;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(load(kScene, "Other"));
        frames(2);
        EXPECT_EQ(Game_Controller::Instance().get(), first.get());
    }
    int hosts = 0;
    for (auto* root : world().roots()) hosts += root->name() == "-SingletonManager";
    EXPECT_EQ(hosts, 1);
    EXPECT_EQ(world().find_components(engine::type_of<Game_Controller>()).size(), 1u);
    EXPECT_EQ(Game_Controller::Instance()->selected_Level, 4);
    EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 2);
}

// Progress counters start at 1, so the first level is open, while selections start at 0. Code that
// reads the controller before a menu has set it relies on these values.
TEST_F(CoreTest, FreshControllerHasTheInitialValues) {
    restart();  // a new run: statics fresh, no registry yet
    auto gc = Game_Controller::Instance();
    EXPECT_EQ(gc->selected_Mission, 1);
    EXPECT_EQ(gc->available_level, 1);
    EXPECT_EQ(gc->available_level_night, 1);
    EXPECT_EQ(gc->total_Guns, 5);
    EXPECT_EQ(gc->default_gun, 1);
    for (int v : {gc->totalMissions, gc->totalLevels, gc->selected_Level, gc->selected_Level_Night, gc->active_Car_no,
                  gc->active_weapon_no, gc->selected_mode, gc->selected_Control, gc->Current_Screen})
        EXPECT_EQ(v, 0);
}

// The 4 is sent while the switcher is disabled and must not be delivered later, hence 3 and 5. A
// hub size of 1 shows that enabling again left no second entry.
TEST_F(CoreTest, BroadcastReachesTheSwitcherOnlyWhileEnabledAndOnce) {
    auto& switcher = component<ProbeSwitcher>("Switcher");
    ActionHandler::setUIScreen(3);
    switcher.set_enabled(false);
    ActionHandler::setUIScreen(4);
    switcher.set_enabled(true);
    ActionHandler::setUIScreen(5);
    EXPECT_EQ(switcher.shown, (std::vector<int>{3, 5}));
    EXPECT_EQ(ActionHandler::ref_UIScreens.size(), 1u);
}

// Disabling has already unsubscribed the switcher, so the explicit call finds nothing to remove.
// The count must stay at 0, and a broadcast to an empty hub must pass without effect.
TEST_F(CoreTest, UnsubscribingWhatIsNotSubscribedDoesNothing) {
    auto& switcher = component<ProbeSwitcher>("Switcher");
    switcher.set_enabled(false);
    ActionHandler::ref_UIScreens.unsubscribe(switcher, &ProbeSwitcher::show);
    EXPECT_EQ(ActionHandler::ref_UIScreens.size(), 0u);
    ActionHandler::setUIScreen(1);  // no subscriber: no-op
    EXPECT_TRUE(switcher.shown.empty());
}

// The newcomer takes its whole object with it, while the instance stays on "Services". The
// broadcast must still arrive exactly once.
TEST_F(CoreTest, SecondActionHandlerRemovesItsOwnObject) {
    auto& extra = world().create_object("Extra");
    extra.add_component<ActionHandler>();
    frames(1);
    EXPECT_EQ(world().find("Extra"), nullptr);
    EXPECT_EQ(&ActionHandler::instance->object(), world().find("Services"));
    ActionHandler::setUIScreen(2);
    EXPECT_EQ(component<ProbeSwitcher>("Switcher").shown, (std::vector<int>{2}));
}

TEST_F(CoreTest, StaleRegistryReferenceIsAConfigurationErrorNotADanglingPointer) {
    // The sound controller registered itself; now its object goes.
    ASSERT_TRUE(Game_Controller::Instance()->ref_soundController.is_set());
    // After the removal the reference tests false, although the controller that holds it lives on.
    find("Services").remove();
    frames(1);
    EXPECT_FALSE(Game_Controller::Instance()->ref_soundController);
    // Cleared so that the single line expected below can only come from the press.
    engine::log().clear();
    screen().ButtonClicked("Go");  // step 0 clicks through the stale reference
    frames(10);
    EXPECT_TRUE(g_acted.empty());
    auto lines = engine::log().lines();
    // One press gives one error line naming the component and the field. The failure in step 0
    // also stops the routine, so "Go" is not carried out.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("component 'Game_Controller', field 'ref_soundController'"), std::string::npos)
        << lines[0].text;
    // The game goes on: other screens still act.
    screen().Pick(3);
    // An index press makes no click and so does not need the lost sound controller; it still acts
    // after its six frames.
    frames(6);
    EXPECT_EQ(g_acted, (std::vector<std::string>{"3"}));
}

// At 60 frames per second a tenth of a second is six frames: after five nothing has happened, and
// the sixth runs the action. Only the click sound comes at once.
TEST_F(CoreTest, ActionRunsAfterOneTenthOfASecondNotBefore) {
    screen().ButtonClicked("Go");
    EXPECT_EQ(clicks(), 1);  // step 0 ran inside the call
    frames(5);
    EXPECT_TRUE(g_acted.empty());
    frames(1);
    EXPECT_EQ(g_acted, (std::vector<std::string>{"Go"}));
}

// Names must match exactly, so a different case, a trailing space and an empty name all miss the
// table. Each still clicks, since none of them is "Exit", which makes four.
TEST_F(CoreTest, UnknownNameClicksAndDoesNothingElse) {
    for (const char* name : {"go", "Go ", "", "Nope"}) screen().ButtonClicked(name);
    frames(10);
    EXPECT_EQ(clicks(), 4);
    EXPECT_TRUE(g_acted.empty());
}

// The wait runs on scaled time. Sixty frames at scale 0 add nothing to it, and the six frames
// after that complete it.
TEST_F(CoreTest, PausedPressWaitsUntilTimeRuns) {
    world().set_time_scale(0);
    screen().ButtonClicked("Go");
    frames(60);
    EXPECT_TRUE(g_acted.empty());
    world().set_time_scale(1);
    frames(6);
    EXPECT_EQ(g_acted, (std::vector<std::string>{"Go"}));
}

// Presses do not replace one another: each has its own wait. "Exit" and 7 are pressed in the same
// frame, fall due together and must keep the order of the presses.
TEST_F(CoreTest, TwoQuickPressesActTwiceInOrder) {
    screen().ButtonClicked("Go");
    frames(2);
    screen().ButtonClicked("Exit");
    screen().Pick(7);
    frames(10);
    EXPECT_EQ(g_acted, (std::vector<std::string>{"Go", "Exit", "7"}));
    EXPECT_EQ(clicks(), 1);  // "Exit" is silent, the index press never clicks
}

// The screen is hidden and shown again with no frame in between, and the pending action is lost
// all the same. Showing the screen does not resume it.
TEST_F(CoreTest, HidingTheScreenDuringTheWaitCancelsTheAction) {
    screen().ButtonClicked("Go");
    frames(3);
    find("Screen").set_active(false);
    find("Screen").set_active(true);
    frames(10);
    EXPECT_TRUE(g_acted.empty());
}

// A stored value of 1 switches the sound off. Only the click may disappear; the wait stays at six
// frames, so the timing does not depend on the sound setting.
TEST_F(CoreTest, SoundOffStillWaitsAndActs) {
    store().set_int("SoundValue", 1);
    screen().ButtonClicked("Go");
    frames(5);
    EXPECT_TRUE(g_acted.empty());
    frames(1);
    EXPECT_EQ(g_acted, (std::vector<std::string>{"Go"}));
    EXPECT_EQ(clicks(), 0);
}

}  // namespace
