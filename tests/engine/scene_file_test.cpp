/*
 * Checks how scene JSON is turned into live objects, and how faulty JSON is refused. Registrations
 * at namespace scope tie the names used in the JSON to C++ members, and the loader uses them to
 * fill components in a World that each fixture creates afresh. Good scenes are compared value by
 * value, then exercised by clicking buttons and copying templates. Bad ones go through both
 * SceneFile::parse and the loader, which must give the same message and leave the current scene
 * alone. The registry tests look at the type information directly, without a scene file.
 */
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// A file writes a member as its registered string, such as "angry". The default is calm, so a test
// that expects angry proves that the value was read.
enum class SceneMood { calm, angry };

struct SceneDrop : Record {
    std::string item;
    int count = 0;
};

// Puts an array of records and a component reference inside a record that is itself an array
// element. References and error places must work at that depth too, as in waves[1].drops[0].count.
struct SceneWave : Record {
    float delay = 0;
    Array<SceneDrop> drops;
    Ref<Text> banner;
};

class SceneProbeBase : public Component {
public:
    int level = 0;
    std::string note;  // "label" on the base; the derived type has its own
    int pings = 0;
    // Starts at 0 in C++ but is registered with 3, so reading 3 shows that the registry's value
    // was written and not that the variable was left alone.
    static int instances;
    void ping() { ++pings; }
};
int SceneProbeBase::instances = 0;

// Has a field for each kind of value the loader is tested on, and operations that take nothing, a
// string, an int, a float or a bool. Its title and the base's note are both registered as "label",
// which sets up the name clash that the tests look at.
class SceneProbe : public SceneProbeBase {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    Color tint;
    Vec3 offset;
    Quat facing;
    SceneMood mood = SceneMood::calm;
    Array<int> numbers;
    Array<SceneWave> waves;
    ObjectRef target;
    Ref<Text> label_ref;
    Ref<SceneProbeBase> base_ref;
    Sprite icon;
    AudioClip clip;
    Material skin;

    static std::string motto;
    // The operations append here in the order they run, with their argument as text, so one
    // comparison checks order and values together. It is not registered as a field, so scene files
    // cannot set it.
    std::vector<std::string> calls;
    void hit() { calls.push_back("Hit"); }
    void say(const std::string& s) { calls.push_back("Say " + s); }
    void add(int n) { calls.push_back("Add " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 2 is recorded as "Scale 2.000000".
    void scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void toggle(bool b) { calls.push_back(std::string("Toggle ") + (b ? "on" : "off")); }
};
std::string SceneProbe::motto = "steady";

// Registered leaf first: merging must not depend on registration order.
struct SceneRoot : Component {
    int root_value = 0;
    void poke() {}
};
// Adds nothing of its own, so SceneLeaf can get root_value and Poke only by way of two base steps.
struct SceneMid : SceneRoot {};
struct SceneLeaf : SceneMid {};

const EnumRegistration<SceneMood> mood_registration("SceneMood",
                                                   {{"calm", SceneMood::calm}, {"angry", SceneMood::angry}});
const RecordRegistration<SceneDrop> drop_registration("SceneDrop", [](FieldListBuilder<SceneDrop>& r) {
    r.field("item", &SceneDrop::item).field("count", &SceneDrop::count);
});
const RecordRegistration<SceneWave> wave_registration("SceneWave", [](FieldListBuilder<SceneWave>& r) {
    r.field("delay", &SceneWave::delay).field("drops", &SceneWave::drops).field("banner", &SceneWave::banner);
});
const Registration<SceneProbe> probe_registration("SceneProbe", [](TypeBuilder<SceneProbe>& t) {
    // Naming the base lends its fields and operations to this type, which is how "level" and
    // "Ping" work on a SceneProbe. SceneProbeBase is registered further down, so the link has to
    // be completed later than this call.
    t.base<SceneProbeBase>()
        .field("count", &SceneProbe::count)
        .field("speed", &SceneProbe::speed)
        .field("flag", &SceneProbe::flag)
        .field("label", &SceneProbe::title)
        .field("tint", &SceneProbe::tint)
        .field("offset", &SceneProbe::offset)
        .field("facing", &SceneProbe::facing)
        .field("mood", &SceneProbe::mood)
        .field("numbers", &SceneProbe::numbers)
        .field("waves", &SceneProbe::waves)
        .field("target", &SceneProbe::target)
        .field("label_ref", &SceneProbe::label_ref)
        .field("base_ref", &SceneProbe::base_ref)
        .field("icon", &SceneProbe::icon)
        .field("clip", &SceneProbe::clip)
        .field("skin", &SceneProbe::skin)
        .op("Hit", &SceneProbe::hit)
        .op("Say", &SceneProbe::say)
        .op("Add", &SceneProbe::add)
        .op("Scale", &SceneProbe::scale)
        .op("Toggle", &SceneProbe::toggle)
        .static_field("motto", &SceneProbe::motto, std::string("steady"));
});
const Registration<SceneProbeBase> probe_base_registration("SceneProbeBase", [](TypeBuilder<SceneProbeBase>& t) {
    t.field("level", &SceneProbeBase::level)
        .field("label", &SceneProbeBase::note)
        .op("Ping", &SceneProbeBase::ping)
        .static_field("instances", &SceneProbeBase::instances, 3);
});
const Registration<SceneLeaf> leaf_registration("SceneLeaf", [](TypeBuilder<SceneLeaf>& t) { t.base<SceneMid>(); });
const Registration<SceneMid> mid_registration("SceneMid", [](TypeBuilder<SceneMid>& t) { t.base<SceneRoot>(); });
const Registration<SceneRoot> root_registration("SceneRoot", [](TypeBuilder<SceneRoot>& t) {
    t.field("root_value", &SceneRoot::root_value).op("Poke", &SceneRoot::poke);
});

// Fields whose own defaults differ from their types': a file that sets part
// of them, or sets them to null, must leave the rest as the component has it.
struct SceneLoot : Record {
    std::string item;
    int count = 0;
};
struct SceneStash : Component {
    // The first pair of braces initialises the Record base, which comes before the members in
    // aggregate initialisation. "sword" and 1 differ from SceneLoot's own empty string and 0, so a
    // loader that builds a new record instead of filling this one would be noticed.
    SceneLoot loot{{}, "sword", 1};
    Sprite badge{"star"};
    Array<std::string> notes;
};
const RecordRegistration<SceneLoot> loot_registration("SceneLoot", [](FieldListBuilder<SceneLoot>& r) {
    r.field("item", &SceneLoot::item).field("count", &SceneLoot::count);
});
const Registration<SceneStash> stash_registration("SceneStash", [](TypeBuilder<SceneStash>& t) {
    t.field("loot", &SceneStash::loot).field("badge", &SceneStash::badge).field("notes", &SceneStash::notes);
});

const char* const kData = DUSKLINE_FIXTURES_DIR "/scenes";

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override { log().clear(); }
    World world_{WorldConfig{kData}};

    // The expectation records the path when the object is missing, and the throw then ends the
    // test, since a reference cannot stand for a missing probe. An object without a probe takes
    // the same way out.
    SceneProbe& probe(const char* path) {
        Object* o = world_.find(path);
        EXPECT_NE(o, nullptr) << path;
        SceneProbe* p = o ? o->find_component<SceneProbe>() : nullptr;
        if (!p) throw std::runtime_error(std::string("no probe at ") + path);
        return *p;
    }
};

TEST_F(SceneFileTest, FieldValuesLandWhereTheFileSays) {
    // Position 0 means that Probe is the first entry of the build list. The position belongs to
    // the list, so it can be asked for before the scene is loaded.
    ASSERT_EQ(engine::scenes(world_).scene_index("Probe"), 0);
    ASSERT_TRUE(engine::scenes(world_).load_scene_now("Probe")) << (log().size() ? log().lines().back().text : "");
    SceneProbe& p = probe("Canvas/Menu");
    Object& menu = p.object();

    EXPECT_EQ(menu.tag(), "Menu");
    // Comparing with an object made in code avoids repeating the default tag here. The call adds
    // an object to the world, which matters to anyone who adds an object count to this test.
    EXPECT_EQ(menu.parent()->tag(), world_.create_object("made in code").tag());  // no "tag": the same default
    EXPECT_EQ(menu.transform.position, (Vec3{1, 2.5f, -3}));
    EXPECT_EQ(menu.transform.scale, (Vec3{2, 2, 2}));
    Vec3 turned = menu.transform.rotation.rotate({1, 0, 0});  // 90° about Y sends +X to -Z
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.z, -1, 1e-5);

    // The lowest int must be accepted. The other edge is covered among the bad files, where
    // 2147483648, one above the highest int, is refused.
    EXPECT_EQ(p.count, INT32_MIN);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.title, "main");  // the derived type's own "label"
    EXPECT_EQ(p.note, "");
    EXPECT_EQ(p.level, 7);       // inherited field
    EXPECT_EQ(p.tint, (Color{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ(p.offset, (Vec3{1, -2, 3}));
    // The rotation is stored as a quaternion, so converting it back to degrees brings rounding,
    // and the check allows a small tolerance.
    EXPECT_NEAR(p.facing.euler().z, 90, 1e-3);
    EXPECT_EQ(p.mood, SceneMood::angry);
    EXPECT_EQ(p.numbers, (Array<int>{3, 1, 2}));
    ASSERT_EQ(p.waves.size(), 2u);
    EXPECT_FLOAT_EQ(p.waves[0].delay, 0.5f);
    ASSERT_EQ(p.waves[1].drops.size(), 2u);
    EXPECT_EQ(p.waves[1].drops[1].item, "coin");
    EXPECT_EQ(p.waves[1].drops[1].count, 9);
    EXPECT_FALSE(p.waves[1].banner);

    Object* gold = world_.find("Canvas/TopBar/Gold_text");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->get<Text>().text, "120");
    EXPECT_EQ(gold->get<Text>().color, (Color{1, 0.5f, 0, 1}));
    // A reference inside a record in an array must reach the same Text as a plain field does. The
    // second wave's banner above stays empty.
    EXPECT_EQ(p.waves[0].banner.get(), gold->find_component<Text>());
    EXPECT_EQ(p.target.get(), world_.find("Canvas/TopBar"));
    EXPECT_EQ(p.label_ref.get(), gold->find_component<Text>());
    EXPECT_EQ(p.base_ref.get(), &p);  // a SceneProbe stands where its base is asked for
    EXPECT_EQ(p.icon.name, "coin");
    EXPECT_EQ(p.clip.name, "click");
    EXPECT_EQ(p.skin.name, "steel");

    // find also reaches objects that are switched off, so a null result would mean that the object
    // is missing and not that it is hidden.
    Object* hidden = world_.find("Canvas/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->active_self());
    EXPECT_FALSE(hidden->find_component<SceneProbe>()->enabled());
    // is_set asks whether the reference was given at all, which is a different question from
    // whether its object is still alive.
    EXPECT_FALSE(hidden->find_component<SceneProbe>()->target.is_set());
}

TEST_F(SceneFileTest, ClickBindingsCallTheirOperationsWithTheirArguments) {
    ASSERT_TRUE(engine::scenes(world_).load_scene_now("Probe"));
    SceneProbe& p = probe("Canvas/Menu");
    EXPECT_TRUE(world_.find("Canvas/Play")->get<Button>().click());
    // One click runs the bindings in file order and hands each argument over in its operation's
    // type. Ping does not write to calls, so it is counted separately and its place in the order
    // is not checked.
    EXPECT_EQ(p.calls, (std::vector<std::string>{"Say Play", "Add 5", "Scale 2.000000", "Toggle on", "Hit"}));
    EXPECT_EQ(p.pings, 1);  // bound through the base type's name

    p.calls.clear();
    // click reports whether the button acted. A refused click must return false and also run none
    // of the bindings.
    EXPECT_FALSE(world_.find("Canvas/Locked")->get<Button>().click());
    EXPECT_TRUE(p.calls.empty());
}

TEST_F(SceneFileTest, TemplateCopiesAreIndependentAndPointInsideThemselves) {
    ASSERT_TRUE(engine::scenes(world_).load_scene_now("Probe"));
    std::size_t before = world_.object_count();
    Object* a = engine::scenes(world_).instantiate("Pickup");
    Object* b = engine::scenes(world_).instantiate("Pickup");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Each copy is two objects, the root and its Glow child, so two copies add four.
    EXPECT_EQ(world_.object_count(), before + 4);

    SceneProbe& pa = *a->find_component<SceneProbe>();
    SceneProbe& pb = *b->find_component<SceneProbe>();
    EXPECT_EQ(pa.target.get(), a->find("Glow"));
    EXPECT_EQ(pb.target.get(), b->find("Glow"));
    EXPECT_EQ(pa.label_ref.get(), a->find("Glow")->find_component<Text>());
    EXPECT_EQ(pb.base_ref.get(), &pb);

    // Writes through the first copy's reference and reads through the second's. If both pointed at
    // one shared Text, the second would read "changed" as well.
    pa.label_ref->text = "changed";
    EXPECT_EQ(pb.label_ref->text, "+1");
    // The button's binding must also have been pointed at its own copy, so a click on b is
    // recorded in pb and leaves pa untouched.
    b->get<Button>().click();
    EXPECT_TRUE(pa.calls.empty());
    EXPECT_EQ(pb.calls, (std::vector<std::string>{"Add 1"}));

    // The reference is taken while a still exists, because a must not be used after its removal.
    // The world is stepped before the check, and by then the reference to the child must read as
    // empty although only the parent was removed.
    ObjectRef glow_a = a->find("Glow");
    a->remove();
    world_.step(1.0 / 60);
    EXPECT_FALSE(glow_a);
    EXPECT_EQ(pb.target.get(), b->find("Glow"));
}

// Objects may share a path; a reference reaches the first at exactly the path
// it writes, also when an earlier object shares only the first part of it.
TEST_F(SceneFileTest, ReferencesReachTheFirstObjectAtTheirWholePath) {
    // The first A has no B, so "A/B" is found under the second A, where the B tagged "first" wins.
    // For "A/B/C" neither B there has a C, so the search must go back and try the third A instead
    // of stopping at the first match for "A/B".
    ASSERT_TRUE(engine::scenes(world_).load_scene_text_now(R"({"objects": [
        {"name": "A"},
        {"name": "A", "children": [{"name": "B", "tag": "first"}, {"name": "B", "tag": "second"}]},
        {"name": "A", "children": [{"name": "B", "tag": "third", "children": [{"name": "C"}]}]},
        {"name": "P", "components": [{"type": "SceneProbe", "fields": {"target": "A/B"}},
                                     {"type": "SceneProbe", "fields": {"target": "A/B/C"}}]}]})",
                                           "paths.json", "Paths"))
        << (log().size() ? log().lines().back().text : "");
    // P carries two components and both are SceneProbe, which is what makes the static_casts below
    // valid. Another component type added to P would break them.
    const auto& probes = world_.find("P")->components();
    ASSERT_EQ(probes.size(), 2u);
    Object* first = static_cast<SceneProbe&>(*probes[0]).target.get();
    Object* deeper = static_cast<SceneProbe&>(*probes[1]).target.get();
    // Stops here if either path found nothing, because the lines below follow both pointers.
    ASSERT_TRUE(first && deeper);
    EXPECT_EQ(first->tag(), "first");
    EXPECT_EQ(deeper->name(), "C");
    EXPECT_EQ(deeper->parent()->tag(), "third");
}

// Each level opens an object and its children array, and each "]}" closes one such pair, the last
// closing the outer list. The 70 levels used below make 142 nested brackets, under the limit of
// 200, so the refusal comes from the limit of 64 on objects.
std::string nested_children(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

struct BadFile {
    const char* what;
    std::string text;
    std::vector<std::string> fragments;
};

// Wraps one component of a type on object A (B carries a SceneProbe, C a Text).
std::string with_fields(const std::string& type, const std::string& fields) {
    // The component under test is the first one on the first object, so its errors start with
    // objects[0].components[0]. fields must be a complete JSON object, braces included. B and C
    // give references something to hit: B has no Text and C has no probe.
    return R"({"objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" + fields +
           R"(}]}, {"name": "B", "components": [{"type": "SceneProbe"}]},
               {"name": "C", "components": [{"type": "Text"}]}]})";
}

std::string binding(const std::string& body) {
    // Fills in a valid target and component, so the body needs only the operation and, if wanted,
    // an argument. The case whose target itself is wrong writes its JSON out in full.
    return with_fields("Button", R"({"on_click": [{"target": "B", "component": "SceneProbe", )" + body + "}]}");
}

// Each case goes through SceneFile::parse and then the loader, since the two must agree on the
// text of the error. The Before scene stays loaded throughout and shows that a refused file
// changes nothing.
TEST_F(SceneFileTest, BadFilesAreRefusedWithOneMessageNamingFileAndPlaceAndBuildNothing) {
    const std::string probe_field = "objects[0].components[0].fields.";
    const std::vector<BadFile> cases = {
        {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", {"line 2, column 16", "malformed JSON"}},
        {"number too big for a double", "{\"objects\": [{\"name\": \"A\", \"x\": 1e999}]}",
         {"line 1, column", "malformed JSON", "1e999"}},
        {"not an object", "[1, 2]", {"top level"}},
        {"a checked value names its line too",
         "{\"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\",\n   \"components\": [{\"type\": \"Nope\"}]}\n]}",
         {"line 4, column 19, objects[1].components[0]", "unknown component type 'Nope'"}},
        {"unknown top-level key", R"({"objects": [], "lights": []})", {"top level", "unknown key 'lights'"}},
        {"missing objects", R"({"templates": []})", {"top level", "missing \"objects\""}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"objects[0]", "unknown key 'colour'"}},
        {"unnamed object", R"({"objects": [{"tag": "x"}]})", {"objects[0]", "\"name\""}},
        {"slash in a name", R"({"objects": [{"name": "A/B"}]})", {"objects[0]", "'A/B'"}},
        {"short position", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         {"objects[0].transform.position", "array of 3 numbers"}},
        {"unknown component type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {"objects[0].children[0].components[0]", "unknown component type 'Nope'"}},
        {"unknown field", with_fields("SceneProbe", R"({"cnt": 1})"), {probe_field + "cnt", "no field 'cnt'"}},
        {"string for int", with_fields("SceneProbe", R"({"count": "3"})"),
         {probe_field + "count", "expected a whole number, found a string"}},
        {"int beyond int32", with_fields("SceneProbe", R"({"count": 2147483648})"),
         {probe_field + "count", "2147483648 is out of range"}},
        {"huge unsigned int", with_fields("SceneProbe", R"({"count": 18446744073709551615})"),
         {probe_field + "count", "18446744073709551615 is out of range"}},
        {"fraction for int", with_fields("SceneProbe", R"({"count": 1.5})"),
         {probe_field + "count", "found a number with a fraction"}},
        {"float beyond float", with_fields("SceneProbe", R"({"speed": 1e39})"), {probe_field + "speed", "out of range"}},
        {"non-finite vector element", with_fields("SceneProbe", R"({"offset": [0, -1e300, 0]})"),
         {probe_field + "offset[1]", "out of range"}},
        {"bool as string", with_fields("SceneProbe", R"({"flag": "true"})"), {probe_field + "flag", "true or false"}},
        {"unknown enum member", with_fields("SceneProbe", R"({"mood": "furious"})"),
         {probe_field + "mood", "'furious' is not a member of SceneMood"}},
        {"reference to nothing", with_fields("SceneProbe", R"({"target": "A/Nowhere"})"),
         {probe_field + "target", "no object at 'A/Nowhere'"}},
        {"reference lacking the component", with_fields("SceneProbe", R"({"label_ref": "B"})"),
         {probe_field + "label_ref", "object 'B' has no Text"}},
        {"base reference to an unrelated component", with_fields("SceneProbe", R"({"base_ref": "C"})"),
         {probe_field + "base_ref", "object 'C' has no SceneProbeBase"}},
        {"unknown picture", with_fields("SceneProbe", R"({"icon": "nocoin"})"),
         {probe_field + "icon", "no picture named 'nocoin'"}},
        {"picture named as a clip", with_fields("SceneProbe", R"({"clip": "coin"})"),
         {probe_field + "clip", "no audio clip named 'coin'"}},
        {"record field of the wrong type",
         with_fields("SceneProbe", R"({"waves": [{"delay": 1}, {"drops": [{"item": "gem", "count": "x"}]}]})"),
         {probe_field + "waves[1].drops[0].count", "expected a whole number"}},
        {"unknown record field", with_fields("SceneProbe", R"({"waves": [{"drops": [{"colour": 1}]}]})"),
         {probe_field + "waves[0].drops[0].colour", "SceneDrop has no field 'colour'"}},
        {"record reference to nothing", with_fields("SceneProbe", R"({"waves": [{"banner": "Z"}]})"),
         {probe_field + "waves[0].banner", "no object at 'Z'"}},
        {"array element of the wrong type", with_fields("SceneProbe", R"({"numbers": [1, true]})"),
         {probe_field + "numbers[1]", "expected a whole number"}},
        {"unknown operation", binding(R"("operation": "Jump")"),
         {probe_field + "on_click[0]", "SceneProbe has no operation 'Jump'"}},
        {"wrong argument type", binding(R"("operation": "Add", "argument": "three")"),
         {probe_field + "on_click[0]", "SceneProbe.Add takes an int, not \"three\""}},
        {"fraction for an int operation", binding(R"("operation": "Add", "argument": 2.5)"),
         {probe_field + "on_click[0]", "takes an int"}},
        {"argument to a no-argument operation", binding(R"("operation": "Hit", "argument": 1)"),
         {probe_field + "on_click[0]", "takes no argument"}},
        {"binding to an object without the component",
         with_fields("Button", R"({"on_click": [{"target": "C", "component": "SceneProbe", "operation": "Hit"}]})"),
         {probe_field + "on_click[0]", "object 'C' has no SceneProbe"}},
        {"unknown binding key", binding(R"("operation": "Hit", "arg": 1)"),
         {probe_field + "on_click[0]", "unknown key 'arg'"}},
        {"template reaching outside itself",
         R"({"objects": [{"name": "A"}], "templates": [{"name": "T", "children": [{"name": "K"}],
             "components": [{"type": "SceneProbe", "fields": {"target": "A"}}]}]})",
         {"templates[0].components[0].fields.target", "no object at 'A' inside the template"}},
        {"deep bracket nesting", R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "fields": {"numbers": )" +
                                     std::string(300, '[') + std::string(300, ']') + "}}]}]}",
         {"line 1, column", "nesting deeper than 200"}},
        {"deep object nesting", nested_children(70), {"objects[0]", ".children[0]", "deeper than 64"}},
    };

    ASSERT_TRUE(engine::scenes(world_).load_scene_now("Before"));
    // Taken after Before has loaded, so an object left behind by a half-built scene shows up as a
    // higher count.
    const std::size_t objects_before = world_.object_count();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(SceneFile::parse(c.text, "bad.json", "Bad", &error), nullptr);
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << error;

        const std::size_t lines_before = log().size();
        EXPECT_FALSE(engine::scenes(world_).load_scene_text_now(c.text, "bad.json", "Bad"));
        // An assertion rather than an expectation, since the next line reads the last entry and
        // would otherwise compare the message of an earlier case.
        ASSERT_EQ(log().size(), lines_before + 1);
        EXPECT_EQ(log().lines().back().text, error);
        EXPECT_EQ(world_.object_count(), objects_before);
        EXPECT_EQ(engine::scenes(world_).current_scene(), "Before");
        // The count and the scene name could both look right after a rebuild, so an object that
        // belongs to Before is looked up as well.
        EXPECT_NE(world_.find("Old/Kept"), nullptr);
    }
}

TEST(SceneFileRead, NamesTheFileItReads) {
    std::string error;
    // The readable file comes first and shows that the fixture path is right. Without it, a wrong
    // folder would make the refusals below pass for the wrong reason.
    EXPECT_NE(SceneFile::read(std::string(kData) + "/scenes/before.json", "Before", &error), nullptr);
    EXPECT_EQ(SceneFile::read(std::string(kData) + "/scenes/absent.json", "Absent", &error), nullptr);
    EXPECT_NE(error.find("absent.json: cannot be read"), std::string::npos) << error;
    // A folder opens like a file on some systems; it is refused as unreadable, not as empty JSON.
    EXPECT_EQ(SceneFile::read(std::string(kData) + "/scenes", "Folder", &error), nullptr);
    EXPECT_NE(error.find("scenes: cannot be read"), std::string::npos) << error;
}

TEST(RegistryTest, BaseTypesLendFieldsAndOperationsWhateverTheRegistrationOrder) {
    const TypeInfo& leaf = type_of<SceneLeaf>();
    EXPECT_NE(leaf.field("root_value"), nullptr);
    EXPECT_NE(leaf.op("Poke"), nullptr);
    EXPECT_TRUE(leaf.is_a(type_of<SceneRoot>()));
    EXPECT_TRUE(leaf.is_a(type_of<SceneMid>()));
    // is_a goes from the derived type to its bases, so the reverse question must be answered with
    // no.
    EXPECT_FALSE(type_of<SceneRoot>().is_a(leaf));

    const TypeInfo& probe = type_of<SceneProbe>();
    EXPECT_NE(probe.field("level"), nullptr);
    EXPECT_NE(probe.op("Ping"), nullptr);
    // Where names meet the derived type's own field wins.
    SceneProbe p;
    // Both "label" fields are strings, so comparing values would not tell them apart. The address
    // does: it must be that of title, not of the base's note. at takes a Component pointer, hence
    // the cast.
    EXPECT_EQ(probe.field("label")->at(static_cast<Component*>(&p)), &p.title);
}

TEST(RegistryTest, ResetStaticsRestoresInitialValues) {
    SceneProbe::motto = "reckless";
    SceneProbeBase::instances = 42;
    Registry::instance().reset_statics();
    EXPECT_EQ(SceneProbe::motto, "steady");
    // The value put back is the 3 given at registration, not the 0 from the C++ definition.
    EXPECT_EQ(SceneProbeBase::instances, 3);

    // Spoils the value again, since the 3 left by the reset above would let the next check pass
    // without World doing anything.
    SceneProbeBase::instances = 42;
    World fresh;  // a new run starts from clean statics
    EXPECT_EQ(SceneProbeBase::instances, 3);
}

// A value checked once is copied into every build: copies of a template each
// start from the file's values, whatever an earlier copy did with its own.
TEST_F(SceneFileTest, EveryBuildStartsFromTheFileValuesAndKeepsWhatTheFileLeavesOut) {
    // The file gives loot only a count and sets badge to null, while SceneStash starts with
    // "sword", 1 and "star". "objects" stays in although it is empty, because a file without
    // "extends" is refused when the key is missing.
    ASSERT_TRUE(engine::scenes(world_).load_scene_text_now(R"({"objects": [], "templates": [{"name": "Stash",
        "components": [{"type": "SceneStash", "fields": {"loot": {"count": 5}, "badge": null, "notes": ["a", "b"]}},
                       {"type": "Text", "fields": {"text": "kept", "color": [1, 0, 0]}}]}]})",
                                                           "stash.json", "Stash"))
        << (log().size() ? log().lines().back().text : "");
    Object* first = engine::scenes(world_).instantiate("Stash");
    ASSERT_NE(first, nullptr);
    auto& stash = first->get<SceneStash>();
    EXPECT_EQ(stash.loot.item, "sword");  // only "count" was given
    EXPECT_EQ(stash.loot.count, 5);
    EXPECT_EQ(stash.badge.name, "star");  // null leaves an asset name as it was
    // Changes an array, a string and a color in the first copy. If a copy shared storage with the
    // parsed file, the copies made below would show "c", "changed" or a green of 1.
    stash.notes.push_back("c");
    first->get<Text>().text = "changed";
    first->get<Text>().color.g = 1;

    // Two more copies are made, so the values are also checked after a copy that followed the
    // changed one.
    for (int i = 0; i < 2; ++i) {
        Object* next = engine::scenes(world_).instantiate("Stash");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->get<SceneStash>().notes, (Array<std::string>{"a", "b"}));
        EXPECT_EQ(next->get<Text>().text, "kept");
        EXPECT_EQ(next->get<Text>().color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(next->get<SceneStash>().loot.item, "sword");
    }
}

}  // namespace
