#pragma once
// The loading panel: showing it is the whole request. On its first run it
// turns the scene type into a scene and an advertisement, waits 3 s of
// scaled time, then loads the scene asynchronously while the slider and the
// "NN%" label follow the progress.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/scene/scene_loader.h"

class loadingScene : public engine::Component {
public:
    enum class SceneType : std::int32_t { none = 0, home = 1, restart = 2, next = 3, play = 4 };

    bool isGamePlay = false;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> progressText;
    std::string scene_type;
    SceneType ref_selectSceneType = SceneType::none;

    // The bar's value for the platform's load progress p (0.9 is loaded).
    static float progressValue(float p);
    // v as a percentage in the general number format: "50%", "66.66667%".
    static std::string progressLabel(float v);

    static void describe(engine::TypeBuilder<loadingScene>& t);

protected:
    void start() override;

private:
    engine::Routine load();
    void show_progress(float p);

    std::shared_ptr<engine::AsyncLoad> ref_Loading_Sync;
    std::string ref_Scene_name;
};
