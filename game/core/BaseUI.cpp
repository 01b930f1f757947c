/*
 * Runs the shared press routine with an empty action table, so no name matches.
 */
#include "game/core/BaseUI.h"

#include "engine/core/registry.h"
#include "game/core/ButtonRoutine.h"

void BaseUI::ButtonClicked(std::string name) {
    // Static, since the routine still refers to it after this call returns.
    static const ButtonRoutine::Actions<BaseUI> none;
    ButtonRoutine::press(*this, std::move(name), none);
}

namespace {
const engine::Registration<BaseUI> registration("BaseUI", [](auto& t) { t.op("ButtonClicked", &BaseUI::ButtonClicked); });
}
