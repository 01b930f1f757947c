/*
 * Turns play requests into events for the audio backend and works out from the clock whether the
 * clip is still running. play() sets the flag and start time that is_playing() reads, and stop()
 * clears the flag. One-shots touch neither, so they never count as playing.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_backend.h"
#include "engine/scene/assets.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::awake() {
    if (play_on_awake && enabled()) play();
}

void AudioSource::play() {
    if (clip.empty()) return;
    playing_ = true;
    started_at_ = world().time().unscaled;
    audio().played({clip.name, object().path(), false, world().time().frame});
}

void AudioSource::play_one_shot(const AudioClip& one_shot) {
    if (one_shot.empty()) return;
    audio().played({one_shot.name, object().path(), true, world().time().frame});
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::is_playing() const {
    if (!playing_) return false;
    if (loop) return true;
    double length = AssetCatalog::instance().clip_length(clip.name);
    // Unscaled time ignores the time scale: a 2 s clip started at 10 plays until 12. Length 0
    // means no known end, so only stop() ends it.
    return length <= 0 || world().time().unscaled - started_at_ < length;
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("volume", &AudioSource::volume);
}

namespace {
const Registration<AudioSource> registration("AudioSource", &AudioSource::describe);
}
}  // namespace engine
