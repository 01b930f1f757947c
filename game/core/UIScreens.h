#pragma once
// The screen switcher: shows one panel of the menu at a time by index and
// keeps a history for going back.
#include "engine/core/component.h"
#include "engine/core/handle.h"

class UIScreens : public engine::Component {
public:
    engine::Array<engine::ObjectRef> ref_screens;
    int prev_Screen = 0;
    int current_Screen = 0;
    engine::Array<int> screenList;

    void setScreen(int screenIndex);
    void BackPressed();

protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;
};
