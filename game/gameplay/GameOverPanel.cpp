/*
 * Registers GameOverPanel with BaseUI as its base and adds no fields or ops.
 */
#include "game/gameplay/GameOverPanel.h"

#include "engine/core/registry.h"

namespace {
const engine::Registration<GameOverPanel> registration("GameOverPanel", [](auto& t) { t.template base<BaseUI>(); });
}  // namespace
