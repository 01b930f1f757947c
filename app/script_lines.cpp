// Every line a script can say, one entry each: grammar, one-line help, action.
//
// Adding a script line
// --------------------
// 1. Add one entry to `lines` below, in its group:
//        {"set thing TARGET NUMBER", "what it does, in one line", [](Runner& r, const Command& c) { ... }},
//    Grammar words: lower-case words are literal; `a|b|c` is a choice; upper-case
//    words are placeholders (TARGET, TYPE, TYPE.FIELD, NAME, NUMBER, "TEXT", ... —
//    the list with their ranges is `placeholders` in script.cpp); `[X]` at the end
//    is optional and `X...` at the end takes the rest of the line.
// 2. The action reads the filled-in words as c[0], c[1], ... in grammar order
//    (choices too: c[i].is("on")), works on r.game() and returns "ok" or a note.
//    An expectation that does not hold calls r.mismatch(c, "what it saw"); a line
//    that cannot run calls fail("why").
// 3. A setting that belongs to platform/ or game code (billing answers, autoplay,
//    the input device) is registered there with engine::TestSettingRegistration
//    (engine/test_setting.h); the action here only calls apply_setting(r, "name", c[0]),
//    so this file includes no game headers.
// 4. Paste the new row of the README's table (the test AppScriptReference prints
//    it) and give the line a passing and a failing case in tests/app/script_lines_test.cpp.
#include "app/script_lines.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "app/runner.h"
#include "app/script.h"
#include "app/window/frame_lines.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scroll_bar.h"
#include "engine/slider.h"
#include "engine/test_setting.h"
#include "engine/text_label.h"
#include "platform/mediation_sdk.h"

namespace app {

namespace {

using Action = std::string (*)(Runner&, const Command&);

const std::string ok = "ok";

std::string yes_no(bool b) { return b ? "true" : "false"; }
bool flag(const Value& v) { return v.is("true"); }

template <class T>
T& need(engine::Object& o, const char* what) {
    T* t = o.find_component<T>();
    if (!t) fail("'" + o.path() + "' has no " + what);
    return *t;
}

engine::Object& object_of(Runner& r, const Value& v) { return *r.resolve(*v.target).object; }

std::string apply_setting(Runner& r, std::string_view name, const Value& v) {
    const engine::TestSetting* setting = engine::find_test_setting(name);
    if (!setting) fail("this build has no '" + std::string(name) + "' setting");
    setting->apply(r.game(), v.text());
    return ok;
}

// ---- time, input and calls ----------------------------------------------------------

std::string press(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    auto* button = o.find_component<engine::Button>();
    if (!button) fail("'" + o.path() + "' has no Button");
    if (!button->click()) return button->interactable ? "ignored (not active)" : "ignored (not interactable)";
    return ok;
}

bool binding_matches(const engine::ClickBinding& binding, const engine::TypeInfo& type, const Command& c) {
    if (!binding.component || !binding.operation || !binding.component->is_a(type)) return false;
    if (binding.operation->name != c[1].text()) return false;
    if (!c[2].given) return true;
    bool coerced = true;
    engine::Arg wanted = engine::detail::coerce(c[2].args[0], binding.operation->arg, &coerced);
    if (!coerced || wanted.index() != binding.argument.index()) return false;
    if (auto* f = std::get_if<float>(&wanted)) return near(*f, std::get<float>(binding.argument));
    return wanted == binding.argument;
}

std::string tap(Runner& r, const Command& c) {
    const engine::TypeInfo& type = type_named(c[0].text());
    std::vector<engine::Object*> active, hidden;
    for (engine::Button* b : r.game().find_components<engine::Button>()) {
        bool matches = std::any_of(b->on_click.begin(), b->on_click.end(),
                                   [&](const auto& binding) { return binding_matches(binding, type, c); });
        if (matches) (b->object().active_in_hierarchy() ? active : hidden).push_back(&b->object());
    }
    std::string what = c[0].text() + "." + c[1].text() + (c[2].given ? " " + engine::arg_to_string(c[2].args[0]) : "");
    if (active.empty())
        fail("no active button calls " + what + (hidden.empty() ? "" : " (hidden: " + list_objects(hidden) + ")"));
    if (active.size() > 1) fail(std::to_string(active.size()) + " active buttons call " + what + ": " + list_objects(active));
    engine::Button& button = *active.front()->find_component<engine::Button>();
    if (!button.interactable) fail("the button '" + button.object().path() + "' that calls " + what + " is not interactable");
    button.click();
    return "ok (" + button.object().path() + ")";
}

// The component a call goes to: the one the target meant, or the one on its
// object that has the operation.
engine::Component& with_operation(const Resolved& r, const std::string& operation) {
    if (r.component) return *r.component;
    std::vector<engine::Component*> found;
    for (auto& comp : r.object->components())
        if (comp->type().op(operation)) found.push_back(comp.get());
    if (found.empty()) fail("no component on '" + r.object->path() + "' has an operation '" + operation + "'");
    if (found.size() > 1) {
        std::vector<std::string> types;
        for (auto* comp : found) types.push_back(comp->type().name);
        fail("several components on '" + r.object->path() + "' have '" + operation + "' (" + join(types, ", ") +
             "): name one with @Type");
    }
    return *found.front();
}

std::string call(Runner& r, const Command& c) {
    engine::Component& component = with_operation(r.resolve(*c[0].target), c[1].text());
    std::string error;
    if (!r.game().call_with_args(component, c[1].text(), c[2].given ? c[2].args : std::vector<engine::Arg>{}, &error))
        fail(error);
    return ok;
}

// ---- settings ------------------------------------------------------------------------

std::string set_network(Runner& r, const Command& c) {
    r.game().device().network = c[0].is("none")     ? engine::Reachability::none
                                : c[0].is("mobile") ? engine::Reachability::mobile_data
                                                    : engine::Reachability::local_network;
    return ok;
}

std::string set_text(Runner& r, const Command& c) {
    need<engine::Text>(object_of(r, c[0]), "Text").text = c[1].text();
    return ok;
}

// ---- expectations of widgets -----------------------------------------------------------

std::string expect_active(Runner& r, const Command& c) {
    bool active = object_of(r, c[0]).active_in_hierarchy();
    if (active != flag(c[1])) r.mismatch(c, yes_no(active));
    return ok;
}

std::string expect_interactable(Runner& r, const Command& c) {
    auto& button = need<engine::Button>(object_of(r, c[0]), "Button");
    if (button.interactable != flag(c[1])) r.mismatch(c, yes_no(button.interactable));
    return ok;
}

std::string expect_playing(Runner& r, const Command& c) {
    auto& source = need<engine::AudioSource>(object_of(r, c[0]), "AudioSource");
    if (source.is_playing() != flag(c[1])) r.mismatch(c, yes_no(source.is_playing()));
    return ok;
}

std::string expect_text(Runner& r, const Command& c) {
    auto& text = need<engine::Text>(object_of(r, c[0]), "Text");
    if (text.text != c[1].text()) r.mismatch(c, quote(text.text));
    return ok;
}

std::string expect_sprite(Runner& r, const Command& c) {
    auto& image = need<engine::Image>(object_of(r, c[0]), "Image");
    if (image.sprite.name != c[1].text()) r.mismatch(c, image.sprite.empty() ? "none" : image.sprite.name);
    return ok;
}

std::string expect_fill(Runner& r, const Command& c) {
    auto& image = need<engine::Image>(object_of(r, c[0]), "Image");
    if (!near(image.fill_amount(), c[1].number)) r.mismatch(c, format_number(image.fill_amount()));
    return ok;
}

std::string expect_slider(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    float value = 0;
    if (auto* slider = o.find_component<engine::Slider>()) value = slider->value();
    else if (auto* bar = o.find_component<engine::Scrollbar>()) value = bar->value();
    else fail("'" + o.path() + "' has no Slider or Scrollbar");
    if (!near(value, c[1].number)) r.mismatch(c, format_number(value));
    return ok;
}

std::string expect_color(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    engine::Color color;
    if (auto* image = o.find_component<engine::Image>()) color = image->color;
    else if (auto* text = o.find_component<engine::Text>()) color = text->color;
    else fail("'" + o.path() + "' has no Image or Text");
    if (!near(color.r, c[1].number) || !near(color.g, c[2].number) || !near(color.b, c[3].number) ||
        !near(color.a, c[4].number))
        r.mismatch(c, describe_color(color));
    return ok;
}

// ---- expectations of the game ----------------------------------------------------------

std::string expect_scene(Runner& r, const Command& c) {
    const std::string& scene = r.game().current_scene();
    if (scene != c[0].text()) r.mismatch(c, scene.empty() ? "none" : scene);
    return ok;
}

std::string expect_timescale(Runner& r, const Command& c) {
    if (!near(r.game().time().scale, c[0].number)) r.mismatch(c, format_number(r.game().time().scale));
    return ok;
}

// A field's value in the words a script would write it with.
std::string shown(const engine::Arg& value) {
    if (std::holds_alternative<std::monostate>(value)) return "none";
    if (auto* s = std::get_if<std::string>(&value)) return quote(*s);
    if (auto* f = std::get_if<float>(&value)) return format_number(*f);
    return engine::arg_to_string(value);
}

bool same_value(const engine::Arg& value, const Token& want) {
    struct Compare {
        const std::string& v;
        bool quoted;
        bool operator()(std::monostate) const { return !quoted && v == "none"; }
        bool operator()(const std::string& s) const { return s == v; }
        bool operator()(int i) const {
            std::string error;
            engine::Arg parsed;
            return !quoted && parse_arg({v, false}, &parsed, &error) && std::holds_alternative<int>(parsed) &&
                   std::get<int>(parsed) == i;
        }
        bool operator()(float f) const {
            char* end = nullptr;
            double parsed = std::strtod(v.c_str(), &end);
            return !quoted && !v.empty() && end == v.c_str() + v.size() && near(f, parsed);
        }
        bool operator()(bool b) const { return !quoted && v == (b ? "true" : "false"); }
    };
    return std::visit(Compare{want.text, want.quoted}, value);
}

std::string expect_field(Runner& r, const Command& c) {
    FieldSlot slot = find_field(r.game(), c[0].field);
    engine::Arg value = slot.codec->read(slot.address);
    if (!same_value(value, c[1].token)) r.mismatch(c, slot.secret ? "a different value (secret, not shown)" : shown(value));
    return ok;
}

std::optional<engine::Entry> stored(Runner& r, const std::string& key) {
    for (auto& e : r.prefs().entries())
        if (e.key == key) return std::move(e);
    return std::nullopt;
}

std::string show_entry(const engine::Entry& e) {
    switch (e.type) {
        case engine::ValueType::int32: return "int " + std::to_string(std::get<std::int32_t>(e.value));
        case engine::ValueType::float32: return "float " + format_number(std::get<float>(e.value));
        case engine::ValueType::string: return "string " + quote(std::get<std::string>(e.value));
    }
    return "?";
}

// The stored value of c[0]'s key, which `matches` checks against the line.
template <class Matches>
std::string expect_pref(Runner& r, const Command& c, Matches matches) {
    std::optional<engine::Entry> found = stored(r, c[0].text());
    if (!found) r.mismatch(c, "missing");
    if (!matches(*found)) r.mismatch(c, show_entry(*found));
    return ok;
}

std::string expect_pref_int(Runner& r, const Command& c) {
    return expect_pref(r, c, [&](const engine::Entry& e) {
        return e.type == engine::ValueType::int32 && std::get<std::int32_t>(e.value) == c[1].integer;
    });
}
std::string expect_pref_float(Runner& r, const Command& c) {
    return expect_pref(r, c, [&](const engine::Entry& e) {
        return e.type == engine::ValueType::float32 && near(std::get<float>(e.value), c[1].number);
    });
}
std::string expect_pref_string(Runner& r, const Command& c) {
    return expect_pref(r, c, [&](const engine::Entry& e) {
        return e.type == engine::ValueType::string && std::get<std::string>(e.value) == c[1].text();
    });
}
std::string expect_pref_missing(Runner& r, const Command& c) {
    if (stored(r, c[0].text())) r.mismatch(c, "a stored value");
    return ok;
}

// ---- what the game did: searched forward from the last match of the same kind -------------

std::string expect_log(Runner& r, const Command& c) {
    auto lines = engine::log().lines();
    for (std::size_t i = r.seen.log; i < lines.size(); ++i)
        if (lines[i].text == c[0].text()) {
            r.seen.log = i + 1;
            return ok;
        }
    std::vector<std::string> recent;
    for (std::size_t i = std::max(r.seen.log, lines.size() > 5 ? lines.size() - 5 : 0); i < lines.size(); ++i)
        recent.push_back(quote(lines[i].text));
    r.mismatch(c, recent.empty() ? "nothing logged" : join(recent, ", "));
}

std::string expect_sound(Runner& r, const Command& c) {
    const auto& events = r.game().audio().events();
    for (std::size_t i = r.seen.sound; i < events.size(); ++i)
        if (events[i].clip == c[0].text()) {
            r.seen.sound = i + 1;
            return ok;
        }
    std::vector<std::string> clips;
    for (std::size_t i = r.seen.sound; i < events.size(); ++i) clips.push_back(events[i].clip);
    r.mismatch(c, clips.empty() ? "no sound" : join(clips, ", "));
}

// Looks at the same window as the next `expect sound`, without using it up.
std::string expect_no_sound(Runner& r, const Command& c) {
    const auto& events = r.game().audio().events();
    for (std::size_t i = r.seen.sound; i < events.size(); ++i)
        if (events[i].clip == c[0].text()) r.mismatch(c, c[0].text() + " started");
    return ok;
}

std::vector<std::string> opened_urls(Runner& r) {
    std::vector<std::string> urls = r.seen.urls;
    for (const auto& u : r.game().platform().opened_urls()) urls.push_back(u);
    return urls;
}

std::string expect_url(Runner& r, const Command& c) {
    std::vector<std::string> urls = opened_urls(r);
    if (std::find(urls.begin(), urls.end(), c[0].text()) != urls.end()) return ok;
    for (auto& u : urls) u = quote(u);
    r.mismatch(c, urls.empty() ? "no address opened" : join(urls, ", "));
}

std::string expect_quit(Runner& r, const Command& c) {
    if (!r.game().platform().quit_requested()) r.mismatch(c, "no quit request");
    return ok;
}

// Full-screen ads shown since the last ad expectation, by index into the SDK's shows.
std::vector<std::size_t> ads_seen(Runner& r) {
    const auto& shows = platform::mediation_sdk().shows();
    std::vector<std::size_t> seen;
    for (std::size_t i = r.seen.ad; i < shows.size(); ++i)
        if (shows[i].shown && shows[i].ad_type != platform::MediationSdk::banner) seen.push_back(i);
    return seen;
}

std::string ad_names(const std::vector<std::size_t>& seen) {
    std::vector<std::string> names;
    for (auto i : seen) names.push_back(platform::ad_type_name(platform::mediation_sdk().shows()[i].ad_type));
    return join(names, ", ");
}

std::string expect_ad(Runner& r, const Command& c) {
    const int type = c[0].is("interstitial") ? platform::MediationSdk::interstitial : platform::MediationSdk::rewarded_video;
    auto seen = ads_seen(r);
    for (auto i : seen)
        if (platform::mediation_sdk().shows()[i].ad_type == type) {
            r.seen.ad = i + 1;
            return ok;
        }
    r.mismatch(c, seen.empty() ? "no ad" : ad_names(seen));
}

std::string expect_no_ad(Runner& r, const Command& c) {
    auto seen = ads_seen(r);
    r.seen.ad = platform::mediation_sdk().shows().size();
    if (!seen.empty()) r.mismatch(c, ad_names(seen));
    return ok;
}

std::string dump(Runner& r, const Command& c) {
    const engine::Object* root = c[0].given ? &object_of(r, c[0]) : nullptr;
    dump_hierarchy(r.game(), root, r.notes());
    return ok;
}

const LineSpec lines[] = {
    // time, input and calls
    {"frames N", "advance N frames of 1/60 s", [](Runner& r, const Command& c) {
         r.step_frames(c[0].integer);
         return ok;
     }},
    {"seconds S", "advance 1/60 s frames until S seconds of unscaled time passed", [](Runner& r, const Command& c) {
         r.step_seconds(c[0].number);
         return ok;
     }},
    {"press TARGET", "a click on the object's button; only an active, interactable one runs (else the line says ignored)",
     press},
    {"tap TYPE OPERATION [ARG]", "clicks the one active button bound to TYPE.OPERATION (with ARG, if given)", tap},
    {"call TARGET OPERATION [ARG...]",
     "calls a registered operation on the target's component, or on the one component of the object that has it", call},
    {"key down NAME", "holds a key down from the next frame (Escape is the back key)", [](Runner& r, const Command& c) {
         r.game().input().press(c[0].text());
         return ok;
     }},
    {"key up NAME", "releases the key from the next frame", [](Runner& r, const Command& c) {
         r.game().input().release(c[0].text());
         return ok;
     }},
    {"restart", "quits and starts again on the same store: fresh statics, start scene; the device stays",
     [](Runner& r, const Command&) {
         r.restart();
         return ok;
     }},

    // the device and the services the game talks to
    {"set network none|mobile|local", "the device's network", set_network},
    {"set editor true|false", "whether the game runs inside the development editor", [](Runner& r, const Command& c) {
         r.game().device().in_editor = flag(c[0]);
         return ok;
     }},
    {"set clock \"YYYY-MM-DD HH:MM:SS\"", "the device's local date and time", [](Runner& r, const Command& c) {
         r.game().clock().set(c[0].clock);
         return ok;
     }},
    {"advance clock SECONDS", "moves the device's clock (negative: back)", [](Runner& r, const Command& c) {
         r.game().clock().advance(c[0].integer);
         return ok;
     }},
    {"set ad rewarded ready|none", "whether a rewarded video is filled",
     [](Runner& r, const Command& c) { return apply_setting(r, "ad rewarded", c[0]); }},
    {"set text TARGET \"TEXT\"", "types into an input field: the Text on TARGET takes the text", set_text},

    // widgets
    {"expect active TARGET true|false", "the object is active in the hierarchy", expect_active},
    {"expect interactable TARGET true|false", "the object's button is interactable", expect_interactable},
    {"expect playing TARGET true|false", "the object's AudioSource is playing", expect_playing},
    {"expect text TARGET \"TEXT\"", "the object's Text", expect_text},
    {"expect sprite TARGET NAME", "the picture of the object's Image (none: no picture)", expect_sprite},
    {"expect fill TARGET NUMBER", "the fill amount of the object's Image", expect_fill},
    {"expect slider TARGET NUMBER", "the value of the object's Slider or Scrollbar", expect_slider},
    {"expect color TARGET R G B A", "the colour of the object's Image, else of its Text", expect_color},
    {"expect pixel X Y R G B", "the frame's colour (0-255, within 8) at X Y of the 1280x720 canvas, drawn as the window would",
     expect_pixel_line},
    {"screenshot FILE", "writes the frame, drawn as the window would, to FILE as a 1280x720 PNG", screenshot_line},

    // the game's state
    {"expect scene NAME", "the current scene", expect_scene},
    {"expect timescale NUMBER", "the time scale", expect_timescale},
    {"expect field TYPE.FIELD VALUE",
     "a field of the one TYPE, or a static; .sub and [i] reach into records and arrays (arrays read as their length)",
     expect_field},
    {"expect pref int KEY INT", "the stored int", expect_pref_int},
    {"expect pref float KEY NUMBER", "the stored float", expect_pref_float},
    {"expect pref string KEY \"VALUE\"", "the stored string", expect_pref_string},
    {"expect pref missing KEY", "nothing is stored under the key", expect_pref_missing},

    // what the game did
    {"expect log \"LINE\"", "the line was logged after the previous expect log's match", expect_log},
    {"expect sound CLIP", "the clip started after the previous expect sound's match", expect_sound},
    {"expect no sound CLIP", "the clip did not start in the window the next expect sound searches", expect_no_sound},
    {"expect url \"ADDRESS\"", "the address was opened during the run", expect_url},
    {"expect quit", "the game asked to quit", expect_quit},
    {"expect ad interstitial|rewarded", "that full-screen ad was shown after the previous ad expectation's match",
     expect_ad},
    {"expect no ad", "no full-screen ad was shown since the previous ad expectation", expect_no_ad},

    {"dump [TARGET]", "prints the active hierarchy (or the target's subtree) with each widget's state", dump},
};

}  // namespace

std::span<const LineSpec> script_lines() { return lines; }

namespace {
const char* const target_help = R"(TARGET: Canvas/TopBar (a path from the scene root, quoted if a name has blanks),
  @Type (the one component of that type, shown or hidden), @Type(NAME) (the Type
  on the one object named NAME), @Type.field, @Type.field[2].sub (what a reference
  field points to).
ARG: "text", true/false, 12 (int) or 1.5 (float). Numbers compare within 1e-4.
Limits: frames N up to 216000, seconds S up to 3600, advance clock up to a century.
The whole script is checked before the game starts; the run stops with exit
code 1 at the first failed line and prints the dump of its target.)";
}

std::string script_help() {
    std::size_t width = 0;
    for (const LineSpec& l : lines) width = std::max(width, l.grammar.size());
    std::ostringstream out;
    out << "Script lines (# starts a comment, strings in double quotes):\n";
    for (const LineSpec& l : lines)
        out << "  " << l.grammar << std::string(width + 2 - l.grammar.size(), ' ') << l.help << '\n';
    out << target_help << '\n';
    return out.str();
}

std::string script_lines_markdown() {
    std::ostringstream out;
    out << "| line | does |\n|---|---|\n";
    for (const LineSpec& l : lines) {
        std::string grammar;
        for (char ch : l.grammar) grammar += ch == '|' ? std::string("\\|") : std::string(1, ch);
        out << "| `" << grammar << "` | " << l.help << " |\n";
    }
    return out.str();
}

}  // namespace app
