#pragma once
// Hides a panel when a widget asks.
#include "engine/component.h"
#include "engine/handle.h"

class closePanel : public engine::Component {
public:
    engine::ObjectRef panel;

    void exitPanel();
};
