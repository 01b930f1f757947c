#pragma once
// A hub of the same form as ActionHandler that nothing subscribes to.
#include "engine/core/component.h"
#include "game/core/StaticEvent.h"

class EventManager : public engine::Component {
public:
    static inline StaticEvent<int> updateUI;
    void UIStatus(int s) { updateUI.invoke(s); }
};
