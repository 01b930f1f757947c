#pragma once
// A widget value that stays within 0..1 (fill amounts, sliders, scroll bars),
// also when a scene file sets it: the file's value is clamped on load.
#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace engine {

inline float unit_interval(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

struct UnitValue {
    float value = 0;
};

template <>
struct Codec<UnitValue> {
    static std::string name() { return "number from 0 to 1"; }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        float v = 0;
        if (!detail::decode_float(n, c, &v)) return false;
        if (out) static_cast<UnitValue*>(out)->value = unit_interval(v);
        return true;
    }
    static Arg read(const void* f) { return static_cast<const UnitValue*>(f)->value; }
};

}  // namespace engine
