#pragma once
// Hides a panel when a widget asks.
#include "engine/core/component.h"
#include "engine/core/handle.h"

class closePanel : public engine::Component {
public:
    engine::ObjectRef panel;

    void exitPanel();
};
