/*
 * Records each requested state without checking it against the controller; playing one state twice
 * adds two history entries.
 */
#include "engine/motion/animator.h"

namespace engine {

void Animator::play(std::string_view state) {
    state_ = std::string(state);
    played_.push_back(state_);
}

void Animator::describe(TypeBuilder<Animator>& t) { t.field("controller", &Animator::controller); }

namespace {
const Registration<Animator> registration("Animator", &Animator::describe);
}
}  // namespace engine
