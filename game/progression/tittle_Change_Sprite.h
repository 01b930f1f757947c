#pragma once
// The mission screen's title picture, in the stored language.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/image.h"

class tittle_Change_Sprite : public engine::Component {
public:
    engine::Ref<engine::Image> Tittle_Image;
    engine::Array<engine::Sprite> tittle_Sprites;

protected:
    void on_enable() override;
};
