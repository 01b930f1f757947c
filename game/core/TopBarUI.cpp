/*
 * Runs the top bar: it shows the coin balance, maps its buttons to screens and dialogs, and
 * handles the back key. Other screens are reached through Game_Controller's references, and the
 * bar adds its own there in start(). While enabled it listens to ActionHandler::ref_UpdateUI to
 * refresh the coins. Which of the exit and back buttons is active serves as state: the main menu
 * toggles it through ChangeButton, and the back key follows it.
 */
#include "game/core/TopBarUI.h"

#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/close_on_back.h"
#include "engine/ui/focus.h"
#include "game/ads/AdCalls.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ActionHandler.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/PrefsStore.h"
#include "game/progression/Mode_Selection.h"

namespace {

// Which screen "Next" asks for from the mode screen, by the mode chosen there.
std::optional<int> next_from_mode_screen() {
    using Mode = Mode_Selection::Mode_type;
    // The numbers returned are requests for setUIScreen, not values of `Current_Screen`. The
    // `multi` mode has none, so "Next" does nothing there.
    switch (Game_Controller::Instance()->ref_Mode_Selection->ref_mode_type) {
        case Mode::Day: return 2;
        case Mode::infinite: return 3;
        case Mode::timer: return 4;
        case Mode::Night: return 5;
        case Mode::multi: break;
    }
    return std::nullopt;
}

void next_by_current_screen() {
    std::optional<int> request;
    // `Current_Screen` and the requested number are separate numberings: on 3 the request is 4,
    // and on 4 it is 1. An unlisted screen sends no request.
    switch (Game_Controller::Instance()->Current_Screen) {
        case 1: request = 1; break;
        case 2: request = next_from_mode_screen(); break;
        case 3: request = 4; break;
        case 4: request = 1; break;
        default: break;
    }
    if (request) ActionHandler::setUIScreen(*request);
}

}  // namespace

void TopBarUI::UpdateTopbar() { Gold_text->text = std::to_string(PrefsStore::GetInt("coins", 0)); }

void TopBarUI::ChangeButton() {
    // Read once before either button changes, so both are set from the same state and exactly one
    // ends up active. Two calls in a row cancel out, which is why callers must pair them.
    const bool exitShown = ExitButton->active_self();
    ExitButton->set_active(!exitShown);
    BackButton->set_active(exitShown);
}

void TopBarUI::ButtonClicked(std::string name) {
    static const ButtonRoutine::Actions<TopBarUI> actions = {
        {"IAP", [](TopBarUI&) { Game_Controller::Instance()->ref_UIScreens->setScreen(4); }},
        {"Exit",
         [](TopBarUI&) {
             Game_Controller::Instance()->ref_MainMenuUI->ButtonClicked("Exit");
             // The advert call comes after the exit dialog is opened, and is skipped when there is
             // no AdCalls instance.
             if (AdCalls::instance) AdCalls::instance->Stage_Admix();
         }},
        {"Video", [](TopBarUI& t) { t.ref_D_Video->set_active(true); }},
        {"Store",
         [](TopBarUI&) {
             auto gc = Game_Controller::Instance();
             // Cleared because this visit to the store did not begin with the menu's "Play".
             gc->ref_MainMenuUI->isplaypressed = false;
             gc->leave_Missions();  // the store's own road plays a campaign level
             gc->ref_UIScreens->setScreen(3);
         }},
        {"Setting", [](TopBarUI& t) { t.ref_D_Setting->set_active(true); }},
        {"Daily", [](TopBarUI& t) { t.ref_D_Daily_bonus->set_active(true); }},
        {"Back", [](TopBarUI&) { Game_Controller::Instance()->ref_UIScreens->BackPressed(); }},
        {"Next", [](TopBarUI&) { next_by_current_screen(); }},
        {"MoreApps", [](TopBarUI& t) { engine::world().platform().open_url(t.moreAppsLink); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::always,
                         ButtonRoutine::Start::unless_store_popup);
}

void TopBarUI::on_enable() { ActionHandler::ref_UpdateUI.subscribe(*this, &TopBarUI::UpdateTopbar); }

// Takes back the subscription made in on_enable. Subscribing does not check for duplicates, so
// without this each new enable would add one more refresh per event.
void TopBarUI::on_disable() { ActionHandler::ref_UpdateUI.unsubscribe(*this, &TopBarUI::UpdateTopbar); }

void TopBarUI::start() {
    Game_Controller::Instance()->ref_TopBarUI = this;
    // The event reports only later changes, so the first balance has to be written here.
    UpdateTopbar();
}

// Whether a dialog covers the bar: its shown exit or back button is on screen but cannot be pressed.
bool TopBarUI::covered(const engine::Layout& layout) const {
    const engine::Object* shown = ExitButton->active_self() ? ExitButton.get() : BackButton.get();
    // Without a place in the layout or a Button component, the shown object could never appear
    // among the pressable ones, and the bar would wrongly count as covered.
    if (!layout.find(shown) || !shown->find_component<engine::Button>()) return false;  // nothing to judge by
    // The shown button being in the pressable list proves that nothing blocks it; its absence
    // means a dialog does.
    for (const engine::Pressable& p : engine::pressable_buttons(layout))
        if (&p.button->object() == shown) return false;
    return true;
}

void TopBarUI::update() {
    // Once per press: a key held over several frames must not walk back through several screens.
    if (!engine::world().input().key_went_down("Escape")) return;
    // An open dialog takes the back key first: it closes, or waits for the player's choice.
    if (const engine::Layout layout = engine::Layout::of(engine::world()); covered(layout)) {
        // The dialog may have no button for the back key. The key is then used up without effect,
        // since the return below keeps it from the screens underneath.
        if (engine::Button* close = engine::back_key_button(layout)) close->click();
        return;
    }
    auto gc = Game_Controller::Instance();
    gc->ref_soundController->_BtnSound();
    // The exit button is active while the main menu shows, so the key asks for the exit dialog
    // there and steps back a screen elsewhere.
    if (ExitButton->active_self())
        gc->ref_MainMenuUI->ButtonClicked("Exit");
    else
        gc->ref_UIScreens->BackPressed();
}

namespace {
const engine::Registration<TopBarUI> registration("TopBarUI", [](auto& t) {
    t.field("BackButton", &TopBarUI::BackButton)
        .field("ExitButton", &TopBarUI::ExitButton)
        .field("Gold_text", &TopBarUI::Gold_text)
        .field("ref_D_Daily_bonus", &TopBarUI::ref_D_Daily_bonus)
        .field("ref_D_Setting", &TopBarUI::ref_D_Setting)
        .field("ref_D_Video", &TopBarUI::ref_D_Video)
        .field("moreAppsLink", &TopBarUI::moreAppsLink)
        .op("UpdateTopbar", &TopBarUI::UpdateTopbar)
        .op("ChangeButton", &TopBarUI::ChangeButton)
        .op("ButtonClicked", &TopBarUI::ButtonClicked);
});
}  // namespace
