#pragma once
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// An audio source. It plays its own clip (from the start) or one-shots mixed
// over it; what it plays goes to the World's audio backend.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1;

    void play();                         // its clip, from the beginning
    void play_one_shot(const AudioClip& clip);
    void stop();
    // True from play() until stop(), or until a non-looping clip of known length ends.
    bool is_playing() const;
    static void describe(TypeBuilder<AudioSource>& t);

protected:
    void awake() override;

private:
    bool playing_ = false;
    double started_at_ = 0;
};

}  // namespace engine
