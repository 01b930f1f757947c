#pragma once
// The game in a window: fixed 60 Hz engine steps driven by the real clock,
// drawing through SDL, mouse, touch and keys, sound through SDL_mixer.
//
// Input: the left mouse button (and a finger, which SDL turns into the same
// mouse events) is the pointer; keys reach the engine by SDL's key names
// ("Escape", "Space", "Left", "A"), with the Android back button as "Escape".
// Keys also play the menus (engine/ui/focus.h): Tab, Shift+Tab and the arrows
// move a ring among the buttons a pointer could press, Enter or Space presses
// the ringed one as a click would. While a fight is playing the arrows and
// Space stay the hero's; Tab and Enter still work the ring (the pause button).
// The pointer going down hides the ring. A click on an input field gives it
// the keyboard (text_entry.h) until Enter, Escape, Tab or a press elsewhere.
// Closing the window quits the way the exit dialog's "YES" does; so do Ctrl+C
// in the terminal, a SIGTERM and the window destroyed from outside.
// The fighting template's input manager reports the device last used: touch
// after the pointer goes down (a mouse too, so that a mouse-only player gets
// the on-screen controls), keyboard after a key.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/window/close_requests.h"
#include "app/window/sdl_painter.h"
#include "app/window/script_recorder.h"
#include "app/store_guard.h"
#include "app/window/text_entry.h"
#include "engine/ui/focus.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/pointer.h"
#include "engine/core/world.h"

namespace app {

class SdlAudio;

struct PlayOptions {
    std::string scene = "Splash";
    std::filesystem::path data_dir = DUSKLINE_DATA_DIR;
    std::filesystem::path prefs;   // empty: the player's store in the user's data folder
    std::filesystem::path record;  // empty: no recording
    std::uint64_t max_frames = 0;  // 0: until the player quits
    std::filesystem::path screenshot;  // the last frame, drawn offscreen, when the game ends
    bool vsync = true;
};

inline constexpr double step_seconds = 1.0 / 60;
inline constexpr int max_steps_per_frame = 4;  // after a stall the game slows down instead of catching up

// Steps due for `elapsed` real seconds on top of what `backlog` holds; the
// backlog keeps the remainder, and drops what more than the cap would need.
int steps_due(double elapsed, double* backlog);

class WindowGame {
public:
    // Throws std::runtime_error when SDL has no video (no display) or the scene cannot load.
    explicit WindowGame(PlayOptions options);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Handles waiting events, then runs the steps due for `elapsed` seconds and
    // draws. False once the game has quit.
    bool frame(double elapsed);
    // Real time until the game quits (or max_frames steps); the exit code.
    int run();
    // The current frame as a PNG, drawn by the software renderer.
    bool save_screenshot(const std::filesystem::path& path, std::string* error) const;

    engine::World& world() { return *world_; }
    const engine::KeyFocus& focus() const { return focus_; }
    // Window pixels of a point of the reference canvas (for tests that click).
    void to_window(float cx, float cy, int* x, int* y) const;

private:
    void handle(const SDL_Event& e);
    void report_input(int type);
    void pointer_event(bool down, bool up, int x, int y);
    void key_event(const SDL_KeyboardEvent& k);
    bool focus_key(const SDL_KeyboardEvent& k);
    void type_into(engine::InputField& field);
    void press(const engine::Button& button);
    void draw();
    void paint(engine::Painter& painter) const;

    PlayOptions options_;
    std::filesystem::path prefs_path_;
    engine::StoreLock lock_;  // for the whole game, outlives the store
    CloseRequests closing_;   // outlives the window: its X errors come as it goes
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<ScriptRecorder> recorder_;
    std::unique_ptr<TextEntry> typing_;
    engine::PointerRouter pointer_;
    bool pointer_recorded_ = false;  // this press goes into the recording as pointer lines
    engine::KeyFocus focus_;
    std::set<SDL_Keycode> focus_keys_held_;  // downs the ring or a field took: their ups are theirs too
    std::string shown_scene_;                // logged as it changes (the X playthrough waits for it)
    double backlog_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t fight_keys_quiet_until_ = 0;  // step before which the fight's keys leave the ring alone
    bool draw_this_step_ = false;
    std::optional<std::uint64_t> presented_;  // the look of the frame on screen
    bool must_present_ = true;
    bool quit_ = false;
};

// `duskline play`: the exit code; says on `err` why when there is no window.
int play(const PlayOptions& options, std::ostream& err);

}  // namespace app
