#pragma once
// A leftover test panel for ads; its operations do nothing.
#include "engine/core/component.h"

class AdvertisementTest : public engine::Component {
public:
    void VideSimple();
    void VideoReward();
};
