/*
 * Switches the playing clip by name at once, without blending: the fade time is ignored.
 */
#include "engine/motion/legacy_animation.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

bool Animation::cross_fade(std::string_view clip, float) {
    // Names must match exactly; an unknown one returns before playing_ changes, so the previous
    // clip stays current.
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        log_warning("animation on '" + object().path() + "' has no clip '" + std::string(clip) + "'");
        return false;
    }
    playing_ = std::string(clip);
    return true;
}

void Animation::describe(TypeBuilder<Animation>& t) { t.field("clips", &Animation::clips); }

namespace {
const Registration<Animation> registration("Animation", &Animation::describe);
}
}  // namespace engine
