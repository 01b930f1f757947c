#include "game/gameplay/GamePlaySide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "game/gameplay/Game_Play_Dialoge_Handler.h"
#include "game/gameplay/UIController.h"
#include "platform/fighting/BasicHealth.h"

namespace {
platform::BasicHealth& health(const engine::ObjectRef& fighter) { return fighter->get<platform::BasicHealth>(); }
}  // namespace

void GamePlaySide::start() {
    bulletsLeft = std::min(magazine, totalAmmos);
    ammosLeft = totalAmmos;
    hud->set_Ammos_Status(bulletsLeft, ammosLeft);
    heroHealth = health(hero).fraction();
    barFill = hud->ref_HealthBar->fill_amount();
    enemyHp.clear();
    for (auto& e : enemies) enemyHp.push_back(health(e).hp);
}

void GamePlaySide::update() {
    if (!decided) watchHero();
    // The HUD decides on its own too (the clock out, its bar empty): the
    // first outcome stands, and a raider falling after it wins nothing.
    if (hud->ref_gameStatus != UIController::GameStatus::None) decided = true;
    if (!decided) watchEnemies();
}

void GamePlaySide::watchHero() {
    auto& h = health(hero);
    if (h.isDead()) return decide(false);
    // The HUD's bar rising is a medikit: the hero gets that health back, so
    // the bar and the hero never part.
    const float fill = hud->ref_HealthBar->fill_amount();
    if (fill > barFill) {
        const int on_bar = static_cast<int>(std::lround(fill * static_cast<float>(h.maxHp)));
        if (on_bar > h.hp) h.AddHealth(on_bar - h.hp);
    }
    float now = h.fraction();
    if (now < heroHealth) hud->damage_HealthBAR((heroHealth - now) * 100);
    heroHealth = now;
    barFill = hud->ref_HealthBar->fill_amount();
}

void GamePlaySide::watchEnemies() {
    bool all_down = true;
    for (std::size_t i = 0; i < enemyHp.size(); ++i) {
        int hp = health(enemies[i]).hp;
        // One bullet per enemy and update, however much health was lost.
        if (hp < enemyHp[i]) spendBullet();
        enemyHp[i] = hp;
        all_down = all_down && hp == 0;
    }
    // With no enemies listed, all_down stays true and the first update wins.
    if (all_down) decide(true);
}

// A strike spends a bullet; an empty magazine reloads from what is carried.
void GamePlaySide::spendBullet() {
    if (ammosLeft <= 0) return;
    ammosLeft -= 1;
    // Traced from 12 and 60: eleven strikes leave 1 and 49, the twelfth leaves 48 carried and
    // reloads min(12, 48) = 12. The last bullet of all gives min(12, 0) = 0.
    bulletsLeft = bulletsLeft > 1 ? bulletsLeft - 1 : std::min(magazine, ammosLeft);
    hud->set_Ammos_Status(bulletsLeft, ammosLeft);
}

void GamePlaySide::decide(bool won) {
    decided = true;
    if (won) {
        hud->GameCompleted();
        if (dialog) dialog->_Level_Completed();
    } else if (dialog) {
        // The hero fell: the dialog tells it. The HUD's own failure (the
        // countdown, its empty bar) shows its panel and freezes the game, so
        // the HUD is only marked decided.
        hud->decide();
        dialog->_Level_Failed();
    } else {
        hud->GameFailed();
    }
}

void GamePlaySide::describe(engine::TypeBuilder<GamePlaySide>& t) {
    t.field("hud", &GamePlaySide::hud)
        .field("dialog", &GamePlaySide::dialog)
        .field("hero", &GamePlaySide::hero)
        .field("enemies", &GamePlaySide::enemies)
        .field("magazine", &GamePlaySide::magazine)
        .field("totalAmmos", &GamePlaySide::totalAmmos)
        .field("heroHealth", &GamePlaySide::heroHealth)
        .field("barFill", &GamePlaySide::barFill)
        .field("bulletsLeft", &GamePlaySide::bulletsLeft)
        .field("ammosLeft", &GamePlaySide::ammosLeft)
        .field("decided", &GamePlaySide::decided);
}

namespace {
const engine::Registration<GamePlaySide> registration("GamePlaySide", &GamePlaySide::describe);
}  // namespace
