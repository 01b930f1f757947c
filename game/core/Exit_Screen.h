#pragma once
// The exit dialog: quit or stay, and a row of promoted games to open.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/core/Ref_HotGames_Meta.h"

class Exit_Screen : public engine::Component {
public:
    engine::Array<Ref_HotGames_Meta> ref_Hot_Games;

    void ButtonClicked(int Id);
    void BaiscButton(std::string name);

protected:
    void on_enable() override;
};
