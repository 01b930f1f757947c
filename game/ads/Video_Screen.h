#pragma once
// The rewarded-video dialog: every opening checks the network, asks for a
// rewarded video and credits the coins at once, without waiting for the ad.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Video_Screen : public engine::Component {
public:
    engine::Ref<engine::Text> heading_Dialouge;
    engine::Ref<engine::Text> description_Dialouge;
    engine::ObjectRef ref_Dialoge;

    bool Video_Status();
    void ButtonClicked(std::string name);

    static void describe(engine::TypeBuilder<Video_Screen>& t);

protected:
    void on_enable() override;

private:
    void _Disable();
};
