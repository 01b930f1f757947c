// The table of script lines: every grammar compiles, the help and the README
// show each line, and each line passes when the game agrees and fails with a
// clear message when it does not, against a small scene of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "app/script.h"
#include "app/script_lines.h"
#include "engine/motion/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

TEST(AppScriptReference, EveryLineIsInTheHelp) {
    // Each grammar must stand in the help with two spaces on both sides. The trailing pair
    // matters: without it, a short grammar would also be found inside a longer one that starts
    // with the same words, and its own missing row would go unnoticed.
    const std::string help = app::script_help();
    std::string error;
    app::parse_line("frames 1", 1, &error);  // compiles every grammar, or throws
    for (const app::LineSpec& line : app::script_lines()) {
        SCOPED_TRACE(line.grammar);
        // A help text with a newline would break the one-row-per-line layout that the search below
        // relies on.
        EXPECT_EQ(line.help.find('\n'), std::string_view::npos);
        EXPECT_NE(help.find("  " + std::string(line.grammar) + "  "), std::string::npos);
    }
}

// The table is generated from the same declarations the parser uses and must appear in the README
// character for character. The search looks for a substring, so the text around the table may
// change freely. On a mismatch the message prints the full table, ready to paste.
TEST(AppScriptReference, ReadmeTableIsTheDeclaredLines) {
    std::ifstream in(std::string(DUSKLINE_DATA_DIR) + "/README.md");
    // Stops here when the file cannot be opened; otherwise the empty text would be reported as a
    // table that differs.
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string table = app::script_lines_markdown();
    EXPECT_NE(readme.str().find(table), std::string::npos)
        << "The README's table of script lines differs from app/script_lines.cpp; it should read:\n"
        << table;
}

// ---- a scene with something for every line -----------------------------------------

enum class ProbeMode { calm, angry };
// Registered during static initialization, before any test runs. Scripts and scene files write the
// member names, so `angry` parses and `furious` is refused with the type name LineProbeMode in the
// message.
const engine::EnumRegistration<ProbeMode> mode_registration("LineProbeMode",
                                                            {{"calm", ProbeMode::calm}, {"angry", ProbeMode::angry}});

// Element type of LineProbe's array. Scripts reach inside it by index and field, as in
// `LineProbe.items[1].count`, and a whole array is written as JSON objects with these two field
// names.
struct ProbeItem : engine::Record {
    std::string name;
    int count = 0;
};
const engine::RecordRegistration<ProbeItem> item_registration("LineProbeItem", [](auto& r) {
    r.field("name", &ProbeItem::name).field("count", &ProbeItem::count);
});

// Sits on both Hero and Villain, so the bare `@LineHealth` is ambiguous on purpose, while
// `@LineHealth(Villain)` or an object path picks one. The starting value 10 is what the failure
// messages below quote.
class LineHealth : public engine::Component {
public:
    int CurrentHp = 10;
    // Subtracts without a floor: 10 with a hurt of 3 gives the 7 that the Villain case expects.
    void Hurt(int amount) { CurrentHp -= amount; }
};
const engine::Registration<LineHealth> health_registration("LineHealth", [](auto& t) {
    t.field("CurrentHp", &LineHealth::CurrentHp).op("Hurt", &LineHealth::Hurt);
});

// Reacts to a press on its object's collider.
class Touchable : public engine::Component {
public:
    // Counts presses that reached the component, which lets a test tell a delivered press from an
    // ignored one.
    int touches = 0;
    void OnMouseDown() { ++touches; }
};
const engine::Registration<Touchable> touchable_registration("Touchable", [](auto& t) {
    t.field("touches", &Touchable::touches).op("OnMouseDown", &Touchable::OnMouseDown);
});

// Holds a field of each kind the script lines read or write: enum, numbers, text, secret,
// references, clip, array of records and static. The scene has exactly one, so `@LineProbe` and
// `LineProbe.field` resolve without naming an object. Adding a second one to the scene would make
// those short forms ambiguous.
class LineProbe : public engine::Component {
public:
    ProbeMode mode = ProbeMode::calm;
    int hits = 0;
    float speed = 1;
    std::string title;
    // The value is searched for in the output of the secrecy test, so it must stay a text that
    // appears nowhere else in a dump or a message.
    std::string appKey = "k-123";
    engine::Ref<engine::Text> label;
    engine::Ref<LineHealth> hero;
    // The scene points this at DoorB, not DoorA. Animate therefore changes one animator and leaves
    // the other as the control.
    engine::Ref<engine::Animator> door;
    engine::Ref<engine::AudioSource> speaker;
    engine::AudioClip cue;
    engine::Array<ProbeItem> items;
    // Belongs to the class and not to an instance, hence static_field in the registration; scripts
    // address it with the same `LineProbe.level` form as the others.
    static inline int level = 0;

    // Overwrites hits with the sum and does not accumulate, so `Add 2 3` leaves 5 whatever was
    // there before.
    void Add(int a, int b) { hits = a + b; }
    // Takes a string, a float and a bool, so one call checks that each argument is converted to
    // its own parameter type. The results land in three fields that scripts can read back.
    void Mix(std::string t, float s, bool angry) {
        title = std::move(t);
        speed = s;
        mode = angry ? ProbeMode::angry : ProbeMode::calm;
    }
    void Animate(std::string state) { door->play(state); }
    void PlayCue() { speaker->play_one_shot(cue); }
    // Goes through the world's platform, which is where the runner's `expect url` and `expect
    // quit` families get their evidence.
    void Open(std::string url) { world().platform().open_url(url); }
    void Quit() { world().platform().quit(); }
    // Operations that answer: a count, one that acts and answers, a text, a ratio of two.
    int Hits() const { return hits; }
    // Decrements before comparing, and does so even when the answer is false. From the initial 0
    // it stores -1 and answers false; after `Add 2 3` it goes from 5 to 4 and answers true.
    bool Take() { return --hits >= 0; }
    std::string Greet(const std::string& name) { return "hi " + name; }
    // Both operands are cast before dividing; integer division would turn the 1 and 4 of the test
    // into 0 where 0.25 is expected.
    float Ratio(int a, int b) { return static_cast<float>(a) / static_cast<float>(b); }
};
// The strings here are the names that scripts and the scene JSON use, so renaming one breaks both.
// The secret() call qualifies the field declared just before it, appKey, and has to stay directly
// behind it.
const engine::Registration<LineProbe> probe_registration("LineProbe", [](auto& t) {
    t.field("mode", &LineProbe::mode)
        .field("hits", &LineProbe::hits)
        .field("speed", &LineProbe::speed)
        .field("title", &LineProbe::title)
        .field("appKey", &LineProbe::appKey)
        .secret()
        .field("label", &LineProbe::label)
        .field("hero", &LineProbe::hero)
        .field("door", &LineProbe::door)
        .field("speaker", &LineProbe::speaker)
        .field("cue", &LineProbe::cue)
        .field("items", &LineProbe::items)
        .static_field("level", &LineProbe::level)
        .op("Add", &LineProbe::Add)
        .op("Mix", &LineProbe::Mix)
        .op("Animate", &LineProbe::Animate)
        .op("PlayCue", &LineProbe::PlayCue)
        .op("Open", &LineProbe::Open)
        .op("Quit", &LineProbe::Quit)
        .op("Hits", &LineProbe::Hits)
        .op("Take", &LineProbe::Take)
        .op("Greet", &LineProbe::Greet)
        .op("Ratio", &LineProbe::Ratio);
});

// Names and numbers here are quoted by the tests below. Volume is anchored at the corner with
// position 100, 400 and size 200 by 40, so it spans x from 100 to 300 and y from 400 to 440. The
// pairs DoorA and DoorB, Hero and Villain provoke ambiguous lookups. HiddenCrate is inactive so
// that a press on it can be ignored. Probe's references are given as object names or paths, and
// the button TakeOne is bound to Probe's Take.
const char* const line_scene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Label", "components": [{"type": "Text", "fields": {"text": "a"}}]},
    {"name": "Other", "components": [{"type": "Text", "fields": {"text": "b"}}]},
    {"name": "Crosshair", "components": [{"type": "Image"}]},
    {"name": "TakeOne", "components": [{"type": "Button", "fields": {"on_click": [
      {"target": "Probe", "component": "LineProbe", "operation": "Take"}]}}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 400], "size": [200, 40]}},
      {"type": "Slider"}]}
  ]},
  {"name": "DoorA", "components": [{"type": "Animator"}]},
  {"name": "DoorB", "components": [{"type": "Animator"}]},
  {"name": "Hero", "components": [{"type": "LineHealth"}]},
  {"name": "Villain", "components": [{"type": "LineHealth"}]},
  {"name": "Crate", "components": [{"type": "Collider"}, {"type": "Touchable"}]},
  {"name": "HiddenCrate", "active": false, "components": [{"type": "Collider"}, {"type": "Touchable"}]},
  {"name": "Speaker", "components": [{"type": "AudioSource"}]},
  {"name": "Probe", "components": [{"type": "LineProbe", "fields": {
    "label": "Canvas/Label", "hero": "Hero", "door": "DoorB", "speaker": "Speaker", "cue": "click",
    "items": [{"name": "first", "count": 1}, {"name": "second", "count": 2}]}}]}
]})";

// One script and its exact outcome. The failure text is compared whole, including its `line N:`
// prefix, so adding a line to a script shifts the number expected here.
struct Case {
    const char* script;
    const char* failure;  // the failure line, "" when the script passes
};

class ScriptLines : public ::testing::Test {
protected:
    // Each case gets a fresh Runner through run(), so nothing set in one case is visible in the
    // next. The exit code follows from the failure text: an empty string means 0, anything else 1.
    // When the loop ends, runner_ and out_ still hold the last case, which some tests inspect.
    void expect_cases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.script);
            app::RunResult result = run(c.script);
            EXPECT_EQ(result.failure, c.failure);
            EXPECT_EQ(result.exit_code, *c.failure ? 1 : 0);
        }
    }

    // Builds a complete small data directory: a build list with two scenes, the scene files and an
    // asset manifest. The manifest declares the clip `click` that Probe's cue names. The log is
    // cleared first because it is shared by the tests in this process.
    void SetUp() override {
        engine::log().clear();
        test_support::write_file(dir_.path() / "scenes" / "build_list.json",
                                 R"({"scenes": [{"name": "Lines", "file": "lines.json"},
                                                {"name": "Second", "file": "second.json"}]})");
        test_support::write_file(dir_.path() / "scenes" / "lines.json", line_scene);
        test_support::write_file(dir_.path() / "scenes" / "second.json", R"({"objects": [{"name": "Alone"}]})");
        test_support::write_file(dir_.path() / "assets" / "manifest.json",
                                 R"({"pictures": [], "audio": {"click": 0.1, "pop": 0.1}})");
    }

    // Runs a script from the scene Lines with fresh preferences, so entries stored by an earlier
    // run in the same test do not leak in. The Runner is kept in runner_, letting a test look at
    // the world afterwards, until the next call replaces it.
    app::RunResult run(const std::string& script, double timeout = 0) {
        app::RunnerOptions options;
        options.scene = "Lines";
        options.data_dir = dir_.path();
        options.prefs = dir_.path() / "prefs.db";
        options.fresh_prefs = true;
        options.timeout = timeout;
        // Drops the previous run's output, so a later search in out_ can only match what this run
        // printed.
        out_.str("");
        runner_ = std::make_unique<app::Runner>(options, out_);
        return runner_->run_text(script);
    }

    // Members are destroyed in reverse order: the runner goes first, while the stream it writes to
    // and the directory holding its files still exist. Keep runner_ last.
    test_support::TempDir dir_;
    std::ostringstream out_;
    std::unique_ptr<app::Runner> runner_;
};


TEST_F(ScriptLines, QuitAndAddressesCanBeExpectedNotToHappen) {
    // A quit request or an opened address does not end the script; it is recorded, and the
    // following line can check it. With an address, `expect no url` fails only on that address, so
    // opening a and denying b passes. Without one, any opened address fails it, and the message
    // quotes what was opened.
    expect_cases({
        {"expect no quit\nexpect no url\nexpect no url \"https://a\"", ""},
        {"call @LineProbe Quit\nexpect no quit", "line 2: expected no quit, got a quit request"},
        {"call @LineProbe Open \"https://a\"\nexpect no url \"https://b\"", ""},
        {"call @LineProbe Open \"https://a\"\nexpect no url \"https://a\"",
         "line 2: expected no url \"https://a\", got it was opened"},
        {"call @LineProbe Open \"https://a\"\nexpect no url", "line 2: expected no url, got \"https://a\""},
        // An address opened before a restart still counts.
        {"call @LineProbe Open \"https://a\"\nrestart\nexpect no url", "line 3: expected no url, got \"https://a\""},
    });
}

TEST_F(ScriptLines, FieldsAndStaticsAreSetAsSceneFilesSetThem) {
    // Most cases write a value and read it back. An array without an index is compared by its
    // number of entries, so replacing items with a single record makes `LineProbe.items 1` pass.
    // References are set by object path, or with `none` to clear them, and the object must carry
    // the component type the field refers to.
    expect_cases({
        {"set field LineProbe.level 3\nexpect field LineProbe.level 3", ""},
        {"set field LineProbe.mode angry\nexpect field LineProbe.mode angry", ""},
        {"set field LineProbe.speed 2.5\nexpect field LineProbe.speed 2.5", ""},
        {"set field LineProbe.title \"a \\\"b\\\"\"\nexpect field LineProbe.title \"a \\\"b\\\"\"", ""},
        {"set field LineProbe.items[1].count 7\nexpect field LineProbe.items[1].count 7\n"
         "expect field LineProbe.items[0].count 1", ""},
        {"set field LineProbe.label Canvas/Other\nexpect text @LineProbe.label \"b\"", ""},
        {"set field LineProbe.label none\nexpect field LineProbe.label none", ""},
        {"set field LineProbe.items [{\"name\":\"x\",\"count\":4}]\nexpect field LineProbe.items 1\n"
         "expect field LineProbe.items[0].count 4", ""},
        {"set field LineProbe.mode furious",
         "line 1: cannot set LineProbe.mode (LineProbeMode): 'furious' is not a member of LineProbeMode"},
        {"set field LineProbe.hits \"x\"", "line 1: cannot set LineProbe.hits (int): expected a whole number, found a string"},
        {"set field LineProbe.label Canvas/Nope", "line 1: cannot set LineProbe.label (reference to Text): no object at 'Canvas/Nope'"},
        {"set field LineProbe.label Hero", "line 1: cannot set LineProbe.label (reference to Text): 'Hero' has no Text"},
        {"set field LineProbe.items[2].count 1", "line 1: LineProbe.items[2] is outside the array (2 entries)"},
        // A refused value leaves the field as it was.
        {"set field LineProbe.items [{\"name\":\"x\",\"count\":\"y\"}]", "line 1: cannot set LineProbe.items (array of LineProbeItem): expected a whole number, found a string"},
    });
    // Looks at the world left by the last case. Its record had a valid name and a bad count, yet
    // both original items are still there: the array is replaced as a whole or not at all.
    EXPECT_EQ(runner_->world()->find_components<LineProbe>().at(0)->items.size(), 2u);
}

TEST_F(ScriptLines, FieldsOfTheComponentOnAnObject) {
    // `Hero` and `@LineProbe.hero` lead to the same component, so the 5 written through one is
    // read through the other, while Villain keeps its 10. The bare type matches two objects and is
    // refused with both names listed, not settled by taking the first.
    expect_cases({
        {"set field Hero LineHealth.CurrentHp 5\nexpect field Hero LineHealth.CurrentHp 5\n"
         "expect field @LineProbe.hero LineHealth.CurrentHp 5\nexpect field Villain LineHealth.CurrentHp 10", ""},
        {"expect field Villain LineHealth.CurrentHp 5", "line 1: expected field Villain LineHealth.CurrentHp 5, got 10"},
        {"expect field Canvas/Label LineHealth.CurrentHp 1", "line 1: 'Canvas/Label' has no LineHealth"},
        {"expect field LineHealth.CurrentHp 10", "line 1: @LineHealth matches 2 components, on 'Hero', 'Villain'"},
        {"call @LineHealth(Villain) Hurt 3\nexpect field Villain LineHealth.CurrentHp 7", ""},
        {"call @LineHealth(Nobody) Hurt 3", "line 1: @LineHealth(Nobody) matches nothing: no object 'Nobody' has a LineHealth"},
    });
}

TEST_F(ScriptLines, SecretFieldsAreNeverComparedOrShown) {
    // Tries the right value and a wrong one. Both must give the same message, since a difference
    // between them would reveal whether the guess was correct.
    for (const char* guess : {"\"k-123\"", "\"wrong\""}) {
        SCOPED_TRACE(guess);
        auto result = run(std::string("expect field LineProbe.appKey ") + guess);
        EXPECT_EQ(result.failure, "line 1: LineProbe.appKey is secret: scripts can neither read nor compare it");
        EXPECT_EQ(out_.str().find("k-123"), std::string::npos) << out_.str();
    }
    // A dump has to succeed despite the secret field, merely leaving its value out.
    EXPECT_EQ(run("dump @LineProbe").exit_code, 0);
    EXPECT_EQ(out_.str().find("k-123"), std::string::npos) << out_.str();
    // The demo's SDK key is one of them.
    const engine::FieldInfo* key = engine::Registry::instance().find("DemoShell")->field("appKey");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->secret);
}

TEST_F(ScriptLines, ComponentsAndAnimators) {
    // An animator can be named by object or by `@Animator(NAME)`. Enabling works on components, so
    // `set enabled DoorA false` is refused until a type is given. Animate plays on DoorB, which is
    // why DoorA still reports no state. The count of 2 for Touchable includes the one on the
    // inactive HiddenCrate.
    expect_cases({
        {"set enabled @Animator(DoorA) false\nexpect animator DoorA enabled false\nexpect enabled DoorA Animator false\n"
         "expect enabled DoorB Animator true\nexpect animator @Animator(DoorB) enabled true", ""},
        {"set enabled Canvas/Crosshair Image false\nexpect enabled Canvas/Crosshair Image false", ""},
        {"expect enabled Canvas/Crosshair Image false", "line 1: expected enabled Canvas/Crosshair Image false, got true"},
        {"set enabled DoorA false",
         "line 1: DoorA names an object; name its component: @Type, @Type(NAME) or set enabled TARGET TYPE"},
        {"expect enabled Hero Animator true", "line 1: 'Hero' has no Animator"},
        {"call @LineProbe Animate \"Backward\"\nexpect animator @Animator(DoorB) Backward\nexpect animator DoorB Backward", ""},
        {"call @LineProbe Animate \"Backward\"\nexpect animator DoorA Backward", "line 2: expected animator DoorA Backward, got no state"},
        {"expect animator @Animator Backward", "line 1: @Animator matches 2 components, on 'DoorA', 'DoorB'"},
        {"expect animator DoorA enabled false", "line 1: expected animator DoorA enabled false, got true"},
        {"expect count Animator 2\nexpect count Touchable 2\nexpect count LineProbe 1", ""},
        {"expect count Animator 3", "line 1: expected count Animator 3, got 2"},
    });
}

TEST_F(ScriptLines, CallsTakeSeveralArguments) {
    // Both the number of arguments and the type of each are checked, and the message lists what
    // the operation takes. The position it gives counts from one: in `Add 2 "x"` the culprit is
    // argument 2.
    expect_cases({
        {"call @LineProbe Add 2 3\nexpect field LineProbe.hits 5", ""},
        {"call Probe Mix \"t\" 2 true\nexpect field LineProbe.speed 2\nexpect field LineProbe.mode angry", ""},
        {"call @LineProbe Add 2", "line 1: LineProbe.Add takes 2 arguments (an int, an int), not 1"},
        {"call @LineProbe Add 2 \"x\"", "line 1: LineProbe.Add takes an int, an int; argument 2 is \"x\""},
        {"call @LineProbe Animate \"a\" \"b\"", "line 1: LineProbe.Animate takes a string, not 2 arguments"},
    });
}

// What an operation answers: call shows it, expect call compares it, and a
// button bound to it acts as any other (the answer goes nowhere).
TEST_F(ScriptLines, OperationsThatAnswerAValue) {
    // In `expect call` the last value is the expected answer and those before it are arguments, so
    // `Ratio 1 4 0.25` calls with 1 and 4. Leaving it out is an error, not a call without a check.
    // An operation that returns nothing answers `none` but still runs: `Add 1 2 none` leaves hits
    // at 3. Comparing also has the operation's effects, as the Hits of -1 after Take shows.
    expect_cases({
        {"call @LineProbe Add 2 3\nexpect call @LineProbe Hits 5\nexpect call Probe Take true", ""},
        {"expect call @LineProbe Hits 4", "line 1: expected call @LineProbe Hits 4, got 0"},
        {"expect call @LineProbe Take false\nexpect call @LineProbe Hits -1", ""},
        {"expect call @LineProbe Greet \"Ann\" \"hi Ann\"", ""},
        {"expect call @LineProbe Greet \"Ann\" \"hi Bob\"", "line 1: expected call @LineProbe Greet \"Ann\" \"hi Bob\", got \"hi Ann\""},
        {"expect call @LineProbe Ratio 1 4 0.25", ""},
        {"expect call @LineProbe Add 1 2 none\nexpect field LineProbe.hits 3", ""},
        {"expect call @LineProbe Hits", "line 1: missing the value"},
        {"frames 1\npress Canvas/TakeOne\nexpect field LineProbe.hits -1", ""},
        {"expect call @LineProbe Nothing 1", "line 1: LineProbe has no operation 'Nothing'"},
    });
    // The newline in each expected text pins the end of the output line: Add returns nothing and
    // stops at `ok`, while Hits and Greet append a colon and the answer, with strings in quotes.
    run("call @LineProbe Add 2 3\ncall @LineProbe Hits\ncall @LineProbe Greet \"Ann\"");
    EXPECT_NE(out_.str().find("line 1: call @LineProbe Add 2 3 ok\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("line 2: call @LineProbe Hits ok: 5\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("line 3: call @LineProbe Greet \"Ann\" ok: \"hi Ann\"\n"), std::string::npos) << out_.str();
}

TEST_F(ScriptLines, SoundsByClipField) {
    // The clip is looked up through the field, so the script need not know it is `click`; the
    // failure message shows the resolved name. A field of another type, such as the int hits, is
    // refused instead of being treated as silence.
    expect_cases({
        {"expect no sound @LineProbe.cue\ncall @LineProbe PlayCue\nexpect sound @LineProbe.cue", ""},
        {"expect sound @LineProbe.cue", "line 1: expected sound @LineProbe.cue, got no sound (click)"},
        {"call @LineProbe PlayCue\nexpect no sound @LineProbe.cue", "line 2: expected no sound @LineProbe.cue, got click started"},
        {"expect sound @LineProbe.hits", "line 1: @LineProbe.hits holds no clip name (it is int)"},
    });
}

TEST_F(ScriptLines, StoreTimeScaleAndScenes) {
    // Deleting a key that was never set passes. The store survives `restart` even though the run
    // began with fresh preferences, so the deleted coins stay missing and the name stays Ann.
    // `load scene` takes effect on the next frame: Lines is still current right after it, and
    // Second only after `frames 1`.
    expect_cases({
        {"set pref int coins 5\nexpect pref int coins 5\nset pref float vol 0.5\nexpect pref float vol 0.5\n"
         "set pref string name \"Ann\"\ndelete pref coins\ndelete pref never_set\nexpect pref missing coins\n"
         "restart\nexpect pref missing coins\nexpect pref string name \"Ann\"", ""},
        {"set pref int coins 2\nexpect pref int coins 3", "line 2: expected pref int coins 3, got int 2"},
        {"set timescale 0\nexpect timescale 0\nset timescale 2.5\nexpect timescale 2.5", ""},
        {"set timescale 0\nexpect timescale 1", "line 2: expected timescale 1, got 0"},
        {"load scene Second\nexpect scene Lines\nframes 1\nexpect scene Second\nexpect active Alone true", ""},
        {"load scene Nowhere", "line 1: cannot load the scene 'Nowhere': scene 'Nowhere' is not in the build list"},
    });
}

TEST_F(ScriptLines, PressOnAColliderIsATouch) {
    // Pressing an inactive object is noted as ignored and does not fail the script, so the exit
    // code stays 0 and the touch counts tell the two crates apart.
    auto result = run("press Crate\npress HiddenCrate\nexpect field Crate Touchable.touches 1\n"
                      "expect field HiddenCrate Touchable.touches 0\nset position Crate 1 -2 3.5");
    ASSERT_EQ(result.exit_code, 0) << out_.str();
    EXPECT_NE(out_.str().find("line 1: press Crate ok (a touch on the collider)"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("line 2: press HiddenCrate ignored (not active)"), std::string::npos) << out_.str();
    // Read before the next run() below, which replaces the runner and its world.
    engine::Vec3 p = runner_->world()->find("Crate")->transform.position;
    // Exact comparison is fine because 1, -2 and 3.5 have exact float representations; comparing
    // arrays checks all three axes at once.
    EXPECT_EQ((std::array<float, 3>{p.x, p.y, p.z}), (std::array<float, 3>{1, -2, 3.5f}));
    EXPECT_EQ(run("press Canvas/Label").failure, "line 1: 'Canvas/Label' has no Button or Collider");
}

TEST_F(ScriptLines, ThePointerDragsAndSaysWhatItLandedOn) {
    // The slider spans x from 100 to 300, so 150 gives 50 / 200 = 0.25 and 250 gives 0.75. The
    // second move has y 0, well outside the slider, and still counts because the drag holds until
    // the pointer goes up. After that, a move to 100 leaves 0.75 untouched. A press on nothing is
    // allowed, and `restart` releases the pointer, so the final up is ignored.
    auto result = run("pointer move 150 420\npointer down 150 420\nexpect slider Canvas/Volume 0.25\n"
                      "pointer move 250 0\nexpect slider Canvas/Volume 0.75\npointer up 250 0\n"
                      "pointer move 100 420\nexpect slider Canvas/Volume 0.75\n"
                      "pointer down 600 40\npointer up 600 40\npointer down 5000 -1\nrestart\npointer up 150 420");
    ASSERT_EQ(result.exit_code, 0) << out_.str();
    for (const char* note : {"line 1: pointer move 150 420 ignored (the pointer is not down)",
                             "line 2: pointer down 150 420 ok (drags the slider Canvas/Volume)",
                             "line 6: pointer up 250 0 ok (no click)",
                             "line 7: pointer move 100 420 ignored (the pointer is not down)",
                             "line 9: pointer down 600 40 ok (blocked by Canvas/Crosshair)",
                             "line 11: pointer down 5000 -1 ok (on nothing)",
                             "line 13: pointer up 150 420 ignored (the pointer is not down)"})
        EXPECT_NE(out_.str().find(note), std::string::npos) << note << "\n" << out_.str();
    std::string error;
    // Malformed pointer lines are rejected while parsing, before any world is needed, and the
    // error text comes without a line prefix.
    EXPECT_FALSE(app::parse_line("pointer down 5", 1, &error));
    EXPECT_EQ(error, "missing a coordinate");
    EXPECT_FALSE(app::parse_line("pointer drag 5 5", 1, &error));
    EXPECT_EQ(error, "expected down, move or up, got drag");
}

TEST_F(ScriptLines, AFailureShowsTheTargetsSubtreeOrTheWholeScene) {
    // The failing line names a target, so the dump starts at that object and the rest of the scene
    // is left out.
    run("expect text Canvas/Label \"x\"");
    EXPECT_NE(out_.str().find("line 1: expected text Canvas/Label \"x\", got \"a\"\ndump of Canvas/Label:\nLabel  [text \"a\""),
              std::string::npos)
        << out_.str();
    // No object is involved here, so the whole scene is dumped; finding Probe at the start of a
    // line shows that root objects are listed without indentation.
    run("expect scene Second");
    EXPECT_NE(out_.str().find("got Lines\ndump:\nscene Lines, frame 0"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\nProbe  [LineProbe]"), std::string::npos) << out_.str();
}

TEST_F(ScriptLines, WaitsAreBoundedAndTheRunHasAWallClockLimit) {
    // Values just past or far past the limits: 2147483648 is one more than a 32-bit int holds, and
    // 9223372036854775807 is the largest 64-bit one. They must be refused with a message while
    // parsing, not wrapped into some other number.
    struct Bad {
        const char* line;
        const char* error;
    } cases[] = {
        {"seconds 1e308", "seconds must be from 0 to 3600, got 1e308"},
        {"frames 2147483648", "a frame count must be from 0 to 216000, got 2147483648"},
        {"advance clock 9223372036854775807", "whole seconds must be from -3162240000 to 3162240000"},
        {"set timescale 1000", "a time scale must be from 0 to 100, got 1000"},
        {"set timescale -1", "a time scale must be from 0 to 100, got -1"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.line);
        std::string error;
        EXPECT_FALSE(app::parse_line(b.line, 1, &error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
    std::string hours;  // far more frames than three seconds hold, on any machine; starting takes far less
    // Each line asks for the largest count allowed, so all of them parse; together they make 2000
    // × 216000 = 432 million frames.
    for (int i = 0; i < 2000; ++i) hours += "frames 216000\n";
    const std::string stopped = run(hours + "expect quit", 3).failure;
    // Which line the clock runs out on depends on the machine, so only the start and the end of
    // the message are compared.
    EXPECT_TRUE(stopped.starts_with("line ")) << stopped;
    EXPECT_TRUE(stopped.ends_with(": the run took longer than --timeout 3 s of wall-clock time")) << stopped;
    // Loading counts too: a script with no line to check the clock still fails.
    EXPECT_EQ(run("# nothing but a comment\n", 1e-6).failure,
              "error: the run took longer than --timeout 1e-06 s of wall-clock time");
}

}  // namespace
