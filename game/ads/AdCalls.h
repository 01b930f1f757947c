#pragma once
// The facade the game asks for advertisements; it never blocks or rewards.
#include "engine/core/component.h"
#include "engine/core/handle.h"

// Listener interface of the facade; nothing implements it.
class IStageAdsListener {
public:
    virtual ~IStageAdsListener() = default;
};

class AdCalls : public engine::Component {
public:
    static inline engine::Ref<AdCalls> instance;

    void Stage_Admix();   // an interstitial
    void RewardVideo();   // a rewarded video

protected:
    void start() override;
};
