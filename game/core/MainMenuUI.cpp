/*
 * Drives the main menu: button names select an action that opens a dialog, requests a screen or
 * opens a link. Waking fills in the player's name and picture, and starting registers the menu
 * with Game_Controller, through which the top bar reaches it. After that, enabling and disabling
 * keep the top bar's exit and back buttons in step with whether the menu is showing. That step is
 * a toggle, so the `enable` flag pairs each swap on leaving with one on returning.
 */
#include "game/core/MainMenuUI.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/ActionHandler.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/TopBarUI.h"
#include "game/core/UIScreens.h"
#include "game/persistence/PrefsStore.h"

void MainMenuUI::ButtonClicked(std::string name) {
    static const ButtonRoutine::Actions<MainMenuUI> actions = {
        {"Play",
         [](MainMenuUI& m) {
             // Set before the screen is requested, so the flag is already true when the request
             // goes out. The next on_enable clears it again.
             m.isplaypressed = true;
             ActionHandler::setUIScreen(1);
         }},
        {"Name", [](MainMenuUI&) { ActionHandler::setUIScreen(5); }},
        {"IAP", [](MainMenuUI&) { Game_Controller::Instance()->ref_UIScreens->setScreen(4); }},
        {"FreeCoins", [](MainMenuUI& m) { m.Video_Dialouge->set_active(true); }},
        {"Video",
         [](MainMenuUI& m) {
             m.isplaypressed = false;
             m.Video_Dialouge->set_active(true);
         }},
        {"Exit", [](MainMenuUI& m) { m.ExitDialouge->set_active(true); }},
        {"Setting", [](MainMenuUI& m) { m.SettingDialouge->set_active(true); }},
        {"HotGames", [](MainMenuUI& m) { m.HotGamesDialogue->set_active(true); }},
        {"Daily_Reward", [](MainMenuUI& m) { m.Daily_Panel->set_active(true); }},
        {"Privacy", [](MainMenuUI& m) { m.ref_Privacy_Policy->set_active(true); }},
        {"Game_Featured", [](MainMenuUI& m) { engine::world().platform().open_url(m.featuredGameLink); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::except_exit);
}

void MainMenuUI::awake() {
    ref_3D_Camera->set_active(true);
    // Only "Accept" in the privacy dialog stores 1 here, so until then the dialog opens whenever
    // the menu wakes.
    if (PrefsStore::GetInt("privacy", 0) == 0) ref_Privacy_Policy->set_active(true);
    Ref_Player_Name->text = PrefsStore::GetString("PlayerName", "");
    // Any stored value other than "Female", including none at all, shows the male sprite.
    ref_Player_Image->sprite = PrefsStore::GetString("Gender") == "Female" ? ref_Female_Sprite : ref_Male_Sprite;
}

void MainMenuUI::start() {
    auto gc = Game_Controller::Instance();
    // The top bar's "Exit" and "Store" actions go through this reference, so it has to be set
    // before they are pressed.
    gc->ref_MainMenuUI = this;
    Video_Dialouge->set_active(false);
    SettingDialouge->set_active(false);
    ExitDialouge->set_active(false);
    gc->ref_soundController->Play_backGroundMusic();
    // The top bar's "Next" reads this number: at 1 it requests screen 1, the same request "Play"
    // makes.
    gc->Current_Screen = 1;
    engine::log_info("day levels" + std::to_string(PrefsStore::GetInt("unlocklevels", 0)) + " night levels " +
                     std::to_string(PrefsStore::GetInt("unlockLevelsNight", 0)));
}

void MainMenuUI::on_enable() {
    ref_3D_Camera->set_active(true);
    auto gc = Game_Controller::Instance();
    // False on the first showing, when no swap has taken place yet. Calling ChangeButton then
    // would put the back button on the menu, and would use the top bar's reference, which is set
    // only in its start().
    if (enable) {
        // Back from another screen: the exit button returns.
        gc->ref_TopBarUI->ChangeButton();
        // Cleared once used, so a second enable without a disable between them does not swap the
        // buttons back.
        enable = false;
    }
    isplaypressed = false;
    gc->Current_Screen = 1;
    gc->leave_Missions();  // back on the main menu, a mission's road is left
}

void MainMenuUI::on_disable() {
    // Unloading or quitting: the top bar goes with the scene, nothing to swap.
    if (object().removed()) return;
    // Leaving the menu replaces the exit button with the back button. `enable` records that the
    // swap is owed back, and on_enable repays it.
    Game_Controller::Instance()->ref_TopBarUI->ChangeButton();
    enable = true;
}

void MainMenuUI::describe(engine::TypeBuilder<MainMenuUI>& t) {
    t.field("SettingDialouge", &MainMenuUI::SettingDialouge)
        .field("HotGamesDialogue", &MainMenuUI::HotGamesDialogue)
        .field("ExitDialouge", &MainMenuUI::ExitDialouge)
        .field("Daily_Panel", &MainMenuUI::Daily_Panel)
        .field("enable", &MainMenuUI::enable)
        .field("Video_Dialouge", &MainMenuUI::Video_Dialouge)
        .field("isplaypressed", &MainMenuUI::isplaypressed)
        .field("ref_Privacy_Policy", &MainMenuUI::ref_Privacy_Policy)
        .field("Ref_Player_Name", &MainMenuUI::Ref_Player_Name)
        .field("ref_Player_Image", &MainMenuUI::ref_Player_Image)
        .field("ref_Male_Sprite", &MainMenuUI::ref_Male_Sprite)
        .field("ref_Female_Sprite", &MainMenuUI::ref_Female_Sprite)
        .field("ref_3D_Camera", &MainMenuUI::ref_3D_Camera)
        .field("featuredGameLink", &MainMenuUI::featuredGameLink)
        .op("ButtonClicked", &MainMenuUI::ButtonClicked);
}

namespace {
const engine::Registration<MainMenuUI> registration("MainMenuUI", &MainMenuUI::describe);
}  // namespace
