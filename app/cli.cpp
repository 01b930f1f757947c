/*
 * Turns a command line into one run of the program and its exit code. run_cli declares local
 * variables for CLI11 to fill, parses, then hands over to the command that was given: soak,
 * balance, prefs list, play, cook or test; with none of them it checks the headless options and
 * runs a script. Commands that need game data first resolve its folder through one shared lambda.
 * Results go to `out`, complaints and progress to `err`, and a run refused by run_cli's own checks
 * returns 2.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <type_traits>

#include "app/balance.h"
#include "app/cook.h"
#include "app/data_folder.h"
#include "app/runner.h"
#include "app/runner_suite.h"
#include "app/script.h"
#include "app/script_lines.h"
#include "app/soak.h"
#include "app/temp_file.h"
#include "app/window/window_game.h"
#include "app/window_module.h"
#include "engine/scene/file_text.h"
#include "engine/store/key_value_store.h"
#include "engine/core/log.h"

namespace app {

namespace {

// CLI::Range describes itself through a string stream, a quarter of the time
// the command line took to parse; the same check, described the same way.
template <class T>
CLI::Validator range(T lo, T hi) {
    // Naming the validator keeps CLI::Range from composing its own description; the text below
    // takes its place. range(1, 256) reads "INT in [1 - 256]", range(0.0, 1e6) reads "FLOAT in [0
    // - 1e+06]".
    CLI::Range check(lo, hi, "RANGE");
    char text[64];
    if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, sizeof text, "FLOAT in [%g - %g]", lo, hi);
    else
        std::snprintf(text, sizeof text, "INT in [%d - %d]", lo, hi);
    check.description(text);
    return check;
}

// Decides whether list_prefs can print a key bare and still have the line split at its spaces: an
// empty key, or one with a space, a control character, a quote, a backslash or a #, cannot be.
bool needs_quotes(const std::string& key) {
    if (key.empty()) return true;
    // Read as unsigned: a byte from 0x80 up would be negative as a signed char and pass for a
    // control character.
    for (unsigned char c : key)
        if (c <= ' ' || c == '"' || c == '\\' || c == '#' || c == 0x7f) return true;
    // quote adds two marks round the key, so any further growth is an escape: abc becomes five
    // characters and stays bare.
    return quote(key).size() != key.size() + 2;  // something in it is escaped (\xHH)
}

// A folder gives 2, an unreadable script 1; otherwise the code is the runner's own.
int run_script(const RunnerOptions& options, const std::string& script_path, bool verbose, std::ostream& out,
               std::ostream& err) {
    // With an error code a missing path is no exception but simply not a folder, and reading it
    // below tells why it fails.
    std::error_code ec;
    if (std::filesystem::is_directory(script_path, ec)) {
        err << "duskline: --script " << script_path << " is a folder; to run every script in it: duskline test "
            << script_path << '\n';
        return 2;
    }
    std::string text, why;
    if (!engine::read_file_text(script_path, &text, &why)) {
        err << "duskline: cannot read the script " << script_path << ": " << why << '\n';
        return 1;
    }
    // Set before the runner exists, so its start is echoed as well.
    if (verbose) engine::log().set_echo(&err);
    int code;
    {
        Runner runner(options, out);
        code = runner.run_text(text).exit_code;
    }  // the game's teardown is echoed too
    // The log outlives this call, so it must not keep a pointer to the caller's stream.
    if (verbose) engine::log().set_echo(nullptr);
    return code;
}

// The replay goes to a file as it is played, so a sanitizer abort still leaves it;
// it is printed only when an invariant breaks.
int soak_cli(const SoakOptions& options, std::ostream& out, std::ostream& err) {
    std::string why;
    const auto replay = TempFile::create("duskline-soak-", ".dls", &why);
    if (!replay) {
        err << "duskline: soak: " << why << '\n';
        return 2;
    }
    // The path is told before the first input, since after an abort nothing here could print it.
    err << "soak: " << options.inputs << " inputs from " << options.scene << ", seed " << options.seed
        << "; the lines played so far are in " << replay->path().string() << '\n';
    const SoakResult result = run_soak(options, replay->out());
    std::string reached;
    for (const auto& s : result.scenes) reached += (reached.empty() ? "" : ", ") + s;
    if (result.broken.empty()) {
        out << "soak: " << result.inputs << " inputs, every invariant held; scenes reached: " << reached << '\n';
        return 0;
    }
    // The account goes to `err` and the script alone to `out`, so redirecting `out` gives a file
    // that can be played back.
    err << "soak: broken at input " << result.inputs << " in scene '" << result.scene << "': " << result.broken
        << "\nscenes reached: " << reached << "\nthe script below replays it:\n";
    out << replay->text();
    return 1;
}

// Why a --prefs path cannot hold a store ("" when it can): something that
// exists and is not a regular file (a folder, /dev/null, a pipe).
std::string not_a_store_path(const std::string& path) {
    // No path means the player's own store, and one that does not exist yet or cannot be examined
    // passes too: only something found to be the wrong kind is refused.
    if (path.empty()) return "";
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return "";
    return std::filesystem::is_directory(status) ? "is a folder" : "is not a regular file";
}

}  // namespace

int list_prefs(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
    // A support tool never changes what it inspects: read-only, whatever shape the file is in.
    const auto report = engine::KeyValueStore::inspect(path);
    // Entries come first whatever the problems, so a damaged store still shows what could be read
    // from it.
    for (const engine::Entry& e : report.entries) {
        out << (needs_quotes(e.key) ? quote(e.key) : e.key) << ' ';
        // The type must agree with what the variant holds: std::get throws on a mismatch.
        switch (e.type) {
            case engine::ValueType::int32: out << "int " << std::get<std::int32_t>(e.value); break;
            case engine::ValueType::float32: out << "float " << float_text(std::get<float>(e.value)); break;
            case engine::ValueType::string: out << "string " << quote(std::get<std::string>(e.value)); break;
        }
        out << '\n';
    }
    for (const std::string& problem : report.problems) err << "duskline: " << problem << '\n';
    return report.problems.empty() ? 0 : 1;
}

int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App cli{"duskline: the game, in a window or headless.\n"
                 "  duskline play [--scene NAME] [--prefs PATH] [--record FILE]     play in a window\n"
                 "  duskline --headless --scene NAME --script FILE [--prefs PATH]   run an automation script\n"
                 "  duskline test DIR [--jobs N] [--junit FILE]                     run every script of a folder\n"
                 "  duskline soak --scene NAME --inputs N --seed S                  random inputs, invariants checked\n"
                 "  duskline balance [--levels day|night|all] [--loadout NAME...]   the bot plays every level\n"
                 "  duskline prefs list [--prefs PATH]                              print the player's stored values\n"
                 "  duskline --version | --help-script\n",
                 "duskline"};
    cli.footer("Scenes and assets come from --data DIR, else $DUSKLINE_DATA, else ../share/duskline beside the\n"
               "executable (an installed game), else the source tree it was built in.\n"
               "Script lines: duskline --help-script");
    cli.set_version_flag("--version", "duskline " DUSKLINE_VERSION, "Print the version and exit");
    // No subcommand at all is allowed: that is the headless script run at the end.
    cli.require_subcommand(0, 1);

    // CLI11 keeps references to these variables and writes them during parse, so they must be
    // alive then; without its option a variable keeps the value given here.
    bool headless = false, fresh = false, verbose = false, help_script = false;
    std::string scene, script, prefs, data;
    double timeout = 0;
    cli.add_flag("--headless", headless, "Run a script without a window (with --scene and --script)");
    cli.add_option("--scene", scene, "Start scene, by its name in scenes/build_list.json");
    cli.add_option("--script", script, "Automation script to run");
    // Kept so that an empty --prefs can be told from none at all after parsing.
    auto* prefs_option =
        cli.add_option("--prefs", prefs, "Store file (default: the player's, in the user's data folder)");
    const std::string data_help = "Folder holding scenes/ and assets/ (default: $DUSKLINE_DATA, else the installed data, else the source tree)";
    // One variable takes --data for the main command and for soak, balance, test and cook, so it
    // works before or after those words; play has a variable of its own.
    cli.add_option("--data", data, data_help);
    cli.add_flag("--fresh-prefs", fresh, "Delete the store file given with --prefs before starting");
    cli.add_flag("--verbose", verbose, "Echo the engine log to stderr");
    cli.add_flag("--help-script", help_script, "Print every script line with its help");
    cli.add_option("--timeout", timeout, "Fail the run after this many seconds of wall-clock time (default: none)")
        ->check(range(0.0, 1e6));

    auto* soak = cli.add_subcommand("soak", "Random inputs against the shipped scenes, checking the game's invariants");
    app::SoakOptions soak_options;
    soak->add_option("--scene", soak_options.scene, "Start scene")->required();
    soak->add_option("--inputs", soak_options.inputs, "How many inputs to play")->default_val(1000);
    soak->add_option("--seed", soak_options.seed, "Picks the inputs")->default_val(1);
    soak->add_option("--data", data, data_help);

    auto* balance = cli.add_subcommand("balance", "The QA bot plays every fighting level with a loadout");
    app::BalanceOptions balance_options;
    balance->add_option("--levels", balance_options.levels, "day, night or all")->default_val("all");
    balance->add_option("--loadout", balance_options.loadouts,
                        "starting, rifle, shotgun, sniper, pickup, truck, tank, vest, heavy, middle, best, or "
                        "WEAPON/VEHICLE/ARMOR/HEALTH (default: starting middle best)");
    balance->add_option("--data", data, data_help);

    auto* prefs_cmd = cli.add_subcommand("prefs", "Support commands for the player's store");
    // `duskline prefs` alone is a parse error.
    prefs_cmd->require_subcommand(1);
    auto* list = prefs_cmd->add_subcommand("list", "Print every key with its type and value (strings quoted)");
    std::string list_path;
    list->add_option("--prefs", list_path, "Store file (default: the player's)");

    auto* play_cmd = cli.add_subcommand("play", "Play the game in a window");
    PlayOptions play_options;
    std::string play_prefs, play_data, play_record, play_shot;
    play_cmd->add_option("--scene", play_options.scene, "Start scene (default: Splash)");
    play_cmd->add_option("--prefs", play_prefs, "Store file (default: the player's)");
    play_cmd->add_option("--data", play_data, data_help);
    play_cmd->add_option("--record", play_record, "Write what you do as a runner script to FILE");
    play_cmd->add_option("--frames", play_options.max_frames, "Quit after this many frames (0: never)");
    play_cmd->add_option("--screenshot", play_shot, "When the game ends, write its last frame to FILE (PNG)");
    play_cmd->add_flag("--verbose", verbose, "Echo the engine log to stderr");
    auto* test = cli.add_subcommand("test", "Run every script of a folder, each in its own process on a fresh store");
    SuiteOptions suite;
    std::string suite_dir, junit;
    test->add_option("DIR", suite_dir, "Folder of <Scene>.<name>.dls scripts")->required();
    test->add_option("--jobs", suite.jobs, "Scripts run at once (default: one per core)")->check(range(1, 256));
    test->add_option("--junit", junit, "Write a JUnit XML report to this file");
    // Zero is refused here, though the main --timeout accepts it as no limit.
    test->add_option("--timeout", suite.timeout, "Wall-clock seconds per script (default: 60)")
        ->check(range(0.001, 1e6));
    test->add_option("--data", data, data_help);
    auto* cook = cli.add_subcommand("cook", "Write the cooked form of every scene of the build list (the build runs it)");
    std::string cook_out;
    cook->add_option("--data", data, data_help);
    cook->add_option("--out", cook_out, "Folder of the cooked scenes")->required();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too: exit prints their text to `out` and
        // returns 0, while a real mistake goes to `err` with its own code.
        return cli.exit(e, out, err);
    }

    // Answered before any data folder is looked for, so it works without one.
    if (help_script) {
        out << script_help();
        return 0;
    }
    // Every command but `prefs list` plays the game's data; none starts without it.
    std::filesystem::path data_dir;
    // Fills data_dir for the command that follows and reports a failure itself, so callers need
    // only return 2.
    auto find_data = [&](const std::string& given) {
        std::string why;
        data_dir = find_data_folder(this_executable_search(given), &why);
        if (data_dir.empty()) err << "duskline: " << why << '\n';
        return !data_dir.empty();
    };
    if (soak->parsed()) {
        if (!find_data(data)) return 2;
        soak_options.data_dir = data_dir;
        return soak_cli(soak_options, out, err);
    }
    if (balance->parsed()) {
        if (!find_data(data)) return 2;
        balance_options.data_dir = data_dir;
        return app::run_balance(balance_options, out, err);
    }
    if (list->parsed()) {
        // The --prefs after `list` wins over one before `prefs`, and with neither the player's own
        // store is read.
        std::string path = !list_path.empty() ? list_path : prefs;
        return list_prefs(path.empty() ? engine::default_store_path() : std::filesystem::path(path), out, err);
    }
    if (play_cmd->parsed()) {
        play_options.prefs = play_prefs;
        play_options.record = play_record;
        play_options.screenshot = play_shot;
        if (!find_data(play_data)) return 2;
        play_options.data_dir = data_dir;
        if (verbose) engine::log().set_echo(&err);
        int code = play_in_window(play_options, err);
        if (verbose) engine::log().set_echo(nullptr);
        return code;
    }
    if (cook->parsed()) {
        if (!find_data(data)) return 2;
        return cook_scenes(data_dir, cook_out, err);
    }
    if (test->parsed()) {
        suite.dir = suite_dir;
        suite.junit = junit;
        if (!find_data(data)) return 2;
        suite.data_dir = data_dir;  // every run reads the same folder
        return run_suite(suite, out, err);
    }
    // Only a command line without a subcommand gets this far.
    if (!headless || scene.empty() || script.empty()) {
        err << "duskline: a run needs --headless --scene NAME --script FILE (see --help)\n";
        return 2;
    }
    // An empty path would later be taken for the player's own store. `--prefs "$STORE"` with STORE
    // unset gives just that, so it is stopped here.
    if (prefs_option->count() > 0 && prefs.empty()) {
        err << "duskline: --prefs needs a file path (without --prefs the player's own store is used)\n";
        return 2;
    }
    if (std::string why = not_a_store_path(prefs); !why.empty()) {
        err << "duskline: --prefs " << prefs << " " << why << "; give the path of a store file\n";
        return 2;
    }
    // Checked apart from the test above: here --prefs may be missing altogether, and the deletion
    // must have a named target.
    if (fresh && prefs.empty()) {
        err << "duskline: --fresh-prefs needs --prefs PATH; it will not delete the player's own store\n";
        return 2;
    }
    // Looked for last, so mistakes in the options are reported first.
    if (!find_data(data)) return 2;
    RunnerOptions options;
    options.scene = scene;
    options.data_dir = data_dir;
    options.prefs = prefs;
    options.fresh_prefs = fresh;
    options.timeout = timeout;
    options.warnings = &err;
    return run_script(options, script, verbose, out, err);
}

}  // namespace app
