/*
 * Looks a track up by name and plays it looping on the object's single AudioSource, so a new track
 * takes the place of the one before.
 */
#include "platform/fighting/MusicPlayer.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace platform {

void MusicPlayer::PlayTrack(std::string name) {
    const NamedClip* track = find_clip(tracks, name);
    if (!track) {
        engine::log_warning("music track '" + name + "' is not one of " + object().path() + "'s tracks");
        // Returning before the source is touched leaves the current track and `playing` as they
        // were.
        return;
    }
    auto& source = object().get<engine::AudioSource>();
    source.clip = track->clip;
    source.loop = true;
    source.play();
    // Moved from last, because the lookup and the warning still need the name.
    playing = std::move(name);
}

void MusicPlayer::Stop() {
    object().get<engine::AudioSource>().stop();
    playing.clear();
}

void MusicPlayer::describe(engine::TypeBuilder<MusicPlayer>& t) {
    t.field("tracks", &MusicPlayer::tracks)
        .field("playing", &MusicPlayer::playing)
        .op("PlayTrack", &MusicPlayer::PlayTrack)
        .op("Stop", &MusicPlayer::Stop);
}

namespace {
const engine::Registration<MusicPlayer> registration("MusicPlayer", &MusicPlayer::describe);
}  // namespace

}  // namespace platform
