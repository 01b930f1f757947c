#include "game/store/GoldCounter.h"

#include <string>

#include "game/persistence/PrefsStore.h"

void GoldCounter::on_enable() {
    shown_ = -1;
    show();
}

void GoldCounter::update() { show(); }

// The text changes only with the balance: an unchanged screen draws nothing new.
void GoldCounter::show() {
    const int gold = PrefsStore::GetInt("Gold");
    if (gold == shown_) return;
    shown_ = gold;
    amount->text = std::to_string(gold);
}

void GoldCounter::describe(engine::TypeBuilder<GoldCounter>& t) { t.field("amount", &GoldCounter::amount); }

namespace {
const engine::Registration<GoldCounter> registration("GoldCounter", &GoldCounter::describe);
}  // namespace
