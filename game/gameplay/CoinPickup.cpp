/*
 * Waits for a player to come near by measuring distances on each update, then pays out once and
 * removes its own object. The payout goes two ways: a fixed value to the stored balance, and one
 * to the count kept in gameMgr, which the label shows.
 */
#include "game/gameplay/CoinPickup.h"

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/gameplay/gameMgr.h"
#include "game/persistence/CappedBalance.h"
#include "platform/fighting/SoundEffectPlayer.h"

namespace {
constexpr int kCoinValue = 50;
}

// The players are collected once, so an object tagged "Player" later is not noticed by this coin.
void CoinPickup::start() {
    Players.clear();
    for (engine::Object* p : world().find_with_tag("Player")) Players.push_back(p);
}

void CoinPickup::update() {
    engine::Vec3 here = object().transform.position;
    for (const engine::ObjectRef& player : Players) {
        engine::Object* p = player.get();
        // A handle that gives null is skipped. The comparison is strict: a player at exactly
        // pickUpRange does not take the coin.
        if (p && engine::distance(p->transform.position, here) < pickUpRange) {
            // Taken once, by the first player in range.
            pickup_Coin(*p);
            // Without this return, a second player in range would be paid for the same coin in the
            // same pass.
            return;
        }
    }
}

void CoinPickup::pickup_Coin(engine::Object&) {
    AddToStoredBalance("coins", kCoinValue);
    // A reference, so the increment changes gameMgr's own field. The label shows pick-ups, not
    // value: with the count at 2, this coin makes it 3 while 50 goes to the balance.
    int& count = gameMgr::gm->ref_Get_Variable;
    count += 1;
    Coin_Show->text = std::to_string(count);
    engine::log_info("coins " + std::to_string(count));
    engine::Vec3 here = object().transform.position;
    if (!pickupEffect.empty())
        if (engine::Object* fx = engine::scenes(world()).instantiate(pickupEffect)) fx->transform.position = here;
    if (!pickupSFX.empty()) platform::SoundEffectPlayer::play(pickupSFX, here);
    // Removal comes last, after the effect and the sound have used the coin's position.
    object().remove();
}

void CoinPickup::describe(engine::TypeBuilder<CoinPickup>& t) {
    t.field("coin_Counter", &CoinPickup::coin_Counter)
        .field("pickupSFX", &CoinPickup::pickupSFX)
        .field("pickupEffect", &CoinPickup::pickupEffect)
        .field("pickUpRange", &CoinPickup::pickUpRange)
        .field("Players", &CoinPickup::Players)
        .field("coins", &CoinPickup::coins)
        .field("Collect_Coin", &CoinPickup::Collect_Coin)
        .field("Coin_Show", &CoinPickup::Coin_Show);
}

namespace {
const engine::Registration<CoinPickup> registration("CoinPickup", &CoinPickup::describe);
}  // namespace
