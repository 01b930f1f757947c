#pragma once
// The one persistent player of sound cues and background music. Every cue is
// gated by the sound setting, the music by the music setting.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Sound_Controller : public engine::Component {
public:
    engine::AudioClip BackGroundMusic;
    engine::Ref<engine::AudioSource> ref_AudioSourceBG;
    engine::AudioClip ButtonSound;
    engine::AudioClip cage_hit;
    engine::AudioClip ref_bombPlanted;
    engine::AudioClip ref_bombDefused;
    engine::AudioClip ref_terrorsitWin;
    engine::Array<engine::AudioClip> VoiceOvers;
    engine::Array<engine::AudioClip> DeathVoiceOvers;
    engine::AudioClip gameComplete;
    engine::AudioClip gameFailed;
    engine::Array<engine::AudioClip> ref_whistles;
    static inline engine::Ref<Sound_Controller> _instance;

    void Play_backGroundMusic();
    void _BtnSound();
    void play_whistle_fishes();
    void playVoiceOvers();
    void playDeathVoice();
    void cage_HITSound();
    void playGameComplete();
    void playGameFailed();
    void ref_bomb_Planted();
    void ref_bomb_Difused();
    void ref_terrorist_Wins();
    void ref_play_one_shot(const engine::AudioClip& ref_audio_clip);
    // Scenes bind operations by argument text: the clip by its name.
    void ref_play_one_shot_named(std::string clipName);

    static void describe(engine::TypeBuilder<Sound_Controller>& t);

protected:
    void awake() override;
    void start() override;

private:
    engine::Ref<engine::AudioSource> ref_audio;
    int whistle_Index = 0;
    int voiceIndex = 0;
    int death_voiceIndex = 0;
};
