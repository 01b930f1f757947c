/*
 * Keeps one panel of ref_screens active by index. setScreen hides the old panel, shows the new one
 * and stacks the index it left; BackPressed unwinds that stack. Requests arrive through the
 * ActionHandler event, which is subscribed only while the component is enabled, or through the
 * registered ops. start empties the stack and publishes this instance on Game_Controller.
 */
#include "game/core/UIScreens.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/core/ActionHandler.h"
#include "game/core/Game_Controller.h"

void UIScreens::setScreen(int screenIndex) {
    // Resolve the target first: a bad index must not leave the switcher half-changed.
    engine::Object& next = *ref_screens[static_cast<std::size_t>(screenIndex)];
    prev_Screen = current_Screen;
    current_Screen = screenIndex;
    // Hiding comes before showing, so choosing the current panel again still leaves it active.
    ref_screens[static_cast<std::size_t>(prev_Screen)]->set_active(false);
    next.set_active(true);
    // An index is stacked at most once. Starting at 0, the calls 1, 2, 0 leave 0, 1, 2 in the
    // list; a further call to 1 leaves 0, which is already there, so the list stays as it is.
    if (screenIndex != prev_Screen && std::find(screenList.begin(), screenList.end(), prev_Screen) == screenList.end())
        screenList.push_back(prev_Screen);
}

void UIScreens::BackPressed() {
    // Nothing to return to: the shown panel stays shown.
    if (screenList.empty()) return;
    const int back = screenList.back();
    engine::Object& target = *ref_screens[static_cast<std::size_t>(back)];
    // The panel being left goes into prev_Screen but not onto the stack, so going back cannot be
    // undone by another back press.
    prev_Screen = current_Screen;
    ref_screens[static_cast<std::size_t>(current_Screen)]->set_active(false);
    current_Screen = back;
    target.set_active(true);
    screenList.pop_back();
}

void UIScreens::on_enable() { ActionHandler::ref_UIScreens.subscribe(*this, &UIScreens::setScreen); }

void UIScreens::on_disable() { ActionHandler::ref_UIScreens.unsubscribe(*this, &UIScreens::setScreen); }

void UIScreens::start() {
    screenList.clear();
    Game_Controller::Instance()->ref_UIScreens = this;
}

namespace {
const engine::Registration<UIScreens> registration("UIScreens", [](auto& t) {
    t.field("ref_screens", &UIScreens::ref_screens)
        .field("prev_Screen", &UIScreens::prev_Screen)
        .field("current_Screen", &UIScreens::current_Screen)
        .field("screenList", &UIScreens::screenList)
        .op("setScreen", &UIScreens::setScreen)
        .op("BackPressed", &UIScreens::BackPressed);
});
}  // namespace
