#pragma once
// Where audio sources send what they play. Headless runs only record it, so
// tests and the runner can read which clip started when.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioEvent {
    std::string clip;
    std::string source;  // path of the playing object
    bool one_shot = false;
    std::uint64_t frame = 0;
};

class AudioBackend {
public:
    void played(AudioEvent event) { events_.push_back(std::move(event)); }
    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<AudioEvent> events_;
};

}  // namespace engine
