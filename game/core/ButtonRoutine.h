#pragma once
// The deferred button routine every screen uses: step 0 plays the click (as
// the screen's click rule says) and waits 0.1 s of scaled time; step 1 runs
// the first action whose name equals the pressed name exactly. Each press is
// its own routine, owned by the screen, so hiding the screen cancels it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace ButtonRoutine {

constexpr double wait = 0.1;

enum class Click {
    always,
    never,
    except_exit,       // silent for "Exit"
    if_sound_present,  // only when the registry holds a sound controller (gameplay scenes)
};

// Which screens ignore presses while the store's purchase popup is open.
enum class Start { always, unless_store_popup };

template <class Screen>
using Actions = std::vector<std::pair<std::string_view, void (*)(Screen&)>>;

// Plays the click of step 0 under `rule`.
void click(Click rule, std::string_view name = {});
bool blocked(Start rule);

engine::Routine by_name(Click rule, std::string name, std::function<void(const std::string&)> act);
engine::Routine by_index(Click rule, int index, std::function<void(int)> act);

template <class Screen>
void run_action(Screen& screen, const Actions<Screen>& actions, std::string_view name) {
    for (auto& [n, act] : actions)
        if (n == name) {
            act(screen);
            return;
        }
}

// A named press of `screen`: the whole routine, with the screen's rules and table.
template <class Screen>
void press(Screen& screen, std::string name, const Actions<Screen>& actions, Click rule = Click::always,
           Start start = Start::always) {
    if (blocked(start)) return;
    screen.start_routine(by_name(rule, std::move(name), [&screen, &actions](const std::string& n) {
        run_action(screen, actions, n);
    }));
}

// An index press (a level, a mission, an item): `act` gets the index after the wait.
template <class Screen>
void press_index(Screen& screen, int index, void (*act)(Screen&, int), Click rule = Click::always) {
    screen.start_routine(by_index(rule, index, [&screen, act](int i) { act(screen, i); }));
}

}  // namespace ButtonRoutine
