/*
 * Turns scene text into a checked composition, and that composition into live objects.
 * SceneFile::parse runs a SceneBuilder without a world over the scene and over each template,
 * recording what every reference resolved to in a Checked. build and build_template run the same
 * builder with a world and take those records back in order, so both runs must visit objects,
 * components and fields in the same sequence. In either run place covers the whole tree before
 * decode_fields, as a field may point at a later object. The rest reads the build list and tests
 * whether a path stays inside a folder.
 */
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/assets.h"
#include "engine/scene/checked.h"
#include "engine/scene/file_text.h"
#include "engine/scene/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

using json = JsonValue;
using scene::ComponentDesc;
using scene::FieldDesc;
using scene::ObjectDesc;
using scene::Scope;


// Walks composed descriptions: once to check them (no world), then once per
// build. The check resolves references by path; builds take what it found.
class SceneBuilder final : public DecodeContext {
    // Means "no parent" in Placed, "not found" from a lookup, and "the object alone" in a Resolved
    // record. The callers of place write a root's parent as UINT32_MAX, so the two values must
    // stay equal.
    static constexpr std::uint32_t none = UINT32_MAX;
    // One object in visiting order. `parent` is an index into placed_, lower than the object's
    // own, or none for a root. `object` is null during a check.
    struct Placed {
        const ObjectDesc* desc;
        Object* object;
        std::uint32_t parent;
        std::uint32_t first_component;  // in components_, when building
    };

public:
    // A lone template is built with its root at "" so that "." and relative paths reach inside it.
    // Checking: what builds need goes to `out`.
    SceneBuilder(const scene::Composition& composed, bool lone_template, scene::Checked& out)
        : sources_(composed.sources), fields_(composed.fields), descs_(composed.components), world_(nullptr),
          lone_template_(lone_template), out_(&out), checked_(out) {
        if (!lone_template) placed_.reserve(composed.objects_read);  // templates are read into it too: a bound
    }
    // Building: `checked` is what the check of the same objects found.
    SceneBuilder(const scene::Composition& composed, World& world, bool lone_template, const scene::Checked& checked)
        : sources_(composed.sources), fields_(composed.fields), descs_(composed.components), world_(&world),
          lone_template_(lone_template), checked_(checked) {
        placed_.reserve(checked.objects);
        components_.reserve(checked.components);
    }

    // Hands the lists back to this thread's spares, emptied but with their capacity, which is what
    // the next build gains. If either has room for 300 entries, say, both are freed with the
    // builder instead.
    ~SceneBuilder() {
        if (placed_.capacity() > kept_capacity || components_.capacity() > kept_capacity) return;
        placed_.clear();
        components_.clear();
        spare_lists().push_back(std::move(lists_));
    }
    // placed_ and components_ refer into this builder's own lists_, which a copy could not share.
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    bool building() const override { return world_ != nullptr; }
    // Keeps the first failure only, so the message names the cause and not what followed from it.
    void fail(const Node& at, const std::string& message) override {
        if (!error_.empty()) return;
        error_ = sources_.where(&at.json()) + ": " + message;
        const std::string& unread = AssetCatalog::instance().problem();
        if (unknown_asset_ && !unread.empty()) error_ += " (" + unread + ")";
    }

    // A check looks the path up and records the object's index, leaving `out` alone as no object
    // exists yet. A build takes the next record and looks nothing up.
    bool resolve_object(const Node& at, ObjectRef* out) override {
        if (building()) return built_object(at, out);
        std::uint32_t i = lookup(at);
        if (i == none) return false;
        out_->resolved.push_back({i, none});
        return true;
    }

    bool resolve_component(const Node& at, const TypeInfo& type, ComponentRefBase* out) override {
        if (building()) {
            const scene::Checked::Resolved* r = next_resolved(at);
            if (!r) return false;
            // The recorded component counts within its object, so it is added to where that
            // object's components start: start 5 and component 2 read components_[7]. A record of
            // an object alone gives null and is refused below.
            Component* found =
                r->component == none ? nullptr : components_[placed_[r->object].first_component + r->component];
            // The check saw this type there; bytes read back from a cooked form are trusted no further.
            if (!found || !found->type().is_a(type)) {
                fail(at, "the build does not follow the check of this scene");
                return false;
            }
            if (out) out->assign(found);
            return true;
        }
        return check_component(at, type);
    }

    // Checked like a component reference, so an object without a component of `type` is refused,
    // but a build hands out the object and leaves the component index unused.
    bool resolve_holder(const Node& at, const TypeInfo& type, ObjectRef* out) override {
        return building() ? built_object(at, out) : check_component(at, type);
    }

    bool asset_exists(AssetKind kind, const std::string& name) override {
        unknown_asset_ = !AssetCatalog::instance().has(kind, name);  // the failure that follows says why, if known
        return !unknown_asset_;
    }

protected:
    // Only a check has an out_. A build gets null here and reads the values already kept through
    // next_kept.
    void* keep_space(std::size_t size, std::size_t align, void (*destroy)(void*)) override {
        return out_ ? out_->make_room(size, align, destroy) : nullptr;
    }
    // Hands out the kept values one at a time in stored order, so a build has to ask for them in
    // the same sequence as the check; null during a check or once they run out.
    const void* next_kept() override {
        return building() && next_kept_ < checked_.kept.size() ? checked_.kept[next_kept_++].value : nullptr;
    }

private:
    bool built_object(const Node& at, ObjectRef* out) {
        // The record is used up even when `out` is null: skipping it would give every later
        // reference the record of the one before.
        const scene::Checked::Resolved* r = next_resolved(at);
        if (r && out) *out = ObjectRef(placed_[r->object].object);
        return r != nullptr;
    }

    // Checking: the component of `type` on the object at `at`'s path, noted for the builds.
    bool check_component(const Node& at, const TypeInfo& type) {
        std::uint32_t i = lookup(at);
        if (i == none) return false;
        const ObjectDesc& d = *placed_[i].desc;
        // The first component that fits wins, so of two that are both a `type` the one listed
        // first is taken. `k` counts within the object, which is the form resolve_component
        // expects back.
        for (std::uint32_t k = 0; k < d.component_count; ++k)
            if (descs_[d.first_component + k].type->is_a(type)) {
                out_->resolved.push_back({i, static_cast<std::uint32_t>(k)});
                return true;
            }
        fail(at, "object '" + std::string(at.as_string()) + "' has no " + type.name);
        return false;
    }

public:
    // Pass one: objects and components, parents before children.
    bool place(const ObjectDesc& d, Object* parent, std::uint32_t parent_index, int depth) {
        // A root has depth 0, so a root with exactly max_object_depth levels of children below it
        // still passes.
        if (depth > scene::max_object_depth) {
            fail(Node(*d.at), "objects nest deeper than " + std::to_string(scene::max_object_depth));
            return false;
        }
        Object* object = nullptr;
        if (building()) {
            object = &world_->new_object(std::string(d.name), parent, false);
            if (d.tag) object->tag_ = d.tag->as_string();
            object->active_self_ = d.active;
        }
        // Runs in a check as well, with a null object, so a bad transform is refused before
        // anything is built.
        if (d.transform && !read_transform(*d.transform, object)) return false;
        // Taken before the push, so it is this object's own place and the parent index its
        // children get. Pushing before the children are visited is what keeps parents ahead of
        // them in placed_, and components_.size() is read before this object adds its own
        // components.
        auto index = static_cast<std::uint32_t>(placed_.size());
        placed_.push_back({&d, object, parent_index, static_cast<std::uint32_t>(components_.size())});
        if (building()) {
            object->components_.reserve(d.component_count);
            for (std::uint32_t k = 0; k < d.component_count; ++k) {
                const ComponentDesc& c = descs_[d.first_component + k];
                world_->register_component(*object, c.type->create(), *c.type);
                // Takes the last entry as the component just registered, so register_component has
                // to append to the object's list.
                Component* component = object->components_.back().get();
                component->enabled_ = c.enabled;
                components_.push_back(component);
            }
        }
        for (const ObjectDesc& child : d.children)
            if (!place(child, object, index, depth + 1)) return false;
        return true;
    }

    // Pass two: field values, once every object they may point at is known.
    bool decode_fields() {
        // This order of objects, components and fields is what ties a build to its check: records
        // are taken by position, not by name, so a field visited out of turn would receive another
        // field's target.
        for (std::uint32_t i = 0; i < placed_.size(); ++i) {
            const Placed& p = placed_[i];
            // Tells scope_root where to start climbing for references inside a template.
            current_ = i;
            for (std::uint32_t k = 0; k < p.desc->component_count; ++k) {
                const ComponentDesc& c = descs_[p.desc->first_component + k];
                // Null in a check, and the codec then gets a null target too: it has to validate
                // the value without writing it.
                Component* component = building() ? components_[p.first_component + k] : nullptr;
                for (std::uint32_t j = 0; j < c.field_count; ++j) {
                    const FieldDesc& f = fields_[c.first_field + j];
                    const FieldInfo* info = f.info;
                    // A field name that the component's type does not know arrives with a null
                    // info and is refused here, before anything uses the codec.
                    if (!info) {
                        fail(Node(f.value()), c.type->name + " has no field '" + std::string(f.key()) + "'");
                        return false;
                    }
                    // Set for each field, not each component, because a patch can write a field of
                    // a template's component from a different scope.
                    scope_ = f.scope;
                    if (!info->codec->decode(Node(f.value()), *this, component ? info->at(component) : nullptr))
                        return false;
                }
            }
        }
        return true;
    }

    const std::string& error() const { return error_; }
    // The objects built without a parent in the file, in file order.
    std::vector<Object*> roots() const {
        // Goes by the parent index, not the parent object, so objects that build hung under an
        // existing `parent` still count as roots.
        std::vector<Object*> out;
        for (const Placed& p : placed_)
            if (p.parent == none) out.push_back(p.object);
        return out;
    }
    // place pushes a root before its children, so the front is the template's root even if a later
    // step failed; null if not even the root was placed.
    Object* first_root() const { return placed_.empty() ? nullptr : placed_.front().object; }
    // The end of a check that passed: how much each build places.
    void count_placed() {
        // Components are summed from the descriptions because components_ stays empty in a check.
        // The sum adds to what `out_` holds, so each check needs a fresh Checked.
        out_->objects = placed_.size();
        for (const Placed& p : placed_) out_->components += p.desc->component_count;
    }

private:
    // Building: what the check found for the next reference, when it names a placed object (and component).
    const scene::Checked::Resolved* next_resolved(const Node& at) {
        // Moves on by one record per call, also when that record is then refused. The bounds tests
        // come before any use of the indexes, so a record that does not match these objects ends
        // in a message and not in a read past the lists.
        if (next_resolved_ < checked_.resolved.size()) {
            const scene::Checked::Resolved& r = checked_.resolved[next_resolved_++];
            if (r.object < placed_.size() &&
                (r.component == none || r.component < placed_[r.object].desc->component_count))
                return &r;
        }
        fail(at, "the build does not follow the check of this scene");  // an engine fault
        return nullptr;
    }

    bool read_transform(const json& t, Object* object) {
        if (!t.is_object()) {
            fail(Node(t), "expected an object");
            return false;
        }
        // Starts from the defaults, so a key left out keeps its default value. The object is
        // assigned only after the loop, so a refused key leaves its transform as it was.
        Transform tr;
        for (const JsonMember* m = t.begin_members(); m != t.end_members(); ++m) {
            Node value(*m->value);
            // An unknown key falls to the last branch, where the comma operator reports it and
            // then yields false.
            bool ok = m->key == "position" ? Codec<Vec3>::decode(value, *this, &tr.position)
                      : m->key == "rotation" ? Codec<Quat>::decode(value, *this, &tr.rotation)
                      : m->key == "scale"    ? Codec<Vec3>::decode(value, *this, &tr.scale)
                                             : (fail(Node(t), "unknown key '" + std::string(m->key) + "'"), false);
            if (!ok) return false;
        }
        if (object) object->transform = tr;
        return true;
    }

    // The placed object a reference names, or none (having said why). Inside a
    // template, paths start at the nearest copy of it, "." being that copy.
    std::uint32_t lookup(const Node& at) {
        const std::string_view written = at.as_string();
        std::uint32_t found = none;
        // Scope 0 searches from the top of what was placed. Any other scope starts at a copy of
        // its template: for a field of the copy Grid/Cell_2, "Label" means Grid/Cell_2/Label,
        // whatever Grid/Cell_1 holds.
        if (scope_ == 0) {
            found = index().find(none, written);
        } else {
            const std::uint32_t root = scope_root();
            found = written == "." ? index().class_of(root) : index().find(root, written);
        }
        if (found == none) fail(at, "no object at '" + std::string(written) + "'" + (scope_ != 0 ? " inside the template" : ""));
        return found;
    }

    // The nearest object, from the one being decoded up, that is a copy of the field's template.
    std::uint32_t scope_root() const {
        // Starts with the current object itself, as a copy's root may hold the field. When copies
        // of one template sit inside each other, the innermost is found first.
        for (std::uint32_t i = current_; i != none; i = placed_[i].parent) {
            const auto& scopes = placed_[i].desc->scopes;
            if (std::find(scopes.begin(), scopes.end(), scope_) != scopes.end()) return i;
        }
        return none;
    }

    // Made only once some field refers to an object.
    const scene::PathIndex& index() {
        // Built from placed_ at its present size, so it must not be asked for until every root has
        // been placed. decode_fields is the first to need it, and builds work from records without
        // it.
        if (index_) return *index_;
        index_ = std::make_unique<scene::PathIndex>(
            static_cast<std::uint32_t>(placed_.size()), [&](std::uint32_t i) { return placed_[i].parent; },
            [&](std::uint32_t i) { return placed_[i].desc->name; }, lone_template_);
        return *index_;
    }

    // References, not copies: the composition and the Checked must outlive the builder, and
    // placed_ holds pointers into the composition's objects too.
    const scene::Sources& sources_;
    const std::vector<FieldDesc>& fields_;
    const std::vector<ComponentDesc>& descs_;
    // Null during a check; building() tests nothing else.
    World* world_;
    bool lone_template_;
    scene::Checked* out_ = nullptr;  // checking
    // In a check this is the same Checked as `out_`; in a build it is the finished one, read only.
    const scene::Checked& checked_;
    // The bookkeeping lists outlive a build for the next one: a copy spawned each
    // frame allocates only what it makes. A build started from a callback of
    // another takes lists of its own.
    struct Lists {
        std::vector<Placed> placed;
        std::vector<Component*> components;
    };
    static std::vector<std::unique_ptr<Lists>>& spare_lists() {
        // One set of spares per thread, so builders on two threads do not meet here and no lock is
        // needed.
        thread_local std::vector<std::unique_ptr<Lists>> spare;
        return spare;
    }
    static std::unique_ptr<Lists> take_lists() {
        auto& spare = spare_lists();
        if (spare.empty()) return std::make_unique<Lists>();
        // Removed from the spares while in use, so a build started in the middle of this one
        // cannot be given the same lists.
        std::unique_ptr<Lists> lists = std::move(spare.back());
        spare.pop_back();
        return lists;
    }
    static constexpr std::size_t kept_capacity = 256;  // a scene's lists are let go: only small ones stay
    // Must be declared before placed_ and components_: members are initialised in order of
    // declaration, and those two bind to what this points at.
    std::unique_ptr<Lists> lists_ = take_lists();
    std::vector<Placed>& placed_ = lists_->placed;
    std::vector<Component*>& components_ = lists_->components;
    std::unique_ptr<scene::PathIndex> index_;
    // Cursors into the check's records. They only move forward, so a builder serves one build and
    // is then done.
    std::size_t next_resolved_ = 0, next_kept_ = 0;  // building
    std::uint32_t current_ = none;
    Scope scope_ = 0;
    bool unknown_asset_ = false;
    std::string error_;
};

namespace {
bool read_text(const std::filesystem::path& path, std::string* text, std::string* error) {
    std::string why;
    if (read_file_text(path, text, &why)) return true;
    *error = path.string() + ": cannot be read: " + why;
    return false;
}
}  // namespace

std::shared_ptr<SceneFile> SceneFile::read(const std::filesystem::path& path, std::string scene_name,
                                           std::string* error, const SceneLookup* lookup) {
    std::string text;
    if (!read_text(path, &text, error)) return nullptr;
    return parse(text, path.string(), std::move(scene_name), error, lookup);
}

// Composes the text, checks the scene, checks each template on its own, and only then makes a
// file. The first failure sets `error` and gives null, so a SceneFile from here has passed all its
// checks.
std::shared_ptr<SceneFile> SceneFile::parse(std::string_view text, std::string label, std::string scene_name,
                                            std::string* error, const SceneLookup* lookup) {
    auto composed = std::make_shared<scene::Composition>();
    if (!scene::compose(text, label, scene_name, lookup, composed.get(), error)) return nullptr;
    {
        auto checked = std::make_shared<scene::Checked>();
        SceneBuilder check(*composed, false, *checked);
        for (const ObjectDesc& root : composed->objects)
            if (!check.place(root, nullptr, UINT32_MAX, 0)) break;
        // Skipped when placing failed: with part of the tree absent, a good reference could be
        // reported as naming nothing.
        if (check.error().empty()) check.decode_fields();
        if (!check.error().empty()) {
            *error = check.error();
            return nullptr;
        }
        check.count_placed();
        composed->checked = std::move(checked);
    }
    // Each template is checked even if no object copies it, so a fault in it shows when the file
    // is read and not at the first spawn. Each gets its own Checked, since its records index
    // objects counted from its own root.
    for (scene::TemplateDesc& t : composed->templates) {
        auto checked = std::make_shared<scene::Checked>();
        SceneBuilder check(*composed, true, *checked);
        if (!check.place(t.root, nullptr, UINT32_MAX, 0) || !check.decode_fields()) {
            *error = check.error();
            return nullptr;
        }
        check.count_placed();
        t.checked = std::move(checked);
    }
    // fail asks sources where a node was written, so the texts have to stay until the last check
    // is over.
    composed->sources.drop_texts();
    return from_composition(std::move(composed), std::move(label), std::move(scene_name));
}

// Checks nothing itself: `composed` and each of its templates must already carry their `checked`,
// which build and build_template dereference without a test.
std::shared_ptr<SceneFile> SceneFile::from_composition(std::shared_ptr<const scene::Composition> composed,
                                                       std::string file_label, std::string scene_name) {
    auto file = std::make_shared<SceneFile>();
    file->composed_ = std::move(composed);
    file->label_ = std::move(file_label);
    file->scene_ = std::move(scene_name);
    return file;
}

std::vector<Object*> SceneFile::build(World& world, Object* parent) const {
    SceneBuilder builder(*composed_, world, false, *composed_->checked);
    bool ok = true;
    // Once a root fails, `ok` stops the later ones from being placed, and decode_fields is skipped
    // as well.
    for (const ObjectDesc& root : composed_->objects) ok = ok && builder.place(root, parent, UINT32_MAX, 0);
    // Checked already; a failure here would be an engine fault, so say so loudly.
    if (!ok || !builder.decode_fields()) log_warning("internal: a checked scene failed to build: " + builder.error());
    // After a failure this still returns the roots made so far; nothing is taken back out of the
    // world.
    return builder.roots();
}

// The result points into composed_ and lasts as long as that composition.
const scene::TemplateDesc* SceneFile::find_template(std::string_view name) const {
    for (const auto& t : composed_->templates)
        if (t.name == name) return &t;
    return nullptr;
}

bool SceneFile::has_template(std::string_view name) const { return find_template(name) != nullptr; }

std::vector<std::string> SceneFile::template_names() const {
    std::vector<std::string> names;
    for (const auto& t : composed_->templates) names.emplace_back(t.name);
    return names;
}

// An unknown name gives null with no warning, unlike a failed build, which is logged and may still
// return the root it placed.
Object* SceneFile::build_template(World& world, std::string_view name, Object* parent) const {
    const scene::TemplateDesc* t = find_template(name);
    if (!t) return nullptr;
    SceneBuilder builder(*composed_, world, true, *t->checked);
    if (!builder.place(t->root, parent, UINT32_MAX, 0) || !builder.decode_fields())
        log_warning("internal: a checked template failed to build: " + builder.error());
    return builder.first_root();
}

namespace {

// Returns false in every case so that a caller can end with it directly; `unresolved` may be null.
bool cannot_resolve(const std::error_code& ec, std::string* unresolved) {
    if (unresolved)
        *unresolved = ec == std::errc::too_many_symbolic_link_levels ? "is a symbolic link loop"
                                                                      : "cannot be resolved: " + ec.message();
    return false;
}

// `path` against a folder already resolved: every link on the way costs a look-up.
bool inside_resolved(const std::filesystem::path& root, const std::filesystem::path& path, std::string* unresolved) {
    std::error_code ec;
    // Resolves links in the part of the path that exists and only normalises the rest, so a file
    // not yet written can be tested too.
    auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec) return cannot_resolve(ec, unresolved);
    // Compares whole path parts, not characters: /data/scenes holds /data/scenes/a.json but not
    // /data/scenes2/a.json, which differs before the root's parts run out. The folder itself
    // counts as inside.
    auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return r == root.end();
}

}  // namespace

bool inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path, std::string* unresolved) {
    std::error_code ec;
    // The folder is resolved as well: if it were reached through a link, its parts as written
    // would not match those of a resolved path.
    auto root = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return cannot_resolve(ec, unresolved);
    return inside_resolved(root, path, unresolved);
}

bool read_build_list(const std::filesystem::path& path,
                     std::vector<std::pair<std::string, std::filesystem::path>>* out, std::string* error) {
    std::string text;
    if (!read_text(path, &text, error)) return false;
    const std::string label = path.string();
    JsonError bad;
    auto doc = read_json(text, &bad, scene::max_nesting, true);
    if (!doc) {
        *error = label + ": " + json_line_and_column(text, bad.offset) + ": " + bad.reason;
        return false;
    }
    // One bad entry refuses the whole list: a list cut short would only say "not in the build list" later.
    auto refuse = [&](const JsonValue& at, const std::string& why) {
        std::string place = doc->path_of(&at);
        *error = label + ": " + json_line_and_column(text, at.offset()) + ", " + (place.empty() ? "top level" : place) +
                 ": " + why;
        return false;
    };
    const JsonValue& root = doc->root();
    // Looked up before the kind of `root` is tested, so find has to accept a value that is not an
    // object.
    const JsonValue* scenes = root.find("scenes");
    if (!root.is_object() || root.size() != 1 || !scenes)
        return refuse(root, R"(expected {"scenes": [{"name": ..., "file": ...}, ...]})");
    if (!scenes->is_array()) return refuse(*scenes, "expected an array of scenes");
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    // Resolved once for all entries. A failure is not reported here but held in `ec` and blamed on
    // the first entry that reaches the path test; a list without entries passes.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ec);
    // Filled aside and moved to `out` at the very end, so a refusal leaves the caller's list
    // untouched.
    std::vector<std::pair<std::string, std::filesystem::path>> list;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const JsonValue& s = (*scenes)[i];
        const JsonValue* name = s.find("name");
        const JsonValue* file = s.find("file");
        // Two members with both names found leaves no room for an extra or misspelt key.
        if (!s.is_object() || s.size() != 2 || !name || !file)
            return refuse(s, R"(each scene is {"name": ..., "file": ...} and nothing else)");
        if (!name->is_string() || name->as_string().empty()) return refuse(*name, "a scene's name is a non-empty string");
        if (!file->is_string() || file->as_string().empty()) return refuse(*file, "a scene's file is a non-empty string");
        for (const auto& [earlier, _] : list)
            if (earlier == name->as_string()) return refuse(*name, "scene '" + earlier + "' is listed twice");
        std::filesystem::path relative = file->as_string();
        // Refuses ".." even where the path would come back inside, as in "a/../b.json". Links do
        // not show in the written path, so they are left to inside_resolved.
        bool climbs = std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
        std::string unresolved;
        if (ec) cannot_resolve(ec, &unresolved);
        // An absolute path is refused even if it points into the folder. `unresolved` is filled
        // only when a look-up failed, and the message turns on that: empty means the path leaves
        // the folder, otherwise it gives the look-up's own reason.
        if (relative.is_absolute() || climbs || ec || !inside_resolved(resolved, folder / relative, &unresolved))
            return refuse(*file, "'" + std::string(file->as_string()) + "' " +
                                     (unresolved.empty() ? "leaves the data folder's scenes/" : unresolved));
        // Stored as written, relative to the list's folder, so whoever opens the file has to join
        // the two.
        list.emplace_back(name->as_string(), std::move(relative));
    }
    *out = std::move(list);
    return true;
}

}  // namespace engine
