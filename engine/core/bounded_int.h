#pragma once
// A whole-number field with a range; a scene file's value outside it is refused.
#include <string>

#include "engine/core/registry.h"

namespace engine {

template <int Lo, int Hi, int Initial>
struct BoundedInt {
    int value = Initial;
};

template <int Lo, int Hi, int Initial>
struct Codec<BoundedInt<Lo, Hi, Initial>> {
    static std::string name() { return "whole number from " + std::to_string(Lo) + " to " + std::to_string(Hi); }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        std::int64_t v = 0;
        if (!detail::decode_int(n, c, Lo, Hi, &v)) return false;
        if (out) static_cast<BoundedInt<Lo, Hi, Initial>*>(out)->value = static_cast<int>(v);
        return true;
    }
    static Arg read(const void* f) { return static_cast<const BoundedInt<Lo, Hi, Initial>*>(f)->value; }
};

}  // namespace engine
