/*
 * Advances a progress bar while its panel is active and puts it away when full. show_helpingLoader
 * activates the panel, update() adds to the fill and writes the percentage, and
 * reset_helpingLoader hides the panel and empties the bar for the next use.
 */
#include "game/gameplay/UI_helpingHand.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "game/core/Game_Controller.h"

// The panel is the parent of the loader's object, looked up on each call. A loader at the top of
// the hierarchy raises a ConfigError naming this object.
engine::Object& UI_helpingHand::panel() const {
    engine::Object* p = helping_Loader->object().parent();
    if (!p) throw engine::ConfigError("the loader of '" + object().path() + "' has no panel above it", &helping_Loader);
    return *p;
}

void UI_helpingHand::start() { Game_Controller::Instance()->ref_UIHelpingHand = this; }

void UI_helpingHand::update() {
    engine::Image& loader = *helping_Loader;
    if (panel().active_in_hierarchy()) {
        // Added per update, not per unit of time: a loading_value of 0.01 needs about 100 updates,
        // however long they take.
        loader.set_fill_amount(loader.fill_amount() + loading_value);
        // nearbyint in the default rounding mode: halves go to the even neighbour.
        long percent = std::lround(std::nearbyint(loader.fill_amount() * 100.0f));
        // A fill of 0.125 is 12.5 percent and shows as 12, while 0.375 is 37.5 and shows as 38.
        ref_healing->text = "Bomb Defusing : " + std::to_string(percent) + " %";
    }
    // Tested outside the panel check, so a full bar is also emptied while its panel is hidden.
    if (loader.fill_amount() >= 1) reset_helpingLoader();
}

void UI_helpingHand::reset_helpingLoader() {
    isFinished = false;
    panel().set_active(false);
    helping_Loader->set_fill_amount(0);
}

void UI_helpingHand::show_helpingLoader() { panel().set_active(true); }

void UI_helpingHand::describe(engine::TypeBuilder<UI_helpingHand>& t) {
    t.field("loading_value", &UI_helpingHand::loading_value)
        .field("helpingHand", &UI_helpingHand::helpingHand)
        .field("helping_Loader", &UI_helpingHand::helping_Loader)
        .field("ref_healing", &UI_helpingHand::ref_healing)
        .field("isFinished", &UI_helpingHand::isFinished)
        .op("show_helpingLoader", &UI_helpingHand::show_helpingLoader)
        .op("reset_helpingLoader", &UI_helpingHand::reset_helpingLoader);
}

namespace {
const engine::Registration<UI_helpingHand> registration("UI_helpingHand", &UI_helpingHand::describe);
}  // namespace
