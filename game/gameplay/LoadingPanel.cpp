#include "game/gameplay/LoadingPanel.h"

#include "engine/object.h"
#include "engine/registry.h"

// The loading screen is reached by its registered name, so a level only needs
// the panel, not the loading screen's own header.
void show_loading_panel(engine::Object& panel, const std::string& scene_type) {
    panel.set_active(true);
    const engine::TypeInfo* type = engine::Registry::instance().find("loadingScene");
    engine::Component* screen = type ? panel.find_component(*type) : nullptr;
    const engine::FieldInfo* field = type ? type->field("scene_type") : nullptr;
    if (!screen || !field || field->codec != &engine::codec_for<std::string>())
        throw engine::ConfigError("object '" + panel.path() + "' has no loading screen with a scene_type", nullptr);
    *static_cast<std::string*>(field->at(screen)) = scene_type;
}
