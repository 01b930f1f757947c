#pragma once
// Plays what the game's audio sources do through SDL_mixer: each source's own
// clip (looping or not) follows its playing state and volume, and one-shots
// play over it. The game's mute and settings act on the sources, so they hold
// here too. Without an audio device the game runs silent, said once in the log.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace app {

class SdlAudio {
public:
    explicit SdlAudio(std::filesystem::path data_dir);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool ready() const { return ready_; }
    // Once a frame, after the engine's steps.
    void sync(engine::World& world);

    // What the mixer is playing now, channel by channel.
    struct Playing {
        std::string clip;
        int volume = 0;  // 0 to MIX_MAX_VOLUME
        bool loop = false;
    };
    std::vector<Playing> playing() const;

private:
    struct Voice {
        int channel = -1;
        std::string clip;
    };
    Mix_Chunk* chunk(const std::string& clip);
    // `clip` on `channel` (-1: any free one); the channel, or -1 when none is free.
    int play(const std::string& clip, int channel, bool loop);
    void follow_sources(engine::World& world);
    void play_one_shots(engine::World& world);

    std::filesystem::path data_dir_;
    bool ready_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: missing, logged once
    std::map<std::uint64_t, Voice> voices_;     // by the source object's serial
    std::vector<Playing> channels_;             // what each channel was last given
    std::size_t events_seen_ = 0;
    const engine::World* world_seen_ = nullptr;
};

}  // namespace app
