#pragma once
// The broadcast hub: screens ask the switcher for a screen through
// setUIScreen, and the wallet tells the top bar to refresh through Update_UI.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/core/StaticEvent.h"

class ActionHandler : public engine::Component {
public:
    static inline engine::Ref<ActionHandler> instance;
    static inline StaticEvent<int> ref_UIScreens;
    static inline StaticEvent<> ref_UpdateUI;

    static void setUIScreen(int screenIndex) { ref_UIScreens.invoke(screenIndex); }
    static void Update_UI() { ref_UpdateUI.invoke(); }

protected:
    void awake() override;
};
