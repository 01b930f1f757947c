#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// A state-machine animator. Headless, playing a state records it; tests read
// the state that plays and the history of what was asked.
class Animator : public Component {
public:
    std::string controller;

    void play(std::string_view state);
    const std::string& state() const { return state_; }
    const std::vector<std::string>& played() const { return played_; }
    static void describe(TypeBuilder<Animator>& t);

private:
    std::string state_;
    std::vector<std::string> played_;
};

}  // namespace engine
