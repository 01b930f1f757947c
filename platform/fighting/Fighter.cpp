/*
 * Carries a fighter through moving, striking, dying and coming back, and works out how it is drawn
 * from the times of its last hit, shot and death. Enabled fighters join a shared roster, which
 * nearest_opponent searches and Attack relies on for its target. A strike passes through the
 * target's take_strike to its health component, and the "Death" message comes back to Death.
 * Movement and strikes both wait on Fight::on, and all the timing uses scaled game time.
 */
#include "platform/fighting/Fighter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/motion/collider.h"
#include "engine/motion/nav_agent.h"
#include "engine/core/object.h"
#include "engine/view/renderer.h"
#include "engine/core/world.h"
#include "platform/fighting/Fight.h"
#include "platform/fighting/SoundEffectPlayer.h"

namespace platform {

namespace {
engine::Vec3 flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

// A fallen fighter leaves the view; one brought back shows again.
void show(engine::Object& o, bool shown) {
    if (auto* r = o.find_component<engine::Renderer>()) r->set_enabled(shown);
}
}  // namespace

void Fighter::on_enable() { roster_.push_back(this); }

void Fighter::on_disable() {
    // Also drops references whose fighter is already gone, so the roster does not gather empty
    // entries.
    std::erase_if(roster_, [this](const engine::Ref<Fighter>& f) { return f.get() == this || !f; });
}

void Fighter::update() {
    // Health given back after a death brings the fighter back into the fight.
    if (dead_ && !health().isDead()) {
        dead_ = false;
        in_view_ = true;
        show(object(), true);
    }
    // The fallen leave the view once their fall has been seen.
    if (dead_ && in_view_ && world().time().scaled - died_at_ >= fall_seconds) {
        in_view_ = false;
        show(object(), false);
    }
}

engine::FigureLook Fighter::figure_look() const {
    struct KindLook {
        const char* kind;
        engine::FigureShape shape;
        engine::Color color;
    };
    // The hero a round sky-blue body, raiders pointed: melee a red diamond, ranged a violet arrowhead.
    static constexpr KindLook looks[] = {
        {"hero", engine::FigureShape::disc, {0.32f, 0.78f, 0.98f, 1}},
        {"melee", engine::FigureShape::diamond, {0.92f, 0.3f, 0.24f, 1}},
        {"ranged", engine::FigureShape::triangle, {0.74f, 0.44f, 0.98f, 1}},
    };
    const bool hero = is_hero();
    // A kind that is neither "ranged" nor the hero's, even an empty one, is drawn as melee, so one
    // row of the table always matches.
    const std::string_view seen_as = hero ? "hero" : kind == "ranged" ? "ranged" : "melee";  // the side decides the hero
    engine::FigureLook look;
    look.on_top = hero;
    for (const KindLook& k : looks)
        if (seen_as == k.kind) look.shape = k.shape, look.color = k.color;
    const double now = world().time().scaled;
    // Fades from 1 to 0 over flash_seconds: 0.09 seconds after a hit the flash is 0.5. The first
    // test skips the -1 that means no hit yet.
    if (lastHitAt >= 0 && now >= lastHitAt) look.flash = std::max(0.f, 1 - float(now - lastHitAt) / flash_seconds);
    // The lower bound keeps the value above 0 at the very moment of death, when no time has passed
    // yet; the upper one holds it at 1 after the fall.
    if (dead_) look.fallen = std::clamp(float(now - died_at_) / fall_seconds, 0.01f, 1.f);
    if (lastShotAt >= 0 && now >= lastShotAt && now - lastShotAt < shot_seconds) {
        look.shot = std::max(0.01f, float(now - lastShotAt) / shot_seconds);
        look.shot_at = shot_at_;
    }
    return look;
}

// A fighter without a health component is a setup error and throws, so callers may use the
// reference unchecked.
FighterHealth& Fighter::health() const {
    auto* h = object().find_component<FighterHealth>();
    if (!h) throw engine::ConfigError("fighter '" + object().path() + "' has no health component", nullptr);
    return *h;
}

bool Fighter::alive() const { return !dead_ && !health().isDead(); }
// The side never changes: asked once, as the pairs of fighters are looked at every frame.
bool Fighter::is_hero() const {
    if (side_ < 0) side_ = health().is_hero() ? 1 : 0;
    return side_ == 1;
}

float Fighter::ground_distance(const Fighter& other) const {
    return engine::distance(flat(object().transform.position), flat(other.object().transform.position));
}

// Scans the whole roster and keeps the closest candidate. The comparison is strict, so of two
// opponents at equal distance the one that joined earlier wins.
Fighter* Fighter::nearest_opponent() const {
    Fighter* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    bool hero = is_hero();
    for (const auto& ref : roster_) {
        Fighter* f = ref.get();
        if (!f || f == this || f->dead_ || !f->is_active_and_enabled() || f->is_hero() == hero || !f->alive()) continue;
        float d = ground_distance(*f);
        if (d < best_distance) best = f, best_distance = d;
    }
    return best;
}

Fighter* Fighter::nearest_in_sight() const {
    Fighter* f = nearest_opponent();
    // Testing the nearest one alone is enough: if it is out of sight, so are the others.
    return f && (sight <= 0 || ground_distance(*f) <= sight) ? f : nullptr;
}

// With damage 5 and damageCut 0.25, the first strike is 3.75: 3 points are taken and 0.75 is
// carried. The second comes to 4.5, takes 4 and carries 0.5. Rounding each strike by itself would
// lose or add points over a long fight.
void Fighter::take_strike(float damage) {
    const float exact = damage * (1 - std::clamp(damageCut, 0.f, 1.f)) + carry_;
    const float whole = std::floor(exact);
    carry_ = exact - whole;
    health().SubstractHealth(static_cast<int>(whole));
}

bool Fighter::in_reach(const Fighter& other) const {
    const engine::Vec3 a = object().transform.position, b = other.object().transform.position;
    // The cheap distance test runs first, so the grid is asked only about opponents already within
    // range.
    return ground_distance(other) <= attackRange && engine::nav_grid(world()).clear(a, b, 0);
}

float Fighter::body_radius() const {
    const auto* body = object().find_component<engine::Collider>();
    return body ? body->radius : engine::NavGrid::clearance;
}

void Fighter::move(engine::Vec3 direction) {
    if (dead_ || !Fight::on(world())) return;
    engine::Vec3 d = flat(direction);
    // A zero vector has no direction to normalize; a purely vertical one also ends here, as its
    // height was dropped above.
    if (d.length() == 0) return;
    engine::Vec3& p = object().transform.position;
    // The step depends on moveSpeed and the frame time, not on the length of direction: at speed 3
    // and a delta of 0.02 it is 0.06 units.
    p = engine::nav_grid(world()).keep_out(p + d.normalized() * (moveSpeed * static_cast<float>(world().time().delta)),
                                           body_radius());
}

void Fighter::walk_to(engine::NavRoute& route, engine::Vec3 target) {
    const engine::Vec3 p = object().transform.position;
    // The difference to the next point only gives the heading, since move normalizes it.
    move(route.next_point(engine::nav_grid(world()), p, target, body_radius()) - p);
}

void Fighter::Attack() {
    if (!alive() || !Fight::on(world()) || world().time().scaled < ready_at_) return;
    Fighter* target = nearest_opponent();
    if (!target || !in_reach(*target)) return;
    // The cooldown starts only once a target is in reach, so a swing at nothing costs no waiting
    // time.
    ready_at_ = world().time().scaled + attackCooldown;
    SoundEffectPlayer::play("Hit", target->object().transform.position);
    target->lastHitAt = static_cast<float>(world().time().scaled);
    if (kind == "ranged") {  // a shot seen flying, not a blow from afar
        lastShotAt = target->lastHitAt;
        shot_at_ = target->object().transform.position;
    }
    // The fraction is kept here and left to the target: 5 points at a scale of 1.5 arrive as 7.5,
    // before its armour and carry.
    target->take_strike(static_cast<float>(attackDamage) * strikeScale);
}

void Fighter::Death() {
    // A repeated message keeps the first time of death, so the fall does not start over.
    if (!dead_) died_at_ = world().time().scaled;
    dead_ = true;
    if (auto* agent = object().find_component<engine::NavAgent>()) agent->stop();
}

// The roster is static and outlives the fighters in it, which is why a reset hook empties it.
void Fighter::describe(engine::TypeBuilder<Fighter>& t) {
    t.field("moveSpeed", &Fighter::moveSpeed)
        .field("attackRange", &Fighter::attackRange)
        .field("attackDamage", &Fighter::attackDamage)
        .field("attackCooldown", &Fighter::attackCooldown)
        .field("strikeScale", &Fighter::strikeScale)
        .field("damageCut", &Fighter::damageCut)
        .field("sight", &Fighter::sight)
        .field("kind", &Fighter::kind)
        .field("lastHitAt", &Fighter::lastHitAt)
        .field("lastShotAt", &Fighter::lastShotAt)
        .field("dead", &Fighter::dead_)
        .op("Attack", &Fighter::Attack)
        .op("Death", &Fighter::Death)
        .on_reset([] { roster_.clear(); });
}

namespace {
const engine::Registration<Fighter> registration("Fighter", &Fighter::describe);
}  // namespace

}  // namespace platform
