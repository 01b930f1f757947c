#pragma once
// The demo scene's shell: an options panel the back key closes, a rate link,
// a volume setting kept in the store, a device status line and two ads.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

namespace app {

class DemoShell : public engine::Component {
public:
    engine::Ref<engine::Text> status;
    engine::ObjectRef panel;
    engine::Ref<engine::Slider> volume;
    std::string link;
    std::string appKey;  // handed to the ad SDK, never shown

    void ShowStatus();
    void OpenPanel();
    void ClosePanel();
    void OpenLink();
    void SetVolume(float value);
    void SetName(std::string name);
    void ShowInterstitial();
    void ShowRewarded();
    void Pause();
    void Resume();
    void Quit();
    static void describe(engine::TypeBuilder<DemoShell>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace app
