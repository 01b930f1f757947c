/*
 * Sets a health bar's fill from the health events of one fighter. The bar signs on and off through
 * the hooks in health_feed as it is enabled and disabled, and OnHealthChange drops events about
 * anyone else.
 */
#include "platform/fighting/FighterHealthBar.h"

#include "engine/core/object.h"
#include "platform/fighting/FighterHealth.h"

namespace platform {

// Created on first use, so the hooks can be installed during static initialization, whatever order
// the source files run in.
HealthFeed& health_feed() {
    static HealthFeed feed;
    return feed;
}

void FighterHealthBar::on_enable() {
    // A fighter set beforehand is kept; the parent is only the default.
    if (!fighter.is_set()) fighter = object().parent();
    // Calling an empty std::function throws, so a bar without installed hooks just stays as it is.
    if (health_feed().listen) health_feed().listen(*this);
}

void FighterHealthBar::on_disable() {
    if (health_feed().forget) health_feed().forget(*this);
}

void FighterHealthBar::OnHealthChange(float percentage, engine::Object* who) {
    if (who && fighter.get() == who) bar->set_fill_amount(percentage);
}

void FighterHealthBar::describe(engine::TypeBuilder<FighterHealthBar>& t) {
    t.field("bar", &FighterHealthBar::bar).field("fighter", &FighterHealthBar::fighter);
}

namespace {
const engine::Registration<FighterHealthBar> registration("FighterHealthBar", &FighterHealthBar::describe);
}  // namespace

}  // namespace platform
