#pragma once
// The start-up scene: plays the jingle and fills the splash bar by a fixed
// step per frame, then loads the menu scene.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

class Splash_settings : public engine::Component {
public:
    engine::AudioClip ref_audio;
    engine::Ref<engine::Image> ref_inmg;
    engine::Ref<engine::AudioSource> ref_source;

protected:
    void start() override;
    void update() override;
};
