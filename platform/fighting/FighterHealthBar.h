#pragma once
// The health bar over a fighter's head: its fill follows the health events of
// its fighter (by default the object it hangs under).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"

namespace platform {

class FighterHealthBar : public engine::Component {
public:
    engine::Ref<engine::Image> bar;
    engine::ObjectRef fighter;

    void OnHealthChange(float percentage, engine::Object* who);

    static void describe(engine::TypeBuilder<FighterHealthBar>& t);

protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace platform
