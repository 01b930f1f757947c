// Operations that share a name, one per argument kind: bindings and named
// calls reach the form that takes their argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Registers two overloads of one operation under the same name and checks which one runs for a
// given argument. The probe lists the overload that ran and the value it got. Buttons loaded from
// a scene reach it through their on_click bindings and the test reaches it through World::call, so
// both routes leave their trace in the same list.
class OverloadProbe : public Component {
public:
    std::vector<std::string> calls;
    void Pick(int i) { calls.push_back("int " + std::to_string(i)); }
    void Pick(std::string s) { calls.push_back("string " + s); }
};

const Registration<OverloadProbe> registration("OverloadProbe", [](auto& t) {
    // Each cast picks one overload; the bare member name would be ambiguous to the compiler.
    t.op("Pick", static_cast<void (OverloadProbe::*)(int)>(&OverloadProbe::Pick))
        .op("Pick", static_cast<void (OverloadProbe::*)(std::string)>(&OverloadProbe::Pick));
});

TEST(OpOverload, BindingsAndCallsPickTheFormOfTheirArgument) {
    World world;
    ASSERT_TRUE(engine::scenes(world).load_scene_text_now(R"({"objects": [
      {"name": "Probe", "components": [{"type": "OverloadProbe"}]},
      {"name": "ByIndex", "components": [{"type": "Button", "fields": {"on_click": [
         {"target": "Probe", "component": "OverloadProbe", "operation": "Pick", "argument": 3}]}}]},
      {"name": "ByName", "components": [{"type": "Button", "fields": {"on_click": [
         {"target": "Probe", "component": "OverloadProbe", "operation": "Pick", "argument": "Next"}]}}]}
    ]})", "probe.json", "Probe"));
    auto& probe = world.find("Probe")->get<OverloadProbe>();
    world.find("ByIndex")->get<Button>().click();
    world.find("ByName")->get<Button>().click();
    std::string error;
    EXPECT_TRUE(world.call(probe, "Pick", Arg(7), &error)) << error;
    EXPECT_TRUE(world.call(probe, "Pick", Arg(std::string("Back")), &error)) << error;
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 3", "string Next", "int 7", "string Back"}));

    // C++ itself would turn true into 1 and run the int form. Here a bool matches neither
    // registered form, so the call fails and fills in the error.
    EXPECT_FALSE(world.call(probe, "Pick", Arg(true), &error));
    EXPECT_NE(error.find("OverloadProbe.Pick takes"), std::string::npos) << error;
}

}  // namespace
