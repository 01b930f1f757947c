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
//    (engine/core/test_setting.h); the action here only calls apply_setting(r, "name", c[0]),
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
#include "engine/motion/animator.h"
#include "engine/scene/scene_loader.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/motion/collider.h"
#include "engine/ui/image.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/core/test_setting.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"
#include "platform/mediation_sdk.h"

namespace app {

namespace {

// Plain success result. Actions return std::string by value, so handing this constant back copies
// it, and a caller that edits its result cannot change what later lines report.
const std::string ok = "ok";

// Spells a bool with the same words the grammar uses, so the value in a mismatch can be typed
// straight back into the script.
std::string yes_no(bool b) { return b ? "true" : "false"; }
// Tests for the word "true" and takes anything else as false. It therefore belongs on slots whose
// grammar is true|false; on an on|off slot it would read "on" as false.
bool flag(const Value& v) { return v.is("true"); }

// Finds the component of type T on the object or ends the line with a message that names the
// object's path. The dereference after the check relies on fail() not returning. The text in what
// is just the word shown in the message and does not affect the search.
template <class T>
T& need(engine::Object& o, const char* what) {
    T* t = o.find_component<T>();
    if (!t) fail("'" + o.path() + "' has no " + what);
    return *t;
}

// Resolves a TARGET slot to its object, also when the target named a component on that object. The
// slot's optional target is dereferenced unchecked, so pass a value that the grammar filled from
// TARGET. Nothing is cached: a line looks its object up afresh, which matters after a restart or a
// scene load.
engine::Object& object_of(Runner& r, const Value& v) { return *r.resolve(*v.target).object; }

// Applies a setting through the registry, which keeps this file free of the headers that own it.
// The name has to equal the registered one exactly, for example "ad rewarded" with its blank. A
// build in which nothing registered that name fails the line instead of skipping it.
std::string apply_setting(Runner& r, std::string_view name, const Value& v) {
    const engine::TestSetting* setting = engine::find_test_setting(name);
    if (!setting) fail("this build has no '" + std::string(name) + "' setting");
    setting->apply(r.game(), v.text());
    return ok;
}

// ---- time, input and calls ----------------------------------------------------------

std::string press(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    // The Button is looked up first, so on an object with both a Button and a Collider the press
    // goes to the button and no OnMouseDown is sent.
    auto* button = o.find_component<engine::Button>();
    if (!button && o.find_component<engine::Collider>()) {
        // A touch on the collider: the components that react to a press on their object hear it.
        if (!o.active_in_hierarchy()) return "ignored (not active)";
        // The active check above has to come before this send: an inactive object gets the
        // "ignored" note and its components do not hear the touch.
        o.send_message("OnMouseDown");
        return "ok (a touch on the collider)";
    }
    if (!button) fail("'" + o.path() + "' has no Button or Collider");
    // A refused click is a note and not a failure, so the script goes on. The reason is worked out
    // afterwards from the interactable flag: if it is off, that is the reason given, even when the
    // object is inactive too.
    if (!button->click()) return button->interactable ? "ignored (not active)" : "ignored (not interactable)";
    return ok;
}

// Decides whether one click binding of a button does what a tap line names. Component, operation
// and, if written, the argument must agree. A binding with no component or no operation is passed
// over, and is_a lets the line name a base type of the bound component.
bool binding_matches(const engine::ClickBinding& binding, const engine::TypeInfo& type, const Command& c) {
    if (!binding.component || !binding.operation || !binding.component->is_a(type)) return false;
    if (binding.operation->name != c[1].text()) return false;
    // Without ARG the argument is left out of the comparison, so two buttons that call the same
    // operation with different arguments both match, and tap then reports them as ambiguous.
    if (!c[2].given) return true;
    bool coerced = true;
    // The script's argument is first converted to the type the operation takes, because the word
    // alone decides how it was parsed: 12 is an int and 1.5 a float. If it cannot be converted,
    // the binding does not match.
    engine::Arg wanted = engine::detail::coerce(c[2].args[0], binding.operation->arg, &coerced);
    // Equal variant indexes mean equal types. The std::get<float> on the binding's argument below
    // depends on this check; with another type stored there it would throw.
    if (!coerced || wanted.index() != binding.argument.index()) return false;
    if (auto* f = std::get_if<float>(&wanted)) return near(*f, std::get<float>(binding.argument));
    return wanted == binding.argument;
}

// Finds a button by what it calls, not by where it sits, and clicks it. Exactly one active button
// may match. Unlike press, which answers "ignored", a tap that cannot click fails the line.
std::string tap(Runner& r, const Command& c) {
    const engine::TypeInfo& type = type_named(c[0].text());
    std::vector<engine::Object*> active, hidden;
    for (engine::Button* b : r.game().find_components<engine::Button>()) {
        // any_of counts a button once even if several of its bindings match, so a button bound
        // twice to the same operation is not mistaken for two buttons.
        bool matches = std::any_of(b->on_click.begin(), b->on_click.end(),
                                   [&](const auto& binding) { return binding_matches(binding, type, c); });
        // Hidden matches are kept apart: they do not make a tap ambiguous, but they are listed
        // when no active button is left, which tells a closed panel from a wrong operation name.
        if (matches) (b->object().active_in_hierarchy() ? active : hidden).push_back(&b->object());
    }
    std::string what = c[0].text() + "." + c[1].text() + (c[2].given ? " " + engine::arg_to_string(c[2].args[0]) : "");
    if (active.empty())
        fail("no active button calls " + what + (hidden.empty() ? "" : " (hidden: " + list_objects(hidden) + ")"));
    if (active.size() > 1) fail(std::to_string(active.size()) + " active buttons call " + what + ": " + list_objects(active));
    engine::Button& button = *active.front()->find_component<engine::Button>();
    // Checked before the click so that the line fails with the button's path; the result of
    // click() below is not looked at.
    if (!button.interactable) fail("the button '" + button.object().path() + "' that calls " + what + " is not interactable");
    button.click();
    return "ok (" + button.object().path() + ")";
}

// The component a call goes to: the one the target meant, or the one on its
// object that has the operation.
engine::Component& with_operation(const Resolved& r, const std::string& operation) {
    // A component named by the target is taken as it is, without a look at its operations. If the
    // call cannot be made, call() reports the error text it gets back from call_with_args.
    if (r.component) return *r.component;
    std::vector<engine::Component*> found;
    for (auto& comp : r.object->components())
        if (comp->type().op(operation)) found.push_back(comp.get());
    if (found.empty()) fail("no component on '" + r.object->path() + "' has an operation '" + operation + "'");
    // Two components with the same operation are an error rather than a pick by component order,
    // since reordering them in a scene would otherwise change what the script calls.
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
    // An ARG... that was left out is passed as an empty list. The error string is filled in by the
    // game's call and becomes the message of the failed line.
    std::string error;
    if (!r.game().call_with_args(component, c[1].text(), c[2].given ? c[2].args : std::vector<engine::Arg>{}, &error))
        fail(error);
    return ok;
}

// What a pointer press landed on, for the transcript.
std::string landed_on(const engine::PointerTarget& t) {
    // The order of these tests decides what is reported when several fields are set: slider,
    // scroll bar, button, scroll area, then blocker. A button inside a scroll area names both, as
    // in "ok (on the button A in the scroll area B)", because the same press may still turn into a
    // swipe.
    if (t.slider) return "ok (drags the slider " + t.slider->object().path() + ")";
    if (t.scrollbar) return "ok (drags the scroll bar " + t.scrollbar->object().path() + ")";
    const std::string in_area = t.area ? " in the scroll area " + t.area->object().path() : "";
    if (t.button) return "ok (on the button " + t.button->object().path() + in_area + ")";
    if (t.area) return "ok (swipes the scroll area " + t.area->object().path() + ")";
    if (t.blocker) return "ok (blocked by " + t.blocker->path() + ")";
    return "ok (on nothing)";
}

// The pointer goes through the same routing as the window's mouse, in
// reference pixels of the canvas; the input device stays (`set input` sets it).
std::string pointer(Runner& r, const Command& c) {
    // Slot 0 is the choice down|move|up, so the coordinates start at slot 1.
    const float x = static_cast<float>(c[1].number), y = static_cast<float>(c[2].number);
    engine::PointerRouter& p = r.pointer();
    if (c[0].is("down")) return landed_on(p.down(r.game(), x, y));
    // A move or an up without an earlier down is a note, not a failure, and does not reach the
    // router. A down is passed on without this check.
    if (!p.held()) return "ignored (the pointer is not down)";
    if (c[0].is("move")) {
        p.move(r.game(), x, y);
        return ok;
    }
    // The router tells on release whether the press ended as a click. An empty result, for
    // instance after a drag, is still an "ok" line, so a script that depends on the click should
    // check its effect with an expectation.
    const engine::Ref<engine::Button> clicked = p.up(r.game(), x, y);
    return clicked ? "ok (clicked " + clicked->object().path() + ")" : "ok (no click)";
}

// ---- settings ------------------------------------------------------------------------

std::string set_network(Runner& r, const Command& c) {
    // The grammar allows none, mobile and local; the last branch stands for local. A fourth word
    // added to the grammar would silently end up there unless it gets a test of its own.
    r.game().device().network = c[0].is("none")     ? engine::Reachability::none
                                : c[0].is("mobile") ? engine::Reachability::mobile_data
                                                    : engine::Reachability::local_network;
    return ok;
}

std::string set_text(Runner& r, const Command& c) {
    // Writes the Text's string directly. No operation or message is sent from here, so a script
    // that needs the game to react has to trigger that with a line of its own.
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
    // The comparison is exact, including case and blanks. The seen text is quoted in the message
    // so that line breaks and trailing blanks show up and the string can be pasted into the
    // script.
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
    // Floats are compared with near() because a decimal from the script, such as 0.1, has no exact
    // float form; an exact comparison could fail on a value that was set correctly.
    if (!near(image.fill_amount(), c[1].number)) r.mismatch(c, format_number(image.fill_amount()));
    return ok;
}

std::string expect_slider(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    float value = 0;
    // A Slider wins over a Scrollbar if the object has both. The final branch relies on fail() not
    // returning, otherwise the initial 0 would be compared.
    if (auto* slider = o.find_component<engine::Slider>()) value = slider->value();
    else if (auto* bar = o.find_component<engine::Scrollbar>()) value = bar->value();
    else fail("'" + o.path() + "' has no Slider or Scrollbar");
    if (!near(value, c[1].number)) r.mismatch(c, format_number(value));
    return ok;
}

std::string expect_color(Runner& r, const Command& c) {
    engine::Object& o = object_of(r, c[0]);
    engine::Color color;
    // An Image hides a Text on the same object: the text's colour is read just when no Image is
    // found.
    if (auto* image = o.find_component<engine::Image>()) color = image->color;
    else if (auto* text = o.find_component<engine::Text>()) color = text->color;
    else fail("'" + o.path() + "' has no Image or Text");
    // One channel out of tolerance is enough to fail. The message then shows the whole colour, so
    // the line can be corrected in one go.
    if (!near(color.r, c[1].number) || !near(color.g, c[2].number) || !near(color.b, c[3].number) ||
        !near(color.a, c[4].number))
        r.mismatch(c, describe_color(color));
    return ok;
}

// ---- expectations of the game ----------------------------------------------------------

std::string expect_scene(Runner& r, const Command& c) {
    const std::string& scene = engine::scenes(r.game()).current_scene();
    if (scene != c[0].text()) r.mismatch(c, scene.empty() ? "none" : scene);
    return ok;
}

std::string expect_timescale(Runner& r, const Command& c) {
    if (!near(r.game().time().scale, c[0].number)) r.mismatch(c, format_number(r.game().time().scale));
    return ok;
}

// A field's value in the words a script would write it with.
std::string shown(const engine::Arg& value) {
    // The empty variant is what a reference that points to nothing reads as, and "none" is the
    // word same_value accepts for it.
    if (std::holds_alternative<std::monostate>(value)) return "none";
    if (auto* s = std::get_if<std::string>(&value)) return quote(*s);
    if (auto* f = std::get_if<float>(&value)) return format_number(*f);
    return engine::arg_to_string(value);
}

// Compares a field with a word of the script. The field's own type picks the rule, since the type
// is not known while the script is parsed. Quotes matter: "12" in quotes matches a string field
// holding 12 but not an int field, whereas a bare 12 matches both.
bool same_value(const engine::Arg& value, const Token& want) {
    struct Compare {
        const std::string& v;
        bool quoted;
        bool operator()(std::monostate) const { return !quoted && v == "none"; }
        bool operator()(const std::string& s) const { return s == v; }
        bool operator()(int i) const {
            std::string error;
            engine::Arg parsed;
            // The word must parse as an int, so 12 matches an int field of 12, while 12.0 parses
            // as a float and does not.
            return !quoted && parse_arg({v, false}, &parsed, &error) && std::holds_alternative<int>(parsed) &&
                   std::get<int>(parsed) == i;
        }
        bool operator()(float f) const {
            char* end = nullptr;
            double parsed = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use, so the end pointer must reach the
            // end of the word: "1.5x" stops after 1.5 and is refused. The empty word is excluded
            // separately, because there the end pointer equals the start and would pass.
            return !quoted && !v.empty() && end == v.c_str() + v.size() && near(f, parsed);
        }
        bool operator()(bool b) const { return !quoted && v == (b ? "true" : "false"); }
    };
    return std::visit(Compare{want.text, want.quoted}, value);
}

// Returns the whole entry, with its type, so that callers can tell a stored int from a stored
// string. An unknown key gives nullopt, which expect_pref reports as a failure and
// expect_pref_missing asks for.
std::optional<engine::Entry> stored(Runner& r, const std::string& key) {
    for (auto& e : r.prefs().entries())
        if (e.key == key) return std::move(e);
    return std::nullopt;
}

std::string show_entry(const engine::Entry& e) {
    switch (e.type) {
        // The type is part of the message because it is part of the check: for a stored int 5,
        // expecting a float 5 fails and shows "int 5", which a bare 5 would not explain.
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
    // The next line dereferences the entry, so this depends on mismatch() not returning.
    if (!found) r.mismatch(c, "missing");
    if (!matches(*found)) r.mismatch(c, show_entry(*found));
    return ok;
}

// The type is tested first; std::get on an entry of another type would throw. The stored 32-bit
// value is widened to the line's 64-bit integer, so 4294967297 does not wrap round to match a
// stored 1.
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
    std::size_t first = 0;  // the log's number of lines[0]
    // Fetches what was logged from the cursor on. If older lines have been dropped, first is
    // larger than the cursor, which is why positions are computed from first and not from
    // r.seen.log.
    auto lines = engine::log().lines_since(r.seen.log, &first);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == c[0].text()) {
            r.seen.log = first + i + 1;
            return ok;
        }
    std::vector<std::string> recent;
    // Shows at most the last five lines: of 12 it starts at 7, of 3 at 0. The size test also keeps
    // the unsigned subtraction from wrapping round.
    for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
        recent.push_back(quote(lines[i].text));
    // Tells lost lines from lines that were not written. With the cursor at 40 and first = 100, 60
    // lines are gone and the wanted one may have been among them.
    std::string gone = first > r.seen.log ? "; the log keeps only its newest " +
                                                std::to_string(engine::log().capacity()) + " lines and " +
                                                std::to_string(first - r.seen.log) +
                                                " written since the previous expectation are gone: expect sooner"
                                          : "";
    r.mismatch(c, (recent.empty() ? "nothing logged" : join(recent, ", ")) + gone);
}

// CLIP: a clip's name, or `@Type.field` for the clip (or sound name) that field holds.
std::string clip_of(Runner& r, const Value& clip) {
    // An empty type in the field path means that the word was a plain clip name.
    if (clip.field.type.empty()) return clip.text();
    FieldSlot slot = find_field(r.game(), clip.field);
    // The field is read when the line runs, so the name is the one the field holds at that moment,
    // not at the start of the script.
    engine::Arg value = slot.codec->read(slot.address);
    auto* name = std::get_if<std::string>(&value);
    if (!name) fail(clip.text() + " holds no clip name (it is " + slot.codec->type_name() + ")");
    // An empty name fails the line here. Otherwise "expect no sound" on an unset clip field would
    // pass without having checked anything.
    if (name->empty()) fail(clip.text() + " is empty");
    return *name;
}

std::string expect_sound(Runner& r, const Command& c) {
    const std::string clip = clip_of(r, c[0]);
    const auto& events = engine::audio(r.game()).events();
    // Searches forward from the cursor. With the cursor at 3 and a match at index 5 it moves to 6,
    // so events 3 and 4 can no longer be matched. Two starts of the same clip need two
    // expectations, and a failed search leaves the cursor where it was.
    for (std::size_t i = r.seen.sound; i < events.size(); ++i)
        if (events[i].clip == clip) {
            r.seen.sound = i + 1;
            return ok;
        }
    std::vector<std::string> clips;
    for (std::size_t i = r.seen.sound; i < events.size(); ++i) clips.push_back(events[i].clip);
    // When the line named a field, the message adds the clip that was looked for; for a plain name
    // that would repeat the line.
    const std::string named = clip == c[0].text() ? "" : " (" + clip + ")";
    r.mismatch(c, (clips.empty() ? "no sound" : join(clips, ", ")) + named);
}

// Looks at the same window as the next `expect sound`, without using it up.
std::string expect_no_sound(Runner& r, const Command& c) {
    const std::string clip = clip_of(r, c[0]);
    const auto& events = engine::audio(r.game()).events();
    // Reads the cursor without moving it, so several of these lines in a row check the same
    // events. Put them before the "expect sound" that would move past those events.
    for (std::size_t i = r.seen.sound; i < events.size(); ++i)
        if (events[i].clip == clip) r.mismatch(c, clip + " started");
    return ok;
}

std::vector<std::string> opened_urls(Runner& r) {
    // Joins the addresses kept in the runner's record with those of the current platform object,
    // older ones first. There is no cursor here: one opened address can satisfy any number of
    // lines.
    std::vector<std::string> urls = r.seen.urls;
    for (const auto& u : r.game().platform().opened_urls()) urls.push_back(u);
    return urls;
}

std::string expect_url(Runner& r, const Command& c) {
    std::vector<std::string> urls = opened_urls(r);
    if (std::find(urls.begin(), urls.end(), c[0].text()) != urls.end()) return ok;
    // Quoting comes after the search, because quoting adds characters and a quoted address would
    // no longer equal the one in the script.
    for (auto& u : urls) u = quote(u);
    r.mismatch(c, urls.empty() ? "no address opened" : join(urls, ", "));
}

std::string expect_quit(Runner& r, const Command& c) {
    if (!r.game().platform().quit_requested()) r.mismatch(c, "no quit request");
    return ok;
}

std::string expect_no_quit(Runner& r, const Command& c) {
    if (r.game().platform().quit_requested()) r.mismatch(c, "a quit request");
    return ok;
}

// Without ADDRESS: no address at all.
std::string expect_no_url(Runner& r, const Command& c) {
    std::vector<std::string> urls = opened_urls(r);
    // An optional word that was left out still has its slot, with given set to false, so c[0]
    // exists in both forms of the line.
    if (c[0].given) {
        if (std::find(urls.begin(), urls.end(), c[0].text()) != urls.end()) r.mismatch(c, "it was opened");
        return ok;
    }
    for (auto& u : urls) u = quote(u);
    if (!urls.empty()) r.mismatch(c, join(urls, ", "));
    return ok;
}

// Full-screen ads shown since the last ad expectation, by index into the SDK's shows.
std::vector<std::size_t> ads_seen(Runner& r) {
    const auto& shows = platform::mediation_sdk().shows();
    std::vector<std::size_t> seen;
    // Banners and requests that did not end in a shown ad are skipped. Indexes are collected
    // instead of copies so that expect_ad can place the cursor behind the show it matched.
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
            // Suppose the cursor is 4 and the shows are 4 a banner, 5 an interstitial and 6 a
            // rewarded video. Expecting the rewarded one sets the cursor to 7, and the
            // interstitial at 5 is used up with it.
            r.seen.ad = i + 1;
            return ok;
        }
    r.mismatch(c, seen.empty() ? "no ad" : ad_names(seen));
}

std::string expect_no_ad(Runner& r, const Command& c) {
    auto seen = ads_seen(r);
    // The cursor goes to the end before the check, so unlike "expect no sound" this line uses its
    // window up: a later "expect ad" sees just what is shown after it.
    r.seen.ad = platform::mediation_sdk().shows().size();
    if (!seen.empty()) r.mismatch(c, ad_names(seen));
    return ok;
}

std::string dump(Runner& r, const Command& c) {
    // A null root stands for the whole hierarchy. The text goes to the runner's notes and not into
    // the returned result.
    const engine::Object* root = c[0].given ? &object_of(r, c[0]) : nullptr;
    dump_hierarchy(r.game(), root, r.notes());
    return ok;
}

// ---- lines that name a field --------------------------------------------------------------

FieldSlot field_of(Runner& r, const Command& c, std::size_t at) {
    // With a TARGET first: the TYPE on that object; else the one TYPE, or a static.
    return c[0].target ? find_field(object_of(r, c[0]), c[at].field) : find_field(r.game(), c[at].field);
}

std::string expect_field(Runner& r, const Command& c) {
    // Two grammars share this action. In "expect field TYPE.FIELD VALUE" the field is slot 0 and
    // the value slot 1; with a TARGET in front they are slots 1 and 2. A filled target in slot 0
    // tells the two apart.
    const std::size_t at = c[0].target ? 1 : 0;
    FieldSlot slot = field_of(r, c, at);
    // A key or password is neither compared nor shown: a guess is not confirmed either.
    if (slot.secret) fail(c[at].field.text + " is secret: scripts can neither read nor compare it");
    engine::Arg value = slot.codec->read(slot.address);
    if (!same_value(value, c[at + 1].token)) r.mismatch(c, shown(value));
    return ok;
}

std::string set_field(Runner& r, const Command& c) {
    const std::size_t at = c[0].target ? 1 : 0;
    // The value is handed over as the raw word with its quoted flag, since the slot found here is
    // what knows the field's type.
    write_field(r.game(), field_of(r, c, at), c[at + 1].token, c[at].field.text);
    return ok;
}

// The TYPE component on the TARGET's object (or the component the target names).
engine::Component& component_of(Runner& r, const Value& target, const Value& type_name) {
    Resolved found = r.resolve(*target.target);
    const engine::TypeInfo& type = type_named(type_name.text());
    // A component the target named directly is preferred if its type fits. On an object with
    // several components of that type, a plain search could return a different one.
    if (found.component && found.component->type().is_a(type)) return *found.component;
    engine::Component* c = found.object->find_component(type);
    if (!c) fail("'" + found.object->path() + "' has no " + type.name);
    return *c;
}

std::string expect_enabled(Runner& r, const Command& c) {
    engine::Component& component = component_of(r, c[0], c[1]);
    if (component.enabled() != flag(c[2])) r.mismatch(c, yes_no(component.enabled()));
    return ok;
}

std::string set_enabled(Runner& r, const Command& c) {
    Resolved found = r.resolve(*c[0].target);
    // A path leads to an object, which may hold many components, so there is nothing definite to
    // switch. The form with TYPE goes through set_enabled_of_type instead.
    if (!found.component)
        fail(c[0].text() + " names an object; name its component: @Type, @Type(NAME) or set enabled TARGET TYPE");
    found.component->set_enabled(flag(c[1]));
    return ok;
}

std::string set_enabled_of_type(Runner& r, const Command& c) {
    component_of(r, c[0], c[1]).set_enabled(flag(c[2]));
    return ok;
}

engine::Animator& animator_of(Runner& r, const Value& target) {
    Resolved found = r.resolve(*target.target);
    // dynamic_cast of a null pointer gives null, so a target that named just an object falls
    // through to the search on that object. So does a component that is not an Animator.
    if (auto* a = dynamic_cast<engine::Animator*>(found.component)) return *a;
    return need<engine::Animator>(*found.object, "Animator");
}

std::string expect_animator_state(Runner& r, const Command& c) {
    engine::Animator& animator = animator_of(r, c[0]);
    // Compares state names exactly. An Animator without a state is shown as "no state", since an
    // empty name would leave the message blank.
    if (animator.state() != c[1].text()) r.mismatch(c, animator.state().empty() ? "no state" : animator.state());
    return ok;
}

std::string expect_animator_enabled(Runner& r, const Command& c) {
    engine::Animator& animator = animator_of(r, c[0]);
    if (animator.enabled() != flag(c[1])) r.mismatch(c, yes_no(animator.enabled()));
    return ok;
}

std::string expect_count(Runner& r, const Command& c) {
    // Cast to the signed type of the script's integer, so the comparison below does not mix signed
    // and unsigned values.
    const auto n = static_cast<std::int64_t>(r.game().find_components(type_named(c[0].text())).size());
    if (n != c[1].integer) r.mismatch(c, std::to_string(n));
    return ok;
}

std::string set_position(Runner& r, const Command& c) {
    // The script's numbers are doubles and the transform holds floats, so the braces need explicit
    // casts: narrowing inside them does not compile.
    object_of(r, c[0]).transform.position = {static_cast<float>(c[1].number), static_cast<float>(c[2].number),
                                             static_cast<float>(c[3].number)};
    return ok;
}

std::string set_pref_int(Runner& r, const Command& c) {
    r.prefs().set_int(c[0].text(), static_cast<std::int32_t>(c[1].integer));
    return ok;
}
std::string set_pref_float(Runner& r, const Command& c) {
    r.prefs().set_float(c[0].text(), static_cast<float>(c[1].number));
    return ok;
}
std::string set_pref_string(Runner& r, const Command& c) {
    r.prefs().set_string(c[0].text(), c[1].text());
    return ok;
}

std::string load_scene(Runner& r, const Command& c) {
    if (!engine::scenes(r.game()).load_scene(c[0].text())) {
        // The scene loader reports failure as a plain false, so the newest log line is added as
        // the likely reason. With an empty log the message ends after the scene's name.
        auto lines = engine::log().lines();
        fail("cannot load the scene '" + c[0].text() + "'" + (lines.empty() ? std::string() : ": " + lines.back().text));
    }
    // The note reminds the reader that the old scene is still there: step at least one frame
    // before a line that looks for objects of the new one.
    return "ok (at the end of the next frame)";
}

// Slots count placeholders and choices, not literal words. In "expect animator TARGET enabled
// true|false" the word enabled is literal, so the flag is c[1]. A placeholder put into the middle
// of a grammar shifts the slots behind it, and the action's indexes must move along.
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
    {"pointer down|move|up X Y",
     "the pointer at X Y of the 1280x720 canvas, as the window's mouse: held on a slider or scroll bar it drags it, "
     "dragged in a scroll area it swipes it, let go over the button it went down on it clicks it",
     pointer},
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
    {"set billing approve|decline|cancel", "how the next store-billing payment sheets end",
     [](Runner& r, const Command& c) { return apply_setting(r, "billing", c[0]); }},
    {"set text TARGET \"TEXT\"", "types into an input field: the Text on TARGET takes the text", set_text},
    {"set timescale SCALE", "the time scale, as the game sets it (0 freezes waits and delayed calls)",
     [](Runner& r, const Command& c) {
         r.game().set_time_scale(c[0].number);
         return ok;
     }},
    {"set position TARGET X Y Z", "places the object", set_position},
    {"set enabled TARGET true|false", "enables or disables the component TARGET names (@Type, @Type(NAME))", set_enabled},
    {"set enabled TARGET TYPE true|false", "enables or disables the TYPE component of the object", set_enabled_of_type},
    {"set field TYPE.FIELD VALUE",
     "sets a field of the one TYPE, or a static, as a scene file would (enum members by name, references by path, none)",
     set_field},
    {"set field TARGET TYPE.FIELD VALUE", "sets a field of the TYPE component of the object", set_field},
    {"set pref int KEY INT", "stores an int, as the game would", set_pref_int},
    {"set pref float KEY NUMBER", "stores a float", set_pref_float},
    {"set pref string KEY \"VALUE\"", "stores a string", set_pref_string},
    {"delete pref KEY", "deletes the stored value", [](Runner& r, const Command& c) {
         r.prefs().remove(c[0].text());
         return ok;
     }},
    {"load scene NAME", "loads the scene as the game's synchronous load does: at the end of the next frame", load_scene},
    {"set autoplay on|off", "whether the QA bot plays the hero of the fighting levels",
     [](Runner& r, const Command& c) { return apply_setting(r, "autoplay", c[0]); }},
    {"set input keyboard|joypad|touch", "the input type the fighting template's input manager reports",
     [](Runner& r, const Command& c) { return apply_setting(r, "input", c[0]); }},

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
    {"expect enabled TARGET TYPE true|false", "the enabled flag of the object's TYPE component", expect_enabled},
    {"expect animator TARGET STATE", "the state the Animator (of the object, or named by TARGET) plays",
     expect_animator_state},
    {"expect animator TARGET enabled true|false", "the Animator's enabled flag", expect_animator_enabled},

    // the game's state
    {"expect scene NAME", "the current scene", expect_scene},
    {"expect timescale NUMBER", "the time scale", expect_timescale},
    {"expect field TYPE.FIELD VALUE",
     "a field of the one TYPE, or a static; .sub and [i] reach into records and arrays (arrays read as their length)",
     expect_field},
    {"expect field TARGET TYPE.FIELD VALUE", "a field of the TYPE component of the object", expect_field},
    {"expect count TYPE COUNT", "how many live components of TYPE there are, shown or hidden", expect_count},
    {"expect pref int KEY INT", "the stored int", expect_pref_int},
    {"expect pref float KEY NUMBER", "the stored float", expect_pref_float},
    {"expect pref string KEY \"VALUE\"", "the stored string", expect_pref_string},
    {"expect pref missing KEY", "nothing is stored under the key", expect_pref_missing},

    // what the game did
    {"expect log \"LINE\"", "the line was logged after the previous expect log's match", expect_log},
    {"expect sound CLIP", "the clip (a name, or @Type.field for the clip a field names) started after the previous expect sound's match",
     expect_sound},
    {"expect no sound CLIP", "the clip did not start in the window the next expect sound searches", expect_no_sound},
    {"expect url \"ADDRESS\"", "the address was opened during the run", expect_url},
    {"expect quit", "the game asked to quit", expect_quit},
    {"expect no quit", "the game has not asked to quit", expect_no_quit},
    {"expect no url [\"ADDRESS\"]", "that address (without one: any address) was not opened during the run",
     expect_no_url},
    {"expect ad interstitial|rewarded", "that full-screen ad was shown after the previous ad expectation's match",
     expect_ad},
    {"expect no ad", "no full-screen ad was shown since the previous ad expectation", expect_no_ad},

    {"dump [TARGET]", "prints the active hierarchy (or the target's subtree) with each widget's state", dump},
};

}  // namespace

// A view of the static table, not a copy. The array lives as long as the program, so pointers to
// its entries, such as a command's spec, stay valid.
std::span<const LineSpec> script_lines() { return lines; }

namespace {
// The limits and the tolerance are written out by hand here. Whoever changes max_frames,
// max_seconds or max_clock_step in script.h has to change this text too.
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
    // The longest grammar sets the column, so the unsigned subtraction in the padding below cannot
    // wrap round. With a width of 40, a grammar of 8 characters gets 34 blanks and the longest
    // gets 2.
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
        // A bare bar would end the table cell, even between backquotes, so "on|off" is written
        // with a backslash before its bar. The help text is copied unescaped, so keep bars out of
        // it.
        for (char ch : l.grammar) grammar += ch == '|' ? std::string("\\|") : std::string(1, ch);
        out << "| `" << grammar << "` | " << l.help << " |\n";
    }
    return out.str();
}

}  // namespace app
