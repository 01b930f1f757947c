#pragma once
// The automation script language: one command per line, `#` starts a comment,
// strings in double quotes. Parsing checks the whole script before anything
// runs, so a typo on the last line costs no game time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/registry.h"
#include "engine/services.h"

namespace app {

// A field reached from a component type or a static: `Type.field[2].sub`.
struct FieldStep {
    bool is_index = false;
    std::size_t index = 0;
    std::string name;
};
struct FieldPath {
    std::string type;
    std::string field;
    std::vector<FieldStep> steps;  // after `field`
    std::string text;              // as written
};

// How a command names an object: a path from the scene root, `@Type`, or
// `@Type.field...` (what a reference field points to).
struct Target {
    enum class Kind { path, component, reference };
    Kind kind = Kind::path;
    std::string path;
    FieldPath ref;  // component: only `type`; reference: the whole path
    std::string text;
};

enum class Op {
    frames, seconds, press, tap, call, key_down, key_up, restart,
    set_network, set_editor, set_clock, advance_clock, set_ad_rewarded, set_text,
    expect_active, expect_text, expect_interactable, expect_fill, expect_color, expect_sprite,
    expect_slider, expect_scene, expect_timescale, expect_field, expect_playing,
    expect_pref_int, expect_pref_float, expect_pref_string, expect_pref_missing,
    expect_log, expect_sound, expect_no_sound, expect_url, expect_quit, expect_ad, expect_no_ad,
    dump,
};

// A value as written in the script, for comparisons whose type is known only
// when the game is read (`expect field`).
struct Token {
    std::string text;
    bool quoted = false;
};

struct Command {
    int line = 0;
    std::string source;  // the line without comment and outer blanks
    Op op = Op::frames;
    std::optional<Target> target;
    std::string name;       // type, key, scene, clip, pref key, log line, URL...
    std::string operation;  // tap and call
    engine::Arg arg;        // tap and call; monostate when none
    bool has_arg = false;
    std::int64_t count = 0;  // frames, advance clock
    double number = 0;       // seconds and numeric expectations
    std::array<double, 4> color{};
    bool flag = false;  // true|false expectations and settings
    FieldPath field;
    Token value;  // expect field
    engine::Reachability network = engine::Reachability::local_network;
    engine::DateTime clock;
    int ad_type = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Splits a line into words and quoted strings; stops at a `#` outside quotes.
// False with a message on an unterminated string or an unknown escape.
bool tokenize(std::string_view line, std::vector<Token>* out, std::string* error);

// One line; nullopt with an empty error for blank and comment-only lines.
std::optional<Command> parse_line(std::string_view line, int number, std::string* error);
bool parse_script(std::string_view text, std::vector<Command>* out, ScriptError* error);

bool parse_target(std::string_view text, Target* out, std::string* error);
bool parse_field_path(std::string_view text, FieldPath* out, std::string* error);

// ARG of tap and call: "text" a string, true/false a bool, 12 an int, 1.5 a float.
bool parse_arg(const Token& token, engine::Arg* out, std::string* error);

// A string in double quotes with `"`, `\`, and control characters escaped, so
// that the script parser reads it back unchanged.
std::string quote(std::string_view text);
// Numbers in messages: short, but exact enough to tell 1e-4 apart.
std::string format_number(double value);

}  // namespace app
