#pragma once
// A collectable coin: the first player object to come within range takes it,
// for 50 coins and one more on the level's pick-up count.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class CoinPickup : public engine::Component {
public:
    int coin_Counter = 0;
    std::string pickupSFX;
    std::string pickupEffect;  // template copied where the coin was; empty: none
    float pickUpRange = 1;
    engine::Ref<engine::Text> Coin_Show;

    static void describe(engine::TypeBuilder<CoinPickup>& t);

protected:
    void start() override;
    void update() override;

private:
    void pickup_Coin(engine::Object& player);
    engine::Array<engine::ObjectRef> Players;
    int coins = 0;
    int Collect_Coin = 0;
};
