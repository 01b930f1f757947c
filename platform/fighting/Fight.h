#pragma once
// Whether the fight of a level runs. It is held until the player starts it
// (the briefing's FIGHT), frozen for good once the player leaves the level,
// and still while the time scale is 0: nobody moves, strikes or picks up. A
// scene without one fights from its first frame.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

namespace engine {
class World;
}

namespace platform {

class Fight : public engine::Component {
public:
    bool heldAtStart = true;             // waits for Begin
    engine::Ref<engine::Text> goCaption;  // optional: shown for goSeconds when the fight begins
    float goSeconds = 2;

    void Begin();
    // For good: a level being left must not be decided behind the loading screen.
    void Freeze();
    void HideGo();
    bool running() const { return begun_ && !frozen_; }
    bool frozen() const { return frozen_; }

    // True while fighters may act in `world`.
    static bool on(const engine::World& world);
    // Freezes the scene's fight, if it has one.
    static void freeze_current();

    static inline engine::Ref<Fight> current;
    static void describe(engine::TypeBuilder<Fight>& t);

protected:
    void awake() override;

private:
    bool begun_ = false;
    bool frozen_ = false;
};

}  // namespace platform
