/*
 * Mirrors the engine's audio state onto SDL_mixer at each sync. New entries in the engine's event
 * log start one-shots or drop a source's voice; then each source is compared with its voice, and
 * its channel is started, adjusted or halted. Clips are loaded on first use and kept until the
 * end. If no device opens, ready_ stays false and sync does nothing.
 */
#include "app/window/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace app {

namespace {

// Sources get channels 0 to 15, one-shots 16 to 47.
constexpr int source_channels = 16, one_shot_channels = 32, source_group = 1;

// When all the source channels are busy, the one playing longest is taken over; follow_sources
// then takes it away from its former voice.
int free_source_channel() {
    int channel = Mix_GroupAvailable(source_group);
    return channel >= 0 ? channel : Mix_GroupOldest(source_group);
}

int mixer_volume(float volume) { return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_warning(std::string("window: no audio device, the game runs silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log_warning(std::string("window: no audio device, the game runs silent: ") + Mix_GetError());
        // The destructor does nothing while ready_ is false, so the subsystem started above has to
        // be stopped here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Sources' own clips on channels of their own, so a one-shot never takes one over.
    channels_.resize(std::size_t(Mix_AllocateChannels(source_channels + one_shot_channels)));
    // Reserved channels are passed over when a sound asks for any free one (-1), which keeps
    // one-shots off them. The group lets free_source_channel look at these alone.
    Mix_ReserveChannels(source_channels);
    Mix_GroupChannels(0, source_channels - 1, source_group);
    ready_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::log_info(std::string("window: sound through SDL's ") + (driver ? driver : "?") + " audio driver");
}

SdlAudio::~SdlAudio() {
    if (!ready_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    auto path = data_dir_ / "assets" / "audio" / (clip + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) engine::log_warning("window: cannot load the clip '" + clip + "' from " + path.string() + ": " + Mix_GetError());
    // A failed load is stored as null, so the clip is neither tried nor logged again.
    chunks_.emplace(clip, c);
    return c;
}

int SdlAudio::play(const std::string& clip, int channel, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    channel = Mix_PlayChannel(channel, c, loop ? -1 : 0);
    // The 0 is only a filler: playing() asks the mixer for the live volume.
    if (channel >= 0 && std::size_t(channel) < channels_.size()) channels_[std::size_t(channel)] = {clip, 0, loop};
    return channel;
}

std::vector<SdlAudio::Playing> SdlAudio::playing() const {
    std::vector<Playing> now;
    if (!ready_) return now;
    for (std::size_t ch = 0; ch < channels_.size(); ++ch)
        if (Mix_Playing(int(ch))) now.push_back({channels_[ch].clip, Mix_Volume(int(ch), -1), channels_[ch].loop});
    return now;
}

void SdlAudio::sync(engine::World& world) {
    if (!ready_) return;
    if (world_seen_ != &world) {  // a restarted game: its events start afresh
        world_seen_ = &world;
        events_seen_ = 0;
        Mix_HaltChannel(-1);
        voices_.clear();
    }
    // Events go first: one for a source's own clip drops its voice, so follow_sources can start
    // the clip again in the same sync.
    play_one_shots(world);
    follow_sources(world);
}

void SdlAudio::play_one_shots(engine::World& world) {
    const auto& events = engine::audio(world).events();
    if (events_seen_ > events.size()) events_seen_ = 0;  // the log was cleared
    for (; events_seen_ < events.size(); ++events_seen_) {
        const engine::AudioEvent& e = events[events_seen_];
        engine::Object* source = world.find(e.source);
        const auto* s = source ? source->find_component<engine::AudioSource>() : nullptr;
        if (e.one_shot) {
            // A channel keeps the volume it last had, so each one-shot sets its own. If the source
            // is gone, it plays at full volume.
            if (int channel = play(e.clip, -1, false); channel >= 0) Mix_Volume(channel, mixer_volume(s ? s->volume : 1));
        } else if (source) {
            voices_.erase(source->serial());  // play() again starts the clip from the beginning
        }
    }
}

void SdlAudio::follow_sources(engine::World& world) {
    std::set<std::uint64_t> live;
    for (engine::AudioSource* s : world.find_components<engine::AudioSource>()) {
        const std::uint64_t id = s->object().serial();
        const bool playing = s->is_active_and_enabled() && s->is_playing();
        auto it = voices_.find(id);
        if (playing) live.insert(id);
        if (playing && (it == voices_.end() || it->second.clip != s->clip.name || !Mix_Playing(it->second.channel))) {
            if (it != voices_.end() && it->second.channel >= 0 && it->second.clip != s->clip.name)
                Mix_HaltChannel(it->second.channel);
            // A non-looping clip that ended in the mixer but not yet in the engine stays ended.
            if (it != voices_.end() && it->second.clip == s->clip.name && !s->loop) continue;
            int channel = play(s->clip.name, free_source_channel(), s->loop);
            // Without this, the former holder's volume changes, or its stopping, would act on the
            // newcomer's sound.
            for (auto& [other, voice] : voices_)
                if (other != id && voice.channel == channel) voice.channel = -1;  // it took that one's channel
            // Stored even when play gave -1: a source whose clip is missing has a voice without a
            // channel, and the volume step below passes over it.
            voices_[id] = {channel, s->clip.name};
        }
        if (playing) {
            // Set at each sync, so a change of the source's volume reaches a clip already playing.
            if (int ch = voices_[id].channel; ch >= 0) Mix_Volume(ch, mixer_volume(s->volume));
        }
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        // The channel is tested first because -1 means all channels to both mixer calls, and
        // halting it would silence everything.
        if (it->second.channel >= 0 && Mix_Playing(it->second.channel)) Mix_HaltChannel(it->second.channel);
        it = voices_.erase(it);
    }
}

}  // namespace app
