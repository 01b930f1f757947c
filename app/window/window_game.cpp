#include "app/window/window_game.h"

#include <SDL_image.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "app/window/offscreen_frame.h"
#include "app/window/sdl_audio.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/view/frame_signature.h"
#include "engine/view/render.h"
#include "engine/view/world_view.h"
#include "platform/fighting/Fight.h"
#include "platform/fighting/InputManager.h"

namespace app {

namespace {
constexpr std::uint64_t fight_keys_quiet_steps = 30;  // half a second of steps

constexpr int default_width = 1280, default_height = 720;

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The engine's name for a key: SDL's, with the Android back button as the back key.
std::string key_name(SDL_Keycode key) {
    if (key == SDLK_AC_BACK) return "Escape";
    return SDL_GetKeyName(key);
}

// As `set input` names it, so that a recording replays the device.
const char* input_name(int type) {
    switch (type) {
        case platform::InputManager::touch: return "touch";
        case platform::InputManager::joypad: return "joypad";
        default: return "keyboard";
    }
}

}  // namespace

int steps_due(double elapsed, double* backlog) {
    *backlog += std::max(0.0, elapsed);
    int steps = 0;
    while (*backlog >= step_seconds && steps < max_steps_per_frame) {
        *backlog -= step_seconds;
        ++steps;
    }
    if (*backlog >= step_seconds) *backlog = 0;  // a stall: let the lost time go
    return steps;
}

WindowGame::WindowGame(PlayOptions options)
    : options_(std::move(options)),
      prefs_path_(options_.prefs.empty() ? engine::default_store_path() : options_.prefs),
      lock_(hold_store(prefs_path_)) {  // before any window: a refused game opens none
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(sdl_error("no video"));
    // SDL falls back to drawing into memory when it finds no display; only tests ask for that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no display to open a window on (SDL found only its " + driver + " driver)");
    }
    // Drawing into memory needs no GPU: skip the GL drivers' start-up (and their leaks).
    if (driver == "offscreen" || driver == "dummy") {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow("Duskline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, default_width,
                               default_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = sdl_error("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string why = sdl_error("no renderer");
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(why);
    }
    closing_.watch(window_);  // the window as the renderer left it: an OpenGL one replaces it
    painter_ = std::make_unique<SdlPainter>(renderer_, options_.data_dir);
    audio_ = std::make_unique<SdlAudio>(options_.data_dir);

    store_ = engine::KeyValueStore::open(prefs_path_);
    engine::WorldConfig config;
    config.data_dir = options_.data_dir;
    world_ = std::make_unique<engine::World>(config);
    engine::give_store(*world_, store_.get());
    world_->platform().set_url_handler([](const std::string& address) { engine::open_address_with_desktop(address); });
    world_->set_draw_phase([this] {
        if (draw_this_step_) draw();
    });
    if (!engine::scenes(*world_).load_scene_now(options_.scene)) throw std::runtime_error("cannot load the scene '" + options_.scene + "'");
    typing_ = std::make_unique<TextEntry>();
    if (!options_.record.empty()) {
        recorder_ = std::make_unique<ScriptRecorder>(options_.record, options_.scene, world_->clock().now());
        recorder_->input(input_name(platform::InputManager::inputType));
        typing_->set_change_listener([this](const engine::Text& label) { recorder_->text(label.object(), label.text); });
    }
    pointer_.set_click_listener([this](engine::Button& b) {
        if (recorder_ && !pointer_recorded_) recorder_->press(b.object());  // else its pointer lines replay the click
        if (auto* field = dynamic_cast<engine::InputField*>(&b)) type_into(*field);
    });
    engine::log_info("window: " + options_.scene + " in a " + std::to_string(default_width) + "x" +
                     std::to_string(default_height) + " window, " + SDL_GetCurrentVideoDriver() + " video");
}

WindowGame::~WindowGame() {
    recorder_.reset();
    world_.reset();  // its teardown may still write to the store
    store_.reset();
    audio_.reset();
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    closing_.settle();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowGame::to_window(float cx, float cy, int* x, int* y) const {
    // Mouse events come in window coordinates; the painter works in output pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    CanvasFit fit = CanvasFit::of(ww, wh);
    *x = int(fit.offset_x + cx * fit.scale);
    *y = int(fit.offset_y + cy * fit.scale);
}

void WindowGame::report_input(int type) {
    if (platform::InputManager::inputType == type) return;
    platform::InputManager::inputType = type;
    if (recorder_) recorder_->input(input_name(type));
}

void WindowGame::pointer_event(bool down, bool up, int x, int y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float cx = 0, cy = 0;
    CanvasFit::of(ww, wh).to_canvas(float(x), float(y), &cx, &cy);
    const bool was_dragging = pointer_.dragging();
    if (down) {
        report_input(platform::InputManager::touch);
        focus_.clear();
        if (pointer_.down(*world_, cx, cy).button != typing_->field()) typing_->leave();
        // Clicks are recorded as presses by path; a drag, and any press in a scroll
        // area (it may yet turn into a swipe), by where the pointer went.
        pointer_recorded_ = pointer_.dragging() || pointer_.in_area();
    } else if (up)
        pointer_.up(*world_, cx, cy);
    else
        pointer_.move(*world_, cx, cy);
    // The move that turns a press into a swipe is kept, though more follow before the frame:
    // the replay must cross the slop where the window did.
    const bool swipe_began = !down && !up && !was_dragging && pointer_.dragging();
    if (recorder_ && pointer_recorded_) recorder_->pointer(down ? "down" : up ? "up" : "move", cx, cy, swipe_began);
    if (up) pointer_recorded_ = false;
}

// Tab, Shift+Tab and the arrows move the ring; Enter and Space press the
// ringed button where a pointer would, so it is a click (recorded as a press).
// Enter or Space with no ring shows it on the first button. False when the
// key is the game's: the hero's arrows and Space in a fight, Enter and Space
// with no button to ring. In a fighting scene Space never presses (Enter and
// the pointer do), and once a panel covers the fight its keys leave the ring
// alone for half a second, so an attack still held cannot confirm "Restart".
bool WindowGame::focus_key(const SDL_KeyboardEvent& k) {
    using engine::FocusMove;
    std::optional<FocusMove> move;
    bool hero_may_take = true;
    const bool fighting_scene = static_cast<bool>(platform::Fight::current);
    switch (k.keysym.sym) {
        case SDLK_TAB:
            move = k.keysym.mod & KMOD_SHIFT ? FocusMove::previous : FocusMove::next;
            hero_may_take = false;
            break;
        case SDLK_LEFT: move = FocusMove::left; break;
        case SDLK_RIGHT: move = FocusMove::right; break;
        case SDLK_UP: move = FocusMove::up; break;
        case SDLK_DOWN: move = FocusMove::down; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: hero_may_take = false; break;
        case SDLK_SPACE: break;
        default: return false;
    }
    if (hero_may_take && fighting_scene && steps_ < fight_keys_quiet_until_) return false;
    const engine::Layout layout = engine::Layout::of(*world_);
    if (hero_may_take && engine::hero_in_play(*world_, layout)) return false;
    if (fighting_scene && k.keysym.sym == SDLK_SPACE) return false;
    const std::vector<engine::Pressable> pressable = engine::pressable_buttons(layout);
    if (move) {
        focus_.move(pressable, *move);
        return true;
    }
    const engine::Pressable* at = focus_.find(pressable);
    if (pressable.empty() || pointer_.held()) return false;
    if (!at) {  // the player reaches for the ring: show it first
        focus_.move(pressable, FocusMove::next);
        return true;
    }
    if (!k.repeat) {
        pointer_.down(*world_, at->x, at->y);
        pointer_.up(*world_, at->x, at->y);
    }
    return true;
}

void WindowGame::type_into(engine::InputField& field) {
    SDL_Rect where{};
    const engine::Layout layout = engine::Layout::of(*world_);
    if (const engine::Placed* p = layout.find(&field.object())) {
        to_window(p->rect.x, p->rect.y, &where.x, &where.y);
        to_window(p->rect.right(), p->rect.bottom(), &where.w, &where.h);
        where.w -= where.x, where.h -= where.y;
    }
    typing_->focus(field, where);
}

// Where a pointer would, so it is a click in every respect; not while the pointer is held.
void WindowGame::press(const engine::Button& button) {
    if (pointer_.held()) return;
    for (const engine::Pressable& at : engine::pressable_buttons(engine::Layout::of(*world_)))
        if (at.button == &button) {
            pointer_.down(*world_, at.x, at.y);
            pointer_.up(*world_, at.x, at.y);
            return;
        }
}

void WindowGame::key_event(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool down = k.type == SDL_KEYDOWN;
    if (down) report_input(platform::InputManager::keyboard);
    if (down && typing_->field()) {
        const TextEntry::Key key = typing_->key_down(k);
        if (key.press) press(*key.press);
        if (key.taken) {
            focus_keys_held_.insert(sym);
            return;
        }
    }
    if (down && focus_key(k)) {
        focus_keys_held_.insert(sym);
        return;
    }
    if (!down && focus_keys_held_.erase(sym)) return;
    if (k.repeat) return;
    const std::string name = key_name(sym);
    if (name.empty()) return;
    if (down)
        world_->input().press(name);
    else
        world_->input().release(name);
    if (recorder_) recorder_->key(down, name);
}

void WindowGame::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: world_->platform().quit(); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer_event(e.type == SDL_MOUSEBUTTONDOWN, e.type == SDL_MOUSEBUTTONUP, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) pointer_event(false, false, e.motion.x, e.motion.y);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key_event(e.key); break;
        case SDL_WINDOWEVENT: must_present_ = true; break;  // exposed, resized, restored: draw again
        case SDL_TEXTINPUT: typing_->text_input(e.text.text); break;
        case SDL_TEXTEDITING: typing_->text_editing(e.edit.text, e.edit.start); break;
        case SDL_SYSWMEVENT: closing_.handle(e); break;
        default: break;
    }
}

bool WindowGame::frame(double elapsed) {
    SDL_Event e;
    typing_->follow();
    while (!quit_ && SDL_PollEvent(&e)) handle(e);
    if (const std::string why = closing_.reason(); !why.empty() && !world_->platform().quit_requested()) {
        engine::log_info("window: " + why + ": closing as its close does");
        world_->platform().quit();
    }
    const int steps = steps_due(elapsed, &backlog_);
    for (int i = 0; i < steps && !world_->platform().quit_requested(); ++i) {
        draw_this_step_ = i == steps - 1;
        world_->step(step_seconds);
        if (recorder_) recorder_->frame();
        ++steps_;
        if (options_.max_frames && steps_ >= options_.max_frames) quit_ = true;
    }
    if (platform::Fight::current && engine::hero_in_play(*world_, engine::Layout::of(*world_)))
        fight_keys_quiet_until_ = steps_ + fight_keys_quiet_steps;
    draw_this_step_ = false;
    if (engine::scenes(*world_).current_scene() != shown_scene_) {
        shown_scene_ = engine::scenes(*world_).current_scene();
        engine::log_info("window: scene " + shown_scene_);
    }
    audio_->sync(*world_);
    if (world_->platform().quit_requested()) quit_ = true;
    return !quit_;
}

// The frame and the focus ring over it.
void WindowGame::paint(engine::Painter& painter) const {
    engine::draw_frame(*world_, painter);
    if (focus_.has_focus()) engine::draw_focus_ring(focus_, engine::pressable_buttons(engine::Layout::of(*world_)), painter);
}

// Presents only a frame that looks different from the one on screen (or when the
// window asks for one): an unchanged menu then costs a walk, not a redraw.
void WindowGame::draw() {
    engine::FrameSignature signature;
    paint(signature);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const std::uint64_t look = signature.value() ^ (std::uint64_t(w) << 32 | std::uint32_t(h));
    if (!must_present_ && presented_ && look == *presented_) return;
    presented_ = look;
    must_present_ = false;
    painter_->begin_frame(w, h);
    paint(*painter_);
    painter_->end_frame();
    SDL_RenderPresent(renderer_);
}

int WindowGame::run() {
    const double ticks_per_second = double(SDL_GetPerformanceFrequency());
    std::uint64_t last = SDL_GetPerformanceCounter();
    while (true) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double elapsed = double(now - last) / ticks_per_second;
        last = now;
        const std::uint64_t before = steps_;
        if (!frame(elapsed)) return 0;
        // No step, so nothing presented and vsync did not wait: sleep until one is due.
        if (steps_ == before) SDL_Delay(std::max(1, int((step_seconds - backlog_) * 1000)));
    }
}

bool WindowGame::save_screenshot(const std::filesystem::path& path, std::string* error) const {
    OffscreenFrame frame(options_.data_dir);
    frame.render(*world_);
    return frame.save_png(path, error);
}

int play(const PlayOptions& options, std::ostream& err) {
    try {
        WindowGame game(options);
        int code = game.run();
        std::string error;
        if (!options.screenshot.empty() && !game.save_screenshot(options.screenshot, &error)) {
            err << "duskline: cannot write the screenshot " << options.screenshot.string() << ": " << error << '\n';
            return 1;
        }
        return code;
    } catch (const StoreInUse& e) {
        err << "duskline: " << e.what() << '\n';
        return store_in_use_exit;
    } catch (const std::exception& e) {
        err << "duskline: " << e.what() << '\n';
        return 3;
    }
}

}  // namespace app
