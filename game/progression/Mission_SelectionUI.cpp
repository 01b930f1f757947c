/*
 * Decides which missions are open and turns a press into either entry or a purchase. awake() reads
 * the stored count, start() applies the locks, and a press then follows is_Available to enter() or
 * buy(). Presses, store keys and selected_Mission use 1-based mission numbers, while the array is
 * indexed from 0.
 */
#include "game/progression/Mission_SelectionUI.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Store_Inventroy.h"

namespace {
constexpr int kMissionLevels = 2;  // the screen the mission flow keeps its level list at
}  // namespace

std::string Mission_SelectionUI::boughtKey(int missionNO) { return "Mission" + std::to_string(missionNO) + "Bought"; }

void Mission_SelectionUI::awake() {
    // Capped to the list: a stored 8 with 5 missions gives 5, and nothing stored gives 1. The
    // count is read only here, so a later change to it shows after the next awake().
    availableMissions = std::min(PrefsStore::GetInt("UnlockedMissions", 1), ref_total_missions.length());
}

// Clears a message left open when the screen was last hidden.
void Mission_SelectionUI::on_enable() { ref_popUP->set_active(false); }

void Mission_SelectionUI::start() {
    auto gc = Game_Controller::Instance();
    gc->ref_Mission_SelectionUI = this;
    gc->totalMissions = ref_total_missions.length();
    unlockedMisssions();
}

// Open: within the stored count, or bought on an earlier visit.
void Mission_SelectionUI::unlockedMisssions() {
    for (int a = 0; a < ref_total_missions.length(); ++a) {
        Missions_Meta& mission = ref_total_missions[a];
        // Index 2 checks "Mission3Bought". With a count of 2 and mission 4 bought, missions 1, 2
        // and 4 are open and 3 stays locked. The store is consulted only for missions past the
        // count.
        mission.is_Available = a < availableMissions || PrefsStore::GetInt(boughtKey(a + 1), 0) == 1;
        mission.ref_lockImg->set_active(!mission.is_Available);
    }
}

void Mission_SelectionUI::ButtonClicked(int missionNO) {
    ButtonRoutine::press_index(*this, missionNO, +[](Mission_SelectionUI& m, int number) {
        // `number` must lie between 1 and the list's length, since it is used as an index after
        // subtracting one.
        Missions_Meta& mission = m.ref_total_missions[number - 1];
        if (mission.is_Available)
            m.enter(number);
        else
            m.buy(mission, number);
    });
}

void Mission_SelectionUI::enter(int missionNO) {
    auto gc = Game_Controller::Instance();
    // Set before setScreen, because the level list reads the mission number when it is enabled.
    gc->selected_Mission = missionNO;
    // Mission levels are day levels; without this a fresh install would build an empty level.
    PrefsStore::SetString("ModeType", "Day");
    gc->ref_UIScreens->setScreen(kMissionLevels);
    engine::log_info("mission " + std::to_string(missionNO) + " selected");
}

void Mission_SelectionUI::buy(Missions_Meta& mission, int missionNO) {
    Store_Inventroy& wallet = *Game_Controller::Instance()->ref_Store_Inventory;
    // Checked before anything is changed, so a refused purchase leaves the mission locked and its
    // key unwritten.
    if (!wallet.isValidPurchase(mission.price)) {
        show_popup("Not enough Coins", "Go to sotre and purchase some Coins.");
        return;
    }
    // Updates the loaded entry at once, so the next press on this mission enters it instead of
    // buying it again.
    mission.is_Available = true;
    mission.ref_lockImg->set_active(false);
    // Bought and paid in one commit: an interrupted purchase leaves both or neither.
    PrefsStore::Atomically([&] {
        PrefsStore::SetInt(boughtKey(missionNO), 1);
        wallet.Consume_Total_Gold(mission.price);
    });
    // Comes after the commit, so success is announced only once Atomically has returned normally.
    show_popup("Congratulation", "You have successfully unlocked the next Mission.");
}

void Mission_SelectionUI::show_popup(const char* heading, const char* message) {
    // Both texts are replaced before the popup is activated, so it does not appear with the
    // previous message.
    ref_heading->text = heading;
    ref_msg->text = message;
    ref_popUP->set_active(true);
}

void Mission_SelectionUI::Disable_POPUP() {
    // This press does not go through ButtonRoutine; the button sound is played directly.
    Game_Controller::Instance()->ref_soundController->_BtnSound();
    ref_popUP->set_active(false);
}

void Mission_SelectionUI::describe(engine::TypeBuilder<Mission_SelectionUI>& t) {
    t.field("availableMissions", &Mission_SelectionUI::availableMissions)
        .field("ref_popUP", &Mission_SelectionUI::ref_popUP)
        .field("ref_heading", &Mission_SelectionUI::ref_heading)
        .field("ref_msg", &Mission_SelectionUI::ref_msg)
        .field("ref_total_missions", &Mission_SelectionUI::ref_total_missions)
        .op("ButtonClicked", &Mission_SelectionUI::ButtonClicked)
        .op("Disable_POPUP", &Mission_SelectionUI::Disable_POPUP)
        .op("unlockedMisssions", &Mission_SelectionUI::unlockedMisssions);
}

namespace {
using Meta = Mission_SelectionUI::Missions_Meta;
// A mission's price comes from this described field; one left unfilled keeps the default of 0.
const engine::RecordRegistration<Meta> meta_registration("Missions_Meta", [](auto& t) {
    t.field("ref_mission", &Meta::ref_mission)
        .field("ref_lockImg", &Meta::ref_lockImg)
        .field("is_Available", &Meta::is_Available)
        .field("price", &Meta::price);
});
const engine::Registration<Mission_SelectionUI> registration("Mission_SelectionUI", &Mission_SelectionUI::describe);
}  // namespace
