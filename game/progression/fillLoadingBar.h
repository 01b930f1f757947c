#pragma once
// A bar that fills over 4 s of scaled time, then loads "main" at once.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"

class fillLoadingBar : public engine::Component {
public:
    static void describe(engine::TypeBuilder<fillLoadingBar>& t);

protected:
    void awake() override;
    void on_enable() override;

private:
    engine::Routine fill();

    engine::Ref<engine::Image> loadingImage;
};
