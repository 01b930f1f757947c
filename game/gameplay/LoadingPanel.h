#pragma once
// Leaving a level: show a loading panel and tell its loading screen which
// kind of change is asked ("Home", "Restart", "Next").
#include <string>

namespace engine {
class Object;
}

void show_loading_panel(engine::Object& panel, const std::string& scene_type);
