/*
 * Checks scene JSON and builds objects from it. SceneFile::parse runs a SceneBuilder without a
 * World over the objects and over each template, and keeps the document only if all of them pass.
 * build and build_template later run the same builder code with a World, so checking and building
 * follow the same rules. In both modes a builder first indexes the tree, filling a table of paths
 * and a list of waiting fields, and only then decodes the fields, because a reference may point at
 * an object further on. A builder serves one tree and keeps pointers into the document, which must
 * outlive it.
 */
#include "engine/scene_file.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/json_value.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

using json = JsonValue;

namespace {
// Each level of children adds two brackets, an array and an object. An object at depth 64 sits 3 +
// 2 * 64 = 131 brackets deep, so plain child nesting meets the object limit before this one.
constexpr int max_nesting = 200;  // deeper text is refused by the reader
constexpr int max_object_depth = 64;

// Reports the first key outside the allowed set, so a misspelt key is refused instead of being
// silently ignored.
bool only_keys(const json& j, std::initializer_list<std::string_view> allowed, std::string* unknown) {
    for (const JsonMember* m = j.begin_members(); m != j.end_members(); ++m) {
        bool ok = false;
        for (std::string_view a : allowed) ok = ok || m->key == a;
        if (!ok) {
            *unknown = m->key;
            return false;
        }
    }
    return true;
}

// A string member's text, or "" when absent or not a string.
const std::string& string_at(const json& o, std::string_view key) {
    // Static so that the returned reference stays valid after the call.
    static const std::string none;
    const json* v = o.find(key);
    return v ? v->as_string() : none;
}
}  // namespace

// Walks a tree of object descriptions twice: to validate (no world) and to
// build. References resolve by path against the tree being read.
class SceneBuilder final : public DecodeContext {
    // What a path leads to. While checking, object and the component pointers stay null, so seen
    // is what marks a path as taken. The component types are recorded in both modes, which lets a
    // reference to a missing component fail during the check.
    struct Entry {
        bool seen = false;
        Object* object = nullptr;
        std::vector<std::pair<const TypeInfo*, Component*>> components;
    };
    // The fields of one component, put off until the whole tree is indexed. The place is saved as
    // text because place_ has moved on by the time they are decoded.
    struct Pending {
        const json* fields;
        const TypeInfo* type;
        Component* component;
        std::string place;
    };

public:
    SceneBuilder(std::string label, World* world, bool relative) : label_(std::move(label)), world_(world),
                                                                     relative_(relative) {}

    // A builder without a World only checks: it creates no objects and writes no references.
    bool building() const override { return world_ != nullptr; }
    void fail(const std::string& message) override {
        // The first message is kept. It is made where the fault was met, while place_ and at_
        // still point there, and a later call from an outer level would be less exact.
        if (!error_.empty()) return;
        // The line of the value being checked helps a designer find it; the path says which it is.
        std::string line = text_.empty() || at_ == npos ? "" : json_line_and_column(text_, at_) + ", ";
        error_ = label_ + ": " + line + place() + ": " + message;
    }
    // The text the values were read from, for line numbers in messages (checking only).
    void locate_in(std::string_view text) { text_ = text; }
    void push(std::string segment) override { place_.push_back(std::move(segment)); }
    void pop() override { place_.pop_back(); }

    bool resolve_object(const std::string& path, ObjectRef* out) override {
        Entry* e = lookup(path);
        if (!e) return false;
        if (out && building()) *out = ObjectRef(e->object);
        return true;
    }

    // Takes the first component in file order whose type is the wanted one or derives from it. If
    // an object lists two that match, the second can't be reached by such a reference.
    bool resolve_component(const std::string& path, const TypeInfo& type, ComponentRefBase* out) override {
        Entry* e = lookup(path);
        if (!e) return false;
        for (auto& [t, c] : e->components)
            if (t->is_a(type)) {
                // out is null during the check, when only the answer counts.
                if (out && building()) out->assign(c);
                return true;
            }
        fail("object '" + path + "' has no " + type.name);
        return false;
    }

    bool asset_exists(AssetKind kind, const std::string& name) override {
        return AssetCatalog::instance().has(kind, name);
    }

    // Pass one: structure, names, component types; creates objects when building.
    bool index(const json& objects, const std::string& prefix, Object* parent, int depth,
               std::vector<Object*>* created) {
        // Remembered before each check so that a failure reports the line of the value at fault,
        // not of its parent.
        at_ = objects.offset();
        if (!objects.is_array()) {
            fail("expected an array of objects");
            return false;
        }
        // Roots have depth 0, so 64 is accepted and 65 refused. This also bounds the recursion
        // between index and index_object.
        if (depth > max_object_depth) {
            fail("objects nest deeper than " + std::to_string(max_object_depth));
            return false;
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            push("[" + std::to_string(i) + "]");
            bool ok = index_object(objects[i], prefix, parent, depth, created);
            pop();
            if (!ok) return false;
        }
        return true;
    }

    // Checks one object, creates it when building, then goes on to its components and children.
    // The object is created before its children because they need it as their parent.
    bool index_object(const json& o, const std::string& prefix, Object* parent, int depth,
                      std::vector<Object*>* created) {
        at_ = o.offset();
        std::string unknown;
        if (!o.is_object()) return fail_here("expected an object");
        if (!only_keys(o, {"name", "tag", "active", "transform", "components", "children"}, &unknown))
            return fail_here("unknown key '" + unknown + "'");
        const json* name = o.find("name");
        if (!name || !name->is_string() || name->as_string().empty())
            return fail_here("every object needs a non-empty \"name\"");
        const std::string& n = name->as_string();
        // '/' separates the names in a reference path, and "." stands for a template's root, so
        // neither may appear as an object's name.
        if (n.find('/') != std::string::npos || n == ".") return fail_here("object name '" + n + "' may not contain '/'");
        // In a scene, "Gun" under "Player" gets the path "Player/Gun". In a template the root
        // becomes "." and passes on an empty prefix, so the same child is just "Gun". root_taken_
        // lets only one object become ".".
        std::string path = relative_ && depth == 0 && prefix.empty() && !root_taken_ ? "." : prefix + n;
        if (path == ".") root_taken_ = true;
        std::string child_prefix = path == "." ? "" : path + "/";

        const json* tag = o.find("tag");
        if (tag && !tag->is_string()) return fail_here("\"tag\" must be a string");
        const json* active = o.find("active");
        if (active && !active->is_bool()) return fail_here("\"active\" must be true or false");

        Object* object = nullptr;
        if (building()) {
            object = &world_->new_object(n, parent, false);
            if (tag) object->tag_ = tag->as_string();
            if (active) object->active_self_ = active->as_bool();
            // Only the top call passes a list on. Children are indexed with null, so created holds
            // roots and no descendants.
            if (created) created->push_back(object);
        }
        const json* transform = o.find("transform");
        if (transform && !read_transform(*transform, object)) return false;

        // try_emplace keeps an entry that is already there, so a second object with the same path
        // is still built but doesn't replace the first as the target of references.
        Entry& entry = index_.try_emplace(path).first->second;
        bool first_of_path = !entry.seen;
        entry.seen = true;
        if (first_of_path) entry.object = object;

        const json* comps = o.find("components");
        if (comps) {
            push(".components");
            if (!comps->is_array()) return fail_pop("expected an array of components");
            for (std::size_t i = 0; i < comps->size(); ++i) {
                push("[" + std::to_string(i) + "]");
                // A later object of the same path passes null, so its components are created and
                // their fields decoded, but they are not mixed into the first object's entry.
                if (!index_component((*comps)[i], object, first_of_path ? &entry : nullptr)) return false;
                pop();
            }
            pop();
        }
        const json* children = o.find("children");
        if (children) {
            push(".children");
            if (!index(*children, child_prefix, object, depth + 1, nullptr)) return false;
            pop();
        }
        return true;
    }

    bool index_component(const json& c, Object* object, Entry* entry) {
        at_ = c.offset();
        std::string unknown;
        if (!c.is_object()) return fail_here("expected a component object");
        if (!only_keys(c, {"type", "enabled", "fields"}, &unknown)) return fail_here("unknown key '" + unknown + "'");
        const json* type_name = c.find("type");
        if (!type_name || !type_name->is_string()) return fail_here("a component needs a \"type\"");
        const TypeInfo* type = Registry::instance().find(type_name->as_string());
        if (!type) return fail_here("unknown component type '" + type_name->as_string() + "'");
        // A type can be registered without a create function; it is refused here, before the build
        // would call it.
        if (!type->create) return fail_here("component type '" + type->name + "' cannot be placed in a scene");
        const json* enabled = c.find("enabled");
        if (enabled && !enabled->is_bool()) return fail_here("\"enabled\" must be true or false");
        const json* fields = c.find("fields");
        if (fields && !fields->is_object()) return fail_here("\"fields\" must be an object");

        Component* component = nullptr;
        if (building()) {
            world_->register_component(*object, type->create(), *type);
            // Relies on register_component having put the new component last in the object's list.
            component = object->components_.back().get();
            if (enabled) component->enabled_ = enabled->as_bool();
        }
        if (entry) entry->components.emplace_back(type, component);
        // fields points into the JSON document, and component is null while checking.
        // decode_fields uses that null to tell that there is nothing to write to.
        if (fields) pending_.push_back({fields, type, component, place()});
        return true;
    }

    // Pass two: field values, once every object they may point at is known.
    bool decode_fields() {
        for (auto& p : pending_) {
            // Drops the segments left from indexing and makes two slots: the component's place and
            // the field. Together they read like "objects[0].components[1].fields.speed".
            place_.resize(2);
            place_[0] = p.place;
            for (const JsonMember* m = p.fields->begin_members(); m != p.fields->end_members(); ++m) {
                std::string_view key = m->key;
                place_.resize(2);  // codecs pop what they push, but a failure may leave more
                place_[1].assign(".fields.").append(key);
                at_ = m->value->offset();
                const FieldInfo* f = p.type->field(key);
                if (!f) return fail_here(p.type->name + " has no field '" + std::string(key) + "'");
                // With no component the codec gets a null target, so the value is checked in full
                // but stored nowhere.
                void* out = p.component ? f->at(static_cast<Component*>(p.component)) : nullptr;
                if (!f->codec->decode(Node(*m->value), *this, out)) return false;
            }
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:

    bool read_transform(const json& t, Object* object) {
        at_ = t.offset();
        push(".transform");
        std::string unknown;
        if (!t.is_object()) return fail_pop("expected an object");
        if (!only_keys(t, {"position", "rotation", "scale"}, &unknown)) return fail_pop("unknown key '" + unknown + "'");
        Transform tr;
        // Picks the codec from the type value points to. A key that is absent counts as success
        // and leaves the Transform's default for that part.
        auto read = [&](const char* key, auto* value) {
            const json* it = t.find(key);
            if (!it) return true;
            push(std::string(".") + key);
            bool ok = Codec<std::remove_pointer_t<decltype(value)>>::decode(Node(*it), *this, value);
            pop();
            return ok;
        };
        if (!read("position", &tr.position) || !read("rotation", &tr.rotation) || !read("scale", &tr.scale)) return false;
        // Assigned only once all three parts have decoded. While checking there is no object, and
        // the decoded values are dropped.
        if (object) object->transform = tr;
        pop();
        return true;
    }

    // Records the error itself, so when a resolve call returns false the message is already set.
    Entry* lookup(const std::string& path) {
        auto it = index_.find(path);
        if (it == index_.end()) {
            fail("no object at '" + path + "'" + (relative_ ? " inside the template" : ""));
            return nullptr;
        }
        return &it->second;
    }

    bool fail_here(const std::string& m) {
        fail(m);
        return false;
    }
    bool fail_pop(const std::string& m) {
        fail(m);
        return false;
    }

    std::string place() const {
        std::string p;
        for (auto& s : place_) p += s;
        return p.empty() ? "top level" : p;
    }

    static constexpr std::size_t npos = std::string_view::npos;
    std::string label_;
    std::string_view text_;
    std::size_t at_ = npos;
    World* world_;
    bool relative_;
    bool root_taken_ = false;
    std::vector<std::string> place_;
    std::unordered_map<std::string, Entry> index_;
    std::vector<Pending> pending_;
    std::string error_;
};

std::shared_ptr<SceneFile> SceneFile::read(const std::filesystem::path& path, std::string scene_name,
                                           std::string* error) {
    // Binary mode keeps the bytes as they are in the file, with no line-end conversion on
    // platforms that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path.string(), std::move(scene_name), error);
}

// Checks from the outside in: JSON syntax, the top-level keys, the objects, then each template.
// The first fault fills error, which must be non-null, and gives null. No World is touched.
std::shared_ptr<SceneFile> SceneFile::parse(std::string_view text, std::string label, std::string scene_name,
                                            std::string* error) {
    JsonError bad;
    auto doc = read_json(text, &bad, max_nesting);
    if (!doc) {
        *error = label + ": " + json_line_and_column(text, bad.offset) + ": " +
                 (bad.kind == JsonError::Kind::too_deep ? bad.reason : "malformed JSON (" + bad.reason + ")");
        return nullptr;
    }
    const json& root = doc->root();
    std::string unknown;
    if (!root.is_object()) {
        *error = label + ": top level: expected an object with \"objects\"";
        return nullptr;
    }
    if (!only_keys(root, {"objects", "templates"}, &unknown)) {
        *error = label + ": top level: unknown key '" + unknown + "'";
        return nullptr;
    }
    const json* objects = root.find("objects");
    if (!objects) {
        *error = label + ": top level: missing \"objects\"";
        return nullptr;
    }
    {
        // The name starts empty, the depth at 0 and no list of created objects is wanted, since a
        // check creates none.
        SceneBuilder check(label, nullptr, false);
        check.locate_in(text);
        check.push("objects");
        if (!check.index(*objects, "", nullptr, 0, nullptr) || !check.decode_fields()) {
            *error = check.error();
            return nullptr;
        }
    }
    const json* templates = root.find("templates");
    if (templates) {
        if (!templates->is_array()) {
            *error = label + ": templates: expected an array of objects";
            return nullptr;
        }
        for (std::size_t i = 0; i < templates->size(); ++i) {
            // A fresh builder for each template gives it its own path table, so its references
            // can't reach the scene's objects or another template.
            SceneBuilder check(label, nullptr, true);
            check.locate_in(text);
            check.push("templates[" + std::to_string(i) + "]");
            if (!check.index_object((*templates)[i], "", nullptr, 0, nullptr) || !check.decode_fields()) {
                *error = check.error();
                return nullptr;
            }
        }
    }
    auto file = std::make_shared<SceneFile>();
    // Moved in only after the checks. build relies on this: it uses the document and its "objects"
    // without testing for null.
    file->doc_ = std::move(doc);
    file->label_ = std::move(label);
    file->scene_ = std::move(scene_name);
    return file;
}

// Creates new objects from the stored document, which stays unchanged, so one file can be built
// more than once. If a step fails, the roots made so far are still returned.
std::vector<Object*> SceneFile::build(World& world, Object* parent) const {
    SceneBuilder builder(label_, &world, false);
    std::vector<Object*> roots;
    builder.push("objects");
    // Validated already; a failure here would be an engine fault, so say so loudly.
    if (!builder.index(*doc_->root().find("objects"), "", parent, 0, &roots) || !builder.decode_fields())
        log_warning("internal: a validated scene failed to build: " + builder.error());
    return roots;
}

bool SceneFile::has_template(std::string_view name) const {
    const json* t = doc_->root().find("templates");
    if (!t) return false;
    for (std::size_t i = 0; i < t->size(); ++i)
        if (string_at((*t)[i], "name") == name) return true;
    return false;
}

Object* SceneFile::build_template(World& world, std::string_view name, Object* parent) const {
    const json* templates = doc_->root().find("templates");
    // Templates are compared by the name of their root object, and the first match is the one
    // copied. When there is no "templates" key the loop doesn't run and the result is null.
    for (std::size_t i = 0; templates && i < templates->size(); ++i) {
        if (string_at((*templates)[i], "name") != name) continue;
        SceneBuilder builder(label_, &world, true);
        std::vector<Object*> created;
        builder.push("templates[" + std::to_string(i) + "]");
        if (!builder.index_object((*templates)[i], "", parent, 0, &created) || !builder.decode_fields())
            log_warning("internal: a validated template failed to build: " + builder.error());
        // created holds just the template's root, since its children are not listed. It is empty
        // if the build failed before making the root.
        return created.empty() ? nullptr : created.front();
    }
    return nullptr;
}

bool read_build_list(const std::filesystem::path& path,
                     std::vector<std::pair<std::string, std::filesystem::path>>* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // No error object is passed, so malformed JSON gets the same message as a list of the wrong
    // shape.
    auto doc = read_json(text.str(), nullptr);
    const json* scenes = doc ? doc->root().find("scenes") : nullptr;
    if (!scenes || !scenes->is_array()) {
        *error = path.string() + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}]}";
        return false;
    }
    // Cleared only after the file has proved to hold a "scenes" array, so a missing or malformed
    // file leaves the caller's list as it was.
    out->clear();
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        const json* name = s.find("name");
        const json* file_name = s.find("file");
        if (!name || !name->is_string() || !file_name || !file_name->is_string()) {
            *error = path.string() + ": scenes[" + std::to_string(i) + "]: needs a \"name\" and a \"file\"";
            return false;
        }
        std::filesystem::path file = file_name->as_string();
        // The test works on the path's text alone, without looking at the disk. "a/../../b"
        // normalises to "../b" and is refused, while "a/../b" becomes "b" and passes. A name that
        // merely starts with two dots is refused as well.
        if (file.is_absolute() || file.lexically_normal().string().rfind("..", 0) == 0) {
            *error = path.string() + ": scenes[" + std::to_string(i) + "]: the file must lie inside scenes/";
            return false;
        }
        // The path is stored as written, relative to scenes/, and not in its normalised form.
        out->emplace_back(name->as_string(), file);
    }
    return true;
}

}  // namespace engine
