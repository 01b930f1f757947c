#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace app {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(*out);
}

// Reads the words of one command, with messages that say what was missing.
class Reader {
public:
    Reader(const std::vector<Token>& tokens, std::string* error) : tokens_(tokens), error_(error) {}

    bool done() const { return at_ == tokens_.size(); }
    bool fail(const std::string& message) {
        if (error_->empty()) *error_ = message;
        return false;
    }
    const Token* next(const char* what) {
        if (done()) {
            fail(std::string("missing ") + what);
            return nullptr;
        }
        return &tokens_[at_++];
    }
    bool word(const char* what, std::string* out) {
        const Token* t = next(what);
        if (!t) return false;
        *out = t->text;
        return true;
    }
    bool bare(const char* what, std::string* out) {
        const Token* t = next(what);
        if (!t) return false;
        if (t->quoted) return fail(std::string("expected ") + what + ", not a quoted string");
        *out = t->text;
        return true;
    }
    bool quoted(const char* what, std::string* out) {
        const Token* t = next(what);
        if (!t) return false;
        if (!t->quoted) return fail(std::string("expected ") + what + " in double quotes, got " + t->text);
        *out = t->text;
        return true;
    }
    bool number(const char* what, double* out) {
        const Token* t = next(what);
        if (!t) return false;
        if (t->quoted || !parse_double(t->text, out)) return fail(std::string("expected ") + what + ", got " + t->text);
        return true;
    }
    bool integer(const char* what, std::int64_t* out) {
        const Token* t = next(what);
        if (!t) return false;
        if (t->quoted || !parse_int(t->text, out)) return fail(std::string("expected ") + what + ", got " + t->text);
        return true;
    }
    bool boolean(bool* out) {
        std::string w;
        if (!bare("true or false", &w)) return false;
        if (w == "true") *out = true;
        else if (w == "false") *out = false;
        else return fail("expected true or false, got " + w);
        return true;
    }
    bool target(std::optional<Target>* out) {
        const Token* t = next("target");
        if (!t) return false;
        Target target;
        std::string message;
        if (!parse_target(t->text, &target, &message)) return fail(message);
        *out = std::move(target);
        return true;
    }
    bool optional_arg(engine::Arg* out, bool* has) {
        if (done()) return true;
        *has = true;
        std::string message;
        if (!parse_arg(tokens_[at_++], out, &message)) return fail(message);
        return true;
    }
    bool end() {
        if (!done()) return fail("unexpected '" + tokens_[at_].text + "' at the end of the line");
        return true;
    }

private:
    const std::vector<Token>& tokens_;
    std::string* error_;
    std::size_t at_ = 0;
};

bool parse_expect(Reader& r, Command& c) {
    std::string what;
    if (!r.bare("what to expect", &what)) return false;
    auto target_then_bool = [&](Op op) {
        c.op = op;
        return r.target(&c.target) && r.boolean(&c.flag);
    };
    auto target_then_number = [&](Op op, const char* what_number) {
        c.op = op;
        return r.target(&c.target) && r.number(what_number, &c.number);
    };
    if (what == "active") return target_then_bool(Op::expect_active);
    if (what == "interactable") return target_then_bool(Op::expect_interactable);
    if (what == "playing") return target_then_bool(Op::expect_playing);
    if (what == "fill") return target_then_number(Op::expect_fill, "a fill amount");
    if (what == "slider") return target_then_number(Op::expect_slider, "a slider value");
    if (what == "text") {
        c.op = Op::expect_text;
        return r.target(&c.target) && r.quoted("the text", &c.name);
    }
    if (what == "color") {
        c.op = Op::expect_color;
        if (!r.target(&c.target)) return false;
        for (double& v : c.color)
            if (!r.number("R G B A", &v)) return false;
        return true;
    }
    if (what == "sprite") {
        c.op = Op::expect_sprite;
        return r.target(&c.target) && r.word("a picture name", &c.name);
    }
    if (what == "scene") {
        c.op = Op::expect_scene;
        return r.word("a scene name", &c.name);
    }
    if (what == "timescale") {
        c.op = Op::expect_timescale;
        return r.number("a time scale", &c.number);
    }
    if (what == "field") {
        c.op = Op::expect_field;
        std::string path, message;
        if (!r.bare("TYPE.FIELD", &path)) return false;
        if (!parse_field_path(path, &c.field, &message)) return r.fail(message);
        if (c.field.field.empty()) return r.fail("expected TYPE.FIELD, got " + path);
        const Token* v = r.next("the value");
        if (!v) return false;
        c.value = *v;
        return true;
    }
    if (what == "pref") {
        std::string kind;
        if (!r.bare("int, float, string or missing", &kind)) return false;
        if (kind == "missing") {
            c.op = Op::expect_pref_missing;
            return r.word("a key", &c.name);
        }
        if (!r.word("a key", &c.name)) return false;
        if (kind == "int") {
            c.op = Op::expect_pref_int;
            return r.integer("an int", &c.count) &&
                   (c.count >= std::numeric_limits<std::int32_t>::min() &&
                            c.count <= std::numeric_limits<std::int32_t>::max()
                        ? true
                        : r.fail("the int is out of range"));
        }
        if (kind == "float") {
            c.op = Op::expect_pref_float;
            return r.number("a float", &c.number);
        }
        if (kind == "string") {
            c.op = Op::expect_pref_string;
            return r.quoted("the value", &c.value.text);
        }
        return r.fail("expected int, float, string or missing after 'expect pref', got " + kind);
    }
    if (what == "log") {
        c.op = Op::expect_log;
        return r.quoted("the log line", &c.name);
    }
    if (what == "sound") {
        c.op = Op::expect_sound;
        return r.word("a clip name", &c.name);
    }
    if (what == "url") {
        c.op = Op::expect_url;
        return r.quoted("the address", &c.name);
    }
    if (what == "quit") {
        c.op = Op::expect_quit;
        return true;
    }
    if (what == "ad") {
        c.op = Op::expect_ad;
        std::string kind;
        if (!r.bare("interstitial or rewarded", &kind)) return false;
        if (kind == "interstitial") c.ad_type = 3;
        else if (kind == "rewarded") c.ad_type = 128;
        else return r.fail("expected interstitial or rewarded, got " + kind);
        return true;
    }
    if (what == "no") {
        std::string kind;
        if (!r.bare("'ad' or 'sound'", &kind)) return false;
        if (kind == "sound") {
            c.op = Op::expect_no_sound;
            return r.word("a clip name", &c.name);
        }
        c.op = Op::expect_no_ad;
        return kind == "ad" ? true : r.fail("expected 'expect no ad' or 'expect no sound CLIP', got 'expect no " + kind + "'");
    }
    return r.fail("unknown expectation '" + what + "'");
}

bool parse_set(Reader& r, Command& c) {
    std::string what;
    if (!r.bare("what to set", &what)) return false;
    if (what == "network") {
        c.op = Op::set_network;
        std::string v;
        if (!r.bare("none, mobile or local", &v)) return false;
        if (v == "none") c.network = engine::Reachability::none;
        else if (v == "mobile") c.network = engine::Reachability::mobile_data;
        else if (v == "local") c.network = engine::Reachability::local_network;
        else return r.fail("expected none, mobile or local, got " + v);
        return true;
    }
    if (what == "editor") {
        c.op = Op::set_editor;
        return r.boolean(&c.flag);
    }
    if (what == "clock") {
        c.op = Op::set_clock;
        std::string text;
        if (!r.quoted("\"YYYY-MM-DD HH:MM:SS\"", &text)) return false;
        auto t = engine::DateTime::parse(text);
        if (!t) return r.fail("expected a date and time \"YYYY-MM-DD HH:MM:SS\", got " + quote(text));
        c.clock = *t;
        return true;
    }
    if (what == "text") {
        // Typing into an input field: the label's text becomes what was typed.
        c.op = Op::set_text;
        return r.target(&c.target) && r.quoted("the text", &c.name);
    }
    if (what == "ad") {
        c.op = Op::set_ad_rewarded;
        std::string kind, v;
        if (!r.bare("'rewarded'", &kind)) return false;
        if (kind != "rewarded") return r.fail("only the rewarded fill can be set, got " + kind);
        if (!r.bare("ready or none", &v)) return false;
        if (v == "ready") c.flag = true;
        else if (v == "none") c.flag = false;
        else return r.fail("expected ready or none, got " + v);
        return true;
    }
    return r.fail("unknown setting '" + what + "'");
}

bool parse_command(Reader& r, Command& c) {
    std::string verb;
    if (!r.bare("a command", &verb)) return false;
    if (verb == "frames") {
        c.op = Op::frames;
        if (!r.integer("a frame count", &c.count)) return false;
        return c.count >= 0 ? true : r.fail("the frame count cannot be negative");
    }
    if (verb == "seconds") {
        c.op = Op::seconds;
        if (!r.number("seconds", &c.number)) return false;
        return c.number >= 0 ? true : r.fail("the seconds cannot be negative");
    }
    if (verb == "press") {
        c.op = Op::press;
        return r.target(&c.target);
    }
    if (verb == "tap") {
        c.op = Op::tap;
        return r.bare("a component type", &c.name) && r.bare("an operation", &c.operation) &&
               r.optional_arg(&c.arg, &c.has_arg);
    }
    if (verb == "call") {
        c.op = Op::call;
        return r.target(&c.target) && r.bare("an operation", &c.operation) && r.optional_arg(&c.arg, &c.has_arg);
    }
    if (verb == "key") {
        std::string dir;
        if (!r.bare("down or up", &dir)) return false;
        if (dir == "down") c.op = Op::key_down;
        else if (dir == "up") c.op = Op::key_up;
        else return r.fail("expected 'key down' or 'key up', got 'key " + dir + "'");
        return r.word("a key name", &c.name);
    }
    if (verb == "restart") {
        c.op = Op::restart;
        return true;
    }
    if (verb == "set") return parse_set(r, c);
    if (verb == "advance") {
        c.op = Op::advance_clock;
        std::string what;
        if (!r.bare("'clock'", &what)) return false;
        if (what != "clock") return r.fail("expected 'advance clock SECONDS', got 'advance " + what + "'");
        return r.integer("whole seconds", &c.count);
    }
    if (verb == "expect") return parse_expect(r, c);
    if (verb == "dump") {
        c.op = Op::dump;
        return r.done() ? true : r.target(&c.target);
    }
    return r.fail("unknown command '" + verb + "'");
}

bool valid_name(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (ch == '.' || ch == '[' || ch == ']' || ch == '/' || is_blank(ch) || ch == '@' || ch == '"') return false;
    return true;
}

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>* out, std::string* error) {
    out->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (is_blank(ch)) {
            ++i;
            continue;
        }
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
        } else {
            while (i < line.size() && !is_blank(line[i]) && line[i] != '"' && line[i] != '#') token.text += line[i++];
        }
        out->push_back(std::move(token));
    }
    return true;
}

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
        if (!parse_field_path(text.substr(1), &t.ref, error)) return false;
        t.kind = t.ref.field.empty() ? Target::Kind::component : Target::Kind::reference;
        *out = std::move(t);
        return true;
    }
    if (text.empty() || text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos) {
        *error = "bad target '" + std::string(text) + "': expected a path like Canvas/TopBar, @Type or @Type.field";
        return false;
    }
    t.kind = Target::Kind::path;
    t.path = std::string(text);
    *out = std::move(t);
    return true;
}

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
            if (in_string && ch == '\\') {
                ++i;
                continue;
            }
            if (ch == '"') in_string = !in_string;
            if (!in_string && ch == '#') break;
            if (!is_blank(ch)) end = i + 1;
        }
        std::size_t start = 0;
        while (start < end && is_blank(line[start])) ++start;
        c.source = std::string(line.substr(start, end - start));
    }
    Reader r(tokens, error);
    if (!parse_command(r, c) || !r.end()) return std::nullopt;
    return c;
}

bool parse_script(std::string_view text, std::vector<Command>* out, ScriptError* error) {
    out->clear();
    int number = 0;
    std::size_t at = 0;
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

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char ch : text) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (ch < 0x20 || ch == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    return out + "\"";
}

std::string format_number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

}  // namespace app
