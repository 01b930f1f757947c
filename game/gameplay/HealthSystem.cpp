/*
 * Holds a fighter's hit points, announces changes to them and reports the moment they reach zero.
 * Damage passes through changed_health, then, on a fresh death, through report_death to the level
 * manager, and last to the listeners as a fraction of the maximum. The event is static and shared
 * by all fighters, so each call also passes the fighter's object to tell them apart.
 */
#include "game/gameplay/HealthSystem.h"

#include "engine/core/object.h"
#include "game/gameplay/gameMgr.h"
#include "game/gameplay/uiManager.h"
#include "game/persistence/PrefsStore.h"
#include "platform/fighting/FighterHealthBar.h"

void HealthSystem::start() {
    // The stored value replaces both numbers for a hero, with 10 when nothing is stored. An enemy
    // keeps the values of its scene.
    if (playerType == playerTypes::HERO) MaxHp = CurrentHp = PrefsStore::GetInt("playerHealth", 10);
    SendHealthUpdateEvent();
}

void HealthSystem::SubstractHealth(int damage) {
    if (!invulnerable) {
        bool was_dead = isDead();
        // The damage is widened before it is negated, because negating the smallest int would
        // overflow.
        CurrentHp = platform::changed_health(CurrentHp, -static_cast<long long>(damage), MaxHp);
        // A fighter dies once; hits on the fallen are not fresh deaths.
        if (isDead() && !was_dead) report_death();
    }
    // Sent for an invulnerable fighter too, with its health unchanged. On a death the level
    // manager has been told before the listeners are.
    SendHealthUpdateEvent();
}

void HealthSystem::report_death() {
    object().send_message("Death");
    auto& manager = *gameMgr::gm;
    if (playerType == playerTypes::ENEMY) {
        // The count, or heroDied for the hero, must be updated before checkLevelStatus below, or
        // that check would miss this death.
        manager.totalEnemiesDefeated += 1;
        uiManager::um->Enemy_enable();
    } else {
        manager.heroDied = true;
    }
    manager.checkLevelStatus();
}

void HealthSystem::AddHealth(int amount) {
    CurrentHp = platform::changed_health(CurrentHp, amount, MaxHp);
    SendHealthUpdateEvent();
}

void HealthSystem::SendHealthUpdateEvent() {
    if (onHealthChange.size() == 0) return;
    // With 5 of 20 points this gives 0.05 * 5 = 0.25. A maximum of 0 or less gives 0 instead of a
    // division by zero.
    float percentage = MaxHp > 0 ? (1.0f / static_cast<float>(MaxHp)) * static_cast<float>(CurrentHp) : 0.0f;
    onHealthChange.invoke(percentage, &object());
}

void HealthSystem::describe(engine::TypeBuilder<HealthSystem>& t) {
    t.field("playerType", &HealthSystem::playerType)
        .field("MaxHp", &HealthSystem::MaxHp)
        .field("CurrentHp", &HealthSystem::CurrentHp)
        .field("invulnerable", &HealthSystem::invulnerable)
        .field("HUDPortrait", &HealthSystem::HUDPortrait)
        .field("PlayerName", &HealthSystem::PlayerName)
        .op("SubstractHealth", &HealthSystem::SubstractHealth)
        .op("AddHealth", &HealthSystem::AddHealth)
        .op("SendHealthUpdateEvent", &HealthSystem::SendHealthUpdateEvent)
        .on_reset([] { onHealthChange.clear(); });
}

namespace {
const engine::EnumRegistration<playerTypes> types("playerTypes", {{"HERO", playerTypes::HERO}, {"ENEMY", playerTypes::ENEMY}});
const engine::Registration<HealthSystem> registration("HealthSystem", &HealthSystem::describe);

// The template's health bars hear this component's event.
const bool feed = [] {
    // Runs during static initialisation; the bool exists only to give the lambda a variable to
    // initialise.
    platform::health_feed() = {
        [](platform::FighterHealthBar& bar) { HealthSystem::onHealthChange.subscribe(bar, &platform::FighterHealthBar::OnHealthChange); },
        [](platform::FighterHealthBar& bar) { HealthSystem::onHealthChange.unsubscribe(bar, &platform::FighterHealthBar::OnHealthChange); },
    };
    return true;
}();
}  // namespace
