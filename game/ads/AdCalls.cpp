#include "game/ads/AdCalls.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/ads/MediarAdManager.h"

void AdCalls::Stage_Admix() {
    if (MediarAdManager::Instance) MediarAdManager::Instance->MediarShowInterstitial();
}

void AdCalls::RewardVideo() {
    if (MediarAdManager::Instance) MediarAdManager::Instance->MediarShowRewarded();
}

void AdCalls::start() {
    // A facade left over from an earlier scene reads as empty, so the new one takes over.
    if (!instance)
        instance = this;
    else
        object().remove();
    object().survive_loads();
}

namespace {
const engine::Registration<AdCalls> registration("AdCalls", [](auto& t) {
    t.op("Stage_Admix", &AdCalls::Stage_Admix)
        .op("RewardVideo", &AdCalls::RewardVideo)
        .static_field("instance", &AdCalls::instance);
});
}  // namespace
