#pragma once
// The bomb-defusing indicator: while its panel shows, the loader fills by a
// fixed amount each frame and the label reads the percentage; full, it resets.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class UI_helpingHand : public engine::Component {
public:
    float loading_value = 0.01f;
    engine::Ref<engine::Image> helpingHand;
    engine::Ref<engine::Image> helping_Loader;
    engine::Ref<engine::Text> ref_healing;

    void show_helpingLoader();
    void reset_helpingLoader();

    static void describe(engine::TypeBuilder<UI_helpingHand>& t);

protected:
    void start() override;
    void update() override;

private:
    engine::Object& panel() const;
    bool isFinished = false;
};
