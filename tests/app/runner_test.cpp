// The automation runner against a small scene of its own: how targets resolve,
// what a failed line reports, restarts, taps, and the store commands.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "app/runner_suite.h"
#include "engine/ui/button.h"
#include "engine/store/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text_label.h"
#include "platform/mediation_sdk.h"
#include "support/test_support.h"

namespace {

// Element type of RunnerProbe::entries. Its fields let a target go on past an array index:
// entries[0].label ends at a component, entries[0].where at an object, and name is a plain value
// to compare.
struct ProbeEntry : engine::Record {
    std::string name;
    engine::Ref<engine::Text> label;
    engine::ObjectRef where;
};

// The component the scripts act on. Its fields cover the shapes a target path can meet: object and
// component references, an empty one, arrays, records and a number. Each operation leaves a trace
// a test can check: a counter, a string or a log line.
class RunnerProbe : public engine::Component {
public:
    engine::ObjectRef target;
    engine::Ref<engine::Text> label;
    // Left out of probe_scene on purpose: the cases for an empty reference need it to stay unset.
    engine::Ref<engine::Text> unset;
    engine::Array<engine::ObjectRef> items;
    engine::Array<ProbeEntry> entries;
    int hits = 0;
    // Not registered as a field, so a script cannot name it; tests read it through probe().
    std::string said;
    // One value for the whole process, unlike hits, which starts at 0 with each new component.
    // Tests that count on 0 rely on a new run or a restart resetting it.
    static inline int runs = 0;

    void Hit() { ++hits; }
    void Say(std::string s) { said = std::move(s); }
    void Count() { ++runs; }
    void Log(std::string line) { engine::log_info(line); }
};

// Runs during static initialization, so the type is known before a test loads a scene. Scene JSON,
// scripts and messages use these strings and not the C++ names: an unknown field is reported
// against RunnerProbeEntry, not ProbeEntry.
const engine::RecordRegistration<ProbeEntry> entry_registration("RunnerProbeEntry", [](auto& r) {
    r.field("name", &ProbeEntry::name).field("label", &ProbeEntry::label).field("where", &ProbeEntry::where);
});
// A member or method missing here cannot be reached from a scene or a script. runs goes in as a
// static field, which lets a script read it as RunnerProbe.runs and lets restart set it back.
const engine::Registration<RunnerProbe> probe_registration("RunnerProbe", [](auto& t) {
    t.field("target", &RunnerProbe::target)
        .field("label", &RunnerProbe::label)
        .field("unset", &RunnerProbe::unset)
        .field("items", &RunnerProbe::items)
        .field("entries", &RunnerProbe::entries)
        .field("hits", &RunnerProbe::hits)
        .op("Hit", &RunnerProbe::Hit)
        .op("Say", &RunnerProbe::Say)
        .op("Count", &RunnerProbe::Count)
        .op("Log", &RunnerProbe::Log)
        .static_field("runs", &RunnerProbe::runs);
});

// Builds the JSON of one object whose Button has a single binding, always to the RunnerProbe on
// Canvas/Hidden. arg is pasted in as raw JSON, so a string must bring its own quotes; nullptr
// leaves the argument out. Nothing is escaped, so names have to be plain.
std::string button(const char* name, const char* op, const char* arg = nullptr, bool interactable = true) {
    // For op Say and arg "a" with its quotes, the binding ends in "operation": "Say", "argument":
    // "a"}; without arg it ends right after the operation.
    std::string binding = std::string(R"({"target": "Canvas/Hidden", "component": "RunnerProbe", "operation": ")") +
                          op + "\"" + (arg ? std::string(", \"argument\": ") + arg : "") + "}";
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Button", "fields": {"interactable": )" +
           (interactable ? "true" : "false") + R"(, "on_click": [)" + binding + "]}}]}";
}

// Several expected messages depend on this exact layout. A and B carry the only Texts, the two
// Twins share one path, and the single RunnerProbe sits on an inactive object. HiddenHit is
// inactive only through its parent. Another Text, or a second RunnerProbe, would change what @Text
// reports or make @RunnerProbe ambiguous.
const std::string probe_scene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "A", "components": [{"type": "Text", "fields": {"text": "a"}}]},
    {"name": "B", "components": [{"type": "Text", "fields": {"text": "b"}}]},
    {"name": "Twin"}, {"name": "Twin"},
    {"name": "Hidden", "active": false, "components": [{"type": "RunnerProbe", "fields": {
      "target": "Canvas/A", "label": "Canvas/B", "items": ["Canvas/A", "Canvas/B"],
      "entries": [{"name": "first", "label": "Canvas/A", "where": "Canvas/B"}]}}],
     "children": [)" + button("HiddenHit", "Hit") + R"(]},
    )" + button("Hit", "Hit") + "," + button("SayA", "Say", "\"a\"") + "," + button("SayB", "Say", "\"b\"") + "," +
                                button("Locked", "Count", nullptr, false) + R"(
  ]}
]})";

// Gives each test a data folder and a store path of its own. Runs within one test share both, and
// their output piles up in out_, so a test that compares the whole of out_ can make only one run.
class AppRunner : public ::testing::Test {
protected:
    void SetUp() override {
        // The log belongs to the process, not to the fixture, so lines from an earlier test would
        // still be in it.
        engine::log().clear();
        // The runner is given the scene's name, Probe; this list is what leads from that name to
        // probe.json.
        test_support::write_file(dir_.path() / "scenes" / "build_list.json",
                                 R"({"scenes": [{"name": "Probe", "file": "probe.json"}]})");
        test_support::write_file(dir_.path() / "scenes" / "probe.json", probe_scene);
        test_support::write_file(dir_.path() / "assets" / "manifest.json", R"({"pictures": [], "audio": {}})");
    }

    // With fresh left true the run starts from an empty store. Pass false when the test has put
    // values in prefs.db that the script should see.
    std::unique_ptr<app::Runner> make_runner(bool fresh = true) {
        app::RunnerOptions options;
        options.scene = "Probe";
        options.data_dir = dir_.path();
        options.prefs = prefs_path();
        options.fresh_prefs = fresh;
        return std::make_unique<app::Runner>(options, out_);
    }
    // Replaces the runner of the run before, so a world or probe reference taken from an earlier
    // run is dead after this call. The runner is kept afterwards so that tests can look into its
    // world.
    app::RunResult run(const std::string& script, bool fresh = true) {
        runner_ = make_runner(fresh);
        return runner_->run_text(script);
    }
    std::filesystem::path prefs_path() const { return dir_.path() / "prefs.db"; }
    // Needs a run that got as far as loading the scene: after a script that does not parse,
    // world() is null. The probe is found although its object is inactive.
    RunnerProbe& probe() { return *runner_->world()->find_components<RunnerProbe>().at(0); }

    test_support::TempDir dir_;
    std::ostringstream out_;
    // Declared last so that it is destroyed first, while the stream it was given and the folder
    // with its store still exist.
    std::unique_ptr<app::Runner> runner_;
};

TEST_F(AppRunner, TargetsResolveToTheOneThingTheyName) {
    // An empty script loads the scene and does nothing else, which leaves a world to resolve
    // targets in.
    ASSERT_EQ(run("").exit_code, 0) << out_.str();
    engine::World& w = *runner_->world();
    // Rows with an object must resolve; rows without one must throw, with error as a part of the
    // message. A field declared as ObjectRef gives an object alone, while a Ref<Text> gives the
    // object and its Text, so target and label differ in the component column. Indexes count from
    // 0: items holds two entries, so items[1] is the last and items[2] is outside.
    struct Case {
        const char* target;
        const char* object;     // path, or "" when an error is expected
        const char* component;  // type of the component meant, "" for none
        const char* error;
    } cases[] = {
        {"Canvas/A", "Canvas/A", "", ""},
        {"Canvas/Hidden", "Canvas/Hidden", "", ""},
        {"Canvas/Twin", "", "", "'Canvas/Twin' matches 2 objects"},
        {"Canvas/Nope", "", "", "no object at 'Canvas/Nope'"},
        {"A", "", "", "no object at 'A'"},
        {"@RunnerProbe", "Canvas/Hidden", "RunnerProbe", ""},  // hidden objects count
        {"@Text", "", "", "@Text matches 2 components, on 'Canvas/A', 'Canvas/B'"},
        {"@Nope", "", "", "unknown component type 'Nope'"},
        {"@DemoCounter", "", "", "@DemoCounter matches nothing"},
        {"@RunnerProbe.target", "Canvas/A", "", ""},
        {"@RunnerProbe.label", "Canvas/B", "Text", ""},
        {"@RunnerProbe.items[1]", "Canvas/B", "", ""},
        {"@RunnerProbe.items[2]", "", "", "RunnerProbe.items[2] is outside the array (2 entries)"},
        {"@RunnerProbe.entries[0].label", "Canvas/A", "Text", ""},
        {"@RunnerProbe.entries[0].where", "Canvas/B", "", ""},
        {"@RunnerProbe.entries[0].nope", "", "", "(RunnerProbeEntry) has no field 'nope'"},
        {"@RunnerProbe.entries.name", "", "", "RunnerProbe.entries is not a record"},
        {"@RunnerProbe.unset", "", "", "@RunnerProbe.unset is an empty reference"},
        {"@RunnerProbe.hits", "", "", "@RunnerProbe.hits is not a reference (it is int)"},
        {"@RunnerProbe.missing", "", "", "RunnerProbe has no field 'missing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        app::Target target;
        std::string error;
        // Parsing has to succeed for the failing rows too: their mistakes show only against the
        // world and its registered types, so the error must come from resolve_target.
        ASSERT_TRUE(app::parse_target(c.target, &target, &error)) << error;
        if (*c.object) {
            app::Resolved r = app::resolve_target(w, target);
            ASSERT_NE(r.object, nullptr);
            EXPECT_EQ(r.object->path(), c.object);
            EXPECT_EQ(r.component ? r.component->type().name : "", c.component);
        } else {
            try {
                app::resolve_target(w, target);
                // Reached only when nothing was thrown; without it, a bad target that resolves
                // would pass unnoticed.
                ADD_FAILURE() << "resolved";
            } catch (const app::ScriptFailure& f) {
                EXPECT_NE(std::string(f.what()).find(c.error), std::string::npos) << f.what();
            }
        }
    }
}

TEST_F(AppRunner, FieldsOfComponentsRecordsArraysAndStatics) {
    auto result = run(
        "expect field RunnerProbe.entries[0].name \"first\"\n"
        "expect field RunnerProbe.entries[0].where Canvas/B\n"
        "expect field RunnerProbe.unset none\n"
        "expect field RunnerProbe.items 2\n"
        "call @RunnerProbe Count\n"
        "expect field RunnerProbe.runs 1\n"
        "expect field RunnerProbe.hits 0\n"
        "expect field RunnerProbe.hits 0.0\n");
    EXPECT_EQ(result.failure, "line 8: expected field RunnerProbe.hits 0.0, got 0");
}

TEST_F(AppRunner, FirstFailedExpectationStopsTheRunWithItsLine) {
    auto result = run("frames 1\n\n# the label\nexpect text Canvas/A \"x\"\ncall @RunnerProbe Hit\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.failure, "line 4: expected text Canvas/A \"x\", got \"a\"");
    EXPECT_EQ(probe().hits, 0);  // line 5 never ran
    // The failure explains itself: the target's subtree follows the verdict.
    EXPECT_EQ(out_.str(),
              "line 1: frames 1 ok\nline 4: expected text Canvas/A \"x\", got \"a\"\n"
              "dump of Canvas/A:\nA  [text \"a\" color 1 1 1 1]\n");
}

TEST_F(AppRunner, ScriptErrorsFailBeforeTheGameStarts) {
    auto result = run("call @RunnerProbe Hit\npress\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.failure, "line 2: missing target");
    EXPECT_EQ(runner_->world(), nullptr);

    // Both of these scripts parse; what is wrong is the call itself. Hit belongs to RunnerProbe
    // and not to what sits on Canvas/A, and Say is declared with a std::string, so a bare 3 does
    // not fit.
    result = run("call @RunnerProbe Hit\ncall Canvas/A Hit\n");
    EXPECT_EQ(result.failure, "line 2: no component on 'Canvas/A' has an operation 'Hit'");
    result = run("call @RunnerProbe Say 3\n");
    EXPECT_EQ(result.failure, "line 1: RunnerProbe.Say takes a string, not 3");
}

// Builds its own Runner because run() always starts the Probe scene. The problem has to come back
// as a result with exit code 1, not as an exception out of run_text.
TEST_F(AppRunner, UnknownStartSceneIsAnError) {
    app::RunnerOptions options;
    options.scene = "Nowhere";
    options.data_dir = dir_.path();
    options.prefs = prefs_path();
    app::Runner runner(options, out_);
    auto result = runner.run_text("frames 1\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.failure.find("cannot load the start scene 'Nowhere'"), std::string::npos) << result.failure;
}

TEST_F(AppRunner, TapFindsTheOneActiveButtonBoundToTheOperation) {
    // Without an argument, tap Say fits both SayA and SayB and is refused as ambiguous; with "b"
    // only SayB is left. Locked is active, so it is found and named as not interactable, which is
    // a different failure from finding no button at all.
    struct Case {
        const char* line;
        const char* failure;  // "" when the tap works
    } cases[] = {
        {"tap RunnerProbe Hit", ""},  // the hidden one does not count
        {"tap RunnerProbe Say \"b\"", ""},
        {"tap RunnerProbe Say", "2 active buttons call RunnerProbe.Say: 'Canvas/SayA', 'Canvas/SayB'"},
        {"tap RunnerProbe Say \"c\"", "no active button calls RunnerProbe.Say \"c\""},
        {"tap RunnerProbe Count", "the button 'Canvas/Locked' that calls RunnerProbe.Count is not interactable"},
        {"tap Text Hit", "no active button calls Text.Hit"},
        {"tap Nope Hit", "unknown component type 'Nope'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto result = run(c.line);
        EXPECT_EQ(result.failure, *c.failure ? "line 1: " + std::string(c.failure) : "");
    }
    // The table shows only that a tap was accepted. This run checks that the operation really ran,
    // with its argument, and once: hits would be 2 if the hidden button had fired too.
    run("tap RunnerProbe Say \"b\"\ntap RunnerProbe Hit\n");
    EXPECT_EQ(probe().said, "b");
    EXPECT_EQ(probe().hits, 1);
}

// Pressing an inactive or locked button is no failure, as it is for a player: the line is reported
// as ignored and the run goes on to exit 0. Only a target that could never be pressed fails.
TEST_F(AppRunner, PressRunsBindingsOnlyOnAnActiveInteractableButton) {
    auto result = run("press Canvas/Hit\npress Canvas/Hidden/HiddenHit\npress Canvas/Locked\n");
    ASSERT_EQ(result.exit_code, 0) << out_.str();
    // One hit out of three presses: Canvas/Hit ran and HiddenHit did not. Locked is bound to
    // Count, so its press would show in runs.
    EXPECT_EQ(probe().hits, 1);
    EXPECT_EQ(RunnerProbe::runs, 0);
    EXPECT_NE(out_.str().find("line 2: press Canvas/Hidden/HiddenHit ignored (not active)"), std::string::npos);
    EXPECT_EQ(run("press Canvas/A\n").failure, "line 1: 'Canvas/A' has no Button or Collider");
}

TEST_F(AppRunner, LogExpectationsReadForwardFromTheLastMatch) {
    const std::string logged = "call @RunnerProbe Log \"A\"\ncall @RunnerProbe Log \"B\"\n";
    EXPECT_EQ(run(logged + "expect log \"A\"\nexpect log \"B\"\n").exit_code, 0) << out_.str();
    EXPECT_EQ(run(logged + "expect log \"B\"\nexpect log \"A\"\n").failure,
              "line 4: expected log \"A\", got nothing logged");
    // Lines logged by an earlier run in the same process are not this run's.
    EXPECT_EQ(run("expect log \"A\"\n").failure, "line 1: expected log \"A\", got nothing logged");
}

// A restart stands for closing and reopening the app on the same device: runs falls from 1 back to
// 0, while the network, editor and clock settings made before it must still hold.
TEST_F(AppRunner, RestartResetsStaticsAndKeepsStoreAndDevice) {
    auto result = run(
        "call @RunnerProbe Count\n"
        "set network none\nset editor true\nset clock \"2030-06-01 08:00:00\"\n"
        "restart\n"
        "expect field RunnerProbe.runs 0\n");
    ASSERT_EQ(result.exit_code, 0) << out_.str();
    // Fetched after the script has ended, so these checks see the state left by the restart.
    engine::World& w = *runner_->world();
    EXPECT_EQ(w.device().network, engine::Reachability::none);
    EXPECT_TRUE(w.device().in_editor);
    EXPECT_EQ(w.clock().now(), (engine::DateTime{2030, 6, 1, 8, 0, 0}));
}

TEST_F(AppRunner, FreshPrefsStartsFromAnEmptyStore) {
    {
        // The inner scope lets go of the store before a runner opens the same file.
        auto store = engine::KeyValueStore::open(prefs_path());
        store->set_int("coins", 5);
    }
    // The order of these runs matters. The first two keep the store and see the 5; the third
    // empties it.
    EXPECT_EQ(run("expect pref int coins 5\n", false).exit_code, 0) << out_.str();
    EXPECT_EQ(run("expect pref missing coins\n", false).failure, "line 1: expected pref missing coins, got a stored value");
    EXPECT_EQ(run("expect pref missing coins\n", true).exit_code, 0) << out_.str();
    // The run before has emptied the store, so coins is missing here whatever type is asked for.
    EXPECT_EQ(run("expect pref float coins 5\n", false).failure, "line 1: expected pref float coins 5, got missing");
}

// Starting fresh deletes the file at the given path, so a mistyped path could cost the user
// something else. A folder and a text file must both be refused, with the path in the message, and
// still be there afterwards.
TEST_F(AppRunner, FreshPrefsRefusesToDeleteWhatIsNotAStore) {
    using Make = std::function<void(const std::filesystem::path&)>;
    const Make make_folder = [](const std::filesystem::path& p) { std::filesystem::create_directory(p); };
    const Make make_text = [](const std::filesystem::path& p) { test_support::write_file(p, "my notes, not a store\n"); };
    for (const Make& make : {make_folder, make_text}) {
        // The second round would otherwise find the folder of the first where it has to write a
        // file. On the first round there is nothing to remove, which remove_all accepts.
        std::filesystem::remove_all(prefs_path());
        make(prefs_path());
        const auto result = run("frames 1\n", true);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.failure.find("--fresh-prefs: \"" + prefs_path().string() + "\""), std::string::npos)
            << result.failure;
        EXPECT_TRUE(std::filesystem::exists(prefs_path()));
    }
}

TEST_F(AppRunner, PrefsListOnlyReadsAndReportsWhatIsWrongWithExitOne) {
    {
        auto store = engine::KeyValueStore::open(prefs_path());
        store->set_int("coins", 40);
    }
    {
        // A row no version of the game wrote, beside a good one.
        sqlite3* db = nullptr;
        // Goes around KeyValueStore, whose typed setters are not meant to write such a row. The
        // insert is not checked here; if it failed, the search for "bad" in the error text below
        // would.
        ASSERT_EQ(sqlite3_open(prefs_path().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "INSERT INTO kv VALUES ('bad', 7, 1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::ostringstream out, err;
    // One bad row does not hide the rest: coins is still printed to out, the bad key is named in
    // err, and the exit code is 1.
    EXPECT_EQ(app::list_prefs(prefs_path(), out, err), 1);
    EXPECT_EQ(out.str(), "coins int 40\n");
    EXPECT_NE(err.str().find("\"bad\""), std::string::npos) << err.str();

    const auto garbage = dir_.path() / "garbage.db";
    test_support::write_file(garbage, std::string(4096, 'g'));
    // Separate streams, so that an empty g_out really means nothing was printed for this file.
    std::ostringstream g_out, g_err;
    EXPECT_EQ(app::list_prefs(garbage, g_out, g_err), 1);
    EXPECT_EQ(g_out.str(), "");
    EXPECT_NE(g_err.str().find("not a database"), std::string::npos) << g_err.str();
    EXPECT_EQ(std::filesystem::file_size(garbage), 4096u);  // still there, never replaced by an empty store
    // Listing must not move a damaged file aside either, so no name with .corrupt- in it may turn
    // up in the folder.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

TEST_F(AppRunner, PrefsListPrintsEveryKeyWithTypeAndQuotedStrings) {
    {
        auto store = engine::KeyValueStore::open(prefs_path());
        // Written in a different order from the one expected below, which is sorted by key.
        store->set_int("coins", -7);
        store->set_float("volume", 0.1f);
        store->set_string("name", "Ann \"A\"\nB\\");
        store->set_string("odd key", "");
    }
    std::ostringstream out, err;
    EXPECT_EQ(app::list_prefs(prefs_path(), out, err), 0) << err.str();
    // Strings are quoted, with quotes, newlines and backslashes escaped, so each value stays on
    // one line. A key is quoted only when it needs it: "odd key" has a space, coins does not. The
    // float prints as the short 0.1, not with the extra digits of its binary value.
    EXPECT_EQ(out.str(),
              "coins int -7\n"
              "name string \"Ann \\\"A\\\"\\nB\\\\\"\n"
              "\"odd key\" string \"\"\n"
              "volume float 0.1\n");

    // What a terminal would not show as itself is escaped; readable text stays as it is.
    {
        auto store = engine::KeyValueStore::open(prefs_path());
        // Mixes a right-to-left override (U+202E), an ordinary é, a byte that is not UTF-8, a
        // control character (U+0085) and a zero-width space (U+200B). All but the é must come out
        // as \x escapes, byte by byte: U+202E becomes \xe2\x80\xae.
        store->set_string("name", "Ann\u202etxt.exe \u00e9\xff\xc2\x85\u200b");
        store->set_int("key\u202e", 1);
    }
    std::ostringstream odd_out, odd_err;
    EXPECT_EQ(app::list_prefs(prefs_path(), odd_out, odd_err), 0) << odd_err.str();
    // Looked up as a part of the output, since the keys stored earlier are listed as well.
    EXPECT_NE(odd_out.str().find("name string \"Ann\\xe2\\x80\\xaetxt.exe \u00e9\\xff\\xc2\\x85\\xe2\\x80\\x8b\"\n"),
              std::string::npos)
        << odd_out.str();
    // A character that has to be escaped also makes the key quoted, though it holds no space.
    EXPECT_NE(odd_out.str().find("\"key\\xe2\\x80\\xae\" int 1\n"), std::string::npos) << odd_out.str();

    std::ostringstream none_out, none_err;
    EXPECT_EQ(app::list_prefs(dir_.path() / "absent.db", none_out, none_err), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "absent.db"));  // a look does not create one
}

TEST(AppMediationSdk, ShowsOnlyWhatIsInitializedAndFilled) {
    platform::MediationSdk sdk;
    using S = platform::MediationSdk;
    EXPECT_EQ(S::all_types, 135);
    // Refused, but still recorded: this is the first of the three shows counted further down.
    EXPECT_FALSE(sdk.show(S::interstitial));  // nothing before initialize
    sdk.set_testing(true);
    sdk.initialize("secret-key", S::interstitial, false);
    EXPECT_TRUE(sdk.is_loaded(S::interstitial));
    EXPECT_FALSE(sdk.is_loaded(S::rewarded_video));  // not in the mask
    // A second initialize widens what can be shown: rewarded_video was refused under the first
    // mask and now works.
    sdk.initialize("", S::all_types, true);
    EXPECT_TRUE(sdk.show(S::rewarded_video));
    // Being initialized is not enough: with no rewarded video ready, both is_loaded and show must
    // say no.
    sdk.set_rewarded_ready(false);
    EXPECT_FALSE(sdk.is_loaded(S::rewarded_video));
    EXPECT_FALSE(sdk.show(S::rewarded_video));
    EXPECT_FALSE(sdk.is_loaded(5));

    ASSERT_EQ(sdk.initialize_calls().size(), 2u);
    EXPECT_TRUE(sdk.initialize_calls()[0].key_given);
    EXPECT_NE(sdk.initialize_calls()[0].key_hash, 0u);
    EXPECT_FALSE(sdk.initialize_calls()[1].key_given);
    EXPECT_TRUE(sdk.initialize_calls()[1].consent_given);
    // Setting test mode and initializing are numbered in one sequence, so the test can tell that
    // test mode came before the first initialize.
    EXPECT_LT(*sdk.testing_set_at(), sdk.initialize_calls()[0].order);
    // Only show calls are counted, not is_loaded, and refused ones are kept: before initialize
    // (false), rewarded video loaded (true), rewarded video not ready (false). The size is
    // asserted first because the entries are then indexed.
    ASSERT_EQ(sdk.shows().size(), 3u);
    EXPECT_FALSE(sdk.shows()[0].shown);
    EXPECT_TRUE(sdk.shows()[1].shown);
    EXPECT_FALSE(sdk.shows()[2].shown);

    sdk.reset();  // a new app start on the same device
    EXPECT_TRUE(sdk.shows().empty());
    EXPECT_TRUE(sdk.initialize_calls().empty());
    EXPECT_FALSE(sdk.testing());
    EXPECT_FALSE(sdk.rewarded_ready());
}

// The shipped binary on the shipped Demo scene: exit codes and what it prints.
struct Process {
    // Stays -1 when the command could not be started or did not exit normally, so it matches none
    // of the exit codes the tests expect.
    int exit_code;
    std::string out;
};
// Goes through the shell, so args follow shell quoting: --prefs '' passes an empty argument. By
// default stderr is dropped, which lets a test compare stdout exactly; with_stderr merges it in
// for tests that look for a message on either stream.
Process run_binary(const std::string& args, bool with_stderr = false) {
    std::string command =
        std::string(DUSKLINE_TEST_BIN_DIR) + "/../duskline " + args + (with_stderr ? " 2>&1" : " 2>/dev/null");
    Process p{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return p;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) p.out.append(buf, n);
    // Called only after reading to the end of the output, so the child is never cut off while it
    // still writes. The result is a wait status and has to be decoded before it is an exit code.
    int status = pclose(pipe);
    p.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return p;
}

TEST(AppBinary, FailingScriptExitsOneWithTheLine) {
    // Without this check a missing binary would show up only as an odd exit code from the shell.
    ASSERT_TRUE(std::filesystem::exists(std::string(DUSKLINE_TEST_BIN_DIR) + "/../duskline"))
        << "build the duskline target first";
    test_support::TempDir dir;
    test_support::write_file(dir.path() / "fail.dls", "frames 1\npress Canvas/Plus\nexpect text Canvas/Count \"Count: 2\"\n");
    test_support::write_file(dir.path() / "pass.dls", "frames 1\npress Canvas/Plus\nexpect text Canvas/Count \"Count: 1\"\npress Canvas/Save\n");
    // Both runs share one store file but start it fresh, so the first leaves nothing for the
    // second. What the passing run saves stays in p.db for the listing at the end.
    const std::string common = " --headless --scene Demo --prefs " + (dir.path() / "p.db").string() + " --fresh-prefs";

    Process fail = run_binary("--script " + (dir.path() / "fail.dls").string() + common);
    EXPECT_EQ(fail.exit_code, 1);
    EXPECT_NE(fail.out.find("line 2: press Canvas/Plus ok\n"), std::string::npos) << fail.out;
    EXPECT_NE(fail.out.find("line 3: expected text Canvas/Count \"Count: 2\", got \"Count: 1\"\n"), std::string::npos)
        << fail.out;

    Process pass = run_binary("--script " + (dir.path() / "pass.dls").string() + common);
    EXPECT_EQ(pass.exit_code, 0) << pass.out;

    Process help = run_binary("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("prefs list"), std::string::npos);
    EXPECT_NE(help.out.find("--script"), std::string::npos);

    EXPECT_EQ(run_binary("--headless --scene Demo --script x.dls --fresh-prefs").exit_code, 2);  // never the player's store
    // Shows that Save reached the file and outlived the process: one press, saved as demo_count 1,
    // and no other key.
    Process listed = run_binary("prefs list --prefs " + (dir.path() / "p.db").string());
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out, "demo_count int 1\n");
}

TEST(AppBinary, RefusesWhatCannotBeAScriptOrAStore) {
    test_support::TempDir dir;
    test_support::write_file(dir.path() / "ok.dls", "frames 1\n");
    // A regular file used as a folder in one of the paths below, so that no store can be created
    // there.
    test_support::write_file(dir.path() / "file", "");
    const std::string script = " --headless --scene Demo --script " + (dir.path() / "ok.dls").string();
    // A path that can never be a store is refused with exit code 2 before anything is played. A
    // store that merely cannot be opened is only a warning: the script still runs and the exit
    // code is 0.
    struct Case {
        std::string args;
        int exit_code;
        const char* says;
    } cases[] = {
        {"--headless --scene Demo --script " + dir.path().string(), 2, "is a folder; to run every script in it"},
        {script + " --prefs ''", 2, "--prefs needs a file path"},
        {script + " --prefs /dev/null", 2, "/dev/null is not a regular file"},
        {script + " --prefs " + dir.path().string(), 2, " is a folder; give the path of a store file"},
        // No file can be had under a regular file: the run goes on, and says so without --verbose.
        {script + " --prefs " + (dir.path() / "file" / "p.db").string(), 0, "duskline: warning: cannot use the store "},
        {script + " --prefs " + (dir.path() / "p.db").string() + " --timeout -1", 105, "--timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Process p = run_binary(c.args, true);
        EXPECT_EQ(p.exit_code, c.exit_code) << p.out;
        EXPECT_NE(p.out.find(c.says), std::string::npos) << p.out;
    }
    // Refusing the device as a store must not have removed it.
    EXPECT_TRUE(std::filesystem::exists("/dev/null"));
}

TEST(AppSuite, ReportTextIsAlwaysWellFormedXml) {
    // Markup characters become entities; tab and newline stay, other control characters become a
    // question mark; valid UTF-8 of two, three and four bytes passes unchanged. In the last row
    // each bad byte gives one U+FFFD: one for ff, one for c3 before the kept parenthesis, three
    // for the encoded surrogate ed a0 80 and two for the cut-off e2 82.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a<b>&\"c\"'", "a&lt;b&gt;&amp;&quot;c&quot;&apos;"},
        {"tab\tline\n\x01\x7f", "tab\tline\n??"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae"},
        {"\xff\xc3(\xed\xa0\x80\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::xml_escape(c.in), c.out) << c.in;
}

TEST(AppBinary, TestCommandRunsEveryScriptAndWritesAJUnitReport) {
    test_support::TempDir dir;
    const auto scripts = dir.path() / "scripts";
    // Each on a fresh store: the second would fail if it saw the first one's save.
    test_support::write_file(scripts / "Demo.a_saves.dls", "frames 1\npress Canvas/Plus\npress Canvas/Save\nexpect pref int demo_count 1\n");
    test_support::write_file(scripts / "Demo.b_fresh.dls", "frames 1\nexpect pref missing demo_count\n");
    // Fails on purpose with text that XML cannot hold unescaped, to follow it through to the
    // report. The \xff here is four characters in the script, not a byte.
    test_support::write_file(scripts / "Demo.c_fails.dls", "frames 1\nexpect text Canvas/Count \"<&\\xff>\"\n");
    test_support::write_file(scripts / "Demo.d_bad.dls", "frmes 1\n");
    // Must be passed over: the totals below count four scripts.
    test_support::write_file(scripts / "notes.txt", "not a script\n");
    const auto report = dir.path() / "report.xml";

    // Several scripts run at once, so they may finish in any order, while the output must keep the
    // order of the scripts.
    Process p = run_binary("test " + scripts.string() + " --jobs 3 --junit " + report.string());
    EXPECT_EQ(p.exit_code, 1) << p.out;
    EXPECT_NE(p.out.find("PASS Demo.a_saves ("), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("PASS Demo.b_fresh ("), std::string::npos) << p.out;
    // The elapsed time varies from run to run, so only the text from " s): " onwards is matched.
    EXPECT_NE(p.out.find(" s): line 2: expected text Canvas/Count \"<&\\xff>\", got \"Count: 0\"\n"), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("FAIL Demo.d_bad ("), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("line 1: unknown command 'frmes'"), std::string::npos) << p.out;
    EXPECT_LT(p.out.find("Demo.a_saves"), p.out.find("Demo.b_fresh"));  // in the scripts' order
    EXPECT_NE(p.out.find("\n2 passed, 2 failed\n"), std::string::npos) << p.out;

    // A JUnit reader accepts it: a real XML parser and the schema CI servers validate
    // against, and what dashboards read from it.
    auto xmllint = [&](const std::string& args) -> Process {
        Process x{-1, {}};
        std::string command = "xmllint " + args + " " + report.string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) x.out.append(buf, n);
        int status = pclose(pipe);
        x.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        while (!x.out.empty() && x.out.back() == '\n') x.out.pop_back();
        return x;
    };
    // The expression is put between single quotes for the shell, so it may hold double quotes but
    // no single ones. xmllint ends its answer with a newline; the helper above strips it, so that
    // a count compares equal to "4".
    auto xpath = [&](const std::string& expr) { return xmllint("--xpath '" + expr + "'").out; };
    // Asserted before the other queries because they would all fail for the same reason if xmllint
    // is not installed.
    ASSERT_EQ(xpath("count(/testsuites/testsuite/testcase)"), "4") << "needs xmllint (libxml2-utils)";
    const Process valid = xmllint("--noout --schema " DUSKLINE_FIXTURES_DIR "/junit/junit-10.xsd");
    EXPECT_EQ(valid.exit_code, 0) << valid.out;
    EXPECT_EQ(xpath("string(//testsuite/properties/property[@name=\"folder\"]/@value)"), scripts.string());
    // The failure's text starts with the script's full path on a line of its own, so everything
    // before the first newline has to be that path.
    EXPECT_EQ(xpath("substring-before(//testcase[@name=\"Demo.d_bad\"]/failure, \"\n\")"),
              (scripts / "Demo.d_bad.dls").string());
    EXPECT_EQ(xpath("string(/testsuites/testsuite/@failures)"), "2");
    EXPECT_EQ(xpath("count(//testcase[@name=\"Demo.c_fails\"]/failure)"), "1");
    // A passed test is a testcase with no child elements; a failure element is what marks the
    // others.
    EXPECT_EQ(xpath("count(//testcase[@name=\"Demo.a_saves\"]/*)"), "0");
    // XPath gives back the attribute with its entities decoded, so finding the original characters
    // proves that they were escaped correctly on the way in.
    EXPECT_NE(xpath("string(//testcase[@name=\"Demo.c_fails\"]/failure/@message)").find("\"<&\\xff>\""),
              std::string::npos);

    // Exit code 2 means there was nothing to run, as opposed to 1 for scripts that failed. The
    // second folder does hold the scripts folder, so subfolders are not searched.
    EXPECT_EQ(run_binary("test " + (dir.path() / "none").string()).exit_code, 2);
    EXPECT_EQ(run_binary("test " + dir.path().string()).exit_code, 2);  // no scripts in it
}

}  // namespace
