/*
 * Start publishes the first manager through Instance, sets up the mediation SDK and keeps the
 * object across scene loads; the show requests then go to that SDK. An interstitial is requested
 * unconditionally, a rewarded video only when one is loaded.
 */
#include "game/ads/MediarAdManager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "platform/mediation_sdk.h"

void MediarAdManager::start() {
    // A later manager leaves the first in place but still initializes.
    if (!Instance) Instance = this;
    auto& sdk = platform::mediation_sdk();
    // Testing is switched on before initialize, so the SDK starts up with the flag already set.
    if (testAds) {
        engine::log_info("Testing");
        sdk.set_testing(true);
    }
    engine::log_info("Initialized");
    sdk.initialize(appKey, platform::MediationSdk::all_types, true);
    object().survive_loads();
}

void MediarAdManager::MediarShowInterstitial() {
    engine::log_info("Interstitial");
    platform::mediation_sdk().show(platform::MediationSdk::interstitial);
}

void MediarAdManager::MediarShowRewarded() {
    engine::log_info("Rewarded");
    auto& sdk = platform::mediation_sdk();
    // With no rewarded video loaded the request ends here, after the log line, with no retry and
    // no result for the caller.
    if (sdk.is_loaded(platform::MediationSdk::rewarded_video)) sdk.show(platform::MediationSdk::rewarded_video);
}

void MediarAdManager::MediarShowBanner() {}

void MediarAdManager::MediarShowMrec() {}

void MediarAdManager::describe(engine::TypeBuilder<MediarAdManager>& t) {
    t.field("appKey", &MediarAdManager::appKey)
        .secret()
        .field("testAds", &MediarAdManager::testAds)
        .op("MediarShowInterstitial", &MediarAdManager::MediarShowInterstitial)
        .op("MediarShowRewarded", &MediarAdManager::MediarShowRewarded)
        .op("MediarShowBanner", &MediarAdManager::MediarShowBanner)
        .op("MediarShowMrec", &MediarAdManager::MediarShowMrec)
        .static_field("Instance", &MediarAdManager::Instance);
}

namespace {
const engine::Registration<MediarAdManager> registration("MediarAdManager", &MediarAdManager::describe);
}  // namespace
