/*
 * Runs the exit dialog: its named buttons quit or dismiss it, and its numbered ones open a game's
 * link.
 */
#include "game/core/Exit_Screen.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/core/ButtonRoutine.h"

void Exit_Screen::ButtonClicked(int Id) {
    // `Id` is a position in `ref_Hot_Games` counted from 0, used directly as the array index.
    ButtonRoutine::press_index(*this, Id, +[](Exit_Screen& s, int id) {
        engine::world().platform().open_url(s.ref_Hot_Games[static_cast<std::size_t>(id)].game_Link);
    });
}

void Exit_Screen::BaiscButton(std::string name) {
    // "NO" deactivates the dialog's own object, so it can be shown again later.
    static const ButtonRoutine::Actions<Exit_Screen> actions = {
        {"YES", [](Exit_Screen&) { engine::world().platform().quit(); }},
        {"NO", [](Exit_Screen& s) { s.object().set_active(false); }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Exit_Screen::on_enable() {
    // Copied at each enable, so a sprite changed while the dialog was hidden appears at the next
    // showing.
    for (auto& game : ref_Hot_Games) game.game_Image->sprite = game.game_Sprite;
}

namespace {
const engine::Registration<Exit_Screen> registration("Exit_Screen", [](auto& t) {
    t.field("ref_Hot_Games", &Exit_Screen::ref_Hot_Games)
        .op("ButtonClicked", &Exit_Screen::ButtonClicked)
        .op("BaiscButton", &Exit_Screen::BaiscButton);
});
}  // namespace
