/*
 * Runs the privacy dialog: two buttons open its pages, and accepting stores the consent before
 * closing. Closing has two stages: AnimatedClose::begin starts it, and the registered `_Disable`
 * finishes it.
 */
#include "game/core/Privacy_Policy.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/core/AnimatedClose.h"
#include "game/core/ButtonRoutine.h"
#include "game/persistence/PrefsStore.h"

void Privacy_Policy::ButtonClicked(std::string name) {
    static const ButtonRoutine::Actions<Privacy_Policy> actions = {
        {"Privacy", [](Privacy_Policy& p) { engine::world().platform().open_url(p.privacyLink); }},
        {"Terms", [](Privacy_Policy& p) { engine::world().platform().open_url(p.termsLink); }},
        {"Accept",
         [](Privacy_Policy& p) {
             // Stored before the closing starts, so the consent holds even if the closing is cut
             // short. MainMenuUI reads the same key to decide whether to open the dialog.
             PrefsStore::SetInt("privacy", 1);
             AnimatedClose::begin(p, p.ref_dialoge);
         }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Privacy_Policy::on_enable() {
    // Read at each enable, so accepting changes the mark at the next opening, not during the
    // current one. The reference may be left empty.
    if (ref_Accept_Back) ref_Accept_Back->set_enabled(PrefsStore::GetInt("privacy", 0) == 1);
}

// Unlike the other dialogs, the privacy dialog keeps its animator enabled.
void Privacy_Policy::_Disable() { AnimatedClose::finish(*this, ref_dialoge, true); }

namespace {
const engine::Registration<Privacy_Policy> registration("Privacy_Policy", [](auto& t) {
    t.field("ref_dialoge", &Privacy_Policy::ref_dialoge)
        .field("privacyLink", &Privacy_Policy::privacyLink)
        .field("termsLink", &Privacy_Policy::termsLink)
        .field("ref_Accept_Back", &Privacy_Policy::ref_Accept_Back)
        .op("ButtonClicked", &Privacy_Policy::ButtonClicked)
        .op("_Disable", &Privacy_Policy::_Disable);
});
}  // namespace
