/*
 * Sells health upgrades for coins and shows the result. loadPlayerStats copies the stored coins,
 * health and level into members, showStats writes them to the labels, and animateBar starts a
 * routine that fills the bar over several frames. upgradeHealth decides by those members, so the
 * stats must be loaded before the first purchase.
 */
#include "game/gameplay/upgradeCharacter.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/persistence/CappedBalance.h"
#include "game/persistence/PrefsStore.h"

namespace {
constexpr int kPrice = 1000;
constexpr int kHealthStep = 10;
constexpr int kMaxHealth = 100;
constexpr float kBarPerSecond = 0.1f;
constexpr const char* kMaxStats = "YOUR CHARACTER IS UPGRADED TO MAX STATS.";
constexpr const char* kNoCoins =
    "INSUFFICIENT COINS. EARN SOME MORE COINS BY PLAYING THE GAME OR WATCH A REWARDED VIDEO TO GET SOME COINS.";
}  // namespace

// Health is shown ten times larger: 10 reads 100.
void upgradeCharacter::showStats() {
    coinsText->text = std::to_string(coins);
    playerHealthText->text = std::to_string(playerCurrentHealth) + "0";
    playerLevelText->text = std::to_string(playerCurrentLevel);
}

void upgradeCharacter::animateBar() {
    // The cast forces a float division: health 10 gives 0.1, where integer division would give 0.
    healthBarValue = static_cast<float>(playerCurrentHealth) / kMaxHealth;
    start_routine(healthBarRoutine(healthBarValue));
}

void upgradeCharacter::loadPlayerStats() {
    coins = PrefsStore::GetInt("coins", 0);
    // The defaults 10 and 1 must match those passed in upgradeHealth, or a first upgrade would
    // start from other values than the ones shown.
    playerCurrentHealth = PrefsStore::GetInt("playerHealth", 10);
    playerCurrentLevel = PrefsStore::GetInt("playerLevel", 1);
    showStats();
    animateBar();
}

void upgradeCharacter::message(const char* text) {
    messageText->text = text;
    messagePanel->set_active(true);
}

void upgradeCharacter::upgradeHealth() {
    // The maximum is tested before the price, so a player at 100 gets this message even without
    // coins.
    if (playerCurrentHealth >= kMaxHealth) return message(kMaxStats);
    if (coins < kPrice) return message(kNoCoins);
    // With 2500 coins, health 10 and level 1, one purchase leaves 1500, 20 and 2. Nine purchases
    // take health from 10 to 100.
    PrefsStore::Atomically([this] {  // paid and upgraded in one commit
        coins -= kPrice;
        PrefsStore::SetInt("coins", coins);
        playerCurrentHealth = AddToStoredBalance("playerHealth", kHealthStep, 10);
        playerCurrentLevel = AddToStoredBalance("playerLevel", 1, 1);
    });
    showStats();
    animateBar();
}

engine::Routine upgradeCharacter::healthBarRoutine(float target) {
    // The bar only grows here: from 0.1 to 0.2 takes about one second. If it already stands at or
    // above the target, the loop is skipped.
    while (healthBar->fill_amount() < target) {
        healthBar->set_fill_amount(healthBar->fill_amount() + static_cast<float>(world().time().delta) * kBarPerSecond);
        co_await engine::next_frame();
    }
    // Removes the overshoot of the last step, and sets a bar that stood too high straight to the
    // target.
    healthBar->set_fill_amount(target);
}

void upgradeCharacter::describe(engine::TypeBuilder<upgradeCharacter>& t) {
    t.field("playerCurrentHealth", &upgradeCharacter::playerCurrentHealth)
        .field("playerCurrentLevel", &upgradeCharacter::playerCurrentLevel)
        .field("healthBarValue", &upgradeCharacter::healthBarValue)
        .field("coins", &upgradeCharacter::coins)
        .field("playerHealthText", &upgradeCharacter::playerHealthText)
        .field("playerLevelText", &upgradeCharacter::playerLevelText)
        .field("healthBar", &upgradeCharacter::healthBar)
        .field("coinsText", &upgradeCharacter::coinsText)
        .field("messagePanel", &upgradeCharacter::messagePanel)
        .field("messageText", &upgradeCharacter::messageText)
        .op("loadPlayerStats", &upgradeCharacter::loadPlayerStats)
        .op("upgradeHealth", &upgradeCharacter::upgradeHealth);
}

namespace {
const engine::Registration<upgradeCharacter> registration("upgradeCharacter", &upgradeCharacter::describe);
}  // namespace
