/*
 * Plays named one-shot effects, usually through one global instance that the static play()
 * forwards to. PlayAt looks the name up, records what was asked and where, and then plays the clip
 * on its own object's source.
 */
#include "platform/fighting/SoundEffectPlayer.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace platform {

void SoundEffectPlayer::awake() {
    // The first player to awake keeps the slot; a later one is reached by calling PlayAt on it
    // directly.
    if (!instance) instance = this;
}

void SoundEffectPlayer::play(const std::string& name, engine::Vec3 position) {
    if (instance) instance->PlayAt(name, position);
}

void SoundEffectPlayer::PlayAt(const std::string& name, engine::Vec3 position) {
    const NamedClip* effect = find_clip(effects, name);
    if (!effect) {
        engine::log_warning("sound effect '" + name + "' is not one of " + object().path() + "'s effects");
        return;
    }
    // Recorded after the lookup, so an unknown name leaves the previous effect here.
    lastEffect = name;
    lastPosition = position;
    object().get<engine::AudioSource>().play_one_shot(effect->clip);
}

void SoundEffectPlayer::describe(engine::TypeBuilder<SoundEffectPlayer>& t) {
    t.field("effects", &SoundEffectPlayer::effects)
        .field("lastPosition", &SoundEffectPlayer::lastPosition)
        .field("lastEffect", &SoundEffectPlayer::lastEffect)
        .static_field("instance", &SoundEffectPlayer::instance);
}

namespace {
const engine::Registration<SoundEffectPlayer> registration("SoundEffectPlayer", &SoundEffectPlayer::describe);
}  // namespace

}  // namespace platform
