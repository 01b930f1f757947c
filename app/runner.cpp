/*
 * Plays parsed script lines against a live engine world and turns the first failure into a message
 * and an exit code. A run takes the store lock, opens the store, builds a world on it and loads
 * the start scene; each line's action then comes back here to resolve targets, read or write
 * fields, step time or restart. Lookups report trouble by throwing ScriptFailure, which the run
 * loop prefixes with the line number and follows with a dump. The world uses the store, so at
 * shutdown and on a restart the world goes first.
 */
#include "app/runner.h"
#include "app/data_folder.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "app/script_lines.h"
#include "engine/motion/animator.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/scene/assets.h"
#include "engine/scene/json_reader.h"
#include "engine/core/node.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "platform/mediation_sdk.h"

namespace app {

// Does not return, and callers lean on that: type_named dereferences its pointer straight after
// the check.
void fail(const std::string& message) { throw ScriptFailure(message); }

bool near(double a, double b) { return std::fabs(a - b) <= 1e-4; }

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    // The separator goes before each part but the first, so "a" and "b" with ", " give "a, b", and
    // an empty list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

std::string describe_color(const engine::Color& c) {
    return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " + format_number(c.a);
}

std::string list_objects(const std::vector<engine::Object*>& objects) {
    std::vector<std::string> paths;
    for (auto* o : objects) paths.push_back("'" + o->path() + "'");
    return join(paths, ", ");
}

const engine::TypeInfo& type_named(std::string_view name) {
    const engine::TypeInfo* type = engine::Registry::instance().find(name);
    if (!type) fail("unknown component type '" + std::string(name) + "'");
    return *type;
}

namespace {

// Every step has this fixed length whatever the real speed of the machine, so 60 steps make one
// second of game time.
constexpr double frame_time = 1.0 / 60.0;

// ---- targets ------------------------------------------------------------------

void match_path(engine::Object* o, const std::vector<std::string>& names, std::size_t i,
                std::vector<engine::Object*>& out) {
    // A removed object ends the search for its whole subtree. names must not be empty, which
    // split_path guarantees.
    if (o->removed() || o->name() != names[i]) return;
    if (i + 1 == names.size()) {
        out.push_back(o);
        return;
    }
    // Keeps going after a hit, so that siblings with the same name are all collected and object_at
    // can tell a unique path from an ambiguous one.
    for (engine::Object* child : o->children()) match_path(child, names, i + 1, out);
}

std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (true) {
        auto slash = path.find('/', at);
        // Empty parts are kept: "A//B" gives "A", "" and "B", and an empty path gives one empty
        // name. The result therefore has at least one entry.
        names.emplace_back(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return names;
}

engine::Object& object_at(engine::World& world, const std::string& path) {
    auto names = split_path(path);
    std::vector<engine::Object*> found;
    // Each root is tried against the first name, so a path is spelled from the top of the
    // hierarchy; "B" does not find a B that sits under A.
    for (engine::Object* root : world.roots()) match_path(root, names, 0, found);
    if (found.empty()) fail("no object at '" + path + "'");
    if (found.size() > 1) fail("'" + path + "' matches " + std::to_string(found.size()) + " objects");
    return *found.front();
}

// Steps from a field into arrays and records; `where` names it in messages.
FieldSlot walk(FieldSlot slot, const std::vector<FieldStep>& steps, std::string where) {
    // Each step replaces the slot with the one inside it and extends `where`. For T.items[1].name
    // it starts at items, moves to entry 1, then to the field name; a failure at the last step
    // then names T.items[1].
    for (const FieldStep& step : steps) {
        if (step.is_index) {
            if (!slot.codec->element) fail(where + " is not an array");
            std::size_t n = slot.codec->size(slot.address);
            // The index counts from 0, so an array of 2 takes 0 and 1, and an empty array refuses
            // every index.
            if (step.index >= n)
                fail(where + "[" + std::to_string(step.index) + "] is outside the array (" + std::to_string(n) +
                     (n == 1 ? " entry)" : " entries)"));
            slot = {slot.codec->element, slot.codec->element_at(slot.address, step.index), slot.secret};
            where += "[" + std::to_string(step.index) + "]";
        } else {
            const engine::RecordInfo* record = slot.codec->record ? slot.codec->record() : nullptr;
            if (!record) fail(where + " is not a record");
            const engine::FieldInfo* f = record->field(step.name);
            if (!f) fail(where + " (" + record->name + ") has no field '" + step.name + "'");
            // Secrecy only accumulates: once a record or a field on the way is secret, everything
            // reached through it is secret too.
            slot = {f->codec, f->at(slot.address), slot.secret || f->secret};
            where += "." + step.name;
        }
    }
    return slot;
}

FieldSlot component_field(engine::Component& c, const FieldPath& path) {
    // Looks in the component's own type rather than the type the path names, so a path through a
    // base type can also reach a field that the derived type adds.
    const engine::FieldInfo* f = c.type().field(path.field);
    if (!f) fail(c.type().name + " has no field '" + path.field + "'");
    return walk({f->codec, f->at(static_cast<void*>(&c)), f->secret}, path.steps, path.type + "." + path.field);
}

}  // namespace

engine::Component& the_component(engine::World& world, std::string_view type_name) {
    const engine::TypeInfo& type = type_named(type_name);
    // `all` may include derived types, while `exact` keeps those whose type is this very one. With
    // one Base and one Derived in the scenes, @Base picks the Base; with two Derived and no Base
    // it fails as ambiguous.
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

namespace {
// @Type(NAME): the Type on the one object called NAME that has one.
Resolved named_component(engine::World& world, const Target& target) {
    const engine::TypeInfo& type = type_named(target.ref.type);
    std::vector<engine::Component*> found;
    // The name is compared with the object's own name, not its path, so objects in different
    // branches can both match and make the target ambiguous.
    for (engine::Component* c : world.find_components(type))
        if (c->object().name() == target.path) found.push_back(c);
    if (found.empty()) fail(target.text + " matches nothing: no object '" + target.path + "' has a " + type.name);
    if (found.size() > 1) {
        std::vector<engine::Object*> objects;
        for (auto* c : found) objects.push_back(&c->object());
        fail(target.text + " matches " + std::to_string(found.size()) + " components, on " + list_objects(objects));
    }
    return {&found.front()->object(), found.front()};
}
}  // namespace

// Path targets come back without a component, so a caller that needs one must look for it on the
// object. A kind outside the switch reaches the final fail.
Resolved resolve_target(engine::World& world, const Target& target) {
    switch (target.kind) {
        case Target::Kind::path: return {&object_at(world, target.path), nullptr};
        case Target::Kind::component: {
            engine::Component& c = the_component(world, target.ref.type);
            return {&c.object(), &c};
        }
        case Target::Kind::named: return named_component(world, target);
        case Target::Kind::reference: {
            engine::Component& owner = the_component(world, target.ref.type);
            FieldSlot slot = component_field(owner, target.ref);
            // Only codecs of reference types have a target function; any other field is refused by
            // naming its actual type.
            if (!slot.codec->target) fail(target.text + " is not a reference (it is " + slot.codec->type_name() + ")");
            engine::Object* o = slot.codec->target(slot.address);
            if (!o) fail(target.text + " is an empty reference");
            // Component references are Ref<T>, a ComponentRefBase with nothing added.
            if (slot.codec != &engine::codec_for<engine::ObjectRef>()) {
                auto* ref = static_cast<const engine::ComponentRefBase*>(slot.address);
                engine::Component* c = ref->get_component();
                // The component is returned only if it sits on the object the codec reported;
                // otherwise the result falls back to the object alone.
                if (c && &c->object() == o) return {o, c};
            }
            return {o, nullptr};
        }
    }
    fail("bad target " + target.text);
}

FieldSlot find_field(engine::World& world, const FieldPath& path) {
    const engine::TypeInfo& type = type_named(path.type);
    // Statics are tried first because they need no instance: T.presses can be read even when no
    // loaded scene has a T. Any other name needs exactly one matching component.
    if (const engine::StaticField* s = type.static_field(path.field))
        return walk({s->codec, s->address}, path.steps, path.type + "." + path.field);
    return component_field(the_component(world, path.type), path);
}

FieldSlot find_field(engine::Object& object, const FieldPath& path) {
    const engine::TypeInfo& type = type_named(path.type);
    std::vector<engine::Component*> found;
    // is_a accepts derived types and, unlike the_component, gives an exact match no preference: a
    // Base and a Derived on the same object count as two and fail.
    for (auto& c : object.components())
        if (c->type().is_a(type)) found.push_back(c.get());
    if (found.empty()) fail("'" + object.path() + "' has no " + type.name);
    if (found.size() > 1)
        fail("'" + object.path() + "' has " + std::to_string(found.size()) + " " + type.name + " components");
    return component_field(*found.front(), path);
}

namespace {

// References in a value a script writes resolve against the live game, the way
// a scene file's resolve against the file.
class LiveValue final : public engine::DecodeContext {
public:
    // With `write` false the same decoding runs as a rehearsal: references are looked up and
    // errors noted, but the resolve methods assign nothing.
    LiveValue(engine::World& world, bool write) : world_(world), write_(write) {}
    bool building() const override { return write_; }
    // Inside this class the name fail means this method, which records the message and returns; it
    // does not throw like the free function.
    void fail(const engine::Node&, const std::string& message) override { note(message); }
    bool resolve_object(const engine::Node& at, engine::ObjectRef* out) override {
        engine::Object* o = lookup(std::string(at.as_string()));
        if (o && out && write_) *out = engine::ObjectRef(o);
        return o != nullptr;
    }
    bool resolve_component(const engine::Node& at, const engine::TypeInfo& type,
                           engine::ComponentRefBase* out) override {
        const std::string path(at.as_string());
        engine::Object* o = lookup(path);
        if (!o) return false;
        // The path names the object, and the field's declared type decides which component on it
        // is meant, so the script does not spell out the component.
        engine::Component* c = o->find_component(type);
        if (!c) {
            note("'" + path + "' has no " + type.name);
            return false;
        }
        if (out && write_) out->assign(c);
        return true;
    }
    bool asset_exists(engine::AssetKind kind, const std::string& name) override {
        return engine::AssetCatalog::instance().has(kind, name);
    }
    const std::string& error() const { return error_; }

private:
    void note(const std::string& message) {
        // Keeps the first message only, since later ones are often consequences of it.
        if (error_.empty()) error_ = message;
    }
    engine::Object* lookup(const std::string& path) {
        // object_at throws, but a decoder expects a plain yes or no. The exception is turned into
        // a note and a null here, and write_field raises it again with the field's name in front.
        try {
            return &object_at(world_, path);
        } catch (const ScriptFailure& f) {
            note(f.what());
            return nullptr;
        }
    }
    engine::World& world_;
    bool write_;
    std::string error_;
};

// A script's word as the JSON a scene file would hold: strings quoted, `none`
// null, numbers and true/false as they are, [..] and {..} as written, any
// other word (an enum member, a path) a string.
std::string as_json(const Token& value) {
    const std::string& v = value.text;
    // Quoting is tested first, so "none" or "5" in quotes stays a string, while the bare words
    // become null and a number.
    if (value.quoted) return json_quote(v);
    if (v == "none") return "null";
    if (v == "true" || v == "false" || v.starts_with('[') || v.starts_with('{')) return v;
    engine::Arg number;
    std::string ignored;
    // A word that parses as a string is not a number, so a bare Counting falls through and is
    // quoted, ready to be read as an enum member.
    if (parse_arg(value, &number, &ignored) && !std::holds_alternative<std::string>(number)) return v;
    return json_quote(v);
}

}  // namespace

void write_field(engine::World& world, const FieldSlot& slot, const Token& value, const std::string& where) {
    engine::JsonError error;
    // Bracketed words were passed on as written, so this is where a malformed array or record is
    // caught, before any codec sees it.
    auto doc = engine::read_json(as_json(value), &error);
    if (!doc) fail("cannot set " + where + ": " + value.text + " is not a value (" + error.reason + ")");
    engine::Node node(doc->root());
    // Checked in full first, so that a bad value leaves the field as it was.
    LiveValue check(world, false);
    if (!slot.codec->decode(node, check, nullptr))
        fail("cannot set " + where + " (" + slot.codec->type_name() + "): " + check.error());
    // The second pass repeats the decoding that just succeeded, with assignment on and the real
    // address. Nothing runs between the two, so the references resolve to the same objects.
    LiveValue write(world, true);
    slot.codec->decode(node, write, slot.address);
}

// ---- dump -----------------------------------------------------------------------

namespace {
// The first cast that fits decides the wording, and a component of no listed kind is shown by its
// type name.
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
    // A hidden object is printed itself but not its children. That happens only for the root of a
    // dump, because the recursion below and the loop over scene roots skip inactive objects.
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
    out << "scene " << engine::scenes(world).current_scene() << ", frame " << world.time().frame << ", time scale "
        << format_number(world.time().scale) << '\n';
    for (engine::Object* r : world.roots())
        if (r->active_in_hierarchy()) dump_object(*r, 0, out);
}

// ---- runner ---------------------------------------------------------------------

Runner::Runner(RunnerOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    // The path is settled once here, so the lock, the store and the messages all use the same one,
    // also after a restart.
    prefs_path_ = options_.prefs.empty() ? engine::default_store_path() : options_.prefs;
}

Runner::~Runner() {
    world_.reset();  // its teardown may still write to the store
    store_.reset();
}

void Runner::boot(const DeviceSettings& device) {
    // Order matters from here on: the store has to exist before it is given to the world, and the
    // world must have it before the scene loads, because components may read saved values as they
    // wake.
    store_ = engine::KeyValueStore::open(prefs_path_);
    if (store_->cannot_save() && options_.warnings && !warned_memory_only_) {
        *options_.warnings << "duskline: warning: cannot use the store " << prefs_path_.string()
                           << "; this run keeps its values in memory only"
                           << (store_->memory_only() ? "" : " until the store can be written") << "\n";
        // Stays set across restarts, so a script that restarts ten times still gives one warning.
        warned_memory_only_ = true;
    }
    engine::WorldConfig config;
    config.data_dir = options_.data_dir;
    config.cooked_dir = cooked_folder(config.data_dir);
    config.seed = options_.seed;
    world_ = std::make_unique<engine::World>(config);
    engine::give_store(*world_, store_.get());
    pointer_ = {};  // a new app: nothing is held
    // Before the scene wakes: its first reads of the clock and network count.
    world_->device().network = device.network;
    world_->device().in_editor = device.in_editor;
    world_->clock() = device.clock;
    // A failed load is reported with the last log line, if there is one, as the likeliest reason.
    // The exception leaves through start() or restart().
    if (!engine::scenes(*world_).load_scene_now(options_.scene)) {
        auto lines = engine::log().lines();
        fail("cannot load the start scene '" + options_.scene + "'" +
             (lines.empty() ? std::string() : ": " + lines.back().text));
    }
}

void Runner::restart() {
    // The device outlives the app: its network, editor flag and clock stay.
    DeviceSettings device{world_->device().network, world_->device().in_editor, world_->clock()};
    // The list of opened links belongs to the platform of the world about to be destroyed, so it
    // is copied first; otherwise links opened before the restart could no longer be checked.
    for (const auto& url : world_->platform().opened_urls()) seen.urls.push_back(url);
    // The world goes before the save so that values written during its teardown are saved too, and
    // the store is closed last so that boot reopens it from its file.
    world_.reset();
    saved_everything();
    store_.reset();
    platform::mediation_sdk().reset();
    // These positions start over with the new world and the reset SDK. seen.log is left alone
    // because the log is not cleared here.
    seen.sound = 0;
    seen.ad = 0;
    boot(device);
}

bool Runner::saved_everything() {
    // Having no store, or one that lives only in memory, counts as success: there is no file to
    // lose values to. Otherwise the result is that of the save itself.
    if (!store_ || store_->memory_only() || store_->save_now()) return true;
    // Lost when the game quits: said even without --verbose, and the run fails.
    lost_ = std::to_string(store_->unsaved()) + " value(s) could not be saved to " + prefs_path_.string() + " (" +
            store_->last_error() + ")";
    if (options_.warnings) *options_.warnings << "duskline: " << lost_ << '\n';
    return false;
}

// Uses the steady clock, so changes to the system time do not matter. Without a timeout the
// deadline stays at the clock's maximum and this never fires.
void Runner::check_time() const {
    if (std::chrono::steady_clock::now() > deadline_)
        fail("the run took longer than --timeout " + format_number(options_.timeout) + " s of wall-clock time");
}

void Runner::step_frames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        world_->step(frame_time);
        // Checked after every frame, so one line that steps a great many frames cannot outlast the
        // timeout by more than a frame.
        check_time();
    }
}

void Runner::step_seconds(double seconds) {
    const double until = world_->time().unscaled + seconds;
    // Runs on unscaled time, so a paused game does not keep the loop from ending. The 1e-9 absorbs
    // rounding: 0.5 s is 30 frames, and a sum a hair below 0.5 does not cause a 31st. Part of a
    // frame is rounded up to a whole one.
    while (world_->time().unscaled + 1e-9 < until) {
        world_->step(frame_time);
        check_time();
    }
}

void Runner::mismatch(const Command& c, const std::string& actual) {
    // The failure says what the line asked for, in its own words.
    fail("expected " + c.source.substr(c.source.find(' ') + 1) + ", got " + actual);
}

void Runner::dump_after_failure(const Command& c, std::ostream& out) {
    // A restart that fails can leave no world, and then there is nothing to dump.
    if (!world_) return;
    const engine::Object* root = nullptr;
    if (const Target* t = c.target()) {
        try {
            root = resolve(*t).object;
        } catch (const std::exception&) {
            // the target is what failed: show the whole active hierarchy
        }
    }
    out << (root ? "dump of " + root->path() + ":" : std::string("dump:")) << '\n';
    dump_hierarchy(*world_, root, out);
}

RunResult Runner::run_text(std::string_view text) {
    std::vector<Command> script;
    ScriptError error;
    // The whole script is parsed before anything starts, so a syntax error on the last line means
    // that no line runs and the store is not touched.
    if (!parse_script(text, &script, &error)) {
        std::string message = "line " + std::to_string(error.line) + ": " + error.message;
        out_ << message << '\n';
        return {1, message};
    }
    return run(script);
}

void Runner::start() {
    lost_.clear();
    lock_.reset();  // a second run of this runner takes it anew
    // Throws StoreInUse when another game holds the store, which run() reports with an exit code
    // of its own.
    lock_ = hold_store(prefs_path_);  // before --fresh-prefs: never delete a store another game plays on
    std::string refused;
    if (options_.fresh_prefs && !engine::KeyValueStore::remove_file(prefs_path_, refused))
        throw std::runtime_error("--fresh-prefs: " + refused + "; left it as it is");
    platform::mediation_sdk().reset();
    seen = {};
    // Set after the reset and before boot: lines already in the log do not satisfy an expectation,
    // while those the scene writes as it loads still can.
    seen.log = engine::log().size();
    DeviceSettings device;
    device.clock.set(default_clock);
    boot(device);
}

// Notes go to a stream that is dropped, and only the verdict is returned. The guard clears notes_
// even when the action throws, and being declared after the stream it does so before the stream is
// destroyed.
std::string Runner::perform(const Command& c) {
    std::ostringstream ignored;
    notes_ = &ignored;
    struct Reset {
        std::ostream*& notes;
        ~Reset() { notes = nullptr; }
    } reset{notes_};
    return c.spec->run(*this, c);
}

RunResult Runner::run(const std::vector<Command>& script) {
    // The deadline is set before start(), so opening the store and loading the scene use up part
    // of the allowed time.
    if (options_.timeout > 0)
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(options_.timeout));
    try {
        start();
        check_time();  // loading counts too, even for a script with no line to check it
    } catch (const StoreInUse& e) {
        if (options_.warnings) *options_.warnings << "duskline: " << e.what() << '\n';
        return {store_in_use_exit, e.what()};
    } catch (const std::exception& e) {
        std::string message = std::string("error: ") + e.what();
        out_ << message << '\n';
        return {1, message};
    }
    for (const Command& c : script) {
        std::ostringstream notes;
        // Each line gets a fresh stream, so notes cannot leak from one line into the next.
        notes_ = &notes;
        std::string message;
        try {
            check_time();
            std::string verdict = c.spec->run(*this, c);
            // A line that succeeds prints its verdict first and then its notes; a failing one
            // prints its notes first and then the message.
            out_ << "line " << c.line << ": " << c.source << ' ' << verdict << '\n' << notes.str();
            continue;
        } catch (const ScriptFailure& f) {
            message = "line " + std::to_string(c.line) + ": " + f.what();
        } catch (const std::exception& e) {
            message = "line " + std::to_string(c.line) + ": error: " + e.what();
        }
        // Cleared on the failing path because the stream dies with this iteration.
        notes_ = nullptr;
        out_ << notes.str() << message << '\n';
        dump_after_failure(c, out_);
        // Values are saved even after a failure. The result is not used, since the run fails
        // anyway, but a failed save still gives its warning.
        saved_everything();
        return {1, message};
    }
    notes_ = nullptr;
    // Both tests are needed: lost_ may have been set by an earlier restart, and the run must fail
    // for that even when this last save succeeds.
    if (!saved_everything() || !lost_.empty()) {
        const std::string message = "error: " + lost_;
        out_ << message << '\n';
        return {1, message};
    }
    out_ << "passed: " << script.size() << (script.size() == 1 ? " command" : " commands") << '\n';
    return {0, {}};
}

}  // namespace app
