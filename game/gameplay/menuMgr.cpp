/*
 * Switches the menu's panels on and off and shows the stored coin balance. The upgrade and hot
 * games panels each have a way back to mainPanel, while playGame just puts the loading panel up.
 * Stats and spending belong to the upgradeCharacter on the same object; the two classes share the
 * stored coins key.
 */
#include "game/gameplay/menuMgr.h"

#include <string>

#include "engine/core/object.h"
#include "game/gameplay/upgradeCharacter.h"
#include "game/persistence/PrefsStore.h"

// A missing balance reads as 0. The label does not follow the store, so this must run again after
// coins change.
void menuMgr::showCash() { cashText->text = std::to_string(PrefsStore::GetInt("coins", 0)); }

void menuMgr::playGame() { loadingPanel->set_active(true); }

void menuMgr::showUpgradePanel() {
    upgradePanel->set_active(true);
    mainPanel->set_active(false);
    // Reloaded at each opening, so the panel starts from the stored values.
    object().get<upgradeCharacter>().loadPlayerStats();
}

void menuMgr::backButtonUpgradePanel() {
    // The upgrade may have spent coins.
    showCash();
    mainPanel->set_active(true);
    upgradePanel->set_active(false);
}

void menuMgr::_hot_Games() { Hot_Games_Panel->set_active(true); }

void menuMgr::back_Button_hot_game_Panel() {
    mainPanel->set_active(true);
    Hot_Games_Panel->set_active(false);
}

void menuMgr::describe(engine::TypeBuilder<menuMgr>& t) {
    t.field("cashText", &menuMgr::cashText)
        .field("mainPanel", &menuMgr::mainPanel)
        .field("upgradePanel", &menuMgr::upgradePanel)
        .field("loadingPanel", &menuMgr::loadingPanel)
        .field("Hot_Games_Panel", &menuMgr::Hot_Games_Panel)
        .op("playGame", &menuMgr::playGame)
        .op("showUpgradePanel", &menuMgr::showUpgradePanel)
        .op("backButtonUpgradePanel", &menuMgr::backButtonUpgradePanel)
        .op("_hot_Games", &menuMgr::_hot_Games)
        .op("back_Button_hot_game_Panel", &menuMgr::back_Button_hot_game_Panel);
}

namespace {
const engine::Registration<menuMgr> registration("menuMgr", &menuMgr::describe);
}  // namespace
