/*
 * Finds clips by exact name and registers the record's fields.
 */
#include "platform/fighting/NamedClip.h"

namespace platform {

// The first of several equal names wins. The pointer aims into clips, so it must not outlive that
// array.
const NamedClip* find_clip(const engine::Array<NamedClip>& clips, const std::string& name) {
    for (const NamedClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {
const engine::RecordRegistration<NamedClip> registration("NamedClip", [](auto& r) {
    r.field("name", &NamedClip::name).field("clip", &NamedClip::clip);
});
}  // namespace

}  // namespace platform
