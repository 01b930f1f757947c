#include "game/gameplay/LoadingPanel.h"

#include "engine/object.h"
#include "game/progression/loadingScene.h"

void show_loading_panel(engine::Object& panel, const std::string& scene_type) {
    panel.set_active(true);
    // Set in the frame it shows: the loading screen reads it when it first runs.
    panel.get<loadingScene>().scene_type = scene_type;
}
