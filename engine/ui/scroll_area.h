#pragma once
// A drag area over a list: the pointer pressed anywhere in its rectangle (on
// its pictures and buttons too) and dragged moves the scroll bar it names, so
// a finger swipes the list itself rather than the small bar beside it.
//
// The rule: the content follows the finger. A swipe the width of the area
// (its height, upright) moves the bar one page, a page being the bar's step
// between two of the area's shown children (1 / (n - 1) for n of them, the
// steps a swipe list snaps to); with fewer than two it is the whole bar.
// Swiping left raises the bar's value (the later items come in); swiping up
// lowers an upright bar's, which reads 1 at the top.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_bar.h"

namespace engine {

enum class ScrollDirection { horizontal, vertical };

class ScrollArea : public Component {
public:
    Ref<Scrollbar> scrollbar;
    ScrollDirection direction = ScrollDirection::horizontal;

    // The bar's value when a drag starts; 0 without a bar.
    float bar_value() const;
    // The pointer has travelled (dx, dy) from where it went down on `area`,
    // when the bar stood at `from`. An empty bar reference is reported as a
    // configuration error of this component.
    void follow(float from, float dx, float dy, const Rect& area);
    // The share of the bar one page is.
    float page() const;

    static void describe(TypeBuilder<ScrollArea>& t);
};

}  // namespace engine
