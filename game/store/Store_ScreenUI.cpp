#include "game/store/Store_ScreenUI.h"

#include "engine/ui/button.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/persistence/Constants.h"
#include "game/audio/Sound_Controller.h"
#include "game/store/Store_Inventroy.h"
#include "game/store/Store_Selection_Handler.h"

namespace {
void set_tab(const engine::ObjectRef& tab, bool interactable) { tab->get<engine::Button>().interactable = interactable; }
}  // namespace

void Store_ScreenUI::ButtonClicked(int ItemIndex) {
    ButtonRoutine::press_index<Store_ScreenUI>(*this, ItemIndex, [](Store_ScreenUI& s, int i) { s.open_category(i); });
}

void Store_ScreenUI::SubItemClicked(int Index) {
    ButtonRoutine::press_index<Store_ScreenUI>(*this, Index,
                                               [](Store_ScreenUI& s, int i) { s.buy_item(s.currentpannel, i); });
}

void Store_ScreenUI::BuyItemIn(int category, int Index) {
    start_routine(ButtonRoutine::by_index(ButtonRoutine::Click::always, Index,
                                          [this, category](int i) { buy_item(category, i); }));
}

void Store_ScreenUI::BasicButtonClicked(std::string name) {
    // Built once, on the first call, and shared by every later one. Each action gets its screen as
    // an argument instead of capturing it, so the table also works for another instance.
    static const ButtonRoutine::Actions<Store_ScreenUI> actions = {
        {"Cancel",
         [](Store_ScreenUI& s) {
             s.popUP_Status(false);
             auto* selection = s.object().find_component<Store_Selection_Handler>();
             // Only in weapon mode: Basic_Store_Settings can show Continue_Btn, which medikit mode
             // keeps hidden.
             if (selection && selection->isweaponactive) selection->Basic_Store_Settings();
         }},
        {"Store",
         [](Store_ScreenUI& s) {
             s.popUP_Status(false);
             Game_Controller::Instance()->ref_UIScreens->setScreen(4);
         }},
        {"Video", [](Store_ScreenUI& s) { s.Video_Dialouge->set_active(true); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Store_ScreenUI::continueBtn() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    Game_Controller::Instance()->ref_UIScreens->setScreen(5);
}

// status opens or closes the dialog, while the buttons follow Constants::isValidPurchase from the
// last purchase, so that flag has to be set before a call with true.
void Store_ScreenUI::popUP_Status(bool status) {
    congrats_Dialouge_Btns->set_active(Constants::isValidPurchase);
    not_Enough_Cash_Dialouge_Btns->set_active(!Constants::isValidPurchase);
    IsPurchaseSuccessDialouge->set_active(status);
    Constants::isDialougeScreen = status;
}

void Store_ScreenUI::ChangePannel(int) {}

void Store_ScreenUI::open_category(int index) {
    previouspannel = currentpannel;
    currentpannel = index;
    // Closing comes before opening so that a press on the open category works: with 2 open and 2
    // pressed, both indices are 2, and the panel goes off and on again. The other order would
    // leave it hidden.
    set_tab(ref_Btns[static_cast<std::size_t>(previouspannel)], true);
    set_tab(ref_Btns[static_cast<std::size_t>(currentpannel)], false);
    ref_Pannles[static_cast<std::size_t>(previouspannel)]->set_active(false);
    ref_Pannles[static_cast<std::size_t>(currentpannel)]->set_active(true);
}

void Store_ScreenUI::buy_item(int category, int index) {
    Game_Controller::Instance()->ref_Store_Inventory->ItemClicked(category, index);
    engine::log_info("the child index is equal to = " + std::to_string(index));
}

void Store_ScreenUI::on_enable() {
    LoadingScreen->set_active(false);
    congrats_Dialouge_Btns->set_active(false);
    not_Enough_Cash_Dialouge_Btns->set_active(false);
    Game_Controller::Instance()->ref_Store_ScreenUI = this;
    // Each opening starts on panel 1, the weapons category, whatever was open before.
    currentpannel = 1;
    previouspannel = 0;
    // Every other category is closed too, not only 0: a third panel left
    // open would show over the weapons.
    for (std::size_t i = 0; i < ref_Btns.size(); ++i) set_tab(ref_Btns[i], i != 1);
    for (std::size_t i = 0; i < ref_Pannles.size(); ++i) ref_Pannles[i]->set_active(i == 1);
}

void Store_ScreenUI::on_disable() {
    // Leaving the screen (back key, top bar, any screen change) closes an open
    // purchase dialog; a dialog left open would keep the top bar and the mode
    // screen ignoring every press for the rest of the run.
    if (!Constants::isDialougeScreen) return;
    // While the scene unloads (a restart, a scene load) the dialogs may be gone
    // already: nothing is left to close, but the flag must still drop.
    if (congrats_Dialouge_Btns && not_Enough_Cash_Dialouge_Btns && IsPurchaseSuccessDialouge)
        popUP_Status(false);
    else
        Constants::isDialougeScreen = false;
}

void Store_ScreenUI::start() { videoBtn->set_active(false); }

// open_category and buy_item are left out, so a bound button reaches them through ButtonClicked or
// SubItemClicked and thus through ButtonRoutine.
void Store_ScreenUI::describe(engine::TypeBuilder<Store_ScreenUI>& t) {
    t.field("ref_Btns", &Store_ScreenUI::ref_Btns)
        .field("ref_Pannles", &Store_ScreenUI::ref_Pannles)
        .field("Video_Dialouge", &Store_ScreenUI::Video_Dialouge)
        .field("congrats_Dialouge_Btns", &Store_ScreenUI::congrats_Dialouge_Btns)
        .field("not_Enough_Cash_Dialouge_Btns", &Store_ScreenUI::not_Enough_Cash_Dialouge_Btns)
        .field("videoBtn", &Store_ScreenUI::videoBtn)
        .field("IsPurchaseSuccessDialouge", &Store_ScreenUI::IsPurchaseSuccessDialouge)
        .field("currentpannel", &Store_ScreenUI::currentpannel)
        .field("previouspannel", &Store_ScreenUI::previouspannel)
        .field("Continue_Btn", &Store_ScreenUI::Continue_Btn)
        .field("LoadingScreen", &Store_ScreenUI::LoadingScreen)
        .op("ButtonClicked", &Store_ScreenUI::ButtonClicked)
        .op("SubItemClicked", &Store_ScreenUI::SubItemClicked)
        .op("BasicButtonClicked", &Store_ScreenUI::BasicButtonClicked)
        .op("continueBtn", &Store_ScreenUI::continueBtn)
        .op("popUP_Status", &Store_ScreenUI::popUP_Status)
        .op("ChangePannel", &Store_ScreenUI::ChangePannel);
}

namespace {
const engine::Registration<Store_ScreenUI> registration("Store_ScreenUI", &Store_ScreenUI::describe);
}  // namespace
