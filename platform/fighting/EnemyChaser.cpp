/*
 * Steers an enemy each frame: it halts when it is dead, the fight is not running or no opponent is
 * left, strikes when the nearest opponent is in reach, and otherwise walks towards it. The Fighter
 * and NavAgent on the same object do the actual work.
 */
#include "platform/fighting/EnemyChaser.h"

#include "engine/motion/nav_agent.h"
#include "engine/core/object.h"
#include "platform/fighting/Fight.h"
#include "platform/fighting/Fighter.h"

namespace platform {

void EnemyChaser::update() {
    auto& self = object().get<Fighter>();
    auto& agent = object().get<engine::NavAgent>();
    Fighter* hero = self.alive() && Fight::on(world()) ? self.nearest_opponent() : nullptr;
    if (!hero) {
        agent.stop();
        return;
    }
    if (self.in_reach(*hero)) {
        agent.stop();
        // Called on every frame in reach; the cooldown inside Attack spaces out the strikes.
        self.Attack();
        return;
    }
    agent.speed = self.moveSpeed;
    // Set again each frame, since the opponent keeps moving.
    agent.set_destination(hero->object().transform.position);
}

void EnemyChaser::describe(engine::TypeBuilder<EnemyChaser>&) {}

namespace {
const engine::Registration<EnemyChaser> registration("EnemyChaser", &EnemyChaser::describe);
}  // namespace

}  // namespace platform
