/*
 * Turns script text into a list of Commands by matching each line against the grammars that
 * script_lines gives. A line goes through tokenize, which splits it into words, quoted strings and
 * JSON values, and then match_line, which picks a grammar by its leading literal words and reads
 * the rest through the placeholder readers. The grammars are compiled once, on first use, and
 * shared as constant data. Errors travel as messages through out parameters, and parse_script
 * stops at the first one. The quoting functions at the end write text in the form tokenize reads
 * back, or as JSON.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "app/script_lines.h"

namespace app {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// from_chars takes no leading plus sign, so one is stepped over first. The whole text has to be
// used up: 12x is refused, and so is a number that does not fit 64 bits.
bool parse_int(std::string_view text, std::int64_t* out) {
    if (text.empty()) return false;
    const char* first = text.data();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), *out);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool parse_double(std::string_view text, double* out) {
    if (text.empty()) return false;
    const char* first = text.data();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), *out, std::chars_format::general);
    // from_chars also accepts words such as inf and nan; isfinite keeps them out.
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(*out);
}

bool valid_name(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (ch == '.' || ch == '[' || ch == ']' || ch == '/' || is_blank(ch) || ch == '@' || ch == '"' || ch == '(' ||
            ch == ')')
            return false;
    return true;
}

// "a, b or c"
std::string either(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return out;
}

// ---- placeholders: the uppercase words of a grammar ----------------------------

// Reads the words of one line, with messages that say what was missing.
class Reader {
public:
    // Keeps a reference to the tokens, so the list must outlive the Reader. at is the first word
    // to read, which match_line sets just past the literal words.
    Reader(const std::vector<Token>& tokens, std::size_t at) : tokens_(tokens), at_(at) {}

    bool done() const { return at_ == tokens_.size(); }
    std::size_t left() const { return tokens_.size() - at_; }
    const Token* peek() const { return done() ? nullptr : &tokens_[at_]; }
    std::size_t at() const { return at_; }
    const std::string& error() const { return error_; }
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }
    const Token* next(std::string_view what) {
        if (done()) {
            fail("missing " + std::string(what));
            return nullptr;
        }
        return &tokens_[at_++];
    }
    const Token* bare(std::string_view what) {
        const Token* t = next(what);
        if (t && t->quoted) {
            fail("expected " + std::string(what) + ", not a quoted string");
            return nullptr;
        }
        return t;
    }

private:
    const std::vector<Token>& tokens_;
    std::size_t at_;
    std::string error_;
};

// Ties an uppercase word of the grammars to its reader. On success a reader consumes words and
// fills in the Value; on failure it returns false and leaves the reason in the Reader.
struct Placeholder {
    std::string_view name;  // as grammars spell it
    std::string_view what;  // for messages: "missing a frame count"
    bool (*read)(Reader&, const Placeholder&, Value&);
};

std::string what_of(const Placeholder& p) { return std::string(p.what); }

// Takes a word whether it is quoted or not, so a name with blanks can be given in quotes;
// read_bare below refuses quotes.
bool read_word(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    v.token = *t;
    return true;
}
bool read_bare(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.bare(p.what);
    if (!t) return false;
    v.token = *t;
    return true;
}
bool read_quoted(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    if (!t->quoted) return r.fail("expected " + what_of(p) + " in double quotes, got " + t->text);
    v.token = *t;
    return true;
}
bool read_target(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    Target target;
    std::string message;
    if (!parse_target(t->text, &target, &message)) return r.fail(message);
    v.token = *t;
    v.target = std::move(target);
    return true;
}
bool read_field(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.bare(p.what);
    if (!t) return false;
    std::string message;
    if (!parse_field_path(t->text, &v.field, &message)) return r.fail(message);
    // parse_field_path accepts a lone type name, so the field part has to be demanded here.
    if (v.field.field.empty()) return r.fail("expected TYPE.FIELD, got " + t->text);
    v.token = *t;
    return true;
}
// A clip by name, or `@Type.field` for the clip a field names.
bool read_clip(Reader& r, const Placeholder& p, Value& v) {
    if (!read_word(r, p, v)) return false;
    // Quotes turn the reference form off: a quoted @Door.clip is a clip with exactly that name,
    // while the bare word is read as a type and a field.
    if (v.token.quoted || v.text().empty() || v.text()[0] != '@') return true;
    std::string message;
    if (!parse_field_path(std::string_view(v.text()).substr(1), &v.field, &message)) return r.fail(message);
    if (v.field.field.empty()) return r.fail("expected a clip name or @TYPE.FIELD, got " + v.text());
    return true;
}
bool read_date(Reader& r, const Placeholder& p, Value& v) {
    if (!read_quoted(r, p, v)) return false;
    auto t = engine::DateTime::parse(v.text());
    if (!t) return r.fail("expected a date and time " + what_of(p) + ", got " + quote(v.text()));
    v.clock = *t;
    return true;
}
bool read_arg(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    engine::Arg arg;
    std::string message;
    if (!parse_arg(*t, &arg, &message)) return r.fail(message);
    v.token = *t;
    // Appends instead of assigning, so that fill can call this again with the same Value for
    // ARG... and collect every argument. The token kept is that of the last one.
    v.args.push_back(std::move(arg));
    return true;
}

// Numbers, each kind with the range a script may use.
template <std::int64_t Lo, std::int64_t Hi>
bool read_integer(Reader& r, const Placeholder& p, Value& v) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    if (t->quoted || !parse_int(t->text, &v.integer)) return r.fail("expected " + what_of(p) + ", got " + t->text);
    if (v.integer < Lo || v.integer > Hi)
        return r.fail(what_of(p) + " must be from " + std::to_string(Lo) + " to " + std::to_string(Hi) + ", got " +
                      t->text);
    v.token = *t;
    return true;
}
bool read_number_in(Reader& r, const Placeholder& p, Value& v, double lo, double hi) {
    const Token* t = r.next(p.what);
    if (!t) return false;
    if (t->quoted || !parse_double(t->text, &v.number)) return r.fail("expected " + what_of(p) + ", got " + t->text);
    if (v.number < lo || v.number > hi)
        return r.fail(what_of(p) + " must be from " + format_number(lo) + " to " + format_number(hi) + ", got " +
                      t->text);
    v.token = *t;
    return true;
}
bool read_number(Reader& r, const Placeholder& p, Value& v) {
    return read_number_in(r, p, v, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}
bool read_seconds(Reader& r, const Placeholder& p, Value& v) { return read_number_in(r, p, v, 0, max_seconds); }
bool read_scale(Reader& r, const Placeholder& p, Value& v) { return read_number_in(r, p, v, 0, max_timescale); }

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

// compile_word looks words up here by exact spelling, quotes included. R, G, B and A share one
// description, so a line that lacks only the last number says "missing R G B A" and shows the
// whole group.
const Placeholder placeholders[] = {
    {"TARGET", "target", read_target},
    {"TYPE", "a component type", read_bare},
    {"TYPE.FIELD", "TYPE.FIELD", read_field},
    {"OPERATION", "an operation", read_bare},
    {"NAME", "a name", read_word},
    {"KEY", "a key", read_word},
    {"STATE", "a state name", read_word},
    {"CLIP", "a clip name", read_clip},
    {"VALUE", "the value", read_word},
    {"FILE", "a file name", read_word},
    {"ARG", "an argument", read_arg},
    {"N", "a frame count", read_integer<0, max_frames>},
    {"COUNT", "a count", read_integer<0, int32_max>},
    {"INT", "an int", read_integer<int32_min, int32_max>},
    {"SECONDS", "whole seconds", read_integer<-max_clock_step, max_clock_step>},
    {"S", "seconds", read_seconds},
    {"SCALE", "a time scale", read_scale},
    {"NUMBER", "a number", read_number},
    {"R", "R G B A", read_number},
    {"G", "R G B A", read_number},
    {"B", "R G B A", read_number},
    {"A", "R G B A", read_number},
    {"X", "a coordinate", read_number},
    {"Y", "a coordinate", read_number},
    {"Z", "a coordinate", read_number},
    {"\"TEXT\"", "the text", read_quoted},
    {"\"LINE\"", "the log line", read_quoted},
    {"\"ADDRESS\"", "the address", read_quoted},
    {"\"VALUE\"", "the value", read_quoted},
    {"\"YYYY-MM-DD HH:MM:SS\"", "\"YYYY-MM-DD HH:MM:SS\"", read_date},
};

// ---- grammars --------------------------------------------------------------------

// One word of a grammar: a literal, a choice `a|b|c`, or a placeholder; a
// trailing `[X]` is optional and `X...` takes the rest of the line, or all of
// it but the last word when one placeholder follows (`[ARG...] VALUE`).
struct Element {
    enum class Kind { literal, choice, placeholder };
    Kind kind = Kind::literal;
    std::string text;
    std::vector<std::string> choices;
    const Placeholder* placeholder = nullptr;
    bool optional = false;
    bool repeated = false;
};

struct Grammar {
    const LineSpec* spec;
    std::vector<Element> elements;
    std::size_t literals = 0;  // leading literal words
};

// Splits at spaces except inside double quotes, so that "YYYY-MM-DD HH:MM:SS" stays one word and
// keeps its quotes for the lookup in placeholders.
std::vector<std::string> grammar_words(std::string_view grammar) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < grammar.size()) {
        if (grammar[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t start = i;
        bool in_quotes = false;
        while (i < grammar.size() && (in_quotes || grammar[i] != ' ')) {
            if (grammar[i] == '"') in_quotes = !in_quotes;
            ++i;
        }
        words.emplace_back(grammar.substr(start, i - start));
    }
    return words;
}

// Peels the marks off from the outside in: [ARG...] first loses its brackets and becomes optional,
// then loses its dots and becomes repeated, and ARG is looked up. A mistake in a grammar is an
// error in the program, not in a script, so it throws instead of returning a message.
Element compile_word(std::string word, std::string_view grammar) {
    Element e;
    auto bad = [&](const std::string& why) {
        throw std::logic_error("script line '" + std::string(grammar) + "': " + why);
    };
    if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
        e.optional = true;
        word = word.substr(1, word.size() - 2);
    }
    if (word.size() > 3 && word.ends_with("...")) {
        e.repeated = true;
        word.resize(word.size() - 3);
    }
    e.text = word;
    // The test for a bar comes before the lookup, so each part of a|b|c is a fixed word, even one
    // that is spelled like a placeholder.
    if (word.find('|') != std::string::npos) {
        e.kind = Element::Kind::choice;
        std::size_t at = 0;
        while (true) {
            auto bar = word.find('|', at);
            e.choices.push_back(word.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        return e;
    }
    for (const Placeholder& p : placeholders)
        if (p.name == word) {
            e.kind = Element::Kind::placeholder;
            e.placeholder = &p;
            return e;
        }
    // What is neither a choice nor a placeholder must be a literal in lowercase letters. This
    // catches a misspelt placeholder, which would otherwise be demanded word for word from the
    // script.
    for (char ch : word)
        if (!(ch >= 'a' && ch <= 'z')) bad("unknown placeholder '" + word + "'");
    if (e.optional || e.repeated) bad("a literal word cannot be optional or repeated");
    return e;
}

// Built on the first call and constant afterwards. A grammar that breaks the rules throws here, so
// a bad entry shows up with the first line that is matched, whatever that line says.
const std::vector<Grammar>& grammars() {
    static const std::vector<Grammar> all = [] {
        std::vector<Grammar> out;
        for (const LineSpec& spec : script_lines()) {
            Grammar g{&spec, {}, 0};
            for (std::string& word : grammar_words(spec.grammar)) g.elements.push_back(compile_word(word, spec.grammar));
            while (g.literals < g.elements.size() && g.elements[g.literals].kind == Element::Kind::literal) ++g.literals;
            // Ensures that fill can tell from the number of words left how many belong to an
            // optional or repeated element. [ARG...] VALUE passes, because the last word is
            // reserved for VALUE; two optional words in a row are refused, as it would be unclear
            // which one was left out.
            for (std::size_t i = 0; i < g.elements.size(); ++i) {
                const Element& e = g.elements[i];
                const bool last = i + 1 == g.elements.size();
                const bool before_last = i + 2 == g.elements.size() && e.repeated &&
                                         g.elements.back().kind == Element::Kind::placeholder &&
                                         !g.elements.back().optional && !g.elements.back().repeated;
                if ((e.optional || e.repeated) && !last && !before_last)
                    throw std::logic_error("script line '" + std::string(spec.grammar) +
                                           "': only the last word, or a repeated one before a last placeholder, "
                                           "can be optional or repeated");
            }
            if (g.literals == 0) throw std::logic_error("script line '" + std::string(spec.grammar) + "' has no verb");
            out.push_back(std::move(g));
        }
        return out;
    }();
    return all;
}

// How many leading literal words of `g` the tokens match.
std::size_t literal_match(const Grammar& g, const std::vector<Token>& tokens) {
    // A quoted word stops the count, so a command word written in quotes is not taken for the
    // command.
    std::size_t n = 0;
    while (n < g.literals && n < tokens.size() && !tokens[n].quoted && tokens[n].text == g.elements[n].text) ++n;
    return n;
}

// The rest of the line after the literal words; false with the reason in `r`.
bool fill(const Grammar& g, Reader& r, Command& c) {
    // Adds one Value for each choice or placeholder, in grammar order, and none for a literal, so
    // the position of a value follows from the grammar alone.
    for (std::size_t i = g.literals; i < g.elements.size(); ++i) {
        const Element& e = g.elements[i];
        const std::size_t after = g.elements.size() - i - 1;  // words the line keeps for what follows
        // An absent optional word still gets a Value, marked as not given, which keeps the
        // positions of later values fixed. For [ARG...] VALUE, after is 1: with one word left the
        // arguments are absent and VALUE takes that word.
        if (e.optional && r.left() <= after) {
            Value v;
            v.given = false;
            c.values.push_back(std::move(v));
            continue;
        }
        if (e.kind == Element::Kind::literal) {
            const Token* t = r.bare(("'" + e.text + "'").c_str());
            if (!t) return false;
            if (t->text != e.text) return r.fail("expected '" + e.text + "', got " + t->text);
            continue;
        }
        // One Value serves the whole element, repeats included. With three words left for [ARG...]
        // VALUE, the first read leaves two, the loop reads one more and then stops at one, the
        // word kept for VALUE.
        Value v;
        if (e.kind == Element::Kind::choice) {
            const Token* t = r.bare(either(e.choices));
            if (!t) return false;
            bool known = false;
            for (const auto& choice : e.choices) known = known || choice == t->text;
            if (!known) return r.fail("expected " + either(e.choices) + ", got " + t->text);
            v.token = *t;
        } else if (!e.placeholder->read(r, *e.placeholder, v)) {
            return false;
        }
        // ARG...: as many as there are, but for the words kept for what follows.
        while (e.repeated && r.left() > after)
            if (!e.placeholder->read(r, *e.placeholder, v)) return false;
        c.values.push_back(std::move(v));
    }
    if (!r.done()) return r.fail("unexpected '" + r.peek()->text + "' at the end of the line");
    return true;
}

// What the nouns after these verbs are called when a line names an unknown one.
std::string unknown_after(const std::string& verb, const std::string& word) {
    if (verb == "expect") return "unknown expectation '" + word + "'";
    if (verb == "set") return "unknown setting '" + word + "'";
    return "";
}

// Expects at least one token and an empty *error; parse_line sees to both. c is replaced only on
// success, so a failed match leaves it as it was.
bool match_line(const std::vector<Token>& tokens, Command& c, std::string* error) {
    const auto& all = grammars();
    std::size_t best = 0;
    // The longest literal match decides which grammars are tried. Once one grammar matches two
    // literal words, those matching only one are passed over, even if they could read the line.
    for (const Grammar& g : all) best = std::max(best, literal_match(g, tokens));
    if (best == 0) {
        *error = tokens[0].quoted ? "expected a command, not a quoted string" : "unknown command '" + tokens[0].text + "'";
        return false;
    }
    // Lines whose literal words all matched: the first that reads the rest wins;
    // otherwise the reason of the one that read furthest.
    std::size_t furthest = 0;
    bool any = false;
    for (const Grammar& g : all) {
        if (literal_match(g, tokens) != best || g.literals != best) continue;
        any = true;
        // Each attempt fills its own copy, so values read before a failure do not leak into the
        // next attempt.
        Command attempt = c;
        attempt.spec = g.spec;
        Reader r(tokens, best);
        if (fill(g, r, attempt)) {
            c = std::move(attempt);
            return true;
        }
        // On a tie the earlier grammar keeps its message. A refused word counts as read, so a
        // grammar that refused the third word beats one that refused the second.
        if (error->empty() || r.at() > furthest) {
            furthest = r.at();
            *error = r.error();
        }
    }
    if (any) return false;
    // A literal word did not match: say which would have.
    std::vector<std::string> options;
    // A grammar that passes this test has more literal words than best, so its first best + 1
    // words show how the line could have gone on. Several grammars may begin alike, hence the
    // check for duplicates.
    for (const Grammar& g : all)
        if (literal_match(g, tokens) == best) {
            std::string words;
            for (std::size_t i = 0; i <= best && i < g.literals; ++i) words += (i ? " " : "") + g.elements[i].text;
            if (std::find(options.begin(), options.end(), words) == options.end()) options.push_back(words);
        }
    std::string said;
    for (std::size_t i = 0; i < std::min(best + 1, tokens.size()); ++i) said += (i ? " " : "") + tokens[i].text;
    if (best == 1 && tokens.size() > 1) {
        std::string unknown = unknown_after(tokens[0].text, tokens[1].text);
        if (!unknown.empty()) {
            *error = unknown;
            return false;
        }
    }
    for (auto& o : options) o = "'" + o + "'";
    *error = "expected " + either(options) + (tokens.size() > best ? ", got '" + said + "'" : "");
    return false;
}

// Where the bracketed JSON value starting at `at` ends (one past its closing
// bracket), or npos when it does not close on this line.
std::size_t json_extent(std::string_view line, std::size_t at) {
    // Brackets inside strings do not count, and a backslash skips the next character, so an
    // escaped quote does not end the string. In [1, "]"] x, read from 0, the quoted bracket at 5
    // is passed over and the one at 7 brings depth to 0, which gives 8. Both kinds of bracket
    // share one count: this finds the end and does not check the JSON.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = at; i < line.size(); ++i) {
        char ch = line[i];
        if (in_string) {
            if (ch == '\\') ++i;
            else if (ch == '"') in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            ++depth;
        } else if ((ch == ']' || ch == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// Gives the first target in grammar order, or null if the line has none. The pointer leads into
// values, so it holds only while the Command and that list stay unchanged.
const Target* Command::target() const {
    for (const Value& v : values)
        if (v.target) return &*v.target;
    return nullptr;
}

bool tokenize(std::string_view line, std::vector<Token>* out, std::string* error) {
    out->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (is_blank(ch)) {
            ++i;
            continue;
        }
        // A # also ends a bare word, so a#b gives the word a; inside quotes or a JSON value it is
        // ordinary text.
        if (ch == '#') break;
        Token token;
        if (ch == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    token.text += c;
                    continue;
                }
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    case 'n': token.text += '\n'; break;
                    case 't': token.text += '\t'; break;
                    case 'r': token.text += '\r'; break;
                    case 'x': {
                        // Both positions are tested before they are read, as the line may end
                        // inside the escape. \x41 gives 4 * 16 + 1 = 65, the letter A. The result
                        // is one byte, so a character beyond ASCII takes one escape for each of
                        // its UTF-8 bytes.
                        int hi = i < line.size() ? hex_digit(line[i]) : -1;
                        int lo = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
                        if (hi < 0 || lo < 0) {
                            *error = "\\x needs two hex digits";
                            return false;
                        }
                        token.text += static_cast<char>(hi * 16 + lo);
                        i += 2;
                        break;
                    }
                    default: *error = std::string("unknown escape \\") + e + " in a string"; return false;
                }
            }
            if (!closed) {
                *error = "unterminated string";
                return false;
            }
            if (i < line.size() && !is_blank(line[i]) && line[i] != '#') {
                *error = "a string must be followed by a space";
                return false;
            }
        } else if (ch == '[' || ch == '{') {
            // A JSON array or object (a value for `set field`), blanks and strings in it included.
            std::size_t end = json_extent(line, i);
            if (end == std::string_view::npos) {
                *error = std::string("unclosed ") + ch;
                return false;
            }
            token.text = std::string(line.substr(i, end - i));
            i = end;
            if (i < line.size() && !is_blank(line[i]) && line[i] != '#') {
                *error = std::string("a ") + (ch == '[' ? "[...]" : "{...}") + " must be followed by a space";
                return false;
            }
        } else {
            while (i < line.size() && !is_blank(line[i]) && line[i] != '"' && line[i] != '#') token.text += line[i++];
        }
        out->push_back(std::move(token));
    }
    return true;
}

// Splits Bag.items[2].count into the type Bag, the field items and two steps, index 2 and name
// count. A lone type is valid and leaves field empty, so callers that need a field check for it.
// *out is written only on success.
bool parse_field_path(std::string_view text, FieldPath* out, std::string* error) {
    FieldPath p;
    p.text = std::string(text);
    auto dot = text.find('.');
    p.type = std::string(text.substr(0, dot));
    auto bad = [&](const std::string& why) {
        *error = "bad field path '" + std::string(text) + "': " + why;
        return false;
    };
    if (!valid_name(p.type)) return bad("expected a component type name first");
    if (dot == std::string_view::npos) {
        *out = std::move(p);
        return true;
    }
    std::size_t i = dot + 1;
    auto read_name = [&](std::string* name) {
        std::size_t start = i;
        while (i < text.size() && text[i] != '.' && text[i] != '[') ++i;
        *name = std::string(text.substr(start, i - start));
        return valid_name(*name);
    };
    if (!read_name(&p.field)) return bad("expected a field name after '.'");
    while (i < text.size()) {
        FieldStep step;
        if (text[i] == '[') {
            auto close = text.find(']', i);
            if (close == std::string_view::npos) return bad("missing ']'");
            std::string_view digits = text.substr(i + 1, close - i - 1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
                return bad("an index must be a whole number");
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), step.index);
            if (ec != std::errc{} || end != digits.data() + digits.size()) return bad("index out of range");
            step.is_index = true;
            i = close + 1;
        } else if (text[i] == '.') {
            ++i;
            if (!read_name(&step.name)) return bad("expected a field name after '.'");
        } else {
            // Reached only after a closing bracket, as in items[0]x, because read_name stops at
            // nothing but a dot, an opening bracket or the end.
            return bad("unexpected '" + std::string(1, text[i]) + "'");
        }
        p.steps.push_back(std::move(step));
    }
    *out = std::move(p);
    return true;
}

bool parse_target(std::string_view text, Target* out, std::string* error) {
    Target t;
    t.text = std::string(text);
    if (!text.empty() && text[0] == '@') {
        // @Type(NAME): the name may hold anything but a closing parenthesis.
        auto open = text.find('(');
        if (open != std::string_view::npos && text.back() == ')') {
            // In @Door(Front) open is 5 and the size is 12, so the name has 12 - 5 - 2 = 5
            // characters, Front. The type is the 4 characters between the @ and the parenthesis.
            std::string_view name = text.substr(open + 1, text.size() - open - 2);
            if (!parse_field_path(text.substr(1, open - 1), &t.ref, error)) return false;
            // parse_field_path would accept the front of @Type.field(NAME), so a field is refused
            // here, as are an empty name and one that holds a parenthesis or a slash.
            if (!t.ref.field.empty() || name.empty() || name.find_first_of("()/") != std::string_view::npos) {
                *error = "bad target '" + std::string(text) + "': expected @Type(NAME)";
                return false;
            }
            t.kind = Target::Kind::named;
            t.path = std::string(name);
            *out = std::move(t);
            return true;
        }
        if (!parse_field_path(text.substr(1), &t.ref, error)) return false;
        t.kind = t.ref.field.empty() ? Target::Kind::component : Target::Kind::reference;
        *out = std::move(t);
        return true;
    }
    if (text.empty() || text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos) {
        *error = "bad target '" + std::string(text) +
                 "': expected a path like Canvas/TopBar, @Type, @Type(NAME) or @Type.field";
        return false;
    }
    t.kind = Target::Kind::path;
    t.path = std::string(text);
    *out = std::move(t);
    return true;
}

// The spelling chooses the type: 5 is an int, 5.0 a float, true a bool and a quoted 5 a string.
// The order of the tests matters, since 5 would also parse as a double.
bool parse_arg(const Token& token, engine::Arg* out, std::string* error) {
    if (token.quoted) {
        *out = token.text;
        return true;
    }
    const std::string& w = token.text;
    if (w == "true" || w == "false") {
        *out = w == "true";
        return true;
    }
    std::int64_t i = 0;
    if (parse_int(w, &i)) {
        // 3000000000 fits 64 bits but not an int; it is refused here instead of quietly becoming a
        // float.
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            *error = "the argument " + w + " is out of the int range";
            return false;
        }
        *out = static_cast<int>(i);
        return true;
    }
    double d = 0;
    if (parse_double(w, &d)) {
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            *error = "the argument " + w + " is out of the float range";
            return false;
        }
        *out = static_cast<float>(d);
        return true;
    }
    *error = "bad argument '" + w + "': strings go in double quotes; otherwise true, false or a number";
    return false;
}

// Has three outcomes: a Command, nullopt with an empty error for a blank or comment line, and
// nullopt with a message for a bad one. parse_script relies on the difference.
std::optional<Command> parse_line(std::string_view line, int number, std::string* error) {
    error->clear();
    std::vector<Token> tokens;
    if (!tokenize(line, &tokens, error)) return std::nullopt;
    if (tokens.empty()) return std::nullopt;
    Command c;
    c.line = number;
    // The source as the transcript shows it: without the comment and outer blanks.
    {
        std::size_t end = 0;
        bool in_string = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char ch = line[i];
            // Skips the escaped character, so that an escaped quote does not end the string and a
            // # after it is not taken for a comment. end need not move here, since the closing
            // quote moves it.
            if (in_string && ch == '\\') {
                ++i;
                continue;
            }
            if (ch == '"') in_string = !in_string;
            if (!in_string && ch == '#') break;
            // end is one past the last character that is not blank, which drops the blanks before
            // a comment: for "step 5  # go" it stays at 6.
            if (!is_blank(ch)) end = i + 1;
        }
        std::size_t start = 0;
        while (start < end && is_blank(line[start])) ++start;
        c.source = std::string(line.substr(start, end - start));
    }
    if (!match_line(tokens, c, error)) return std::nullopt;
    return c;
}

// On failure out still holds the commands before the bad line, and error carries that line's
// number, counted from 1.
bool parse_script(std::string_view text, std::vector<Command>* out, ScriptError* error) {
    out->clear();
    int number = 0;
    std::size_t at = 0;
    // With <=, an empty text or one that ends in a newline gives a last empty line, which parses
    // to nothing; the break below then ends the loop.
    while (at <= text.size()) {
        auto nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        ++number;
        std::string message;
        auto c = parse_line(line, number, &message);
        if (c) {
            out->push_back(std::move(*c));
        } else if (!message.empty()) {
            *error = {number, message};
            return false;
        }
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return true;
}

namespace {
// Characters a terminal does not show as themselves: C1 controls, and those that
// reorder or hide text (direction controls such as U+202E, zero-width ones, separators).
bool hides_or_reorders(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f) || cp == 0xad || cp == 0x61c || cp == 0x180e || (cp >= 0x200b && cp <= 0x200f) ||
           (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xfeff ||
           (cp >= 0xfff9 && cp <= 0xfffb);
}

// Length of the UTF-8 sequence at text[i] when a terminal shows it as it is; 0 for a byte
// that starts no valid sequence or a character that hides or reorders text.
std::size_t shown_utf8(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead <= 0xdf ? 2 : 0;
    if (n == 0 || lead > 0xf4 || i + n > text.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 1F, 0F or 07 for 2, 3 or 4 bytes. For
    // C3 A9 this gives 3, and the loop then makes 3 * 64 + 0x29 = 0xE9, the letter é.
    char32_t cp = lead & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3f);
    }
    // Indexed by length, this holds the smallest code point that needs so many bytes. E0 80 80
    // decodes to 0, which is below 0x800, and is refused as overlong.
    static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < shortest[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || hides_or_reorders(cp)) return 0;
    return n;
}

// Scripts write other control characters as \xHH; JSON only knows \u00HH. Script
// quoting also escapes, byte by byte, what a terminal would not show as itself.
std::string quoted(std::string_view text, const char* control_format, bool escape_unshown) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0x80 && escape_unshown) {
            if (const std::size_t n = shown_utf8(text, i)) {
                out.append(text.substr(i, n));
                i += n - 1;
                continue;
            }
            char buf[8];
            std::snprintf(buf, sizeof buf, control_format, ch);
            out += buf;
            continue;
        }
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (ch < 0x20 || ch == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, control_format, ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    return out + "\"";
}
}  // namespace

// Uses just the escapes that tokenize understands, so the quoted text reads back as the same
// bytes.
std::string quote(std::string_view text) { return quoted(text, "\\x%02x", true); }
std::string json_quote(std::string_view text) { return quoted(text, "\\u%04x", false); }

// Keeps six significant digits: 0.5 stays 0.5, but 1234567 becomes 1.23457e+06. Use it where a
// rounded value will do, not where the exact one has to be read back.
std::string format_number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

std::string float_text(float value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f gives 0.1. It adds no terminator, which is why the string is built from buf and end.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : format_number(value);
}

}  // namespace app
