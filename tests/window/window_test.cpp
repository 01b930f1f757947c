// The window path without a screen: SDL's offscreen video and dummy audio
// drivers (set here unless the environment chose others, e.g. x11 under a
// virtual display).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "app/window/offscreen_frame.h"
#include "app/window/window_game.h"
#include "engine/store/key_value_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/gameplay/HealthSystem.h"
#include "platform/fighting/InputManager.h"
#include "support/test_support.h"

namespace {

// A namespace-scope initializer runs before main, and so before any test can start SDL, which
// reads these variables when video and audio are initialized. The last argument 0 leaves a value
// alone that is already in the environment.
const bool drivers_chosen = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

std::filesystem::path data_dir() { return DUSKLINE_DATA_DIR; }

TEST(CanvasFit, ScalesToFitAndCentresWithBars) {
    struct Case {
        int w, h;
        float scale, offset_x, offset_y;
    };
    // The scale is the smaller of the two ratios to the 1280x720 canvas and the offsets are half
    // of what is left over. 1920x720 gives min(1.5, 1) = 1 and (1920 - 1280) / 2 = 320 at the
    // sides; 640x720 gives 0.5, a picture 360 high and (720 - 360) / 2 = 180 above and below.
    const Case cases[] = {{1280, 720, 1, 0, 0}, {2560, 1440, 2, 0, 0}, {1920, 720, 1, 320, 0}, {640, 720, 0.5f, 0, 180}};
    for (const Case& c : cases) {
        auto fit = app::CanvasFit::of(c.w, c.h);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offset_x, c.offset_x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offset_y, c.offset_y) << c.w << "x" << c.h;
        float x = 0, y = 0;
        // Drawing and the pointer must use the same fit in opposite directions, or clicks would
        // land beside what is drawn. At 1920x720 canvas x 100 goes to 420 in the output and must
        // come back as 100.
        SDL_FRect out = fit.to_output({100, 50, 10, 10});
        fit.to_canvas(out.x, out.y, &x, &y);
        EXPECT_FLOAT_EQ(x, 100);
        EXPECT_FLOAT_EQ(y, 50);
    }
}

TEST(StepsDue, FixedStepsFromTheRealClockWithoutASpiralAfterAStall) {
    struct Case {
        const char* what;
        double backlog, elapsed;
        int steps;
        double backlog_after;
    };
    const double s = app::step_seconds;
    // Times are written as fractions of a step, so the cases hold for whatever length a step has.
    // In "halves add up" 0.5 + 0.6 = 1.1 steps are due: one runs and 0.1 stays for the next frame.
    // After a stall the backlog is emptied instead of kept, so later frames don't have to catch
    // up, and a negative elapsed time leaves it unchanged.
    const Case cases[] = {
        {"one frame", 0, s, 1, 0},
        {"a short frame waits", 0, s / 2, 0, s / 2},
        {"halves add up", s / 2, s * 0.6, 1, s * 0.1},
        {"two frames late", 0, 2 * s, 2, 0},
        {"a stall runs the cap and drops the rest", 0, 0.5, app::max_steps_per_frame, 0},
        {"a clock going back runs nothing", s / 3, -1, 0, s / 3},
    };
    for (const Case& c : cases) {
        double backlog = c.backlog;
        EXPECT_EQ(app::steps_due(c.elapsed, &backlog), c.steps) << c.what;
        EXPECT_NEAR(backlog, c.backlog_after, 1e-9) << c.what;
    }
}

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log().clear();
        world_ = std::make_unique<engine::World>(engine::WorldConfig{data_dir(), test_support::seed});
        // Anchors and pivots of 0 make each position the top left corner on the canvas. Red covers
        // x 100 to 300, Half 400 to 600 with its fill ending at 500, Tinted 700 to 800, and Label
        // x 100 to 700 and y 400 to 600. The pixels read in the tests are chosen from these
        // ranges, so moving an object means moving its sample points.
        ASSERT_TRUE(engine::scenes(*world_).load_scene_text_now(R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Red", "components": [
              {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [200, 100]}},
              {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}]},
            {"name": "Half", "components": [
              {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [400, 100], "size": [200, 100]}},
              {"type": "Image", "fields": {"sprite": "toggle_on", "fill_amount": 0.5}}]},
            {"name": "Tinted", "components": [
              {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [700, 100], "size": [100, 100]}},
              {"type": "Image", "fields": {"sprite": "checkbox_off", "color": [0, 0, 0, 1]}}]},
            {"name": "Label", "components": [
              {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 400], "size": [600, 200]}},
              {"type": "Text", "fields": {"text": "WWWW\nWWWW", "font_size": 120, "color": [0, 1, 0, 1]}}]}
          ]}]})",
                                                "offscreen.json", "Offscreen"))
            << test_support::warnings().back();
    }
    std::unique_ptr<engine::World> world_;
    test_support::TempDir dir_;
};

// Each channel may differ by 2, which leaves room for rounding when colours are blended or
// pictures scaled.
void expect_rgb(const app::Rgb& got, int r, int g, int b, const char* where) {
    EXPECT_NEAR(got.r, r, 2) << where;
    EXPECT_NEAR(got.g, g, 2) << where;
    EXPECT_NEAR(got.b, b, 2) << where;
}

TEST_F(OffscreenTest, DrawsFlatColoursPicturesFillsTintsAndText) {
    app::OffscreenFrame frame(data_dir());
    frame.render(*world_);
    expect_rgb(frame.pixel(150, 150), 255, 0, 0, "flat red");
    expect_rgb(frame.pixel(450, 150), 40, 190, 70, "the picture, in the filled half");
    expect_rgb(frame.pixel(550, 150), 18, 20, 28, "the empty half shows the canvas");
    expect_rgb(frame.pixel(750, 150), 29, 31, 40, "a picture tinted black: its dark silhouette, not a black box");
    // Somewhere in the big text a stroke is green.
    bool green = false;
    // Looks at every second pixel of the label's rectangle and stops at the first hit. Glyph edges
    // are blended with the canvas, so only a nearly pure green counts, which the inside of a
    // stroke at font size 120 gives; no exact glyph position is relied on.
    for (int x = 100; x < 700 && !green; x += 2)
        for (int y = 400; y < 600 && !green; y += 2) {
            auto p = frame.pixel(float(x), float(y));
            green = p.g > 200 && p.r < 50 && p.b < 50;
        }
    EXPECT_TRUE(green);
    // The log was emptied in SetUp, so a warning from loading the scene or from drawing it fails
    // here. The message is built only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(test_support::warnings().empty()) << test_support::warnings().front();
}

TEST_F(OffscreenTest, ScreenshotsArePngsOfTheOutputWithTheCanvasLetterboxed) {
    app::OffscreenFrame frame(data_dir(), 1280, 1024);  // taller: bars above and below
    frame.render(*world_);
    expect_rgb(frame.pixel(150, 150), 255, 0, 0, "reference coordinates follow the fit");
    const auto path = dir_.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(frame.save_png(path, &error)) << error;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 1024);
    auto pixel_at = [&](int x, int y) {
        // Converting to RGB24 fixes the layout at three bytes per pixel, red first, whatever
        // format the PNG was loaded in. Rows are found through pitch, since SDL may pad them
        // beyond width * 3.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
        const auto* p = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        app::Rgb c{p[0], p[1], p[2]};
        SDL_FreeSurface(rgb);
        return c;
    };
    // This lambda takes output pixels, while frame.pixel() takes canvas coordinates. The scale is
    // min(1, 1024 / 720) = 1 and the top bar is (1024 - 720) / 2 = 152 high, so canvas y 150 lies
    // at 302 in the file.
    expect_rgb(pixel_at(150, 152 + 150), 255, 0, 0, "red, below the top bar");
    expect_rgb(pixel_at(10, 10), 0, 0, 0, "the bar is black");
    SDL_FreeSurface(shot);
    // A folder that doesn't exist has to come back as false, not as a crash or a silent success.
    EXPECT_FALSE(frame.save_png(dir_.path() / "no" / "such" / "folder.png", &error));
}

// A scene (the Demo by default) in a window on a temporary store.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log().clear();
        // The input type is a static that outlives each game, and a mouse click in one test can
        // leave it on touch. It is reset before and after every test so that none starts with
        // another's device.
        platform::InputManager::inputType = platform::InputManager::keyboard;
    }
    void TearDown() override { platform::InputManager::inputType = platform::InputManager::keyboard; }
    // The store is always prefs.db in the test's own folder, so a test prepares the player's saved
    // state by writing to that file before it calls this. With the default empty record path no
    // recording is asked for.
    std::unique_ptr<app::WindowGame> open(const std::filesystem::path& record = {}, const std::string& scene = "Demo") {
        app::PlayOptions options;
        options.scene = scene;
        options.data_dir = data_dir();
        options.prefs = dir_.path() / "prefs.db";
        options.record = record;
        options.vsync = false;
        return std::make_unique<app::WindowGame>(options);
    }
    // Finds the object's place from the layout as it is now and queues a press and a release at
    // its centre. Nothing happens until the next frame() takes the events, so two clicks in a row
    // are both aimed by the layout before the first one took effect.
    static void click(app::WindowGame& game, const std::string& path) {
        engine::Layout layout = engine::Layout::of(game.world());
        const engine::Placed* p = layout.find(game.world().find(path));
        ASSERT_NE(p, nullptr) << path << " is not on screen";
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            mouse(game, type, p->rect.x + p->rect.w / 2, p->rect.y + p->rect.h / 2);
    }
    // The left button going down or up, or the mouse moving with it held, at a point of the canvas.
    static void mouse(app::WindowGame& game, Uint32 type, float cx, float cy) {
        // Tests think in canvas units, but SDL delivers whole window pixels, so the point is
        // converted through the window's current fit.
        int x = 0, y = 0;
        game.to_window(cx, cy, &x, &y);
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button events keep their coordinates in different
        // members, so the one matching the type must be filled. The held-button mask is what makes
        // a motion part of a drag.
        if (type == SDL_MOUSEMOTION) {
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    // Each frame is given exactly one step of time, so n frames advance the game by n steps
    // however fast the machine is; the frame counts compared after a replay rest on this. It stops
    // at the first frame() that returns false, so asserting on it also proves the game didn't
    // quit.
    static bool frames(app::WindowGame& game, int n) {
        for (int i = 0; i < n; ++i)
            if (!game.frame(app::step_seconds)) return false;
        return true;
    }
    // Read the recording only once its WindowGame is destroyed, as the callers do, so that
    // everything written is in the file. A file that can't be opened gives an empty string, which
    // the searches for script lines then report.
    static std::string recorded(const std::filesystem::path& recording) {
        std::ifstream in(recording);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A headless replay from `scene` on a store of its own.
    app::RunnerOptions replay_options(const std::string& scene) {
        app::RunnerOptions options;
        options.scene = scene;
        options.data_dir = data_dir();
        // By the time of a replay prefs.db holds what the window session saved. A replay on it
        // would begin from the end of the session, so it gets a second file; whatever a test put
        // into the first store beforehand must be put into this one too.
        options.prefs = dir_.path() / "replay.db";
        return options;
    }
    // A headless runner on the menu with the privacy dialog already accepted, for
    // replaying a recording the window made past it.
    std::unique_ptr<app::Runner> menu_replay(std::ostream& out) {
        app::RunnerOptions options = replay_options("Main_Menu");
        // The store is a temporary that is closed at the end of this statement, so the value is
        // written and the file released before the Runner is built on it.
        engine::KeyValueStore::open(options.prefs)->set_int("privacy", 1);
        return std::make_unique<app::Runner>(options, out);
    }
    static std::string text_of(app::WindowGame& game, const std::string& path) {
        return game.world().find(path)->get<engine::Text>().text;
    }
    test_support::TempDir dir_;
};

TEST_F(WindowTest, MouseClicksButtonsKeysReachTheGameAndClosingQuits) {
    auto game = open();
    ASSERT_TRUE(frames(*game, 2));
    const std::string before = text_of(*game, "Canvas/Count");
    click(*game, "Canvas/PlusFive");
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_NE(text_of(*game, "Canvas/Count"), before);
    click(*game, "Canvas/Options");
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_TRUE(game->world().find("Canvas/Panel")->active_self());
    key(SDL_KEYDOWN, SDLK_ESCAPE);  // the back key closes the panel first
    key(SDL_KEYUP, SDLK_ESCAPE);
    ASSERT_TRUE(frames(*game, 2));
    EXPECT_FALSE(game->world().find("Canvas/Panel")->active_self());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Closing shows in two places: frame() returns false for the caller's loop, and the world's
    // platform remembers the request.
    EXPECT_FALSE(game->frame(app::step_seconds));
    EXPECT_TRUE(game->world().platform().quit_requested());
}

TEST_F(WindowTest, ARecordedSessionReplaysHeadlesslyToTheSameState) {
    const auto recording = dir_.path() / "session.dls";
    std::string count_in_window;
    float volume_in_window = 0;
    {
        // The game lives only in this block, so its recording is finished before it is read below.
        // What the replay is compared with is copied out first.
        auto game = open(recording);
        ASSERT_TRUE(frames(*game, 3));
        click(*game, "Canvas/Plus");
        ASSERT_TRUE(frames(*game, 5));
        click(*game, "Canvas/PlusFive");
        click(*game, "Canvas/Options");
        ASSERT_TRUE(frames(*game, 2));
        key(SDL_KEYDOWN, SDLK_ESCAPE);
        ASSERT_TRUE(frames(*game, 1));
        key(SDL_KEYUP, SDLK_ESCAPE);
        ASSERT_TRUE(frames(*game, 4));
        // A drag of the volume slider, with several moves in one frame and one let go off it.
        mouse(*game, SDL_MOUSEBUTTONDOWN, 200, 408);
        // Both moves arrive in the same frame. The second leaves the slider's row, y 500 against
        // 408, but the slider keeps the drag because the press began on it.
        mouse(*game, SDL_MOUSEMOTION, 300, 408);
        mouse(*game, SDL_MOUSEMOTION, 523, 500);
        ASSERT_TRUE(frames(*game, 2));
        mouse(*game, SDL_MOUSEMOTION, 141, 408);
        mouse(*game, SDL_MOUSEBUTTONUP, 900, 100);
        ASSERT_TRUE(frames(*game, 1));
        volume_in_window = game->world().find("Canvas/Volume")->get<engine::Slider>().value();
        // The last move counts, not the release: with x 141 on a track that starts at 40 and is
        // 580 long the value is 101 / 580, about 0.17. Had the release at x 900 counted, the
        // slider would stand at its far end.
        EXPECT_NEAR(volume_in_window, 101.f / 580, 0.01f);
        count_in_window = text_of(*game, "Canvas/Count");
        EXPECT_FALSE(game->world().find("Canvas/Panel")->active_self());
    }
    const std::string script = recorded(recording);
    // A click on a button is recorded by the button's path and not by its coordinates, so a replay
    // doesn't depend on where the layout puts it.
    EXPECT_NE(script.find("press Canvas/PlusFive"), std::string::npos) << script;
    EXPECT_NE(script.find("key down Escape"), std::string::npos) << script;
    EXPECT_NE(script.find("pointer down 200 408\npointer move 523 500\nframes 2\npointer move 141 408\npointer up 900 100"),
              std::string::npos)
        << script;

    app::RunnerOptions options = replay_options("Demo");
    std::ostringstream out;
    app::Runner runner(options, out);
    ASSERT_EQ(runner.run_text(script + "expect active Canvas/Panel false\n").exit_code, 0) << out.str();
    EXPECT_EQ(runner.world()->find("Canvas/Count")->get<engine::Text>().text, count_in_window);
    // Equality is exact on purpose: the replay passes the same pointer positions through the same
    // arithmetic, so even a small difference would mean that it took another path.
    EXPECT_EQ(runner.world()->find("Canvas/Volume")->get<engine::Slider>().value(), volume_in_window);
    // The frames run in the window add up to 3 + 5 + 2 + 1 + 4 + 2 + 1 = 18, so the replay must
    // neither lose nor add one.
    EXPECT_EQ(runner.world()->time().frame, 18u) << script;
}

TEST_F(WindowTest, ASwipeOnTheDayListsPicturesIsRecordedAsPointerLinesAndReplays) {
    engine::KeyValueStore::open(dir_.path() / "prefs.db")->set_int("privacy", 1);
    const auto recording = dir_.path() / "swipe.dls";
    const std::string bar = "Canvas/Screens/Day_Levels/Preview_Bar";
    float bar_in_window = 0;
    std::uint64_t frames_in_window = 0;
    {
        auto game = open(recording, "Main_Menu");
        ASSERT_TRUE(frames(*game, 2));
        click(*game, "Canvas/Screens/MainMenu/Play");
        ASSERT_TRUE(frames(*game, 20));
        click(*game, "Canvas/Screens/Mode_Selection/Next");
        ASSERT_TRUE(frames(*game, 20));
        ASSERT_TRUE(game->world().find("Canvas/Screens/Day_Levels")->active_in_hierarchy());
        // On the fourth picture; within one frame out past the slop and back inside it.
        mouse(*game, SDL_MOUSEBUTTONDOWN, 1142, 365);
        // From the press at 1142 the first move is 42 units away and the second only 6. If only
        // the last position of a frame were looked at, the swipe would go unnoticed; the bar
        // having moved after one frame shows that the way out counted.
        mouse(*game, SDL_MOUSEMOTION, 1100, 365);
        mouse(*game, SDL_MOUSEMOTION, 1136, 365);
        ASSERT_TRUE(frames(*game, 1));
        EXPECT_GT(game->world().find(bar)->get<engine::Scrollbar>().value(), 0) << "a swipe already";
        mouse(*game, SDL_MOUSEMOTION, 900, 365);
        mouse(*game, SDL_MOUSEMOTION, 700, 360);
        ASSERT_TRUE(frames(*game, 2));
        mouse(*game, SDL_MOUSEBUTTONUP, 700, 360);
        // After the release the list still glides to the nearest picture. The bar is compared only
        // once that is over, as its value on the way depends on the frame.
        ASSERT_TRUE(frames(*game, 120));
        bar_in_window = game->world().find(bar)->get<engine::Scrollbar>().value();
        EXPECT_NEAR(bar_in_window, 0.25f, 0.01f) << "snapped to the second picture";
        frames_in_window = game->world().time().frame;
    }
    const std::string script = recorded(recording);
    EXPECT_NE(script.find("press Canvas/Screens/Mode_Selection/Next"), std::string::npos) << script;
    // Moves are thinned out only where that can't change the outcome. 1100 and 1136 both stay,
    // since the excursion is what began the swipe, while 900 365 is dropped because 700 360
    // follows it in the same frame with the swipe already under way.
    EXPECT_NE(script.find("pointer down 1142 365\npointer move 1100 365\npointer move 1136 365\nframes 1\n"
                          "pointer move 700 360\nframes 2\npointer up 700 360\nframes 120"),
              std::string::npos)
        << script;

    std::ostringstream out;
    const auto runner = menu_replay(out);
    ASSERT_EQ(runner->run_text(script).exit_code, 0) << out.str();
    EXPECT_EQ(runner->world()->find(bar)->get<engine::Scrollbar>().value(), bar_in_window);
    EXPECT_EQ(runner->world()->time().frame, frames_in_window) << script;
}

TEST_F(WindowTest, AMouseOnlyPlayerGetsTheTouchControlsAndMovesTheHeroAKeyTurnsBackToTheKeyboard) {
    engine::KeyValueStore::open(dir_.path() / "prefs.db")->set_string("ModeType", "Day");
    const auto recording = dir_.path() / "fight.dls";
    auto game = open(recording, "DayScene");
    ASSERT_TRUE(frames(*game, 70));  // the briefing is open
    click(*game, "Canvas/Briefing/Window/Resume");
    ASSERT_TRUE(frames(*game, 150));  // the level starts three seconds in
    // SetUp chose the keyboard and no key has been pressed, so it was the mouse click on the
    // briefing that switched the device to touch.
    EXPECT_EQ(platform::InputManager::inputType, platform::InputManager::touch);
    ASSERT_TRUE(game->world().find("Canvas/Gameplay_Buttons/Touch")->active_in_hierarchy());
    auto heroes = game->world().find_with_tag("Player");
    ASSERT_EQ(heroes.size(), 1u);
    const float x_before = heroes[0]->transform.position.x;
    // Each click is a press and release within one frame, and the ten frames after it let the step
    // play out before the next. Only the sum of the three is checked.
    for (int i = 0; i < 3; ++i) {
        click(*game, "Canvas/Gameplay_Buttons/Touch/Right");
        ASSERT_TRUE(frames(*game, 10));
    }
    EXPECT_GT(heroes[0]->transform.position.x, x_before + 0.5f);
    key(SDL_KEYDOWN, SDLK_d);
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_EQ(platform::InputManager::inputType, platform::InputManager::keyboard);
    const engine::Object& touch = *game->world().find("Canvas/Gameplay_Buttons/Touch");
    EXPECT_FALSE(touch.active_in_hierarchy()) << "a key hides the controls at once";
    key(SDL_KEYUP, SDLK_d);
    click(*game, "Canvas/PauseButton");  // mid-level, the mouse again: the controls come back with it
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_TRUE(touch.active_in_hierarchy());
    click(*game, "Canvas/PausePanel/Resume");
    ASSERT_TRUE(frames(*game, 10));
    // The key is never released, so the recording ends with the keyboard in use and the touch
    // controls hidden. The replay is checked for just that state.
    key(SDL_KEYDOWN, SDLK_d);
    ASSERT_TRUE(frames(*game, 1));
    // Copied before reset(), because the hero belongs to the game's world and the pointer is dead
    // afterwards.
    const float x_in_window = heroes[0]->transform.position.x;
    game.reset();

    // Replayed headlessly, the device switches at the same points: the controls show, the presses move the hero.
    const std::string script = recorded(recording);
    EXPECT_NE(script.find("set input touch"), std::string::npos) << script;
    // The window session left this static on keyboard, the very value expected at the end.
    // Starting the replay from a third device proves that the script's own lines do the switching.
    platform::InputManager::inputType = platform::InputManager::joypad;
    app::RunnerOptions options = replay_options("DayScene");
    engine::KeyValueStore::open(options.prefs)->set_string("ModeType", "Day");
    std::ostringstream out;
    app::Runner runner(options, out);
    ASSERT_EQ(runner.run_text(script + "expect active Canvas/Gameplay_Buttons/Touch false\n").exit_code, 0)
        << out.str() << script;
    EXPECT_FLOAT_EQ(runner.world()->find_with_tag("Player").at(0)->transform.position.x, x_in_window);
    EXPECT_EQ(platform::InputManager::inputType, platform::InputManager::keyboard);
}

// The keys alone: Tab to the wanted button (the ring goes in reading order),
// then Enter, as a player without a mouse does.
class KeysOnlyTest : public WindowTest {
protected:
    static void tap(SDL_Keycode sym) {
        key(SDL_KEYDOWN, sym);
        key(SDL_KEYUP, sym);
    }
    static std::string pressable_names(const std::vector<engine::Pressable>& list) {
        std::string names;
        for (const auto& p : list) names += p.button->object().path() + "\n";
        return names;
    }
    // Rings `path` with Tab and presses it with `press` (Enter or Space).
    static void press(app::WindowGame& game, const std::string& path, SDL_Keycode press = SDLK_RETURN) {
        const auto list = engine::pressable_buttons(engine::Layout::of(game.world()));
        const engine::Object* target = game.world().find(path);
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return &p.button->object() == target; });
        ASSERT_NE(it, list.end()) << path << " is not among the pressable buttons:\n" << pressable_names(list);
        // The first Tab rings the first button.
        const auto* at = game.focus().find(list);
        const std::size_t n = list.size(), to = std::size_t(it - list.begin());
        // Tab only goes forward and wraps, so the distance is taken modulo the list's length. With
        // 6 buttons, the ring on index 4 and the target at 1, (1 + 6 - 4) % 6 = 3 tabs pass 5, 0
        // and 1. A target already ringed needs none, and without a ring index 0 needs one.
        const std::size_t tabs = at ? (to + n - std::size_t(at - list.data())) % n : to + 1;
        for (std::size_t i = 0; i < tabs; ++i) tap(SDLK_TAB);
        tap(press);
        ASSERT_TRUE(frames(game, 1));
    }
};

TEST_F(KeysOnlyTest, FromTheSplashThroughTheMenuIntoAFightAndBackToTheMenu) {
    const auto recording = dir_.path() / "keys.dls";
    auto game = open(recording, "Splash");
    ASSERT_TRUE(frames(*game, 170));
    ASSERT_EQ(engine::scenes(game->world()).current_scene(), "Main_MenuS");
    // Builds the list anew at each call, since the buttons that can be pressed change with every
    // dialog and screen. An empty string means that none of them is ringed.
    const auto rung = [&] {
        const auto list = engine::pressable_buttons(engine::Layout::of(game->world()));
        const auto* at = game->focus().find(list);
        return at ? at->button->object().path() : std::string();
    };
    // Enter with no ring shows it, on the first button of the privacy dialog, and presses nothing.
    tap(SDLK_RETURN);
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_EQ(rung(), "Canvas/Dialogs/Privacy/Frame/Privacy");
    // The number beside each path is how many frames to run after the press, so that the next
    // button is on screen before it is looked for. The order is the player's way through the menu;
    // the last wait covers the change to the fight's scene.
    const std::pair<const char*, int> road[] = {
        {"Canvas/Dialogs/Privacy/Frame/Accept", 36}, {"Canvas/Screens/MainMenu/Play", 18},
        {"Canvas/Screens/Mode_Selection/Career", 12}, {"Canvas/Screens/Mode_Selection/Next", 12},
        {"Canvas/Screens/Day_Levels/Cells/Level_1", 12}, {"Canvas/Screens/Day_Levels/Continue", 12},
        {"Canvas/Screens/Store/Continue", 2}, {"Canvas/Screens/Profile/Vehicles/Tiles/Car_0", 2},
        {"Canvas/Screens/Profile/Vehicles/Play", 200}};
    for (const auto& [path, wait] : road) {
        press(*game, path);
        ASSERT_TRUE(frames(*game, wait));
    }
    ASSERT_EQ(engine::scenes(game->world()).current_scene(), "DayScene");

    // The fight: the briefing's FIGHT by Enter, then the arrows and Space are the hero's, not the ring's.
    ASSERT_TRUE(frames(*game, 70));
    press(*game, "Canvas/Briefing/Window/Resume");
    ASSERT_TRUE(frames(*game, 150));
    const std::string ring_before = rung();
    // This pointer is good only while the fight's scene is loaded, so it isn't used after the Home
    // button leads back to the menu.
    engine::Object* hero = game->world().find_with_tag("Player").at(0);
    const float x_before = hero->transform.position.x;
    // Down and up are sent 30 frames apart here instead of as a tap, because walking follows a key
    // that is held.
    key(SDL_KEYDOWN, SDLK_RIGHT);
    ASSERT_TRUE(frames(*game, 30));
    key(SDL_KEYUP, SDLK_RIGHT);
    tap(SDLK_SPACE);
    ASSERT_TRUE(frames(*game, 2));
    EXPECT_GT(hero->transform.position.x, x_before + 0.5f);
    EXPECT_EQ(rung(), ring_before);
    EXPECT_EQ(platform::InputManager::inputType, platform::InputManager::keyboard);

    // Tab and Enter still reach the pause button; in the pause panel the arrows are the ring's again
    // (after the half second in which a key still held from the fight leaves it alone).
    press(*game, "Canvas/PauseButton");
    ASSERT_TRUE(game->world().find("Canvas/PausePanel")->active_in_hierarchy());
    ASSERT_TRUE(frames(*game, 30));
    tap(SDLK_DOWN);
    ASSERT_TRUE(frames(*game, 1));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the path begins with the panel's. Any button of the panel will do.
    EXPECT_EQ(rung().rfind("Canvas/PausePanel/", 0), 0u) << rung();
    press(*game, "Canvas/PausePanel/Home");
    ASSERT_TRUE(frames(*game, 200));
    EXPECT_EQ(engine::scenes(game->world()).current_scene(), "Main_Menu");
    game.reset();

    // What the keys did was recorded as presses and hero keys: replayed headlessly it ends in the menu too.
    const std::string script = recorded(recording);
    for (const char* line : {"press Canvas/Screens/Day_Levels/Cells/Level_1", "press Canvas/PauseButton",
                             "key down Right", "key down Space"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
    // Ring keys leave no trace of their own; only the button press they lead to is recorded, so a
    // replay needs no ring. The first Enter merely showed the ring on the privacy button, hence no
    // press of it either.
    EXPECT_EQ(script.find("Tab"), std::string::npos) << script;
    EXPECT_EQ(script.find("Return"), std::string::npos) << script;
    EXPECT_EQ(script.find("press Canvas/Dialogs/Privacy/Frame/Privacy"), std::string::npos) << script;
    app::RunnerOptions options = replay_options("Splash");
    std::ostringstream out;
    app::Runner runner(options, out);
    ASSERT_EQ(runner.run_text(script + "expect scene Main_Menu\n").exit_code, 0) << out.str() << script;
}

// A hero falling with Space held: the failed panel takes none of the fight's
// keys for half a second, and Space never presses its buttons; Enter does.
TEST_F(KeysOnlyTest, TheAttackKeyNeverConfirmsAnOutcomePanel) {
    engine::KeyValueStore::open(dir_.path() / "prefs.db")->set_string("ModeType", "Day");
    auto game = open({}, "DayScene");
    ASSERT_TRUE(frames(*game, 70));
    press(*game, "Canvas/Briefing/Window/Resume");
    // Space goes down before the hero falls and is let go only once the panel is up, as when a
    // player is still attacking at the moment of defeat.
    key(SDL_KEYDOWN, SDLK_SPACE);
    ASSERT_TRUE(frames(*game, 10));
    game->world().find_with_tag("Player").at(0)->get<HealthSystem>().SubstractHealth(1000);
    const engine::Object& failed = *game->world().find("Canvas/LevelFailedPanel");
    const engine::Object& loading = *game->world().find("Canvas/LoadingPanel");
    // Waits for the panel one frame at a time and stops as soon as it shows, so the keys that
    // follow fall into its first half second. The limit of 400 frames turns a panel that never
    // comes into a failed check instead of an endless loop.
    for (int i = 0; i < 400 && !failed.active_in_hierarchy(); ++i) ASSERT_TRUE(frames(*game, 1));
    ASSERT_TRUE(failed.active_in_hierarchy());
    key(SDL_KEYUP, SDLK_SPACE);
    // Four taps of two frames each take 8 frames, well within the half second that the 30 frames
    // further down wait out. Arrows and Space are mixed, as either could move the ring or press
    // what is ringed.
    for (SDL_Keycode k : {SDLK_DOWN, SDLK_SPACE, SDLK_UP, SDLK_SPACE}) {
        tap(k);
        ASSERT_TRUE(frames(*game, 2));
    }
    const auto on_panel = [&] {
        return game->focus().find(engine::pressable_buttons(engine::Layout::of(game->world()))) != nullptr;
    };
    EXPECT_FALSE(on_panel()) << "the fight's keys moved the ring at once";
    ASSERT_TRUE(frames(*game, 30));
    // With the half second over, the panel does listen to keys. Space must still press nothing,
    // however often it is tapped.
    for (int i = 0; i < 3; ++i) {
        tap(SDLK_SPACE);
        ASSERT_TRUE(frames(*game, 2));
    }
    EXPECT_FALSE(loading.active_in_hierarchy()) << "Space pressed a panel button";
    EXPECT_TRUE(failed.active_in_hierarchy());
    press(*game, "Canvas/LevelFailedPanel/Restart");
    // The helper runs a single frame after Enter, so the loading panel has to appear at once.
    EXPECT_TRUE(loading.active_in_hierarchy()) << "Enter presses it";
}

// Typing into the profile's name field, as SDL delivers it: text input events
// (an input method's composition first, then its commit) and the editing keys.
class TypingTest : public WindowTest {
protected:
    static constexpr const char* field = "Canvas/Screens/Profile/Name_Input";
    static constexpr const char* label = "Canvas/Screens/Profile/Name_Input/Text";
    void SetUp() override {
        WindowTest::SetUp();
        // Written after the base SetUp and before any game is opened, so that the privacy dialog
        // doesn't cover the menu's buttons.
        engine::KeyValueStore::open(dir_.path() / "prefs.db")->set_int("privacy", 1);
    }
    // The main menu's Name button, then a click on the field.
    static void to_the_field(app::WindowGame& game) {
        ASSERT_TRUE(frames(game, 2));
        click(game, "Canvas/Screens/MainMenu/Name");
        ASSERT_TRUE(frames(game, 30));
        click(game, field);
        ASSERT_TRUE(frames(game, 1));
    }
    // SDL keeps the text in a small fixed array inside the event, so it is copied with a bound and
    // longer text would be cut. Tests send a few characters at a time.
    static void typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // Sends an input method's unfinished text with its caret. An empty string says that the
    // composition is over, which is why each commit in the tests is followed by one.
    static void composing(const char* text, int caret) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        SDL_strlcpy(e.edit.text, text, sizeof e.edit.text);
        e.edit.start = caret;
        SDL_PushEvent(&e);
    }
    // The modifiers are part of the key event itself, so Ctrl+V is a single tap of v carrying
    // KMOD_LCTRL, without separate events for Ctrl.
    static void tap(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
    }
    static const engine::InputField& input(app::WindowGame& game) {
        return game.world().find(field)->get<engine::InputField>();
    }
};

TEST_F(TypingTest, ANameTypedAndComposedIsSavedByEnterShownOnTheMenuStoredAndReplaysHeadlessly) {
    const auto recording = dir_.path() / "typing.dls";
    const std::string name = "Aïsha Né";
    {
        auto game = open(recording, "Main_Menu");
        ASSERT_TRUE(frames(*game, 2));
        click(*game, "Canvas/Screens/MainMenu/Name");
        ASSERT_TRUE(frames(*game, 30));
        typed("x");  // no field has the keyboard yet
        click(*game, field);
        ASSERT_TRUE(frames(*game, 1));
        ASSERT_TRUE(input(*game).editing());
        typed("A");
        composing("\u00a8", 1);  // a dead diaeresis, waiting for its letter
        tap(SDLK_BACKSPACE);      // the input method's while it composes
        ASSERT_TRUE(frames(*game, 1));
        // The composition is held apart from the field's text: the label still reads "A", so the
        // Backspace neither erased that letter nor reached the composed one.
        EXPECT_EQ(input(*game).composition(), "\u00a8");
        EXPECT_EQ(text_of(*game, label), "A");
        typed("\u00ef");
        composing("", 0);
        typed("sha L");
        composing("e", 1);  // an input method's candidates for e, then its pick
        composing("\u00e9", 1);
        typed("\u00e9");
        composing("", 0);
        // Everything since the last check is handled in this one frame and in the order sent. A
        // commit taken out of turn with its composition would double or lose a letter.
        ASSERT_TRUE(frames(*game, 1));
        EXPECT_EQ(text_of(*game, label), "Aïsha Lé");
        // The caret stands behind the last letter of "Aïsha Lé". Two steps left put it before the
        // L, Delete removes that and the N typed next takes its place. A caret moving by bytes
        // would need two steps for the é alone and delete the wrong letter.
        for (SDL_Keycode k : {SDLK_LEFT, SDLK_LEFT, SDLK_DELETE}) tap(k);
        typed("N");
        tap(SDLK_END);
        tap(SDLK_RETURN);
        ASSERT_TRUE(frames(*game, 30));
        EXPECT_FALSE(input(*game).editing()) << "Enter leaves the field";
        EXPECT_EQ(text_of(*game, "Canvas/Screens/Profile/Welcome_Text"), name);
        EXPECT_EQ(text_of(*game, "Canvas/Screens/MainMenu/Player_Name"), name);
    }
    EXPECT_EQ(engine::KeyValueStore::open(dir_.path() / "prefs.db")->get_string("PlayerName"), name);

    const std::string script = recorded(recording);
    // Typing is recorded as its result, the whole text followed by the press that confirms it. The
    // corrections, the compositions and the early "x" therefore don't appear, and a replay needs
    // no input method.
    EXPECT_NE(script.find("set text Canvas/Screens/Profile/Name_Input/Text \"" + name + "\"\npress Canvas/Screens/Profile/EnterName"),
              std::string::npos)
        << script;
    std::ostringstream out;
    ASSERT_EQ(menu_replay(out)->run_text(script + "expect pref string PlayerName " + app::quote(name) + "\n").exit_code, 0)
        << out.str() << script;
}

TEST_F(TypingTest, APasteIsCappedEscapeLeavesTheFieldAsItWasAndIsNotAlsoTheBackKey) {
    auto game = open({}, "Main_Menu");
    to_the_field(*game);
    std::string flood;
    // Each of these letters takes two bytes in UTF-8, so the paste is 200 letters but 400 bytes.
    // The cap is compared with the number of code points, which tells it from a limit in bytes and
    // from a cut through the middle of a letter.
    for (int i = 0; i < 200; ++i) flood += "\u00fc";
    ASSERT_EQ(SDL_SetClipboardText(flood.c_str()), 0) << SDL_GetError();
    tap(SDLK_v, KMOD_LCTRL);
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_EQ(engine::code_point_count(text_of(*game, label)), engine::text_input_cap);

    tap(SDLK_ESCAPE);
    ASSERT_TRUE(frames(*game, 30));
    // Escape brings back the text from before the field was entered, which is empty on this store
    // because no name was saved, so the pasted text is gone altogether.
    EXPECT_EQ(text_of(*game, label), "");
    EXPECT_FALSE(input(*game).editing());
    const engine::Object& profile = *game->world().find("Canvas/Screens/Profile");
    EXPECT_TRUE(profile.active_in_hierarchy()) << "the Escape was the field's";

    // A press elsewhere lets go of the field too; what is typed then goes nowhere.
    click(*game, field);
    ASSERT_TRUE(frames(*game, 1));
    typed("Bo");
    // The click lies between two pieces of text in the same batch of events. "Bo" came while the
    // field was being edited and stays, whereas the "b" after the click finds no field, so focus
    // must change in the middle of a frame.
    click(*game, "Canvas/Screens/Profile/Female_Box");
    typed("b");
    ASSERT_TRUE(frames(*game, 1));
    EXPECT_EQ(text_of(*game, label), "Bo");
    EXPECT_FALSE(input(*game).editing());

    // No field is being edited any more, so the same key that only ended the typing above now
    // closes the profile screen.
    tap(SDLK_ESCAPE);  // now the back key
    ASSERT_TRUE(frames(*game, 30));
    EXPECT_FALSE(profile.active_in_hierarchy());
}

}  // namespace
