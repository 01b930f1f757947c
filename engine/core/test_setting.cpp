/*
 * Keeps the registered test settings in one list, looked up by exact name; registering a name
 * twice throws.
 */
#include "engine/core/test_setting.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
std::vector<std::unique_ptr<TestSetting>>& settings() {
    // Built on first use, so static registrations in other files work in whatever order they run.
    static std::vector<std::unique_ptr<TestSetting>> all;
    return all;
}
}  // namespace

const TestSetting* find_test_setting(std::string_view name) {
    for (const auto& s : settings())
        if (s->name == name) return s.get();
    return nullptr;
}

TestSettingRegistration::TestSettingRegistration(std::string name, std::function<void(World&, std::string_view)> apply) {
    if (find_test_setting(name)) throw std::logic_error("test setting '" + name + "' registered twice");
    settings().push_back(std::make_unique<TestSetting>(TestSetting{std::move(name), std::move(apply)}));
}

}  // namespace engine
