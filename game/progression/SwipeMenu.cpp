/*
 * Spreads the children evenly over the bar's 0 to 1 range and finds the one nearest to the last
 * held position. Once the pointer is released, the bar eases to that child's position while the
 * scales move toward their goals.
 */
#include "game/progression/SwipeMenu.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_bar.h"
#include "engine/core/world.h"

namespace {
constexpr float kEase = 0.1f;
constexpr float kSelectedScale = 1.5f;
constexpr float kOtherScale = 1.2f;

float toward(float from, float to) { return from + (to - from) * kEase; }
}  // namespace

void SwipeMenu::update() {
    const auto& items = object().children();
    const int n = static_cast<int>(items.size());
    pos.clear();
    // One item has no span to divide (1 / 0): nothing to snap or scale.
    if (n < 2) return;
    const float step = 1.f / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) pos.push_back(step * static_cast<float>(i));

    auto& bar = scrollbar->get<engine::Scrollbar>();
    // Sampled only while the pointer is held, so the selection stays fixed while the bar eases
    // after release.
    if (world().input().pointer_held()) scroll_pos = bar.value();
    const int selected = item_at_scroll_pos();
    if (selected < 0) return;
    if (!world().input().pointer_held()) bar.set_value(toward(bar.value(), pos[selected]));
    grow_toward(selected);
}

int SwipeMenu::item_at_scroll_pos() const {
    if (pos.size() < 2) return -1;
    // Half a step to either side: with 5 items the step is 0.25, so item 1 covers 0.125 to 0.375,
    // both ends excluded.
    const float half = pos[1] / 2;
    for (int i = 0; i < pos.length(); ++i)
        if (scroll_pos > pos[i] - half && scroll_pos < pos[i] + half) return i;
    return -1;
}

void SwipeMenu::grow_toward(int selected) {
    // Logged when the item in the middle changes, not on every frame it stays there.
    if (selected != last_logged) engine::log_warning("Current Selected Level" + std::to_string(selected));
    last_logged = selected;
    const auto& items = object().children();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        engine::Vec3& s = items[i]->transform.scale;
        const float goal = i == selected ? kSelectedScale : kOtherScale;
        // A tenth of the remaining difference per frame: from 1.2 toward 1.5 the first step gives
        // 1.23. The z scale is set to 0.
        s = {toward(s.x, goal), toward(s.y, goal), 0};
    }
}

void SwipeMenu::describe(engine::TypeBuilder<SwipeMenu>& t) {
    t.field("scrollbar", &SwipeMenu::scrollbar).field("scroll_pos", &SwipeMenu::scroll_pos).field("pos", &SwipeMenu::pos);
}

namespace {
const engine::Registration<SwipeMenu> registration("SwipeMenu", &SwipeMenu::describe);
}  // namespace
