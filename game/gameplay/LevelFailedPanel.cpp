/*
 * Stops the world by setting its time scale to 0 at start; setting it back is left to other code.
 */
#include "game/gameplay/LevelFailedPanel.h"

#include "engine/core/world.h"

void LevelFailedPanel::start() { world().set_time_scale(0); }

namespace {
const engine::Registration<LevelFailedPanel> registration("LevelFailedPanel", nullptr);
}  // namespace
