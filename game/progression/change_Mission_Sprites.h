#pragma once
// A carousel of mission panels: one shown at a time, "next" and "back" wrap.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class change_Mission_Sprites : public engine::Component {
public:
    engine::Array<engine::ObjectRef> mission_Sprites;

    void Next_button();
    void Back_button();

    int shown() const { return btn_index; }

    static void describe(engine::TypeBuilder<change_Mission_Sprites>& t);

protected:
    void start() override;

private:
    int btn_index = 0;
};
