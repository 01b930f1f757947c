#pragma once
// A carousel that shows exactly one of its weapon buttons at a time. In the
// armory it shows the weapon the shop shows: the shop calls show_button.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Change_Weapons_Button : public engine::Component {
public:
    engine::Array<engine::ObjectRef> weapons_Buttons;
    int btn_index = 0;

    void Next_button();
    void Back_button();
    void show_button(int index);

    static void describe(engine::TypeBuilder<Change_Weapons_Button>& t);

protected:
    void start() override;
};
