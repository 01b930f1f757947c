#pragma once
// Initializes the ad-mediation SDK with the scene's app key and turns the
// facade's two requests into SDK calls.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class MediarAdManager : public engine::Component {
public:
    // Set in the scene; a secret of the account, so it is never logged.
    std::string appKey;
    bool testAds = false;
    static inline engine::Ref<MediarAdManager> Instance;

    void MediarShowInterstitial();
    void MediarShowRewarded();
    void MediarShowMrec();

    static void describe(engine::TypeBuilder<MediarAdManager>& t);

protected:
    void start() override;

private:
    void MediarShowBanner();
};
