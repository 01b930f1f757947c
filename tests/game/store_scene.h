/*
 * Lets store tests start on the running main menu, with billing reset and set to approve
 * purchases. SetUp loads the scene and runs one frame, after which the helpers press buttons,
 * change screens and read what is shown by object path. Gold is read and written directly in the
 * saved store. A separate probe component counts update broadcasts for as long as it is enabled.
 */
#pragma once
// The shipped menu scene, for the store's tests: its catalogue, screens and
// dialogs are the ones a player meets.
#include <string>

#include "engine/ui/button.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/ActionHandler.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"
#include "game/store/Store_Inventroy.h"
#include "game_fixture.h"
#include "platform/store_billing.h"

// Counts Update_UI broadcasts.
class BroadcastProbe : public engine::Component {
public:
    int heard = 0;
    void Heard() { ++heard; }

protected:
    // Must stay paired with the unsubscribe in on_disable, so that a disabled probe hears nothing.
    void on_enable() override { ActionHandler::ref_UpdateUI.subscribe(*this, &BroadcastProbe::Heard); }
    void on_disable() override { ActionHandler::ref_UpdateUI.unsubscribe(*this, &BroadcastProbe::Heard); }
};

// Being inline, the registration is one shared object however many test files include this header.
inline const engine::Registration<BroadcastProbe> broadcast_probe("StoreBroadcastProbe", nullptr);

class StoreSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::store_billing().reset();
        platform::store_billing().set_answer(platform::BillingAnswer::approve);
        boot();
    }
    void boot() {
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("Main_Menu"));
        frames(1);
    }
    // Quit and start the menu again on the same store.
    void relaunch() {
        // Goes through boot() and not SetUp(), so the billing answer that a test has chosen is not
        // reset here.
        restart();
        boot();
    }
    void settle() { frames(7); }  // past a button routine's 0.1 s

    Store_Inventroy& wallet() { return *Game_Controller::Instance()->ref_Store_Inventory; }
    void show_screen(int index) {
        Game_Controller::Instance()->ref_UIScreens->setScreen(index);
        frames(1);
    }
    bool shown(const std::string& path) { return find(path).active_in_hierarchy(); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
    engine::Color color(const std::string& path) { return component<engine::Image>(path).color; }
    bool interactable(const std::string& path) { return component<engine::Button>(path).interactable; }
    bool click(const std::string& path) { return component<engine::Button>(path).click(); }
    int gold() { return store().get_int("Gold", 0); }
    void set_gold(int value) { store().set_int("Gold", value); }
    BroadcastProbe& probe() {
        auto& o = find("Store_Inventory");
        // Reuses an existing probe, so repeated calls read the same count. Counting begins with
        // the first call.
        if (auto* p = o.find_component<BroadcastProbe>()) return *p;
        return o.add_component<BroadcastProbe>();
    }
};
