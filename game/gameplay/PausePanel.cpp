/*
 * Registers PausePanel with BaseUI as its base and adds nothing.
 */
#include "game/gameplay/PausePanel.h"

#include "engine/core/registry.h"

namespace {
const engine::Registration<PausePanel> registration("PausePanel", [](auto& t) { t.template base<BaseUI>(); });
}  // namespace
