#pragma once
// The day level grid (screen 2).
#include "game/progression/LevelGrid.h"

class Level_Controller : public LevelGrid {
protected:
    const Progression& progression() const override;
    void register_in(Game_Controller& gc) override;
};
