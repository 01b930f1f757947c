#pragma once
// Turns a scroll bar over this object's children into a swipe list: when
// the pointer is let go the bar eases onto the nearest item, and the item in
// the middle grows while the others shrink back.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class SwipeMenu : public engine::Component {
public:
    engine::ObjectRef scrollbar;

    static void describe(engine::TypeBuilder<SwipeMenu>& t);

protected:
    void update() override;

private:
    // The item whose range holds the scroll position, or -1 (on a border, or
    // a list too short to have positions).
    int item_at_scroll_pos() const;
    void grow_toward(int selected);

    float scroll_pos = 0;
    engine::Array<float> pos;
    int last_logged = -1;
};
