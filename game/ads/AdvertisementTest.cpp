/*
 * Registers two operations with empty bodies, so a lookup by name finds them and a call changes
 * nothing.
 */
#include "game/ads/AdvertisementTest.h"

#include "engine/core/registry.h"

void AdvertisementTest::VideSimple() {}

void AdvertisementTest::VideoReward() {}

namespace {
const engine::Registration<AdvertisementTest> registration("AdvertisementTest", [](auto& t) {
    t.op("VideSimple", &AdvertisementTest::VideSimple).op("VideoReward", &AdvertisementTest::VideoReward);
});
}  // namespace
