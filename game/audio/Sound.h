#pragma once
// A level prop that plays one random cue, once, when the player comes near.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Sound : public engine::Component {
public:
    engine::Ref<engine::Text> _Enemy_Down_Txt;
    engine::Array<engine::AudioClip> Go_Sound;

    void _go_Sound();
    void Disable_Text();

    static void describe(engine::TypeBuilder<Sound>& t);

protected:
    void start() override;
    void update() override;

private:
    engine::Ref<engine::AudioSource> ads;
    bool is_sound_played = false;
};
