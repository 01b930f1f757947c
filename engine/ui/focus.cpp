/*
 * Lists the buttons a pointer could press and moves the focus among them. pressable_buttons tries
 * points of each button against pointer_target, keeps the buttons that are reached and sorts them
 * into rows. KeyFocus remembers only the button, not its place, so each move or find searches the
 * list the caller passes, which should be fresh from the current layout.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/pointer.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// The part of `r` inside the canvas. A rectangle wholly outside comes out with zero or negative
// width or height, which press_point turns away.
Rect on_canvas(const Rect& r) {
    const float x = std::max(r.x, 0.f), y = std::max(r.y, 0.f);
    return {x, y, std::min(r.right(), canvas_width) - x, std::min(r.bottom(), canvas_height) - y};
}

// A point of the button's rectangle where the pointer reaches it: the middle,
// else the middle of a quarter (a badge or a neighbour may cover the middle).
bool press_point(const Layout& layout, const Button& button, const Rect& rect, float* x, float* y) {
    // The fractions apply to the visible part: a button from x -20 to 80 is tried first at 40, not
    // at its own middle, 30.
    const Rect r = on_canvas(rect);
    if (r.w <= 0 || r.h <= 0) return false;
    const float fractions[][2] = {{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (const auto& f : fractions) {
        const float px = r.x + r.w * f[0], py = r.y + r.h * f[1];
        if (pointer_target(layout, px, py).button == &button) {
            *x = px;
            *y = py;
            return true;
        }
    }
    return false;
}

float centre_x(const Rect& r) { return r.x + r.w / 2; }
float centre_y(const Rect& r) { return r.y + r.h / 2; }

// How far `to` lies from `from` along the arrow (positive: that way) and across it.
void along_and_across(FocusMove how, const Rect& from, const Rect& to, float* along, float* across) {
    // y grows downwards, so a positive dy is a move down.
    const float dx = centre_x(to) - centre_x(from), dy = centre_y(to) - centre_y(from);
    switch (how) {
        case FocusMove::right: *along = dx, *across = dy; break;
        case FocusMove::left: *along = -dx, *across = dy; break;
        case FocusMove::down: *along = dy, *across = dx; break;
        // This is up; KeyFocus::move handles next and previous itself and does not send them here.
        default: *along = -dy, *across = dx; break;
    }
}

// Starts with `from` as the best, so the focus stays put when no button lies that way.
std::size_t nearest_that_way(const std::vector<Pressable>& pressable, std::size_t from, FocusMove how) {
    std::size_t best = from;
    float best_score = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < pressable.size(); ++i) {
        float along = 0, across = 0;
        along_and_across(how, pressable[from].rect, pressable[i].rect, &along, &across);
        // Drops the starting button itself, at 0, and those level with it or behind.
        if (along < 1) continue;
        // Straight on beats nearer but off to the side.
        const float score = along + 2 * std::abs(across);
        // Going right, a button 100 along and 0 across scores 100 and beats one 60 along and 30
        // across, which scores 120. On a tie the earlier in the list wins.
        if (score < best_score) best_score = score, best = i;
    }
    return best;
}

std::vector<Pressable> in_reading_order(std::vector<Pressable> found) {
    // The row loop compares each button with the current row only, so it needs them sorted by
    // middle first.
    std::stable_sort(found.begin(), found.end(),
                     [](const Pressable& a, const Pressable& b) { return centre_y(a.rect) < centre_y(b.rect); });
    // A row: the topmost button not yet in one, and those whose middles lie above its bottom.
    std::vector<std::pair<int, Pressable>> rows;
    float row_bottom = 0;
    int row = -1;
    for (const Pressable& p : found) {
        // The first button alone sets the row's bottom. If it spans y 100 to 140, a middle at 135
        // joins the row and one at 140 starts the next, however tall the others are.
        if (row < 0 || centre_y(p.rect) >= row_bottom) ++row, row_bottom = p.rect.bottom();
        rows.push_back({row, p});
    }
    // Being stable, this keeps buttons of one row with equal x from top to bottom.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.rect.x < b.second.rect.x;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) found[i] = rows[i].second;
    return found;
}

}  // namespace

std::vector<Pressable> pressable_buttons(const Layout& layout) {
    std::vector<Pressable> found;
    for (const Placed& p : layout.items()) {
        Button* button = p.object->enabled_component<Button>();
        if (!button || !button->interactable || !button->is_active_and_enabled()) continue;
        // The rectangle stays whole, even where it leaves the canvas; only the press point is sure
        // to lie inside.
        Pressable entry{button, p.rect};
        // A button covered at all five tried points is left out, even if some other part of it
        // shows.
        if (press_point(layout, *button, p.rect, &entry.x, &entry.y)) found.push_back(entry);
    }
    return in_reading_order(std::move(found));
}

bool hero_in_play(const World& world, const Layout& layout) {
    // Stopped time settles it before the hero or the layout is looked at.
    if (world.time().scale <= 0) return false;
    const auto heroes = world.find_with_tag("Player");
    const bool shown = std::any_of(heroes.begin(), heroes.end(),
                                   [](const Object* o) { return o->active_in_hierarchy() && !o->removed(); });
    // Cover is judged at this one point, so a widget elsewhere on the canvas does not count.
    const PointerTarget middle = pointer_target(layout, canvas_width / 2, canvas_height / 2);
    return shown && middle.empty();
}

void KeyFocus::move(const std::vector<Pressable>& pressable, FocusMove how) {
    // Leaves the focus as it is, so it can return once its button is pressable again.
    if (pressable.empty()) return;
    const Pressable* at = find(pressable);
    if (!at) {
        focused_ = (how == FocusMove::previous ? pressable.back() : pressable.front()).button;
        return;
    }
    // `at` points into the vector's own storage, so the difference is its index.
    const std::size_t i = std::size_t(at - pressable.data()), n = pressable.size();
    switch (how) {
        case FocusMove::next: focused_ = pressable[(i + 1) % n].button; break;
        // Adding n first keeps the unsigned index from passing below zero: with n 3, i 0 gives 2.
        case FocusMove::previous: focused_ = pressable[(i + n - 1) % n].button; break;
        default: focused_ = pressable[nearest_that_way(pressable, i, how)].button; break;
    }
}

// The result points into the caller's vector and lasts only while that vector is unchanged.
const Pressable* KeyFocus::find(const std::vector<Pressable>& pressable) const {
    const Button* focused = focused_.get();
    if (!focused) return nullptr;
    auto it = std::find_if(pressable.begin(), pressable.end(), [&](const Pressable& p) { return p.button == focused; });
    return it == pressable.end() ? nullptr : &*it;
}

}  // namespace engine
