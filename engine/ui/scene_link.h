#pragma once
// A button's way to another scene: `open` loads the configured scene by name
// at the end of the frame. For menus that switch between configurations of
// themselves without a loading screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class SceneLink : public Component {
public:
    std::string scene;

    void open();
    static void describe(TypeBuilder<SceneLink>& t);
};

}  // namespace engine
