#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner.h"
#include "app/script.h"
#include "app/script_lines.h"
#include "app/window/window_game.h"
#include "engine/key_value_store.h"
#include "engine/log.h"

namespace app {

namespace {

bool needs_quotes(const std::string& key) {
    if (key.empty()) return true;
    for (unsigned char c : key)
        if (c <= ' ' || c == '"' || c == '\\' || c == '#' || c == 0x7f) return true;
    return false;
}

std::string float_text(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : format_number(v);
}

int run_script(const RunnerOptions& options, const std::string& script_path, bool verbose, std::ostream& out,
               std::ostream& err) {
    std::ifstream in(script_path, std::ios::binary);
    if (!in) {
        err << "duskline: cannot read the script " << script_path << '\n';
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (verbose) engine::log().set_echo(&err);
    int code;
    {
        Runner runner(options, out);
        code = runner.run_text(text.str()).exit_code;
    }  // the game's teardown is echoed too
    if (verbose) engine::log().set_echo(nullptr);
    return code;
}

}  // namespace

int list_prefs(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
    // A support tool never changes what it inspects: read-only, whatever shape the file is in.
    const auto report = engine::KeyValueStore::inspect(path);
    for (const engine::Entry& e : report.entries) {
        out << (needs_quotes(e.key) ? quote(e.key) : e.key) << ' ';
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
    CLI::App cli{"duskline: the game, headless.\n"
                 "  duskline --headless --scene NAME --script FILE [--prefs PATH]   run an automation script\n"
                 "  duskline prefs list [--prefs PATH]                               print the player's stored values\n"
                 "  duskline play [--scene NAME] [--prefs PATH] [--record FILE]     play in a window\n",
                 "duskline"};
    cli.footer("Script lines: duskline --help-script");
    cli.require_subcommand(0, 1);

    bool headless = false, fresh = false, verbose = false, help_script = false;
    std::string scene, script, prefs, data;
    cli.add_flag("--headless", headless, "Run without a window (the only mode for now)");
    cli.add_option("--scene", scene, "Start scene, by its name in scenes/build_list.json");
    cli.add_option("--script", script, "Automation script to run");
    cli.add_option("--prefs", prefs, "Store file (default: the player's, in the user's data folder)");
    cli.add_option("--data", data, "Folder holding scenes/ and assets/ (default: the source tree)");
    cli.add_flag("--fresh-prefs", fresh, "Delete the store file given with --prefs before starting");
    cli.add_flag("--verbose", verbose, "Echo the engine log to stderr");
    cli.add_flag("--help-script", help_script, "Print every script line with its help");

    auto* prefs_cmd = cli.add_subcommand("prefs", "Support commands for the player's store");
    prefs_cmd->require_subcommand(1);
    auto* list = prefs_cmd->add_subcommand("list", "Print every key with its type and value (strings quoted)");
    std::string list_path;
    list->add_option("--prefs", list_path, "Store file (default: the player's)");

    auto* play_cmd = cli.add_subcommand("play", "Play the game in a window");
    PlayOptions play_options;
    std::string play_prefs, play_data, play_record, play_shot;
    play_cmd->add_option("--scene", play_options.scene, "Start scene (default: Splash)");
    play_cmd->add_option("--prefs", play_prefs, "Store file (default: the player's)");
    play_cmd->add_option("--data", play_data, "Folder holding scenes/ and assets/");
    play_cmd->add_option("--record", play_record, "Write what you do as a runner script to FILE");
    play_cmd->add_option("--frames", play_options.max_frames, "Quit after this many frames (0: never)");
    play_cmd->add_option("--screenshot", play_shot, "When the game ends, write its last frame to FILE (PNG)");
    play_cmd->add_flag("--verbose", verbose, "Echo the engine log to stderr");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e, out, err);
    }

    if (help_script) {
        out << script_help();
        return 0;
    }
    if (list->parsed()) {
        std::string path = !list_path.empty() ? list_path : prefs;
        return list_prefs(path.empty() ? engine::default_store_path() : std::filesystem::path(path), out, err);
    }
    if (play_cmd->parsed()) {
        play_options.prefs = play_prefs;
        play_options.record = play_record;
        play_options.screenshot = play_shot;
        if (!play_data.empty()) play_options.data_dir = play_data;
        if (verbose) engine::log().set_echo(&err);
        int code = play(play_options, err);
        if (verbose) engine::log().set_echo(nullptr);
        return code;
    }
    if (!headless || scene.empty() || script.empty()) {
        err << "duskline: a run needs --headless --scene NAME --script FILE (see --help)\n";
        return 2;
    }
    if (fresh && prefs.empty()) {
        err << "duskline: --fresh-prefs needs --prefs PATH; it will not delete the player's own store\n";
        return 2;
    }
    RunnerOptions options;
    options.scene = scene;
    if (!data.empty()) options.data_dir = data;
    options.prefs = prefs;
    options.fresh_prefs = fresh;
    return run_script(options, script, verbose, out, err);
}

}  // namespace app
