#pragma once
// Settings a test flips that belong to a platform stand-in or a game system
// (a rewarded video's fill, a store's next billing answer, autoplay, the input
// device). Each is registered beside its owner, by name, so that the automation
// runner reaches it without including the owner's headers.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class World;

struct TestSetting {
    std::string name;  // as script lines name it: "ad rewarded", "billing"
    // Takes one of the words the runner's line for it accepts.
    std::function<void(World&, std::string_view value)> apply;
};

// Null when nothing registered that name.
const TestSetting* find_test_setting(std::string_view name);

// Put one beside the owner: a static TestSettingRegistration.
struct TestSettingRegistration {
    TestSettingRegistration(std::string name, std::function<void(World&, std::string_view)> apply);
};

}  // namespace engine
