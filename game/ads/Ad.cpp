/*
 * Each module event becomes one log line with the event name as prefix, and nothing else reacts to
 * it. Construction stores half the screen size, and start sets the device orientation.
 */
#include "game/ads/Ad.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

void Ad::on_construct() {
    const auto& device = engine::world().device();
    // Measured once at construction, so a later rotation doesn't change it: a 1920 by 1080 screen
    // gives 960 and 540.
    xCentre = device.screen_width / 2.0f;
    yCentre = device.screen_height / 2.0f;
}

void Ad::start() { engine::world().device().orientation = engine::Orientation::auto_rotation; }

void Ad::onModuleLoadedEvent(std::string placement) { engine::log_info("onModuleLoaded:" + placement); }

void Ad::onModuleCachedEvent(std::string placement) { engine::log_info("onModuleCached:" + placement); }

void Ad::onModuleClosedEvent(std::string placement) { engine::log_info("onModuleClosed:" + placement); }

void Ad::onModuleFailedEvent(std::string placement, std::string error, bool cached) {
    // Placement "menu" with error "timeout" and cached false logs
    // "onModuleFailed:menu:timeout:False".
    engine::log_info("onModuleFailed:" + placement + ":" + error + ":" + (cached ? "True" : "False"));
}

void Ad::describe(engine::TypeBuilder<Ad>& t) {
    t.field("xCentre", &Ad::xCentre)
        .field("yCentre", &Ad::yCentre)
        .op("onModuleLoadedEvent", &Ad::onModuleLoadedEvent)
        .op("onModuleCachedEvent", &Ad::onModuleCachedEvent)
        .op("onModuleClosedEvent", &Ad::onModuleClosedEvent)
        .op("onModuleFailedEvent", &Ad::onModuleFailedEvent);
}

namespace {
const engine::Registration<Ad> registration("Ad", &Ad::describe);
}  // namespace
