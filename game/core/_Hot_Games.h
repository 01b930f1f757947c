#pragma once
// The promotion panel: three promoted games' store pages, opened at once.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

class _Hot_Games : public engine::Component {
public:
    engine::ObjectRef ref_Dialogue;
    // Store pages of "Halvern", "Trisk" and "Maplow".
    std::string gameLink1;
    std::string gameLink2;
    std::string gameLink3;

    void _Game_Links(std::string gamename);
    void _Disable();
};
