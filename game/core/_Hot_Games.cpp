/*
 * Routes a press by the name it carries: "OK" begins the animated close of ref_Dialogue, and each
 * of three game names opens its stored address through the platform. _Disable finishes the close
 * on that same object.
 */
#include "game/core/_Hot_Games.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/core/AnimatedClose.h"

// No routine and no click: these links act on the press itself.
void _Hot_Games::_Game_Links(std::string gamename) {
    // Names are compared exactly, case included, and a name outside the four does nothing.
    auto open = [](const std::string& address) { engine::world().platform().open_url(address); };
    if (gamename == "OK")
        AnimatedClose::begin(*this, ref_Dialogue);
    else if (gamename == "Halvern")
        open(gameLink1);
    else if (gamename == "Trisk")
        open(gameLink2);
    else if (gamename == "Maplow")
        open(gameLink3);
}

void _Hot_Games::_Disable() { AnimatedClose::finish(*this, ref_Dialogue, false); }

namespace {
const engine::Registration<_Hot_Games> registration("_Hot_Games", [](auto& t) {
    t.field("ref_Dialogue", &_Hot_Games::ref_Dialogue)
        .field("gameLink1", &_Hot_Games::gameLink1)
        .field("gameLink2", &_Hot_Games::gameLink2)
        .field("gameLink3", &_Hot_Games::gameLink3)
        .op("_Game_Links", &_Hot_Games::_Game_Links)
        .op("_Disable", &_Hot_Games::_Disable);
});
}  // namespace
