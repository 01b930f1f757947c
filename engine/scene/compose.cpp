/*
 * Turns a scene's JSON text, the scenes it extends and its templates into one Composition.
 * compose() runs a Composer, which reads the base scene first, then expands templates, applies
 * patches and appends the file's own objects. Components and fields sit in common lists that
 * objects refer to by range, so copies of a template share them until a patch gives one a range of
 * its own. Sources keeps the parsed documents that the descriptions point into and turns a value
 * back into a place for messages. PathIndex looks objects up by slash-separated path in a hash
 * table.
 */
#include "engine/scene/compose.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/scene/file_text.h"
#include "engine/core/registry.h"

namespace engine::scene {

// ---- sources ----------------------------------------------------------------

Source& Sources::add(std::string label, std::string owned, std::string_view text,
                           std::shared_ptr<const JsonDocument> doc) {
    // Held by pointer, so the reference returned stays good when reading a base scene adds more
    // sources.
    auto source = std::make_shared<Source>(Source{std::move(label), std::move(owned), {}, std::move(doc), {}});
    // The view is set only once the string is in its final place: a short string may keep its
    // characters inside the object, and a view taken before the move would dangle. With nothing
    // owned it views the caller's text, which must then stay alive.
    source->text = source->owned.empty() ? text : source->owned;
    sources_.push_back(std::move(source));
    return *sources_.back();
}

// Asks each document in turn whether it holds the value, so callers need not know which file it
// came from. A value that no document holds gets the first source's label alone.
std::string Sources::where(const JsonValue* value) const {
    for (const auto& s : sources_) {
        if (!s->doc || !s->doc->contains(value)) continue;
        std::string out = s->label + ": ";
        if (!s->text.empty()) out += json_line_and_column(s->text, value->offset()) + ", ";
        std::string place = s->doc->path_of(value);
        return out + (place.empty() ? "top level" : place);
    }
    return first_label();
}

// Swapping with an empty string releases the memory, which clear() need not do. The documents
// stay, so where() can still give the path inside the JSON, but without line and column.
void Sources::drop_texts() {
    for (auto& s : sources_) {
        s->text = {};
        std::string().swap(s->owned);
    }
}

const std::string& Sources::first_label() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none = "(scene)";
    return sources_.empty() ? none : sources_.front()->label;
}

// ---- paths ------------------------------------------------------------------

std::uint64_t PathIndex::hash(std::uint32_t parent_class, std::string_view name) {
    std::uint64_t h = 1469598103934665603ull ^ parent_class;  // FNV-1a over the name, seeded with the parent
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The table position comes from the low bits, so higher bits are folded into them.
    return h ^ (h >> 29);
}

// Gives the slot of a child, or the empty slot where the search for it ended, by linear probing.
// The mask works only if the table size is a power of two: with 8 slots it is 7, and a probe past
// slot 7 wraps to 0. At least one slot must stay empty, or the search for an absent name would not
// end.
std::size_t PathIndex::first_slot(std::uint64_t h, std::uint32_t parent_class, std::string_view name) const {
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(h) & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.object == none) return at;
        // The tag is the upper half of the hash, a cheap test that skips the name comparison when
        // it differs. Parent and name must still be compared, since different children can share a
        // tag.
        if (slot.tag == tag && parent_class_[slot.object] == parent_class && same_key(names_[slot.object], name))
            return at;
    }
}

std::uint32_t PathIndex::child(std::uint32_t parent_class, std::string_view name) const {
    // An absent child needs no case of its own: the search ends at an empty slot, whose object is
    // none.
    return slots_[first_slot(hash(parent_class, name), parent_class, name)].object;
}

// The top level is written as none, whether the caller passes none or top_.
std::uint32_t PathIndex::start(std::uint32_t from) const { return from == none || from == top_ ? none : class_[from]; }

std::uint32_t PathIndex::find(std::uint32_t from, std::string_view path) const {
    std::uint32_t at = start(from);
    for (;;) {
        const std::size_t slash = path.find('/');
        at = child(at, path.substr(0, slash));
        // A missing step must end the walk at once. As a parent, none means the top level, so
        // going on with "x/b" after x was not found could return a top-level b.
        if (at == none || slash == std::string_view::npos) return at;
        path.remove_prefix(slash + 1);
    }
}

// ---- composing ----------------------------------------------------------------

namespace {

// "." is refused because it stands for a copy's root in a patch path, and '/' because it separates
// the steps of a path.
bool valid_name(std::string_view n) { return !n.empty() && n != "." && n.find('/') == std::string_view::npos; }

// Includes the object itself: a root with two leaf children gives 3.
std::size_t count_objects(const ObjectDesc& d) {
    std::size_t n = 1;
    for (const auto& c : d.children) n += count_objects(c);
    return n;
}

// A leaf is 0 deep, and a root whose child has a child is 2.
int depth_of(const ObjectDesc& d) {
    int deepest = 0;
    for (const auto& c : d.children) deepest = std::max(deepest, depth_of(c) + 1);
    return deepest;
}

// Appends a copy of `count` items of `all` from `first` on; returns where the copy starts.
template <class T>
std::uint32_t append_copy(std::vector<T>& all, std::uint32_t first, std::uint32_t count) {
    // The list is grown before any iterator is taken, since growing may move it. The source range
    // must lie within the old size; a count of 0 gives an empty range at the end.
    const auto at = static_cast<std::uint32_t>(all.size());
    all.resize(all.size() + count);
    std::copy_n(all.begin() + first, count, all.begin() + at);
    return at;
}

// Its state is shared by the nested file() calls, so a scene can copy templates its base declared,
// and the object limit holds for the whole chain together. Apart from find(), a method that
// returns false or null has already put its message in error_, and callers pass the failure
// straight up. The Composition is then only partly filled.
class Composer {
public:
    Composer(Composition& out, const SceneLookup* lookup, std::string* error)
        : out_(out), lookup_(lookup), error_(error) {}

    // `owned` holds the text when this composer read it (a base scene), else it is the caller's.
    bool file(std::string_view text, const std::string& label, const std::string& scene, std::string owned = {}) {
        Source& source = out_.sources.add(label, std::move(owned), text, nullptr);
        source.scene = scene;
        text = source.text;  // where it lives now
        JsonError bad;
        source.doc = read_json(text, &bad, max_nesting, true);
        // With no document where() cannot place the fault, so the message is built here from the
        // offset in the text.
        if (!source.doc) {
            *error_ = label + ": " + json_line_and_column(text, bad.offset) + ": " +
                      (bad.kind == JsonError::Kind::syntax ? "malformed JSON (" + bad.reason + ")" : bad.reason);
            return false;
        }
        // About one field per 64 bytes of scene text: one allocation for most
        // scenes rather than a series of copies as the list doubles.
        out_.fields.reserve(out_.fields.size() + text.size() / 64);
        const JsonValue& root = source.doc->root();
        if (!root.is_object()) return fail(&root, "expected an object with \"objects\"");
        if (!only_keys(root, {"objects", "templates", "extends", "patches"})) return false;
        const JsonValue* extends = root.find("extends");
        const JsonValue* patches = root.find("patches");
        const JsonValue* objects = root.find("objects");
        const JsonValue* templates = root.find("templates");
        // Added before the base is read, so that a scene extending itself is caught too.
        chain_.push_back(scene);
        if (extends) {
            // The base goes in first because the patches below change its objects, and this file's
            // own objects are appended after them.
            if (!base(*extends, label)) return false;
        } else {
            if (patches) return fail(patches, "\"patches\" change a scene this file \"extends\": name one");
            if (!objects) return fail(&root, "missing \"objects\"");
        }
        if (templates && !declare_templates(*templates)) return false;
        // Runs before this file's own objects are read, so a path reaches only what the base
        // brought in or an earlier patch added. Scene-level entries use scope 0; templates are
        // numbered from 1.
        if (patches && !apply_patches(*patches, nullptr, 0)) return false;
        if (objects && !read_objects(*objects, 0, &out_.objects)) return false;
        chain_.pop_back();
        return true;
    }

private:
    // A raw template has not been read, one that is expanding is being read further up the call
    // stack, and a done one has its root filled in. Meeting an expanding one again therefore means
    // it contains itself.
    struct Declared {
        const JsonValue* entry;
        std::size_t index;  // in out_.templates
        enum class State { raw, expanding, done } state = State::raw;
    };
    // Where a patch path led. It points into live vectors, so it holds only until the list it
    // refers to changes.
    struct Target {
        std::vector<ObjectDesc>* list;  // null for a copy's root
        std::size_t index;
        ObjectDesc* object;
    };

    bool fail(const JsonValue* at, const std::string& message) {
        *error_ = out_.sources.where(at) + ": " + message;
        return false;
    }

    bool only_keys(const JsonValue& j, std::initializer_list<std::string_view> allowed) {
        for (const JsonMember* m = j.begin_members(); m != j.end_members(); ++m)
            if (std::find(allowed.begin(), allowed.end(), m->key) == allowed.end()) return unknown_key(j, *m);
        return true;
    }
    bool unknown_key(const JsonValue& j, const JsonMember& m) {
        return fail(&j, "unknown key '" + std::string(m.key) + "'");
    }

    bool base(const JsonValue& extends, const std::string& label) {
        if (!extends.is_string() || extends.as_string().empty())
            return fail(&extends, "\"extends\" names a scene of the build list");
        const std::string name(extends.as_string());
        if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
            std::string cycle;
            // The chain starts at the outermost scene: if a extends b and b extends a, the message
            // ends in "a -> b -> a".
            for (const auto& s : chain_) cycle += s + " -> ";
            return fail(&extends, "scenes extend each other in a cycle: " + cycle + name);
        }
        // The chain includes the scene being read, so the 16th may still name a base and the 17th
        // may not.
        if (chain_.size() > 16) return fail(&extends, "more than 16 scenes extend one another");
        std::filesystem::path path;
        std::string why;
        if (!lookup_ || !*lookup_) return fail(&extends, "no build list to find scene '" + name + "' in");
        if (!(*lookup_)(name, &path, &why)) return fail(&extends, why);
        std::string text;
        std::string unread;
        if (!read_file_text(path, &text, &unread)) return fail(&extends, path.string() + ": cannot be read: " + unread);
        // The text is moved into the new Source, which keeps it alive and replaces the empty view
        // passed here. On failure each level adds its own label, so the message shows the way back
        // to the outermost file.
        if (!file({}, path.string(), name, std::move(text))) {
            *error_ += " (extended by " + label + ")";
            return false;
        }
        return true;
    }

    bool declare_templates(const JsonValue& list) {
        if (!list.is_array()) return fail(&list, "expected an array of objects");
        // Templates of a base scene are already expanded; only those from here on are new.
        std::size_t first = out_.templates.size();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonValue& t = list[i];
            const JsonValue* name = t.is_object() ? t.find("name") : nullptr;
            if (!name || !name->is_string() || !valid_name(name->as_string()))
                return fail(&t, "every template needs a \"name\" without '/'");
            std::string_view n = name->as_string();
            // One map serves the whole chain, so a scene cannot declare a name again that its base
            // has declared.
            if (!templates_.try_emplace(n, Declared{&t, out_.templates.size()}).second)
                return fail(name, "template '" + std::string(n) + "' is declared twice");
            out_.templates.push_back({n, next_scope_++, {}, nullptr});
        }
        // Starts once the list has stopped growing, because expand() hands out pointers into it.
        // No place is needed for errors about the name: it was just declared, and nothing else is
        // being expanded at this level.
        for (std::size_t i = first; i < out_.templates.size(); ++i)
            if (!expand(out_.templates[i].name, nullptr)) return false;
        return true;
    }

    // A template's description, read on first use so templates may name each other in any order.
    const TemplateDesc* expand(std::string_view name, const JsonValue* at) {
        auto it = templates_.find(name);
        if (it == templates_.end()) {
            fail(at, "no template named '" + std::string(name) + "'");
            return nullptr;
        }
        Declared& d = it->second;
        if (d.state == Declared::State::done) return &out_.templates[d.index];
        if (d.state == Declared::State::expanding) {
            fail(at, "template '" + std::string(name) + "' contains a copy of itself");
            return nullptr;
        }
        // Bounds the recursion through read_object() and read_copy(), where each unfinished
        // template in a line of copies adds a level. Finished ones have returned above and add
        // none.
        if (++expanding_ > max_object_depth) {
            fail(at, "templates copy one another more than " + std::to_string(max_object_depth) + " deep");
            return nullptr;
        }
        d.state = Declared::State::expanding;
        Scope scope = out_.templates[d.index].scope;
        ObjectDesc root;
        if (!read_object(*d.entry, scope, &root)) return nullptr;
        // Added behind the scopes the root may have taken over from a copy. If A has scope 1 and
        // is itself a copy of B with scope 2, A's root lists 2, then 1.
        root.scopes.push_back(scope);
        // Measured on the finished root, since the copies inside can make it deeper than its own
        // JSON.
        if (depth_of(root) > max_object_depth) {
            fail(d.entry, "objects nest deeper than " + std::to_string(max_object_depth));
            return nullptr;
        }
        TemplateDesc& t = out_.templates[d.index];
        t.root = std::move(root);
        d.state = Declared::State::done;
        --expanding_;
        return &t;
    }

    bool read_objects(const JsonValue& list, Scope scope, std::vector<ObjectDesc>* out) {
        if (!list.is_array()) return fail(&list, "expected an array of objects");
        out->reserve(out->size() + list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Filled where it lies. Reading an object grows its own list of children, not this
            // one, so the pointer to back() stays good.
            out->emplace_back();
            if (!read_object(list[i], scope, &out->back())) return false;
        }
        return true;
    }

    // A template's objects count when it is read and again for each copy: 3 objects copied twice
    // make 9. Objects that a patch removes are not subtracted.
    bool count(const JsonValue* at, std::size_t n) {
        objects_ += n;
        out_.objects_read = objects_;
        if (objects_ > max_objects) return fail(at, "more than " + std::to_string(max_objects) + " objects");
        return true;
    }

    bool read_object(const JsonValue& o, Scope scope, ObjectDesc* out) {
        if (!o.is_object()) return fail(&o, "expected an object");
        static constexpr std::array<std::string_view, 7> keys = {"name",       "tag",      "active",  "transform",
                                                                 "components", "children", "template"};
        const auto [values, unknown] = pick_members(o, keys);
        const auto [name, tag, active, transform, comps, children, copy] = values;
        // A copy allows other keys, "patches" among them, so it leaves before the check for
        // unknown keys; read_copy() makes its own.
        if (copy) return read_copy(o, scope, out);
        if (unknown) return unknown_key(o, *unknown);
        if (!name || !name->is_string() || name->as_string().empty())
            return fail(&o, "every object needs a non-empty \"name\"");
        if (!valid_name(name->as_string()))
            return fail(&o, "object name '" + std::string(name->as_string()) + "' may not contain '/'");
        out->name = name->as_string();
        out->at = &o;
        if (tag) {
            if (!tag->is_string()) return fail(tag, "\"tag\" must be a string");
            out->tag = tag;
        }
        if (active) {
            if (!active->is_bool()) return fail(active, "\"active\" must be true or false");
            out->active = active->as_bool();
        }
        out->transform = transform;
        if (!count(&o, 1)) return false;
        if (comps) {
            if (!comps->is_array()) return fail(comps, "expected an array of components");
            // The object's range is written before its children's: nothing else grows it meanwhile.
            std::vector<ComponentDesc>& all = out_.components;
            out->first_component = static_cast<std::uint32_t>(all.size());
            out->component_count = static_cast<std::uint32_t>(comps->size());
            // All slots are made before the first is read, so the pointers given to
            // read_component() stay good. Reading a component grows the list of fields, not this
            // one.
            all.resize(all.size() + comps->size());
            for (std::uint32_t i = 0; i < out->component_count; ++i)
                if (!read_component((*comps)[i], scope, &all[out->first_component + i])) return false;
        }
        return !children || read_objects(*children, scope, &out->children);
    }

    bool read_component(const JsonValue& c, Scope scope, ComponentDesc* out) {
        if (!c.is_object()) return fail(&c, "expected a component object");
        static constexpr std::array<std::string_view, 3> keys = {"type", "enabled", "fields"};
        const auto [values, unknown] = pick_members(c, keys);
        if (unknown) return unknown_key(c, *unknown);
        const auto [type_name, enabled, fields] = values;
        const TypeInfo* type = component_type(c, type_name);
        if (!type) return false;
        // Set before the fields are read, because set_fields() looks up each key in this type.
        out->type = type;
        if (enabled) {
            if (!enabled->is_bool()) return fail(enabled, "\"enabled\" must be true or false");
            out->enabled = enabled->as_bool();
        }
        return !fields || set_fields(*fields, scope, out);
    }

    const TypeInfo* component_type(const JsonValue& entry, const JsonValue* name) {
        if (!name || !name->is_string()) {
            fail(&entry, "a component needs a \"type\"");
            return nullptr;
        }
        const TypeInfo* type = Registry::instance().find(name->as_string());
        if (!type) {
            fail(&entry, "unknown component type '" + std::string(name->as_string()) + "'");
            return nullptr;
        }
        // A registered type without a create function cannot be built from a scene, and here the
        // message can still name the place.
        if (!type->create) {
            fail(&entry, "component type '" + type->name + "' cannot be placed in a scene");
            return nullptr;
        }
        return type;
    }

    // Fields are checked against the type later, with the whole scene known.
    // A patch writes a new range: the old one may be a template's, shared by its copies.
    bool set_fields(const JsonValue& fields, Scope scope, ComponentDesc* out) {
        if (!fields.is_object()) return fail(&fields, "\"fields\" must be an object");
        std::vector<FieldDesc>& all = out_.fields;
        const std::uint32_t old_count = out->field_count;
        // The old fields are copied to the end of the list and new keys are pushed right behind
        // them, which keeps the range in one piece. Old fields a and b patched with b and c give
        // a, the new b, then c.
        const std::uint32_t first = append_copy(all, out->first_field, old_count);
        // A key already set is set again in its place; the reader refused keys repeated in one entry.
        for (const JsonMember* m = fields.begin_members(); m != fields.end_members(); ++m) {
            // The scope is that of whoever wrote the field, so a patch on a copy brings its own
            // and not the template's.
            const FieldDesc field{m, out->type->field(m->key), scope};
            std::uint32_t i = 0;
            while (i < old_count && all[first + i].key() != m->key) ++i;
            if (i < old_count) all[first + i] = field;
            else all.push_back(field);
        }
        out->first_field = first;
        out->field_count = static_cast<std::uint32_t>(all.size() - first);
        return true;
    }

    bool read_copy(const JsonValue& o, Scope scope, ObjectDesc* out) {
        if (!only_keys(o, {"template", "name", "patches"})) return false;
        const JsonValue* t = o.find("template");
        if (!t->is_string()) return fail(t, "\"template\" names a template");
        const TemplateDesc* source = expand(t->as_string(), t);
        if (!source) return false;
        // Counted before the copy is made, so copies of copies hit the limit before they take up
        // the memory.
        if (!count(&o, count_objects(source->root))) return false;
        *out = source->root;
        // The tree of children was duplicated, but the component ranges still refer to the
        // template's entries. Only the root now points at the copy's own JSON; its children keep
        // their place in the template.
        out->at = &o;
        // Without a "name" the copy keeps the template's.
        if (const JsonValue* name = o.find("name")) {
            if (!name->is_string() || !valid_name(name->as_string()))
                return fail(name, "a copy's \"name\" is non-empty and holds no '/'");
            out->name = name->as_string();
        }
        const JsonValue* patches = o.find("patches");
        return !patches || apply_patches(*patches, out, scope);
    }

    // `root` is the copy the patches change, or null for the scene being extended.
    bool apply_patches(const JsonValue& list, ObjectDesc* root, Scope scope) {
        if (!list.is_array()) return fail(&list, "expected an array of patches");
        // Patches run in file order, each on the result of those before it, so a later one can
        // change children that an earlier one added.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!apply_patch(list[i], root, scope)) return false;
        return true;
    }

    bool apply_patch(const JsonValue& p, ObjectDesc* root, Scope scope) {
        if (!p.is_object()) return fail(&p, "expected a patch object");
        if (!only_keys(p, {"path", "component", "index", "fields", "add_children", "active", "remove"})) return false;
        const JsonValue* path = p.find("path");
        if (!path || !path->is_string() || path->as_string().empty())
            return fail(&p, "a patch needs the \"path\" of the object it changes");
        const JsonValue* component = p.find("component");
        const JsonValue* add = p.find("add_children");
        const JsonValue* active = p.find("active");
        const JsonValue* remove = p.find("remove");
        // "fields" and "index" are not actions but details of "component", so they are refused
        // beside any other action.
        int actions = (component != nullptr) + (add != nullptr) + (active != nullptr) + (remove != nullptr);
        if (actions != 1 || (!component && (p.find("fields") || p.find("index"))))
            return fail(&p, "a patch does one thing: \"component\" with \"fields\", \"add_children\", \"active\" "
                            "or \"remove\"");
        Target target;
        if (!find(path->as_string(), root, &target))
            return fail(path, "no object at '" + std::string(path->as_string()) + "'" + (root ? " inside the copy" : ""));
        if (component) return patch_component(p, *component, *target.object, scope);
        if (add) return read_objects(*add, scope, &target.object->children);
        if (active) {
            if (!active->is_bool()) return fail(active, "\"active\" must be true or false");
            target.object->active = active->as_bool();
            return true;
        }
        // Exactly one action was counted and the other three have returned, so remove is not null
        // here.
        if (!remove->is_bool() || !remove->as_bool()) return fail(remove, "\"remove\" takes true");
        if (!target.list) return fail(path, "a copy cannot remove its own root; leave the copy out instead");
        // Later siblings move down by one, which makes the target stale.
        target.list->erase(target.list->begin() + static_cast<std::ptrdiff_t>(target.index));
        return true;
    }

    bool patch_component(const JsonValue& p, const JsonValue& name, ObjectDesc& object, Scope scope) {
        const TypeInfo* type = component_type(p, &name);
        if (!type) return false;
        std::int64_t index = 0;
        if (const JsonValue* i = p.find("index")) {
            if (!i->is_int() || i->as_int() < 0) return fail(i, "\"index\" is a whole number from 0");
            index = i->as_int();
        }
        const JsonValue* fields = p.find("fields");
        if (!fields) return fail(&p, "a component patch needs \"fields\"");
        std::int64_t seen = 0;
        for (std::uint32_t k = 0; k < object.component_count; ++k) {
            // The count goes up only when the type matches, so the index is among components of
            // that type. With types A, B, B and index 1 for B, the entry at k = 1 is passed over
            // and k = 2 is taken. If none fits, seen ends as the number of that type, which the
            // message reports.
            if (out_.components[object.first_component + k].type != type || seen++ != index) continue;
            own_components(object);
            // The new range keeps the order, so k still fits, but the entry is looked up afresh
            // because the list may have moved.
            return set_fields(*fields, scope, &out_.components[object.first_component + k]);
        }
        return fail(&name, "object '" + std::string(object.name) + "' has " +
                               (seen == 0 ? "no " + type->name
                                          : "only " + std::to_string(seen) + " " + type->name + " (index from 0)"));
    }

    // A patched object's components move to a range of their own: the old one may be a template's.
    void own_components(ObjectDesc& object) {
        // The copied entries still refer to the old field ranges; set_fields() then replaces the
        // range of the one being patched.
        object.first_component = append_copy(out_.components, object.first_component, object.component_count);
    }

    // The first object in file order at `path`; "." is a copy's root.
    bool find(std::string_view path, ObjectDesc* root, Target* out) {
        // Inside a copy the path starts among the root's children, so the root's own name is not
        // part of it.
        std::vector<ObjectDesc>* list = &out_.objects;
        if (root) {
            if (path == ".") {
                *out = {nullptr, 0, root};
                return true;
            }
            list = &root->children;
        }
        for (;;) {
            std::size_t slash = path.find('/');
            std::string_view head = path.substr(0, slash);
            auto it = std::find_if(list->begin(), list->end(), [&](const ObjectDesc& d) { return d.name == head; });
            // An empty step finds nothing, so "a/" and "a//b" fail.
            if (head.empty() || it == list->end()) return false;
            if (slash == std::string_view::npos) {
                *out = {list, static_cast<std::size_t>(it - list->begin()), &*it};
                return true;
            }
            // Only the first of several siblings with the same name is entered: if just the second
            // a holds b, "a/b" is not found.
            list = &it->children;
            path = path.substr(slash + 1);
        }
    }

    Composition& out_;
    const SceneLookup* lookup_;
    std::string* error_;
    std::vector<std::string> chain_;  // the scenes being read, outermost first
    // The keys are views of names held by the sources, so the map must not be used after those are
    // gone.
    std::unordered_map<std::string_view, Declared> templates_;
    Scope next_scope_ = 1;
    std::size_t objects_ = 0;
    int expanding_ = 0;
};

}  // namespace

bool compose(std::string_view text, const std::string& label, const std::string& scene, const SceneLookup* lookup,
             Composition* out, std::string* error) {
    // The Composer lasts for this call, and what it read stays in out. The source keeps a view of
    // the text and no copy, so the caller's text must stay alive for as long as that view is read.
    return Composer(*out, lookup, error).file(text, label, scene);
}

}  // namespace engine::scene
