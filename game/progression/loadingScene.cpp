/*
 * Turns a requested scene type into an advertisement and a scene name, then loads that scene in a
 * routine. start() settles the type, calls the advertisement if there is one and starts load(),
 * which waits, begins the asynchronous load and polls it once per frame. show_progress() passes
 * the same scaled value to the slider, the label and the log.
 */
#include "game/progression/loadingScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "game/ads/AdCalls.h"

namespace {

using SceneType = loadingScene::SceneType;

constexpr double kWaitBeforeLoad = 3.0;

// Matching is exact and case-sensitive; any other text keeps the type configured on the component.
SceneType type_from_request(const std::string& request, SceneType configured) {
    if (request == "Home") return SceneType::home;
    if (request == "Restart") return SceneType::restart;
    if (request == "Next") return SceneType::next;
    return configured;
}

// The advertisement each change asks for, and the scene it loads.
struct Route {
    // Pointer to an AdCalls member function; null means that no advertisement is called.
    void (AdCalls::*ad)() = nullptr;
    const char* scene = "";
};

Route route_of(SceneType type) {
    switch (type) {
        case SceneType::home: return {&AdCalls::Stage_Admix, "Main_Menu"};
        // Restart and play share one route, so both load DayScene after the same advertisement
        // call.
        case SceneType::restart:
        case SceneType::play: return {&AdCalls::Stage_Admix, "DayScene"};
        case SceneType::next: return {&AdCalls::RewardVideo, "DayScene"};
        case SceneType::none: break;
    }
    return {};
}

}  // namespace

// Loading reports 0.9 when ready, so 0.45 becomes 0.5 and anything from 0.9 up becomes 1.
float loadingScene::progressValue(float p) { return std::clamp(p / 0.9f, 0.f, 1.f); }

std::string loadingScene::progressLabel(float v) {
    char text[32];
    // Seven significant digits without trailing zeros, so 0.5 prints as "50%". The doubled percent
    // sign prints one.
    std::snprintf(text, sizeof text, "%.7g%%", static_cast<double>(v * 100.f));
    return text;
}

void loadingScene::start() {
    // The text request counts only outside gameplay; with isGamePlay set, the configured type is
    // used as it is.
    if (!isGamePlay && !scene_type.empty()) ref_selectSceneType = type_from_request(scene_type, ref_selectSceneType);
    const Route route = route_of(ref_selectSceneType);
    // Without an AdCalls instance the advertisement is skipped and loading still goes ahead.
    if (route.ad && AdCalls::instance) ((*AdCalls::instance).*route.ad)();
    ref_Scene_name = route.scene;
    if (ref_Scene_name.empty()) {
        // Asking the engine for a scene without a name would only fail later and less clearly.
        engine::log_warning(world().describe(*this) + ": no scene type set, nothing to load");
        return;
    }
    start_routine(load());
}

engine::Routine loadingScene::load() {
    co_await engine::wait_seconds(kWaitBeforeLoad);
    ref_Loading_Sync = engine::scenes(world()).load_scene_async(ref_Scene_name);
    // A failed load must end the loop too, or the routine would poll it forever.
    while (!ref_Loading_Sync->done && !ref_Loading_Sync->failed) {
        show_progress(ref_Loading_Sync->progress);
        co_await engine::next_frame();
    }
}

void loadingScene::show_progress(float p) {
    const float v = progressValue(p);
    slider->set_value(v);
    progressText->text = progressLabel(v);
    engine::log_info("loading '" + ref_Scene_name + "': " + progressText->text);
}

void loadingScene::describe(engine::TypeBuilder<loadingScene>& t) {
    t.field("isGamePlay", &loadingScene::isGamePlay)
        .field("ref_Scene_name", &loadingScene::ref_Scene_name)
        .field("slider", &loadingScene::slider)
        .field("progressText", &loadingScene::progressText)
        .field("scene_type", &loadingScene::scene_type)
        .field("ref_selectSceneType", &loadingScene::ref_selectSceneType);
}

namespace {
// These names are the text forms of the enum values and are lower case, unlike the "Home",
// "Restart" and "Next" requests matched above.
const engine::EnumRegistration<SceneType> scene_type_registration(
    "SceneType", {{"none", SceneType::none},
                  {"home", SceneType::home},
                  {"restart", SceneType::restart},
                  {"next", SceneType::next},
                  {"play", SceneType::play}});
const engine::Registration<loadingScene> registration("loadingScene", &loadingScene::describe);
}  // namespace
