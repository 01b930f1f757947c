#pragma once
// Reads the ad-removal flag without acting on it; nothing calls it.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class ChartCall : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ChartCall>& t);

private:
    void Call();
    void CallRequest();
};
