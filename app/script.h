#pragma once
// The automation script language: one command per line, `#` starts a comment,
// strings in double quotes. Parsing checks the whole script before anything
// runs, so a typo on the last line costs no game time. Which lines exist, and
// what their words are, is declared in app/script_lines.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/services.h"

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

// How a command names an object: a path from the scene root, `@Type`,
// `@Type(NAME)` (the Type on the one object named NAME), or `@Type.field...`
// (what a reference field points to).
struct Target {
    enum class Kind { path, component, named, reference };
    Kind kind = Kind::path;
    std::string path;  // path: the path; named: the object's name
    FieldPath ref;     // component and named: only `type`; reference: the whole path
    std::string text;
};

// A word of a line as written, for values whose type is known only when the
// game is read (`expect field`, `set field`).
struct Token {
    std::string text;
    bool quoted = false;
};

// One placeholder of a line's grammar, as the line filled it in.
struct Value {
    bool given = true;  // false: an optional part the line left out
    Token token;        // the word as written (a choice: the word chosen)
    double number = 0;
    std::int64_t integer = 0;
    std::optional<Target> target;
    FieldPath field;
    std::vector<engine::Arg> args;  // ARG: one; ARG...: any number
    engine::DateTime clock;

    const std::string& text() const { return token.text; }
    bool is(std::string_view word) const { return token.text == word; }
};

struct LineSpec;

struct Command {
    int line = 0;
    std::string source;  // the line without comment and outer blanks
    const LineSpec* spec = nullptr;
    std::vector<Value> values;  // one per placeholder of the grammar, in its order

    const Value& operator[](std::size_t i) const { return values.at(i); }
    // The first TARGET of the line, if it has one (failure dumps show its subtree).
    const Target* target() const;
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

// The longest waits a script may ask for, so that every script finishes.
inline constexpr std::int64_t max_frames = 216'000;               // an hour at 60 frames a second
inline constexpr double max_seconds = 3600;                        // an hour of game time
inline constexpr std::int64_t max_clock_step = 100LL * 366 * 86'400;  // a century, either way
inline constexpr double max_timescale = 100;

// A string in double quotes with `"`, `\`, and control characters escaped, so
// that the script parser reads it back unchanged. Bytes a terminal would not show
// as themselves (invalid UTF-8, C1 and direction controls such as U+202E) are
// escaped as \xHH too.
std::string quote(std::string_view text);
// The same as a JSON string.
std::string json_quote(std::string_view text);
// Numbers in messages: short, but exact enough to tell 1e-4 apart.
std::string format_number(double value);
// The shortest text that reads back as the same float.
std::string float_text(float value);

}  // namespace app
