#pragma once
// The table of script lines: each line's grammar, its one-line help and its
// action, declared once in script_lines.cpp. The parser reads the grammars,
// the runner calls the actions, and `duskline --help-script` and the README
// show grammar and help.
#include <span>
#include <string>
#include <string_view>

namespace app {

class Runner;
struct Command;

struct LineSpec {
    std::string_view grammar;  // "expect active TARGET true|false"
    std::string_view help;     // one line
    // Returns what the transcript prints after the line ("ok" or a note);
    // throws ScriptFailure when the line fails.
    std::string (*run)(Runner&, const Command&);
};

std::span<const LineSpec> script_lines();

// What `duskline --help-script` prints: every line with its help, then the
// forms of TARGET and ARG.
std::string script_help();
// The README's table of lines, row for row.
std::string script_lines_markdown();

}  // namespace app
