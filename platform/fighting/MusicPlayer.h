#pragma once
// The fighting template's music player: plays a named track, looping, on the
// audio source of its own object.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "platform/fighting/NamedClip.h"

namespace platform {

class MusicPlayer : public engine::Component {
public:
    engine::Array<NamedClip> tracks;
    std::string playing;  // name of the track playing, empty when none

    void PlayTrack(std::string name);
    void Stop();

    static void describe(engine::TypeBuilder<MusicPlayer>& t);
};

}  // namespace platform
