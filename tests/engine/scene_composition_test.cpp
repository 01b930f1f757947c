// Scenes that start from another scene, and template copies made at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Covers three kinds of value that the scenes below set or patch: a plain number, a reference to
// an object and a reference to a component. An index left out of the file reads 0, so the tests
// write values such as 1, 2 and 20 to show that the file's value arrived.
struct CompositionProbe : Component {
    int index = 0;
    ObjectRef target;
    Ref<Text> label;
};
// The quoted names are the keys that scene text writes under "fields", and "CompositionProbe" is
// what it writes as "type" or "component". Renaming one here without changing the JSON makes the
// loads fail on an unknown type or field. The object sits at namespace scope so that its
// constructor registers the type before the tests run.
const Registration<CompositionProbe> probe_registration("CompositionProbe", [](TypeBuilder<CompositionProbe>& t) {
    t.field("index", &CompositionProbe::index)
        .field("target", &CompositionProbe::target)
        .field("label", &CompositionProbe::label);
});

// DUSKLINE_FIXTURES_DIR has to expand to a string literal, because the compiler joins it to
// "/scenes" as an adjacent literal.
const char* const kData = DUSKLINE_FIXTURES_DIR "/scenes";

class SceneCompositionTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture, and so a new world_, for each test, while log() is shared
    // between them. world_ is constructed before SetUp runs, so lines logged during its
    // construction are dropped here too.
    void SetUp() override { log().clear(); }
    World world_{WorldConfig{kData}};

    // A failed load puts the last logged line into the test report, so the loader's reason is
    // visible. ADD_FAILURE does not leave the calling test, which is why callers wrap this in
    // ASSERT_TRUE. The size check guards back(), which is undefined on an empty list.
    bool load(const std::string& text) {
        bool ok = engine::scenes(world_).load_scene_text_now(text, "composed.json", "Composed");
        if (!ok && log().size()) ADD_FAILURE() << log().lines().back().text;
        return ok;
    }
    // Throwing ends the test with the path in the report, so callers can use the reference without
    // a null check. Paths that are expected to be absent go through world_.find instead.
    Object& at(const char* path) {
        Object* o = world_.find(path);
        if (!o) throw std::runtime_error(std::string("nothing at ") + path);
        return *o;
    }
    std::string text_at(const char* path) { return at(path).get<Text>().text; }
    // Keeps the order of components() and skips other types, so a position in the result matches
    // the "index" that a patch writes. An object without a probe gives an empty vector, so a
    // caller that takes [0] relies on the probe being there.
    std::vector<CompositionProbe*> probes(const char* path) {
        std::vector<CompositionProbe*> out;
        for (const auto& c : at(path).components())
            if (auto* p = dynamic_cast<CompositionProbe*>(c.get())) out.push_back(p);
        return out;
    }
};

// The two Title patches set different fields of one Text, which shows that a later patch leaves
// alone what it does not name. The others switch an object off, remove one and add a child.
TEST_F(SceneCompositionTest, AnExtendingSceneGetsItsBaseThenPatchesApplyInOrder) {
    // ComposedMiddle extends ComposedBase: the chain applies base first.
    ASSERT_TRUE(load(R"({"extends": "ComposedMiddle",
        "patches": [
          {"path": "Canvas/Title", "component": "Text", "fields": {"text": "Top"}},
          {"path": "Canvas/Title", "component": "Text", "fields": {"color": [1, 0, 0]}},
          {"path": "Canvas/Shop", "component": "CompositionProbe", "index": 1, "fields": {"index": 20}},
          {"path": "Canvas/Shop", "active": false},
          {"path": "Canvas/Old", "remove": true},
          {"path": "Canvas/Grid", "add_children": [{"name": "Extra"}]}
        ],
        "objects": [{"name": "Footer", "components": [{"type": "CompositionProbe", "fields": {"target": "Canvas/Grid/Extra"}}]}],
        "templates": [{"name": "Badge"}]})"));

    EXPECT_EQ(text_at("Canvas/Title"), "Top");  // the middle's "Middle" was replaced, later patches keep it
    // Three numbers are enough for a color: [1, 0, 0] arrives with alpha 1.
    EXPECT_EQ(at("Canvas/Title").get<Text>().color, (Color{1, 0, 0, 1}));
    auto shop = probes("Canvas/Shop");
    ASSERT_EQ(shop.size(), 2u);
    EXPECT_EQ(shop[0]->index, 1);
    // The patch has two keys called "index". The outer one picks the component, counted from 0,
    // and the one in "fields" is the value to store. So index 1 reaches the second probe and sets
    // it to 20, while the first keeps its 1.
    EXPECT_EQ(shop[1]->index, 20);
    EXPECT_EQ(shop[0]->target.get(), &at("Canvas/Title"));  // the base's own reference still lands
    EXPECT_FALSE(at("Canvas/Shop").active_self());
    EXPECT_EQ(world_.find("Canvas/Old"), nullptr);
    // Removing an object takes its children along, so the path below it must be gone as well.
    EXPECT_EQ(world_.find("Canvas/Old/Inner"), nullptr);
    EXPECT_NE(world_.find("Canvas/Grid/Cell_0/Label"), nullptr);  // added by the middle scene
    // Extra exists only through a patch of this same file, so references in "objects" must be
    // resolved after the patches have been applied.
    EXPECT_EQ(probes("Footer")[0]->target.get(), &at("Canvas/Grid/Extra"));

    // Templates of every scene in the chain, and the file's own, can be copied at run time.
    Object* cell = engine::scenes(world_).instantiate("Cell");
    ASSERT_NE(cell, nullptr);
    // The copy's label has to be the Text of its own child, so the path "Label" is followed from
    // the root of the new copy.
    EXPECT_EQ(cell->find_component<CompositionProbe>()->label.get(), cell->find("Label")->find_component<Text>());
    EXPECT_NE(engine::scenes(world_).instantiate("Badge"), nullptr);
}

TEST_F(SceneCompositionTest, TemplateCopiesAreBuiltAtLoadAndPointInsideThemselves) {
    // The order of declaration must not matter: the objects copy templates that are listed after
    // them, and Pair copies Cell, which is declared later in the same list.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Title", "components": [{"type": "Text"}]},
        {"name": "Grid", "children": [
          {"template": "Cell", "name": "Cell_1", "patches": [
            {"path": ".", "component": "CompositionProbe", "fields": {"index": 1}},
            {"path": "Label", "component": "Text", "fields": {"text": "one"}}]},
          {"template": "Cell", "name": "Cell_2", "patches": [
            {"path": ".", "component": "CompositionProbe", "fields": {"index": 2, "target": "Title"}}]},
          {"template": "Pair", "name": "Pair_1"}
        ]}],
      "templates": [
        {"name": "Pair", "children": [{"template": "Cell", "name": "Left"}, {"template": "Cell", "name": "Right"}],
         "components": [{"type": "CompositionProbe", "fields": {"target": "Right/Label"}}]},
        {"name": "Cell", "components": [{"type": "CompositionProbe", "fields": {"target": ".", "label": "Label"}}],
         "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "?"}}]}]}
      ]})"));

    Object& one = at("Grid/Cell_1");
    Object& two = at("Grid/Cell_2");
    EXPECT_EQ(probes("Grid/Cell_1")[0]->index, 1);
    EXPECT_EQ(probes("Grid/Cell_2")[0]->index, 2);
    EXPECT_EQ(probes("Grid/Cell_1")[0]->target.get(), &one);       // "." is the copy
    EXPECT_EQ(probes("Grid/Cell_2")[0]->target.get(), &at("Title"));  // a patch reaches the scene
    // The patch on Cell_2 names index and target but not label, so label keeps the template's path
    // and lands on the Label inside Cell_2.
    EXPECT_EQ(probes("Grid/Cell_2")[0]->label.get(), two.find("Label")->find_component<Text>());
    EXPECT_EQ(text_at("Grid/Cell_1/Label"), "one");
    EXPECT_EQ(text_at("Grid/Cell_2/Label"), "?");

    // A template made of copies: each inner reference stays inside its own copy.
    EXPECT_EQ(probes("Grid/Pair_1")[0]->target.get(), &at("Grid/Pair_1/Right/Label"));
    // A "." written in Cell means the root of that copy of Cell, so here it is Pair_1/Left and not
    // the Pair_1 around it. Pair's own "Right/Label" does start at Pair_1.
    EXPECT_EQ(probes("Grid/Pair_1/Left")[0]->target.get(), &at("Grid/Pair_1/Left"));
    EXPECT_EQ(probes("Grid/Pair_1/Right")[0]->label.get(), at("Grid/Pair_1/Right/Label").find_component<Text>());

    Object* pair = engine::scenes(world_).instantiate("Pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->find_component<CompositionProbe>()->target.get(), pair->find("Right/Label"));
}

// The text is loaded as composed.json, and each fragment must occur somewhere in the one error
// line it causes. what labels the case in a failure report.
struct BadComposition {
    const char* what;
    std::string text;
    std::vector<std::string> fragments;
};

// Cell has two probes and a Label child, so a copy patch may use index 1 or the path "Label" and
// fail for the reason under test. The objects text goes inside the array brackets, so it is a list
// without brackets of its own.
std::string with_cell(const std::string& objects) {
    return R"({"templates": [{"name": "Cell", "components": [{"type": "CompositionProbe"}, {"type": "CompositionProbe"}],
               "children": [{"name": "Label", "components": [{"type": "Text"}]}]}],
               "objects": [)" + objects + "]}";
}

TEST_F(SceneCompositionTest, BadCompositionsAreRefusedWithFileLineAndPlace) {
    // Lines and columns count from 1 and point at the offending value. In the first case the
    // opening quote of "Canvas/Nope" is the 50th character. When the fault lies in a scene further
    // down the chain, the message names that scene's file, as with cycle_b.json, where the loop
    // closes.
    const std::vector<BadComposition> cases = {
        {"patch path to nothing", R"({"extends": "ComposedBase", "patches": [{"path": "Canvas/Nope", "active": false}]})",
         {"composed.json: line 1, column 50, patches[0].path", "no object at 'Canvas/Nope'"}},
        {"patch of a component the object lacks",
         R"({"extends": "ComposedBase", "patches": [{"path": "Canvas/Grid", "component": "Text", "fields": {}}]})",
         {"patches[0].component", "object 'Grid' has no Text"}},
        {"component index beyond the last",
         R"({"extends": "ComposedBase", "patches": [{"path": "Canvas/Shop", "component": "CompositionProbe", "index": 2, "fields": {}}]})",
         {"patches[0].component", "has only 2 CompositionProbe"}},
        {"patch field the type lacks",
         R"({"extends": "ComposedBase", "patches": [{"path": "Canvas/Title", "component": "Text", "fields": {"txt": "a"}}]})",
         {"patches[0].fields.txt", "Text has no field 'txt'"}},
        {"patch doing nothing", R"({"extends": "ComposedBase", "patches": [{"path": "Canvas"}]})",
         {"patches[0]", "a patch does one thing"}},
        {"patch doing two things", R"({"extends": "ComposedBase", "patches": [{"path": "Canvas", "active": true, "remove": true}]})",
         {"patches[0]", "a patch does one thing"}},
        {"patches without a base", R"({"objects": [], "patches": []})", {"patches", "\"extends\""}},
        {"extends an unknown scene", R"({"extends": "Nowhere"})", {"extends", "scene 'Nowhere' is not in the build list"}},
        {"extends in a cycle", R"({"extends": "CycleA"})",
         {"cycle_b.json: line 1, column 13, extends", "cycle: Composed -> CycleA -> CycleB -> CycleA"}},
        {"the base's own fault names the base", R"({"extends": "BrokenBase"})",
         {"broken_base.json: line 2, column 73", "key 'text' is written twice", "(extended by composed.json)"}},
        {"a key written twice", "{\"objects\": [],\n \"objects\": []}", {"composed.json: line 2, column 2", "'objects' is written twice"}},
        {"copy of an undeclared template", with_cell(R"({"template": "Room"})"),
         {"objects[0].template", "no template named 'Room'"}},
        {"template copying itself",
         R"({"templates": [{"name": "Loop", "children": [{"template": "Loop"}]}], "objects": []})",
         {"templates[0].children[0].template", "'Loop' contains a copy of itself"}},
        {"template declared twice", R"({"templates": [{"name": "T"}, {"name": "T"}], "objects": []})",
         {"templates[1].name", "template 'T' is declared twice"}},
        {"copy patch path to nothing", with_cell(R"({"template": "Cell", "patches": [{"path": "Nope", "active": false}]})"),
         {"objects[0].patches[0].path", "no object at 'Nope' inside the copy"}},
        {"copy removing its root", with_cell(R"({"template": "Cell", "patches": [{"path": ".", "remove": true}]})"),
         {"objects[0].patches[0].path", "cannot remove its own root"}},
        {"unknown key in a copy", with_cell(R"({"template": "Cell", "active": false})"),
         {"objects[0]", "unknown key 'active'"}},
        {"copy patch field of the wrong type",
         with_cell(R"({"template": "Cell", "patches": [{"path": ".", "component": "CompositionProbe", "index": 1, "fields": {"index": "2"}}]})"),
         {"objects[0].patches[0].fields.index", "expected a whole number"}},
        {"template reference to an object a patch removed",
         R"({"extends": "ComposedBase", "objects": [{"template": "Cell", "patches": [{"path": "Label", "remove": true}]}]})",
         {"composed_base.json: line 15, column 84", "templates[0].components[0].fields.label",
          "no object at 'Label' inside the template"}},
    };
    // A loaded scene has to be current first, otherwise the check after each refusal could not
    // tell that the old scene was kept.
    ASSERT_TRUE(engine::scenes(world_).load_scene_now("Before"));
    for (const BadComposition& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t lines_before = log().size();
        // Calls the loader directly because load() would report the expected refusal as a test
        // failure.
        EXPECT_FALSE(engine::scenes(world_).load_scene_text_now(c.text, "composed.json", "Composed"));
        // Exactly one new line per refusal: a fault must not be logged again as it passes up
        // through the chain of scenes. This check also makes sure that back() below reads the line
        // of this case.
        ASSERT_EQ(log().size(), lines_before + 1);
        const std::string error = log().lines().back().text;
        for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << error;
        EXPECT_EQ(engine::scenes(world_).current_scene(), "Before");
    }
}

// Parses without a World, so there is no list in which to look up "Base". The refusal comes back
// as a null result and through the error pointer.
TEST(SceneCompositionRead, ExtendsNeedsABuildListToLookIn) {
    std::string error;
    EXPECT_EQ(SceneFile::parse(R"({"extends": "Base"})", "lone.json", "Lone", &error), nullptr);
    EXPECT_NE(error.find("lone.json: line 1, column 13, extends: no build list"), std::string::npos) << error;
}

}  // namespace
