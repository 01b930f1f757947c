#pragma once
// The mission screen's title picture, in the stored language.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

class tittle_Change_Sprite : public engine::Component {
public:
    engine::Ref<engine::Image> Tittle_Image;
    engine::Array<engine::Sprite> tittle_Sprites;

protected:
    void on_enable() override;
};
