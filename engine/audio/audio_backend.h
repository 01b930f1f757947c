#pragma once
// Where audio sources send what they play. Headless runs only record it, so
// tests and the runner can read which clip started when.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct AudioEvent {
    std::string clip;
    std::string source;  // path of the playing object
    bool one_shot = false;
    std::uint64_t frame = 0;
};

class AudioBackend final : public WorldService {
public:
    explicit AudioBackend(World&) {}
    void played(AudioEvent event) { events_.push_back(std::move(event)); }
    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<AudioEvent> events_;
};

// What `world` has played.
inline AudioBackend& audio(World& world) { return world.service<AudioBackend>(); }
inline AudioBackend& audio() { return audio(world()); }

}  // namespace engine
