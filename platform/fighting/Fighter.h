#pragma once
// A fighter of the fighting template: moves on the ground plane, strikes the
// nearest opponent in range once per cooldown, and stops at the "Death"
// message. Its health lives in the game's health component on the same object.
// Seen from above, each kind has its own shape and colour, a strike it takes
// flashes it, a ranged one's shot flies to its mark, and it falls when it
// dies before it leaves the view.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/motion/nav_grid.h"
#include "engine/view/figure.h"
#include "platform/fighting/FighterHealth.h"

namespace platform {

class Fighter : public engine::Component, public engine::Figure {
public:
    float moveSpeed = 3;        // units per second
    float attackRange = 1.6f;   // reach of a strike, on the ground plane
    int attackDamage = 5;       // health points a strike takes
    float attackCooldown = 0.5f;  // seconds of game time between strikes
    float strikeScale = 1;      // a strike takes attackDamage x this (raiders grow by it)
    float damageCut = 0;        // share of every strike taken that armour stops, 0..1
    float sight = 0;            // how far it sees opponents; 0: the whole field
    std::string kind;           // what it is, for the view: "hero", "melee", "ranged"
    float lastHitAt = -1;       // scaled time of the last strike it took; -1 before any
    float lastShotAt = -1;      // scaled time a ranged fighter last fired; -1 before any

    // Strikes the nearest living opponent within reach, if the cooldown allows.
    void Attack();
    // Sent by the health component when health reaches 0.
    void Death();

    // Walks along `direction` (its height ignored) for this frame; walls and
    // props stop it, and it slides along them.
    void move(engine::Vec3 direction);
    // Walks this frame's step towards `target`, round the obstacles by `route`.
    void walk_to(engine::NavRoute& route, engine::Vec3 target);
    bool stopped() const { return dead_; }
    bool alive() const;
    bool is_hero() const;
    FighterHealth& health() const;
    // The nearest living fighter of the other side, or null.
    Fighter* nearest_opponent() const;
    // The same, among those within sight.
    Fighter* nearest_in_sight() const;
    // A strike of `damage` points lands: armour stops its share, and the
    // fractions carry over to the next, so the health lost stays whole.
    void take_strike(float damage);
    float ground_distance(const Fighter& other) const;
    // Within reach, with no wall or prop in the line of the strike.
    bool in_reach(const Fighter& other) const;

    // How it looks from above now: hero, melee or ranged, flashing, falling.
    engine::FigureLook figure_look() const override;
    static constexpr float flash_seconds = 0.18f, fall_seconds = 0.6f, shot_seconds = 0.15f;

    // Every fighter on an active object, in the order they joined.
    static const std::vector<engine::Ref<Fighter>>& roster() { return roster_; }
    static void describe(engine::TypeBuilder<Fighter>& t);

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    float body_radius() const;

    static inline std::vector<engine::Ref<Fighter>> roster_;
    double ready_at_ = 0;
    float carry_ = 0;  // fractions of points struck but not yet taken
    mutable int side_ = -1;  // 1 hero, 0 enemy, -1 not asked yet
    bool dead_ = false;
    double died_at_ = 0;  // scaled time
    engine::Vec3 shot_at_;  // where its last shot went
    bool in_view_ = true;
};

}  // namespace platform
