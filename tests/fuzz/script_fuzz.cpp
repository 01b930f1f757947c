// Feeds mutated bytes to the automation script parser. Nothing may crash or
// trip a sanitizer, and what it accepts must read back the same: each parsed
// line parses again to the same command, and quoting any text tokenizes back
// to exactly that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/core/log.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();  // libFuzzer keeps the input that did it
}

void reparse_each(const std::vector<app::Command>& script) {
    for (const app::Command& c : script) {
        std::string error;
        const auto again = app::parse_line(c.source, c.line, &error);
        check(again.has_value() && again->spec == c.spec && again->values.size() == c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) check(again->values[i].text() == c.values[i].text());
    }
}

void quote_round_trip(std::string_view text) {
    std::vector<app::Token> tokens;
    std::string error;
    check(app::tokenize(app::quote(text), &tokens, &error));
    check(tokens.size() == 1 && tokens[0].quoted && tokens[0].text == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log().clear();  // the parser may log; keep memory flat over millions of runs
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<app::Command> script;
    app::ScriptError error;
    if (app::parse_script(text, &script, &error)) reparse_each(script);
    quote_round_trip(text.substr(0, 256));
    return 0;
}
