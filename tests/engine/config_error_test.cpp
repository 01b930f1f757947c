// Configuration errors: an empty or stale reference, an index outside a
// configured array, a missing component. Each is one log line naming scene,
// object, component and field, and ends only the callback it happened in.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "support/test_support.h"

namespace {

using engine::Array;
using engine::Component;
using engine::ObjectRef;
using engine::Ref;
using Events = std::vector<std::string>;

// Shared by the components below, so the order of entries is the order in which their callbacks
// ran. Tests empty it just before stepping, which drops whatever loading and setup recorded.
Events g_events;

class Victim : public Component {
public:
    // Nothing reads the count; it gives the faulty code a member to reach through the reference.
    int hits = 0;
};
// No fields or operations to register. The log uses the registered name, which is why the missing
// component case looks for "ErrVictim" and not the class name.
const engine::Registration<Victim> victim_registration("ErrVictim", nullptr);

// Each value selects one branch of Faulty::update().
enum class Fault { component_ref, object_ref, index, negative_index, get_missing };

class Faulty : public Component {
public:
    Ref<Victim> target;
    ObjectRef thing;
    Array<int> values;
    // Not registered as a field, so the scene cannot set it; tests assign it after loading.
    Fault fault = Fault::component_ref;

    // Starting it runs the part up to the co_await at once, and the rest on a later frame. The
    // test removes the victim in between, so the dereference fails and "routine:after" is never
    // recorded.
    engine::Routine failing_routine() {
        g_events.push_back("routine:before");
        co_await engine::next_frame();
        ++target->hits;
        g_events.push_back("routine:after");
    }

protected:
    // The two events bracket the fault. A "faulty:before" with no "faulty:after" means that the
    // callback was cut short inside the switch.
    void update() override {
        g_events.push_back("faulty:before");
        switch (fault) {
            case Fault::component_ref: ++target->hits; break;
            case Fault::object_ref: thing->set_tag("hit"); break;
            // The scene configures three values, so 3 is the first index past the end. Once a
            // fourth value is added the same line succeeds, which the routine test relies on.
            case Fault::index: values[3] = 0; break;
            // The cast turns -1 into the largest size_t, as happens when a negative int is used as
            // an index. The message must still show it as -1, not as a huge number.
            case Fault::negative_index: values[static_cast<std::size_t>(-1)] = 0; break;
            // Victim sits on a sibling object, not on this one, so the lookup itself fails.
            case Fault::get_missing: ++object().get<Victim>().hits; break;
        }
        g_events.push_back("faulty:after");
    }
};
const engine::Registration<Faulty> faulty_registration("ErrFaulty", [](auto& t) {
    t.field("target", &Faulty::target).field("thing", &Faulty::thing).field("values", &Faulty::values);
});

// Its event in the same frame shows that a failure in Faulty did not stop the other components
// from updating.
class Neighbour : public Component {
protected:
    void update() override { g_events.push_back("neighbour:update"); }
};
const engine::Registration<Neighbour> neighbour_registration("ErrNeighbour", nullptr);

// Faulty stands before Next, which gives the expected order of events within a frame. The three
// values make 3 an invalid index.
constexpr const char* kScene = R"({"objects": [{"name": "Root", "children": [
    {"name": "Faulty", "components": [{"type": "ErrFaulty", "fields": {
        "target": "Root/Victim", "thing": "Root/Victim", "values": [1, 2, 3]}}]},
    {"name": "Victim", "components": [{"type": "ErrVictim"}]},
    {"name": "Next", "components": [{"type": "ErrNeighbour"}]}]}]})";

struct Case {
    const char* name;
    Fault fault;
    bool empty_refs;     // clear the references instead of configuring them
    bool remove_victim;  // the references go stale instead
    // Fragments particular to this fault; the scene, object and component parts are the same for
    // each case and are checked apart.
    std::vector<const char*> expected;
};

class ConfigErrorTest : public test_support::WorldTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConfigErrorTest, OneLineNamingThePlaceAndOnlyTheCallbackEnds) {
    const Case& c = GetParam();
    load_text(kScene, "Errors");
    auto& faulty = world().find("Root/Faulty")->get<Faulty>();
    faulty.fault = c.fault;
    if (c.empty_refs) {
        faulty.target = nullptr;
        faulty.thing = nullptr;
    }
    if (c.remove_victim) world().find("Root/Victim")->remove();
    // Both records are emptied after the setup, so the exact counts below cover the two steps and
    // nothing else.
    g_events.clear();
    engine::log().clear();

    step(2);
    // The next component still runs that frame; the faulty one runs again the next.
    EXPECT_EQ(g_events, (Events{"faulty:before", "neighbour:update", "faulty:before", "neighbour:update"}));
    auto lines = test_support::warnings();
    // Two frames give two lines: an error is logged each time the callback fails, not just the
    // first time. The lines must also be identical.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    for (const char* part : {"scene 'Errors'", "object 'Root/Faulty'", "component 'ErrFaulty'"})
        EXPECT_NE(lines[0].find(part), std::string::npos) << part << " not in: " << lines[0];
    for (const char* part : c.expected) EXPECT_NE(lines[0].find(part), std::string::npos) << part << " not in: " << lines[0];
}

// The index and missing component cases leave both flags false, since their faults do not depend
// on the references.
INSTANTIATE_TEST_SUITE_P(
    Faults, ConfigErrorTest,
    ::testing::Values(
        Case{"EmptyComponentRef", Fault::component_ref, true, false, {"field 'target'", "empty reference"}},
        Case{"StaleComponentRef", Fault::component_ref, false, true, {"field 'target'", "empty reference"}},
        Case{"EmptyObjectRef", Fault::object_ref, true, false, {"field 'thing'", "empty reference"}},
        Case{"StaleObjectRef", Fault::object_ref, false, true, {"field 'thing'", "empty reference"}},
        Case{"IndexPastTheEnd", Fault::index, false, false, {"field 'values'", "index 3 outside the array of 3"}},
        Case{"NegativeIndex", Fault::negative_index, false, false, {"field 'values'", "negative index -1"}},
        Case{"MissingComponent", Fault::get_missing, false, false, {"has no ErrVictim", "update"}}),
    [](const auto& info) { return std::string(info.param.name); });

class RoutineErrorTest : public test_support::WorldTest {};

TEST_F(RoutineErrorTest, AFailingRoutineEndsAloneAndIsLoggedOnce) {
    load_text(kScene, "Errors");
    auto& faulty = world().find("Root/Faulty")->get<Faulty>();
    faulty.fault = Fault::index;
    faulty.values.push_back(4);  // index 3 is now fine: updates succeed
    // Started while the victim still exists. The removal on the next line then happens during the
    // routine's wait, so the reference goes stale between its two halves.
    faulty.start_routine(faulty.failing_routine());
    world().find("Root/Victim")->remove();
    g_events.clear();
    engine::log().clear();
    step(3);
    // Three frames of three events each: the component's own updates go on to their end although
    // its routine failed.
    EXPECT_EQ(g_events, (Events{"faulty:before", "faulty:after", "neighbour:update", "faulty:before",
                                "faulty:after", "neighbour:update", "faulty:before", "faulty:after",
                                "neighbour:update"}));
    auto lines = test_support::warnings();
    // One line over three frames shows that the failed routine is not resumed or tried again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("field 'target'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("scene 'Errors', object 'Root/Faulty', component 'ErrFaulty'"), std::string::npos)
        << lines[0];
}

}  // namespace
