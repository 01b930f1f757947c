/*
 * Sets the world's time scale to 0 when start runs; this class does not set it back.
 */
#include "game/gameplay/GameCompletePanel.h"

#include "engine/core/world.h"

void GameCompletePanel::start() { world().set_time_scale(0); }

void GameCompletePanel::describe(engine::TypeBuilder<GameCompletePanel>& t) { t.field("reward", &GameCompletePanel::reward); }

namespace {
const engine::Registration<GameCompletePanel> registration("GameCompletePanel", &GameCompletePanel::describe);
}  // namespace
