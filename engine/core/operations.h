#pragma once
// Operations called by name, and what a failing callback reports. A failure
// inside one component's callback is logged and ends that callback only.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class Component;

// Calls a registered operation; false with a message when it cannot. `answer`,
// if given, gets what the operation returned (none for one that returns nothing,
// or that failed: the failure is logged like any callback's).
bool call(Component& component, std::string_view operation, const Arg& arg, std::string* error = nullptr,
          Arg* answer = nullptr);
// The same with any number of arguments, each converted to the kind the operation takes.
bool call_with_args(Component& component, std::string_view operation, const std::vector<Arg>& args,
                    std::string* error = nullptr, Arg* answer = nullptr);

// Logs `error` thrown by `callback` of `component` (null: outside any); a
// configuration error names the field it is about where it can be found.
void report_failure(const std::exception& error, const Component* component, std::string_view callback);
// "scene 'X', object 'A/B', component 'T'"
std::string describe(const Component& component);

// Runs `fn` as one callback of `component`: a configuration error or any
// other failure is logged and ends this callback only.
template <class Fn>
void guarded(Component* component, std::string_view callback, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        report_failure(e, component, callback);
    }
}

}  // namespace engine
