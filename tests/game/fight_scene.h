#pragma once
// The shipped fighting scene, set up as the menu leaves it: a mode, a level,
// a vehicle and the stored hero health.
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/gameMgr.h"
#include "game/gameplay/uiManager.h"
#include "game_fixture.h"
#include "platform/fighting/InputManager.h"

class FightSceneTest : public GameTest {
protected:
    struct Setup {
        std::string mode = "Day";
        int level = 0;
        int vehicle = 0;
        bool autoplay = true;
    };

    void enter(const Setup& s) {
        if (!s.mode.empty()) store().set_string("ModeType", s.mode);
        auto gc = Game_Controller::Instance();
        gc->selected_Level = gc->selected_Level_Night = s.level;
        gc->active_Car_no = s.vehicle;
        platform::InputManager::autoplay = s.autoplay;
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("DayScene"));
    }

    // Steps until the level ends (or `limit` seconds pass); the seconds it took.
    double fight(double limit = 120) {
        double t = 0;
        while (t < limit && !gameMgr::gm->is_game_Finished) {
            frames(1);
            t += 1.0 / 60.0;
        }
        return t;
    }

    gameMgr& manager() { return *gameMgr::gm; }
    bool active(const std::string& path) { return find(path).active_in_hierarchy(); }
};
