#pragma once
// Reads the ad-removal flag without acting on it; nothing calls it.
#include "engine/component.h"
#include "engine/registry.h"

class ChartCall : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ChartCall>& t);

private:
    void Call();
    void CallRequest();
};
