#pragma once
// A clip under the name the fighting template's players are asked for.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace platform {

struct NamedClip : engine::Record {
    std::string name;
    engine::AudioClip clip;
};

// The clip named `name` in `clips`, or null.
const NamedClip* find_clip(const engine::Array<NamedClip>& clips, const std::string& name);

}  // namespace platform
