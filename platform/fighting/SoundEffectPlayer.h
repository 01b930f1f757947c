#pragma once
// The fighting template's global sound-effect player: plays a named effect at
// a position. Headless, the position is only recorded.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "platform/fighting/NamedClip.h"

namespace platform {

class SoundEffectPlayer : public engine::Component {
public:
    engine::Array<NamedClip> effects;
    engine::Vec3 lastPosition;  // where the last effect played
    std::string lastEffect;

    static inline engine::Ref<SoundEffectPlayer> instance;

    // Plays `name` at `position` on the global player; none in the scene: silence.
    static void play(const std::string& name, engine::Vec3 position);
    void PlayAt(const std::string& name, engine::Vec3 position);

    static void describe(engine::TypeBuilder<SoundEffectPlayer>& t);

protected:
    void awake() override;
};

}  // namespace platform
