#pragma once
// The night level grid (screen 7).
#include "game/progression/LevelGrid.h"

class Level_Controller2 : public LevelGrid {
protected:
    const Progression& progression() const override;
    void register_in(Game_Controller& gc) override;
};
