#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// Clip-based animation with cross-fades by clip name.
class Animation : public Component {
public:
    Array<std::string> clips;

    // False (and a log line) when the clip is not one of `clips`.
    bool cross_fade(std::string_view clip, float seconds = 0.3f);
    const std::string& playing() const { return playing_; }
    static void describe(TypeBuilder<Animation>& t);

private:
    std::string playing_;
};

}  // namespace engine
