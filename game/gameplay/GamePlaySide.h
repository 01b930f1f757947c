#pragma once
// The fight of the second gameplay scene, told to its HUD and dialog: the
// hero's lost health lowers the HUD's bar, every strike on an enemy spends a
// bullet, the last enemy down wins (HUD and dialog) and the hero down loses
// (the dialog, or the HUD when there is none).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class UIController;
class Game_Play_Dialoge_Handler;

class GamePlaySide : public engine::Component {
public:
    engine::Ref<UIController> hud;
    engine::Ref<Game_Play_Dialoge_Handler> dialog;  // optional
    engine::ObjectRef hero;
    engine::Array<engine::ObjectRef> enemies;
    int magazine = 12;    // bullets in a full magazine
    int totalAmmos = 60;  // bullets carried at the start, the magazine's included

    static void describe(engine::TypeBuilder<GamePlaySide>& t);

protected:
    void start() override;
    void update() override;

private:
    void watchHero();
    void watchEnemies();
    void spendBullet();
    void decide(bool won);
    float heroHealth = 1;
    float barFill = 1;  // the HUD bar's fill as last seen
    std::vector<int> enemyHp;
    int bulletsLeft = 0;
    int ammosLeft = 0;
    bool decided = false;
};
