#include "app/runner.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scroll_bar.h"
#include "engine/slider.h"
#include "engine/text_label.h"
#include "platform/mediation_sdk.h"

namespace app {

namespace {

constexpr double frame_time = 1.0 / 60.0;
constexpr double tolerance = 1e-4;

[[noreturn]] void fail(const std::string& message) { throw ScriptFailure(message); }

[[noreturn]] void mismatch(const std::string& asked, const std::string& actual) {
    fail("expected " + asked + ", got " + actual);
}

template <class T>
T& need(engine::Object& o, const char* what) {
    T* t = o.find_component<T>();
    if (!t) fail("'" + o.path() + "' has no " + what);
    return *t;
}

bool near(double a, double b) { return std::fabs(a - b) <= tolerance; }

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

std::string describe_color(const engine::Color& c) {
    return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " + format_number(c.a);
}

// ---- targets ------------------------------------------------------------------

void match_path(engine::Object* o, const std::vector<std::string>& names, std::size_t i,
                std::vector<engine::Object*>& out) {
    if (o->removed() || o->name() != names[i]) return;
    if (i + 1 == names.size()) {
        out.push_back(o);
        return;
    }
    for (engine::Object* child : o->children()) match_path(child, names, i + 1, out);
}

std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (true) {
        auto slash = path.find('/', at);
        names.emplace_back(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return names;
}

std::string list_objects(const std::vector<engine::Object*>& objects) {
    std::vector<std::string> paths;
    for (auto* o : objects) paths.push_back("'" + o->path() + "'");
    return join(paths, ", ");
}

engine::Object& object_at(engine::World& world, const std::string& path) {
    auto names = split_path(path);
    std::vector<engine::Object*> found;
    for (engine::Object* root : world.roots()) match_path(root, names, 0, found);
    if (found.empty()) fail("no object at '" + path + "'");
    if (found.size() > 1) fail("'" + path + "' matches " + std::to_string(found.size()) + " objects");
    return *found.front();
}

const engine::TypeInfo& type_named(std::string_view name) {
    const engine::TypeInfo* type = engine::Registry::instance().find(name);
    if (!type) fail("unknown component type '" + std::string(name) + "'");
    return *type;
}

// Steps from a field into arrays and records; `where` names it in messages.
FieldSlot walk(FieldSlot slot, const std::vector<FieldStep>& steps, std::string where) {
    for (const FieldStep& step : steps) {
        if (step.is_index) {
            if (!slot.codec->element) fail(where + " is not an array");
            std::size_t n = slot.codec->size(slot.address);
            if (step.index >= n)
                fail(where + "[" + std::to_string(step.index) + "] is outside the array (" + std::to_string(n) +
                     (n == 1 ? " entry)" : " entries)"));
            slot = {slot.codec->element, slot.codec->element_at(slot.address, step.index)};
            where += "[" + std::to_string(step.index) + "]";
        } else {
            const engine::RecordInfo* record = slot.codec->record ? slot.codec->record() : nullptr;
            if (!record) fail(where + " is not a record");
            const engine::FieldInfo* f = record->field(step.name);
            if (!f) fail(where + " (" + record->name + ") has no field '" + step.name + "'");
            slot = {f->codec, f->at(slot.address)};
            where += "." + step.name;
        }
    }
    return slot;
}

FieldSlot component_field(engine::Component& c, const FieldPath& path) {
    const engine::FieldInfo* f = c.type().field(path.field);
    if (!f) fail(c.type().name + " has no field '" + path.field + "'");
    FieldSlot slot = walk({f->codec, f->at(static_cast<void*>(&c))}, path.steps, path.type + "." + path.field);
    slot.secret = f->secret;
    return slot;
}

}  // namespace

engine::Component& the_component(engine::World& world, std::string_view type_name) {
    const engine::TypeInfo& type = type_named(type_name);
    std::vector<engine::Component*> all = world.find_components(type), exact;
    for (auto* c : all)
        if (&c->type() == &type) exact.push_back(c);
    // The type itself first; a base type names its one derived component.
    auto& pick = exact.empty() ? all : exact;
    if (pick.empty()) fail("@" + std::string(type_name) + " matches nothing: no " + type.name + " in the loaded scenes");
    if (pick.size() > 1) {
        std::vector<engine::Object*> objects;
        for (auto* c : pick) objects.push_back(&c->object());
        fail("@" + std::string(type_name) + " matches " + std::to_string(pick.size()) + " components, on " +
             list_objects(objects));
    }
    return *pick.front();
}

Resolved resolve_target(engine::World& world, const Target& target) {
    switch (target.kind) {
        case Target::Kind::path: return {&object_at(world, target.path), nullptr};
        case Target::Kind::component: {
            engine::Component& c = the_component(world, target.ref.type);
            return {&c.object(), &c};
        }
        case Target::Kind::reference: {
            engine::Component& owner = the_component(world, target.ref.type);
            FieldSlot slot = component_field(owner, target.ref);
            if (!slot.codec->target) fail(target.text + " is not a reference (it is " + slot.codec->type_name() + ")");
            engine::Object* o = slot.codec->target(slot.address);
            if (!o) fail(target.text + " is an empty reference");
            // Component references are Ref<T>, a ComponentRefBase with nothing added.
            if (slot.codec != &engine::codec_for<engine::ObjectRef>()) {
                auto* ref = static_cast<const engine::ComponentRefBase*>(slot.address);
                engine::Component* c = ref->get_component();
                if (c && &c->object() == o) return {o, c};
            }
            return {o, nullptr};
        }
    }
    fail("bad target " + target.text);
}

FieldSlot find_field(engine::World& world, const FieldPath& path) {
    const engine::TypeInfo& type = type_named(path.type);
    if (const engine::StaticField* s = type.static_field(path.field))
        return walk({s->codec, s->address}, path.steps, path.type + "." + path.field);
    return component_field(the_component(world, path.type), path);
}

// ---- dump -----------------------------------------------------------------------

namespace {
std::string widget_state(engine::Component& c) {
    std::string s;
    if (auto* t = dynamic_cast<engine::Text*>(&c))
        s = "text " + quote(t->text) + " color " + describe_color(t->color);
    else if (auto* i = dynamic_cast<engine::Image*>(&c))
        s = "image " + (i->sprite.empty() ? std::string("none") : i->sprite.name) + " fill " +
            format_number(i->fill_amount()) + " color " + describe_color(i->color);
    else if (auto* b = dynamic_cast<engine::Button*>(&c))
        s = std::string("button ") + (b->interactable ? "interactable" : "not interactable");
    else if (auto* sl = dynamic_cast<engine::Slider*>(&c))
        s = "slider " + format_number(sl->value());
    else if (auto* sb = dynamic_cast<engine::Scrollbar*>(&c))
        s = "scrollbar " + format_number(sb->value());
    else if (auto* a = dynamic_cast<engine::Animator*>(&c))
        s = "animator " + (a->state().empty() ? std::string("(no state)") : a->state());
    else if (auto* au = dynamic_cast<engine::AudioSource*>(&c))
        s = "audio " + (au->clip.empty() ? std::string("none") : au->clip.name) +
            (au->is_playing() ? " playing" : " stopped");
    else
        s = c.type().name;
    return c.enabled() ? s : s + " (disabled)";
}

void dump_object(engine::Object& o, int depth, std::ostream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name();
    if (!o.active_in_hierarchy()) out << " (hidden)";
    std::vector<std::string> parts;
    for (auto& c : o.components()) parts.push_back(widget_state(*c));
    if (!parts.empty()) out << "  [" << join(parts, "; ") << "]";
    out << '\n';
    if (!o.active_in_hierarchy()) return;
    for (engine::Object* child : o.children())
        if (child->active_in_hierarchy() && !child->removed()) dump_object(*child, depth + 1, out);
}
}  // namespace

void dump_hierarchy(engine::World& world, const engine::Object* root, std::ostream& out) {
    if (root) {
        dump_object(const_cast<engine::Object&>(*root), 0, out);
        return;
    }
    out << "scene " << world.current_scene() << ", frame " << world.time().frame << ", time scale "
        << format_number(world.time().scale) << '\n';
    for (engine::Object* r : world.roots())
        if (r->active_in_hierarchy()) dump_object(*r, 0, out);
}

// ---- runner ---------------------------------------------------------------------

Runner::Runner(RunnerOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    prefs_path_ = options_.prefs.empty() ? engine::default_store_path() : options_.prefs;
}

Runner::~Runner() {
    world_.reset();  // its teardown may still write to the store
    store_.reset();
}

void Runner::boot(const DeviceSettings& device) {
    store_ = engine::KeyValueStore::open(prefs_path_);
    engine::WorldConfig config;
    config.data_dir = options_.data_dir;
    config.seed = options_.seed;
    config.store = store_.get();
    world_ = std::make_unique<engine::World>(config);
    // Before the scene wakes: its first reads of the clock and network count.
    world_->device().network = device.network;
    world_->device().in_editor = device.in_editor;
    world_->clock() = device.clock;
    if (!world_->load_scene_now(options_.scene)) {
        auto lines = engine::log().lines();
        fail("cannot load the start scene '" + options_.scene + "'" +
             (lines.empty() ? std::string() : ": " + lines.back().text));
    }
}

void Runner::restart() {
    // The device outlives the app: its network, editor flag and clock stay.
    DeviceSettings device{world_->device().network, world_->device().in_editor, world_->clock()};
    for (const auto& url : world_->platform().opened_urls()) earlier_urls_.push_back(url);
    world_.reset();
    store_.reset();
    platform::mediation_sdk().reset();
    sound_cursor_ = 0;
    ad_cursor_ = 0;
    boot(device);
}

RunResult Runner::run_text(std::string_view text) {
    std::vector<Command> script;
    ScriptError error;
    if (!parse_script(text, &script, &error)) {
        std::string message = "line " + std::to_string(error.line) + ": " + error.message;
        out_ << message << '\n';
        return {1, message};
    }
    return run(script);
}

void Runner::start() {
    std::string refused;
    if (options_.fresh_prefs && !engine::KeyValueStore::remove_file(prefs_path_, refused))
        throw std::runtime_error("--fresh-prefs: " + refused + "; left it as it is");
    platform::mediation_sdk().reset();
    log_cursor_ = engine::log().size();
    DeviceSettings device;
    device.clock.set(default_clock);
    boot(device);
}

std::string Runner::perform(const Command& c) {
    std::ostringstream ignored;
    return execute(c, ignored);
}

RunResult Runner::run(const std::vector<Command>& script) {
    try {
        start();
    } catch (const std::exception& e) {
        std::string message = std::string("error: ") + e.what();
        out_ << message << '\n';
        return {1, message};
    }
    for (const Command& c : script) {
        std::ostringstream extra;
        std::string message;
        try {
            std::string note = execute(c, extra);
            out_ << "line " << c.line << ": " << c.source << ' ' << note << '\n' << extra.str();
            continue;
        } catch (const ScriptFailure& f) {
            message = "line " + std::to_string(c.line) + ": " + f.what();
        } catch (const std::exception& e) {
            message = "line " + std::to_string(c.line) + ": error: " + e.what();
        }
        out_ << extra.str() << message << '\n';
        return {1, message};
    }
    out_ << "passed: " << script.size() << (script.size() == 1 ? " command" : " commands") << '\n';
    return {0, {}};
}

std::string Runner::execute(const Command& c, std::ostream& extra) {
    engine::World& w = *world_;
    switch (c.op) {
        case Op::frames:
            for (std::int64_t i = 0; i < c.count; ++i) world_->step(frame_time);
            return "ok";
        case Op::seconds: {
            const double until = w.time().unscaled + c.number;
            while (world_->time().unscaled + 1e-9 < until) world_->step(frame_time);
            return "ok";
        }
        case Op::press: {
            Resolved r = resolve_target(w, *c.target);
            auto* button = r.object->find_component<engine::Button>();
            if (!button) fail("'" + r.object->path() + "' has no Button");
            if (!button->click())
                return button->interactable ? "ignored (not active)" : "ignored (not interactable)";
            return "ok";
        }
        case Op::tap: return tap(c);
        case Op::call: return call(c);
        case Op::key_down: w.input().press(c.name); return "ok";
        case Op::key_up: w.input().release(c.name); return "ok";
        case Op::restart: restart(); return "ok";
        case Op::set_network: w.device().network = c.network; return "ok";
        case Op::set_editor: w.device().in_editor = c.flag; return "ok";
        case Op::set_clock: w.clock().set(c.clock); return "ok";
        case Op::advance_clock: w.clock().advance(c.count); return "ok";
        case Op::set_ad_rewarded: platform::mediation_sdk().set_rewarded_ready(c.flag); return "ok";
        case Op::set_text: {
            Resolved r = resolve_target(w, *c.target);
            auto* text = r.object->find_component<engine::Text>();
            if (!text) fail("'" + r.object->path() + "' has no Text");
            text->text = c.name;
            return "ok";
        }
        case Op::dump: {
            const engine::Object* root = c.target ? resolve_target(w, *c.target).object : nullptr;
            dump_hierarchy(w, root, extra);
            return "ok";
        }
        default: return expect(c);
    }
}

std::string Runner::tap(const Command& c) {
    engine::World& w = *world_;
    const engine::TypeInfo& type = type_named(c.name);
    std::vector<engine::Button*> active, hidden;
    for (engine::Button* b : w.find_components<engine::Button>()) {
        bool matches = false;
        for (const auto& binding : b->on_click) {
            if (!binding.component || !binding.operation || !binding.component->is_a(type)) continue;
            if (binding.operation->name != c.operation) continue;
            if (c.has_arg) {
                bool ok = true;
                engine::Arg wanted = engine::detail::coerce(c.arg, binding.operation->arg, &ok);
                if (!ok || wanted.index() != binding.argument.index()) continue;
                if (auto* f = std::get_if<float>(&wanted)) {
                    if (!near(*f, std::get<float>(binding.argument))) continue;
                } else if (wanted != binding.argument) {
                    continue;
                }
            }
            matches = true;
        }
        if (matches) (b->object().active_in_hierarchy() ? active : hidden).push_back(b);
    }
    std::string what = c.name + "." + c.operation + (c.has_arg ? " " + engine::arg_to_string(c.arg) : "");
    if (active.empty()) {
        std::vector<engine::Object*> objects;
        for (auto* b : hidden) objects.push_back(&b->object());
        fail("no active button calls " + what + (hidden.empty() ? "" : " (hidden: " + list_objects(objects) + ")"));
    }
    if (active.size() > 1) {
        std::vector<engine::Object*> objects;
        for (auto* b : active) objects.push_back(&b->object());
        fail(std::to_string(active.size()) + " active buttons call " + what + ": " + list_objects(objects));
    }
    engine::Button& button = *active.front();
    if (!button.interactable) fail("the button '" + button.object().path() + "' that calls " + what + " is not interactable");
    button.click();
    return "ok (" + button.object().path() + ")";
}

std::string Runner::call(const Command& c) {
    engine::World& w = *world_;
    Resolved r = resolve_target(w, *c.target);
    engine::Component* component = r.component;
    if (!component) {
        std::vector<engine::Component*> with_op;
        for (auto& comp : r.object->components())
            if (comp->type().op(c.operation)) with_op.push_back(comp.get());
        if (with_op.empty()) fail("no component on '" + r.object->path() + "' has an operation '" + c.operation + "'");
        if (with_op.size() > 1) {
            std::vector<std::string> types;
            for (auto* comp : with_op) types.push_back(comp->type().name);
            fail("several components on '" + r.object->path() + "' have '" + c.operation + "' (" + join(types, ", ") +
                 "): name one with @Type");
        }
        component = with_op.front();
    }
    std::string error;
    if (!w.call(*component, c.operation, c.arg, &error)) fail(error);
    return "ok";
}

std::string Runner::expect(const Command& c) {
    engine::World& w = *world_;
    // The failure says what the line asked for, in its own words.
    const std::string asked = c.source.substr(c.source.find(' ') + 1);
    auto got = [&](const std::string& actual) { mismatch(asked, actual); };
    auto object = [&]() -> engine::Object& { return *resolve_target(w, *c.target).object; };
    auto yes_no = [](bool b) { return std::string(b ? "true" : "false"); };

    switch (c.op) {
        case Op::expect_active: {
            bool active = object().active_in_hierarchy();
            if (active != c.flag) got(yes_no(active));
            return "ok";
        }
        case Op::expect_text: {
            auto& text = need<engine::Text>(object(), "Text");
            if (text.text != c.name) got(quote(text.text));
            return "ok";
        }
        case Op::expect_interactable: {
            auto& button = need<engine::Button>(object(), "Button");
            if (button.interactable != c.flag) got(yes_no(button.interactable));
            return "ok";
        }
        case Op::expect_fill: {
            auto& image = need<engine::Image>(object(), "Image");
            if (!near(image.fill_amount(), c.number)) got(format_number(image.fill_amount()));
            return "ok";
        }
        case Op::expect_color: {
            engine::Object& o = object();
            engine::Color color;
            if (auto* image = o.find_component<engine::Image>()) color = image->color;
            else if (auto* text = o.find_component<engine::Text>()) color = text->color;
            else fail("'" + o.path() + "' has no Image or Text");
            if (!near(color.r, c.color[0]) || !near(color.g, c.color[1]) || !near(color.b, c.color[2]) ||
                !near(color.a, c.color[3]))
                got(describe_color(color));
            return "ok";
        }
        case Op::expect_sprite: {
            auto& image = need<engine::Image>(object(), "Image");
            if (image.sprite.name != c.name) got(image.sprite.empty() ? "none" : image.sprite.name);
            return "ok";
        }
        case Op::expect_slider: {
            engine::Object& o = object();
            float value = 0;
            if (auto* slider = o.find_component<engine::Slider>()) value = slider->value();
            else if (auto* bar = o.find_component<engine::Scrollbar>()) value = bar->value();
            else fail("'" + o.path() + "' has no Slider or Scrollbar");
            if (!near(value, c.number)) got(format_number(value));
            return "ok";
        }
        case Op::expect_playing: {
            auto& source = need<engine::AudioSource>(object(), "AudioSource");
            if (source.is_playing() != c.flag) got(yes_no(source.is_playing()));
            return "ok";
        }
        case Op::expect_scene:
            if (w.current_scene() != c.name) got(w.current_scene().empty() ? "none" : w.current_scene());
            return "ok";
        case Op::expect_timescale:
            if (!near(w.time().scale, c.number)) got(format_number(w.time().scale));
            return "ok";
        case Op::expect_field: {
            FieldSlot slot = find_field(w, c.field);
            engine::Arg value = slot.codec->read(slot.address);
            const std::string& v = c.value.text;
            struct Compare {
                const std::string& v;
                bool quoted;
                bool operator()(std::monostate) const { return !quoted && v == "none"; }
                bool operator()(const std::string& s) const { return s == v; }
                bool operator()(int i) const {
                    std::string error;
                    engine::Arg want;
                    return !quoted && parse_arg({v, false}, &want, &error) && std::holds_alternative<int>(want) &&
                           std::get<int>(want) == i;
                }
                bool operator()(float f) const {
                    char* end = nullptr;
                    double want = std::strtod(v.c_str(), &end);
                    return !quoted && !v.empty() && end == v.c_str() + v.size() && near(f, want);
                }
                bool operator()(bool b) const { return !quoted && v == (b ? "true" : "false"); }
            };
            if (!std::visit(Compare{v, c.value.quoted}, value)) {
                std::string actual = std::holds_alternative<std::monostate>(value) ? "none"
                                     : std::holds_alternative<std::string>(value)
                                         ? quote(std::get<std::string>(value))
                                         : engine::arg_to_string(value);
                if (auto* f = std::get_if<float>(&value)) actual = format_number(*f);
                got(slot.secret ? "a different value (secret, not shown)" : actual);
            }
            return "ok";
        }
        case Op::expect_pref_int:
        case Op::expect_pref_float:
        case Op::expect_pref_string:
        case Op::expect_pref_missing: {
            const engine::Entry* found = nullptr;
            auto entries = store_->entries();
            for (const auto& e : entries)
                if (e.key == c.name) found = &e;
            if (c.op == Op::expect_pref_missing) {
                if (found) got("a stored value");
                return "ok";
            }
            if (!found) got("missing");
            auto show = [](const engine::Entry& e) -> std::string {
                switch (e.type) {
                    case engine::ValueType::int32: return "int " + std::to_string(std::get<std::int32_t>(e.value));
                    case engine::ValueType::float32: return "float " + format_number(std::get<float>(e.value));
                    case engine::ValueType::string: return "string " + quote(std::get<std::string>(e.value));
                }
                return "?";
            };
            bool ok = false;
            if (c.op == Op::expect_pref_int)
                ok = found->type == engine::ValueType::int32 && std::get<std::int32_t>(found->value) == c.count;
            else if (c.op == Op::expect_pref_float)
                ok = found->type == engine::ValueType::float32 && near(std::get<float>(found->value), c.number);
            else
                ok = found->type == engine::ValueType::string && std::get<std::string>(found->value) == c.value.text;
            if (!ok) got(show(*found));
            return "ok";
        }
        case Op::expect_log: {
            auto lines = engine::log().lines();
            for (std::size_t i = log_cursor_; i < lines.size(); ++i)
                if (lines[i].text == c.name) {
                    log_cursor_ = i + 1;
                    return "ok";
                }
            std::vector<std::string> recent;
            for (std::size_t i = std::max(log_cursor_, lines.size() > 5 ? lines.size() - 5 : 0); i < lines.size(); ++i)
                recent.push_back(quote(lines[i].text));
            mismatch(asked, recent.empty() ? "nothing logged" : join(recent, ", "));
        }
        case Op::expect_sound: {
            const auto& events = w.audio().events();
            for (std::size_t i = sound_cursor_; i < events.size(); ++i)
                if (events[i].clip == c.name) {
                    sound_cursor_ = i + 1;
                    return "ok";
                }
            std::vector<std::string> clips;
            for (std::size_t i = sound_cursor_; i < events.size(); ++i) clips.push_back(events[i].clip);
            mismatch(asked, clips.empty() ? "no sound" : join(clips, ", "));
        }
        case Op::expect_no_sound: {
            // Looks at the same window as the next `expect sound`, without using it up.
            const auto& events = w.audio().events();
            for (std::size_t i = sound_cursor_; i < events.size(); ++i)
                if (events[i].clip == c.name) got(c.name + " started");
            return "ok";
        }
        case Op::expect_url: {
            std::vector<std::string> urls = earlier_urls_;
            for (const auto& u : w.platform().opened_urls()) urls.push_back(u);
            for (const auto& u : urls)
                if (u == c.name) return "ok";
            std::vector<std::string> shown;
            for (const auto& u : urls) shown.push_back(quote(u));
            mismatch(asked, shown.empty() ? "no address opened" : join(shown, ", "));
        }
        case Op::expect_quit:
            if (!w.platform().quit_requested()) got("no quit request");
            return "ok";
        case Op::expect_ad:
        case Op::expect_no_ad: {
            const auto& shows = platform::mediation_sdk().shows();
            std::vector<std::size_t> seen;  // full-screen ads shown since the last ad expectation
            for (std::size_t i = ad_cursor_; i < shows.size(); ++i)
                if (shows[i].shown && shows[i].ad_type != platform::MediationSdk::banner) seen.push_back(i);
            std::vector<std::string> names;
            for (auto i : seen) names.push_back(platform::ad_type_name(shows[i].ad_type));
            if (c.op == Op::expect_no_ad) {
                ad_cursor_ = shows.size();
                if (!seen.empty()) got(join(names, ", "));
                return "ok";
            }
            for (auto i : seen)
                if (shows[i].ad_type == c.ad_type) {
                    ad_cursor_ = i + 1;
                    return "ok";
                }
            mismatch(asked, names.empty() ? "no ad" : join(names, ", "));
        }
        default: break;
    }
    fail("unknown command");
}

}  // namespace app
