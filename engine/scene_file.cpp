#include "engine/scene_file.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

using json = nlohmann::json;

namespace {
constexpr int max_nesting = 200;  // deeper text is refused before parsing
constexpr int max_object_depth = 64;

// Offset of the first bracket nested deeper than the limit (outside strings),
// or npos. Checked before parsing so that decoders never recurse without bound.
std::size_t too_deep_at(std::string_view text) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') in_string = false;
            continue;
        }
        if (ch == '"') in_string = true;
        else if ((ch == '[' || ch == '{') && ++depth > max_nesting) return i;
        else if (ch == ']' || ch == '}') --depth;
    }
    return std::string_view::npos;
}

std::string line_and_column(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// json::parse, keeping where the first error is: the library reports some
// errors (a number too big for a double) without a position of their own.
class DomParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit DomParser(json& root) : json_sax_dom_parser(root, false) {}
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        if (what_.empty()) {
            position_ = position;
            what_ = e.what();
        }
        return false;
    }
    std::size_t position() const { return position_; }
    // The library's text without its "[json.exception...] parse error at ...:" prefix.
    std::string reason() const {
        std::string w = what_;
        if (auto close = w.find("] "); w.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            w = w.substr(close + 2);
        if (w.rfind("parse error", 0) == 0)
            if (auto colon = w.find(": "); colon != std::string::npos) w = w.substr(colon + 2);
        return w;
    }
    bool failed() const { return !what_.empty(); }

private:
    std::size_t position_ = 0;
    std::string what_;
};

bool only_keys(const json& j, std::initializer_list<const char*> allowed, std::string* unknown) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            *unknown = it.key();
            return false;
        }
    }
    return true;
}
}  // namespace

// Walks a tree of object descriptions twice: to validate (no world) and to
// build. References resolve by path against the tree being read.
class SceneBuilder final : public DecodeContext {
    struct Entry {
        bool seen = false;
        Object* object = nullptr;
        std::vector<std::pair<const TypeInfo*, Component*>> components;
    };
    struct Pending {
        const json* fields;
        const TypeInfo* type;
        Component* component;
        std::string place;
    };

public:
    SceneBuilder(std::string label, World* world, bool relative) : label_(std::move(label)), world_(world),
                                                                     relative_(relative) {}

    bool building() const override { return world_ != nullptr; }
    void fail(const std::string& message) override {
        if (error_.empty()) error_ = label_ + ": " + place() + ": " + message;
    }
    void push(std::string segment) override { place_.push_back(std::move(segment)); }
    void pop() override { place_.pop_back(); }

    bool resolve_object(const std::string& path, ObjectRef* out) override {
        Entry* e = lookup(path);
        if (!e) return false;
        if (out && building()) *out = ObjectRef(e->object);
        return true;
    }

    bool resolve_component(const std::string& path, const TypeInfo& type, ComponentRefBase* out) override {
        Entry* e = lookup(path);
        if (!e) return false;
        for (auto& [t, c] : e->components)
            if (t->is_a(type)) {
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
        if (!objects.is_array()) {
            fail("expected an array of objects");
            return false;
        }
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

    bool index_object(const json& o, const std::string& prefix, Object* parent, int depth,
                      std::vector<Object*>* created) {
        std::string unknown;
        if (!o.is_object()) return fail_here("expected an object");
        if (!only_keys(o, {"name", "tag", "active", "transform", "components", "children"}, &unknown))
            return fail_here("unknown key '" + unknown + "'");
        auto name = o.find("name");
        if (name == o.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            return fail_here("every object needs a non-empty \"name\"");
        const std::string& n = name->get_ref<const std::string&>();
        if (n.find('/') != std::string::npos || n == ".") return fail_here("object name '" + n + "' may not contain '/'");
        std::string path = relative_ && depth == 0 && prefix.empty() && !root_taken_ ? "." : prefix + n;
        if (path == ".") root_taken_ = true;
        std::string child_prefix = path == "." ? "" : path + "/";

        auto tag = o.find("tag");
        if (tag != o.end() && !tag->is_string()) return fail_here("\"tag\" must be a string");
        auto active = o.find("active");
        if (active != o.end() && !active->is_boolean()) return fail_here("\"active\" must be true or false");

        Object* object = nullptr;
        if (building()) {
            object = &world_->new_object(n, parent, false);
            if (tag != o.end()) object->tag_ = tag->get<std::string>();
            if (active != o.end()) object->active_self_ = active->get<bool>();
            if (created) created->push_back(object);
        }
        auto transform = o.find("transform");
        if (transform != o.end() && !read_transform(*transform, object)) return false;

        Entry& entry = index_.try_emplace(path).first->second;
        bool first_of_path = !entry.seen;
        entry.seen = true;
        if (first_of_path) entry.object = object;

        auto comps = o.find("components");
        if (comps != o.end()) {
            push(".components");
            if (!comps->is_array()) return fail_pop("expected an array of components");
            for (std::size_t i = 0; i < comps->size(); ++i) {
                push("[" + std::to_string(i) + "]");
                if (!index_component((*comps)[i], object, first_of_path ? &entry : nullptr)) return false;
                pop();
            }
            pop();
        }
        auto children = o.find("children");
        if (children != o.end()) {
            push(".children");
            if (!index(*children, child_prefix, object, depth + 1, nullptr)) return false;
            pop();
        }
        return true;
    }

    bool index_component(const json& c, Object* object, Entry* entry) {
        std::string unknown;
        if (!c.is_object()) return fail_here("expected a component object");
        if (!only_keys(c, {"type", "enabled", "fields"}, &unknown)) return fail_here("unknown key '" + unknown + "'");
        auto type_name = c.find("type");
        if (type_name == c.end() || !type_name->is_string()) return fail_here("a component needs a \"type\"");
        const TypeInfo* type = Registry::instance().find(type_name->get<std::string>());
        if (!type) return fail_here("unknown component type '" + type_name->get<std::string>() + "'");
        if (!type->create) return fail_here("component type '" + type->name + "' cannot be placed in a scene");
        auto enabled = c.find("enabled");
        if (enabled != c.end() && !enabled->is_boolean()) return fail_here("\"enabled\" must be true or false");
        auto fields = c.find("fields");
        if (fields != c.end() && !fields->is_object()) return fail_here("\"fields\" must be an object");

        Component* component = nullptr;
        if (building()) {
            world_->register_component(*object, type->create(), *type);
            component = object->components_.back().get();
            if (enabled != c.end()) component->enabled_ = enabled->get<bool>();
        }
        if (entry) entry->components.emplace_back(type, component);
        if (fields != c.end()) pending_.push_back({&*fields, type, component, place()});
        return true;
    }

    // Pass two: field values, once every object they may point at is known.
    bool decode_fields() {
        for (auto& p : pending_) {
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                place_ = {p.place, ".fields." + it.key()};
                const FieldInfo* f = p.type->field(it.key());
                if (!f) return fail_here(p.type->name + " has no field '" + it.key() + "'");
                void* out = p.component ? f->at(static_cast<Component*>(p.component)) : nullptr;
                if (!f->codec->decode(Node(*it), *this, out)) return false;
            }
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:

    bool read_transform(const json& t, Object* object) {
        push(".transform");
        std::string unknown;
        if (!t.is_object()) return fail_pop("expected an object");
        if (!only_keys(t, {"position", "rotation", "scale"}, &unknown)) return fail_pop("unknown key '" + unknown + "'");
        Transform tr;
        auto read = [&](const char* key, auto* value) {
            auto it = t.find(key);
            if (it == t.end()) return true;
            push(std::string(".") + key);
            bool ok = Codec<std::remove_pointer_t<decltype(value)>>::decode(Node(*it), *this, value);
            pop();
            return ok;
        };
        if (!read("position", &tr.position) || !read("rotation", &tr.rotation) || !read("scale", &tr.scale)) return false;
        if (object) object->transform = tr;
        pop();
        return true;
    }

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

    std::string label_;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path.string(), std::move(scene_name), error);
}

std::shared_ptr<SceneFile> SceneFile::parse(std::string_view text, std::string label, std::string scene_name,
                                            std::string* error) {
    if (std::size_t at = too_deep_at(text); at != std::string_view::npos) {
        *error = label + ": " + line_and_column(text, at) + ": nesting deeper than " + std::to_string(max_nesting) +
                 " levels";
        return nullptr;
    }
    auto doc = std::make_shared<json>();
    DomParser sax(*doc);
    if (!json::sax_parse(text, &sax) || sax.failed()) {
        std::size_t at = sax.position();
        *error = label + ": " + line_and_column(text, at ? at - 1 : 0) + ": malformed JSON (" + sax.reason() + ")";
        return nullptr;
    }
    std::string unknown;
    if (!doc->is_object()) {
        *error = label + ": top level: expected an object with \"objects\"";
        return nullptr;
    }
    if (!only_keys(*doc, {"objects", "templates"}, &unknown)) {
        *error = label + ": top level: unknown key '" + unknown + "'";
        return nullptr;
    }
    auto objects = doc->find("objects");
    if (objects == doc->end()) {
        *error = label + ": top level: missing \"objects\"";
        return nullptr;
    }
    {
        SceneBuilder check(label, nullptr, false);
        check.push("objects");
        if (!check.index(*objects, "", nullptr, 0, nullptr) || !check.decode_fields()) {
            *error = check.error();
            return nullptr;
        }
    }
    auto templates = doc->find("templates");
    if (templates != doc->end()) {
        if (!templates->is_array()) {
            *error = label + ": templates: expected an array of objects";
            return nullptr;
        }
        for (std::size_t i = 0; i < templates->size(); ++i) {
            SceneBuilder check(label, nullptr, true);
            check.push("templates[" + std::to_string(i) + "]");
            if (!check.index_object((*templates)[i], "", nullptr, 0, nullptr) || !check.decode_fields()) {
                *error = check.error();
                return nullptr;
            }
        }
    }
    auto file = std::make_shared<SceneFile>();
    file->doc_ = std::move(doc);
    file->label_ = std::move(label);
    file->scene_ = std::move(scene_name);
    return file;
}

std::vector<Object*> SceneFile::build(World& world, Object* parent) const {
    SceneBuilder builder(label_, &world, false);
    std::vector<Object*> roots;
    builder.push("objects");
    // Validated already; a failure here would be an engine fault, so say so loudly.
    if (!builder.index(doc_->at("objects"), "", parent, 0, &roots) || !builder.decode_fields())
        log_warning("internal: a validated scene failed to build: " + builder.error());
    return roots;
}

bool SceneFile::has_template(std::string_view name) const {
    auto t = doc_->find("templates");
    if (t == doc_->end()) return false;
    for (auto& o : *t)
        if (o.value("name", "") == name) return true;
    return false;
}

Object* SceneFile::build_template(World& world, std::string_view name, Object* parent) const {
    auto& templates = doc_->at("templates");
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (templates[i].value("name", "") != name) continue;
        SceneBuilder builder(label_, &world, true);
        std::vector<Object*> created;
        builder.push("templates[" + std::to_string(i) + "]");
        if (!builder.index_object(templates[i], "", parent, 0, &created) || !builder.decode_fields())
            log_warning("internal: a validated template failed to build: " + builder.error());
        return created.empty() ? nullptr : created.front();
    }
    return nullptr;
}

bool read_build_list(const std::filesystem::path& path,
                     std::vector<std::pair<std::string, std::filesystem::path>>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::parse(text.str(), nullptr, false);
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || scenes == doc.end() || !scenes->is_array()) {
        *error = path.string() + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}]}";
        return false;
    }
    out->clear();
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        auto& s = (*scenes)[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string()) {
            *error = path.string() + ": scenes[" + std::to_string(i) + "]: needs a \"name\" and a \"file\"";
            return false;
        }
        std::filesystem::path file = s["file"].get<std::string>();
        if (file.is_absolute() || file.lexically_normal().string().rfind("..", 0) == 0) {
            *error = path.string() + ": scenes[" + std::to_string(i) + "]: the file must lie inside scenes/";
            return false;
        }
        out->emplace_back(s["name"].get<std::string>(), file);
    }
    return true;
}

}  // namespace engine
