#pragma once
// The demo scene's counter: buttons add to it, it shows the sum on a label,
// and it keeps the sum in the store so a restart finds it again.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

namespace app {

class DemoCounter : public engine::Component {
public:
    enum class Mode { Idle, Counting };

    int count = 0;
    engine::Ref<engine::Text> label;
    engine::AudioClip click;  // played as a one-shot on each Add
    Mode mode = Mode::Idle;
    static inline int presses = 0;  // this run only

    void Add(int amount);
    void Save();
    void Reset();
    static void describe(engine::TypeBuilder<DemoCounter>& t);

protected:
    void awake() override;

private:
    void show();
};

}  // namespace app
