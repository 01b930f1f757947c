#pragma once
// The scene loader's first step: a scene file's JSON turned into the tree of
// object descriptions it stands for, with "extends" and template copies
// already applied. Values stay where they were read (pointers into their
// documents), so a later message can still name their file, line and place.
// See engine/scene/scene_file.h for the format.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/json_reader.h"

namespace engine {

struct TypeInfo;
struct FieldInfo;

// Finds the file of a scene named in "extends" (false with a message if none).
using SceneLookup = std::function<bool(std::string_view scene, std::filesystem::path* file, std::string* error)>;

namespace scene {

// References in a field resolve against its scope: 0 is the scene's root;
// any other is a template, and resolves relative to the nearest enclosing
// object that is a copy of it.
using Scope = std::uint32_t;

struct FieldDesc {
    const JsonMember* member;  // its key and value as read
    const FieldInfo* info;     // null when the type has no such field (refused by the check)
    Scope scope;
    std::string_view key() const { return member->key; }
    const JsonValue& value() const { return *member->value; }
};

struct ComponentDesc {
    const TypeInfo* type;
    // Its fields in Composition::fields. A range is never changed once
    // written (a patch writes a new one), so copies of a template share them.
    std::uint32_t first_field = 0, field_count = 0;
    bool enabled = true;
};

// An object's components are a range of Composition::components, shared like
// field ranges: a patch gives the object a range of its own first. Leaves own
// no memory, so a flat scene costs no allocation per object.
struct ObjectDesc {
    ObjectDesc() {}  // every member has its own default: no zero-filling first, one per object read
    std::string_view name;
    const JsonValue* tag = nullptr;  // a string, when given
    const JsonValue* transform = nullptr;
    const JsonValue* at = nullptr;  // the entry, for messages
    std::uint32_t first_component = 0, component_count = 0;
    bool active = true;
    std::vector<Scope> scopes;  // on a copy's root: the templates it is a copy of
    std::vector<ObjectDesc> children;
};

// Objects by path, without writing paths out. Objects are numbered in the
// order they are placed (parents first); objects with the same path form one
// class, named by its first member in file order, and a path is resolved one
// name at a time within classes, so it reaches the first object at exactly
// that path. Made when the check first meets a reference.
class PathIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    // `parent_of(i)` is object i's parent (none for a root), `name_of(i)` its name; a lone
    // template's root is not named.
    template <class ParentOf, class NameOf>
    PathIndex(std::uint32_t count, ParentOf parent_of, NameOf name_of, bool lone_root);
    // The first object at `path` ("A/B"), walking from object `from` (none: the top). None when absent.
    std::uint32_t find(std::uint32_t from, std::string_view path) const;
    // The first object at the same path as `object` (a lone template's root for none).
    std::uint32_t class_of(std::uint32_t object) const { return object == none ? top_ : class_[object]; }

private:
    // A slot is 8 bytes, so a large scene's table stays in cache; the name and
    // parent class of the object in it are compared only when the tags agree.
    struct Slot {
        std::uint32_t object = none;  // none: an empty slot
        std::uint32_t tag = 0;        // the upper half of the hash
    };
    static std::uint64_t hash(std::uint32_t parent_class, std::string_view name);
    std::uint32_t start(std::uint32_t from) const;
    std::uint32_t child(std::uint32_t parent_class, std::string_view name) const;
    // The slot of the first object named `name` under `parent_class`, or the empty one where it would go.
    std::size_t first_slot(std::uint64_t hash, std::uint32_t parent_class, std::string_view name) const;
    std::uint32_t top_ = none;  // a lone template's root
    std::vector<std::uint32_t> class_;
    std::vector<std::uint32_t> parent_class_;  // of each object
    std::vector<std::string_view> names_;      // of each object
    std::vector<Slot> slots_;  // open addressing, a power of two at least twice the objects
};

template <class ParentOf, class NameOf>
PathIndex::PathIndex(std::uint32_t count, ParentOf parent_of, NameOf name_of, bool lone_root) {
    std::size_t size = 16;
    while (size < 2 * std::size_t{count}) size *= 2;
    slots_.resize(size);
    class_.resize(count);
    parent_class_.resize(count, none);
    names_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t parent = parent_of(i);
        if (lone_root && parent == none) {
            top_ = class_[i] = i;  // reached as "." only; its children are at the top
            continue;
        }
        const std::uint32_t parent_class = start(parent);
        const std::string_view name = name_of(i);
        parent_class_[i] = parent_class;
        names_[i] = name;
        const std::uint64_t h = hash(parent_class, name);
        Slot& slot = slots_[first_slot(h, parent_class, name)];
        if (slot.object == none) slot = {i, static_cast<std::uint32_t>(h >> 32)};
        class_[i] = slot.object;
    }
}

// What the check of a list of objects worked out for their builds (engine/scene/scene_file.cpp).
struct Checked;

struct TemplateDesc {
    std::string_view name;
    Scope scope = 0;
    ObjectDesc root;
    std::shared_ptr<const Checked> checked;  // set by the check
};

// One text read for a scene: the file itself or one it extends.
struct Source {
    std::string label;
    std::string owned;      // the text of a file read here, kept while messages may need it
    std::string_view text;  // the text as written (the document decodes escapes in place)
    std::shared_ptr<const JsonDocument> doc;
    std::string scene;  // the scene of the build list it holds
};

class Sources {
public:
    // `text` must outlive the messages; `owned`, when given, is where it lives.
    Source& add(std::string label, std::string owned, std::string_view text,
                      std::shared_ptr<const JsonDocument> doc);
    // "file: line L, column C, place" of a value read from one of the sources.
    std::string where(const JsonValue* value) const;
    // The texts are needed for messages only; a file that passed keeps its documents.
    void drop_texts();
    const std::string& first_label() const;
    const std::vector<std::shared_ptr<Source>>& all() const { return sources_; }

private:
    std::vector<std::shared_ptr<Source>> sources_;
};

struct Composition {
    Sources sources;
    std::vector<FieldDesc> fields;  // of every component, in ranges
    std::vector<ComponentDesc> components;  // of every object, in ranges
    std::size_t objects_read = 0;  // an upper bound on the objects a check places
    std::vector<ObjectDesc> objects;
    std::shared_ptr<const Checked> checked;  // of `objects`, set by the check
    std::vector<TemplateDesc> templates;
    std::shared_ptr<const void> storage;  // what names and values point into, when not the sources' documents
};

// Reads and composes one scene text (which must outlive `out`'s messages, or
// call out->sources.drop_texts() first). False with one message on refusal.
bool compose(std::string_view text, const std::string& label, const std::string& scene, const SceneLookup* lookup,
             Composition* out, std::string* error);

constexpr int max_nesting = 200;       // deeper text is refused by the reader
constexpr int max_object_depth = 64;   // children of children...
constexpr std::size_t max_objects = 1u << 21;  // copies of copies can multiply

}  // namespace scene
}  // namespace engine
