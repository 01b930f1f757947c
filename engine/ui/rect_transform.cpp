/*
 * Decodes and checks the layout values of UI objects and works out an object's rectangle from
 * them. Each codec turns a data node into one value type, reporting a failure and returning false
 * before it writes anything, and turns a value back into text. RectTransform::place then handles
 * the two axes separately through place_axis, relying on the ranges that the codecs enforce for
 * loaded data.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Reads n numbers (min_n..max_n of them); each must be finite and within [lo, hi].
bool read_numbers(const Node& n, DecodeContext& c, std::size_t min_n, std::size_t max_n, float lo, float hi,
                  const char* what, float* v, std::size_t* count) {
    // v must have room for max_n numbers. On success count tells how many were given, and only
    // those are checked below.
    if (!detail::decode_floats(n, c, min_n, max_n, v, count)) return false;
    for (std::size_t i = 0; i < *count; ++i) {
        // The finite check comes first because NaN and infinity are not usable lengths; the
        // failure is reported on the offending entry, not on the whole list.
        if (std::isfinite(v[i]) && v[i] >= lo && v[i] <= hi) continue;
        c.fail(n.at(i), std::string("expected ") + what + ", got " + n.at(i).text());
        return false;
    }
    return true;
}

constexpr float huge = 1e7f;  // far beyond any canvas; keeps the arithmetic finite

// Joins the values with single spaces. %g keeps six significant digits, so 0.5 stays "0.5" but
// 1234567 becomes "1.23457e+06".
std::string numbers_text(std::initializer_list<float> values) {
    std::string out;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, "%g", double(v));
        out += (out.empty() ? "" : " ") + std::string(buf);
    }
    return out;
}

std::string pair_text(Vec2 v) { return numbers_text({v.x, v.y}); }

// One axis: start and length inside a parent span.
void place_axis(float parent_start, float parent_length, float anchor_min, float anchor_max, float pivot,
                float offset, float size, float margin_lo, float margin_hi, float* start, float* length) {
    const float lo = parent_start + anchor_min * parent_length;
    // A point anchor: in a parent from 0 of length 1280, anchor 0.5, offset 10, pivot 0.5 and size
    // 200 give 640 + 10 - 100, so the start is 550. Exact comparison works for the two-number
    // form, which copies the same value into min and max. Margins play no part here.
    if (anchor_min == anchor_max) {
        *length = size;
        *start = lo + offset - pivot * size;
        return;
    }
    // A stretched axis ignores size and pivot. With anchors 0.25 and 0.75 of 1280 the span runs
    // from 320 to 960; margins 20 and 30 leave a length of 590 starting at 340. The offset then
    // shifts it without changing the length, and margins wider than the span give length 0, not a
    // negative one.
    const float hi = parent_start + anchor_max * parent_length;
    *length = std::max(0.f, hi - lo - margin_lo - margin_hi);
    *start = lo + margin_lo + offset;
}

}  // namespace

std::string Codec<Anchors>::name() { return "anchors"; }
bool Codec<Anchors>::decode(const Node& n, DecodeContext& c, void* out) {
    float v[4];
    std::size_t count = 0;
    // Three numbers would pass the 2 to 4 count below, so they are turned away first with a
    // message naming both accepted forms.
    if (n.is_array() && n.size() == 3) {
        c.fail(n, "expected anchors as [x, y] or [min_x, min_y, max_x, max_y]");
        return false;
    }
    if (!read_numbers(n, c, 2, 4, 0, 1, "a fraction from 0 to 1", v, &count)) return false;
    // Two numbers set both corners to one point: [0.5, 1] fixes the size on both axes, centred
    // across and at the parent's bottom edge.
    Anchors a{{v[0], v[1]}, count == 4 ? Vec2{v[2], v[3]} : Vec2{v[0], v[1]}};
    // Checked per axis; equal values are allowed, as they mean a point. This order keeps a
    // stretched span from running backwards.
    if (a.min.x > a.max.x || a.min.y > a.max.y) {
        c.fail(n, "anchors' min must not exceed their max, got " + n.text());
        return false;
    }
    // A null out means the node is only checked, as in the other codecs here.
    if (out) *static_cast<Anchors*>(out) = a;
    return true;
}
// Writes all four numbers even when the data gave two.
Arg Codec<Anchors>::read(const void* f) {
    auto a = *static_cast<const Anchors*>(f);
    return numbers_text({a.min.x, a.min.y, a.max.x, a.max.y});
}

namespace {
// Shared by the pivot, position and size codecs, which differ only in range and message. Exactly
// two numbers are accepted, and out is untouched on failure.
bool decode_pair(const Node& n, DecodeContext& c, float lo, float hi, const char* what, Vec2* out) {
    float v[2];
    std::size_t count = 0;
    if (!read_numbers(n, c, 2, 2, lo, hi, what, v, &count)) return false;
    if (out) *out = {v[0], v[1]};
    return true;
}
}  // namespace

std::string Codec<Fraction2>::name() { return "pivot"; }
bool Codec<Fraction2>::decode(const Node& n, DecodeContext& c, void* out) {
    // The null test comes before the member is reached, so a check without a destination passes
    // null on to decode_pair.
    return decode_pair(n, c, 0, 1, "a fraction from 0 to 1", out ? &static_cast<Fraction2*>(out)->value : nullptr);
}
Arg Codec<Fraction2>::read(const void* f) { return pair_text(static_cast<const Fraction2*>(f)->value); }

std::string Codec<Offset2>::name() { return "position"; }
bool Codec<Offset2>::decode(const Node& n, DecodeContext& c, void* out) {
    // Positions may be negative, unlike sizes and margins, so the range runs both ways from 0.
    return decode_pair(n, c, -huge, huge, "a position in reference pixels",
                       out ? &static_cast<Offset2*>(out)->value : nullptr);
}
Arg Codec<Offset2>::read(const void* f) { return pair_text(static_cast<const Offset2*>(f)->value); }

std::string Codec<Size2>::name() { return "size"; }
bool Codec<Size2>::decode(const Node& n, DecodeContext& c, void* out) {
    return decode_pair(n, c, 0, huge, "a size of 0 or more reference pixels",
                       out ? &static_cast<Size2*>(out)->value : nullptr);
}
Arg Codec<Size2>::read(const void* f) { return pair_text(static_cast<const Size2*>(f)->value); }

std::string Codec<Margins>::name() { return "margin"; }
bool Codec<Margins>::decode(const Node& n, DecodeContext& c, void* out) {
    // One number for all four sides, or left, top, right, bottom.
    float v[4];
    std::size_t count = 0;
    // A single number does not go through read_numbers, so the same range is checked here: 8 gives
    // 8 on all four sides, and -1 fails.
    if (n.is_number()) {
        float one = 0;
        if (!detail::decode_float(n, c, &one)) return false;
        if (!(std::isfinite(one) && one >= 0 && one <= huge)) {
            c.fail(n, "expected a margin of 0 or more reference pixels, got " + n.text());
            return false;
        }
        if (out) *static_cast<Margins*>(out) = {one, one, one, one};
        return true;
    }
    // Anything else must be exactly four numbers; a pair for across and down is refused.
    if (!read_numbers(n, c, 4, 4, 0, huge, "a margin of 0 or more reference pixels", v, &count)) return false;
    if (out) *static_cast<Margins*>(out) = {v[0], v[1], v[2], v[3]};
    return true;
}
Arg Codec<Margins>::read(const void* f) {
    auto m = *static_cast<const Margins*>(f);
    return numbers_text({m.left, m.top, m.right, m.bottom});
}

// The axes do not affect each other: anchors [0, 1, 1, 1] stretch an object across its parent
// while its height stays fixed at the bottom edge.
Rect RectTransform::place(const Rect& parent) const {
    Rect r;
    place_axis(parent.x, parent.w, anchors.min.x, anchors.max.x, pivot.value.x, position.value.x, size.value.x,
               margin.left, margin.right, &r.x, &r.w);
    place_axis(parent.y, parent.h, anchors.min.y, anchors.max.y, pivot.value.y, position.value.y, size.value.y,
               margin.top, margin.bottom, &r.y, &r.h);
    return r;
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchors", &RectTransform::anchors)
        .field("pivot", &RectTransform::pivot)
        .field("position", &RectTransform::position)
        .field("size", &RectTransform::size)
        .field("margin", &RectTransform::margin);
}

namespace {
const Registration<RectTransform> registration("RectTransform", &RectTransform::describe);
}
}  // namespace engine
