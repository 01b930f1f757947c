/*
 * Holds the tables of component types, records and enums, finds fields and operations in them, and
 * decodes scene values into typed fields. Registrations fill the tables; the first look-up of a
 * type afterwards runs finalize, which merges base types into derived ones. A decoder checks its
 * node, reports a refusal through the context's fail and returns false; the codecs at the end
 * connect the decoders to the C++ field types. The output pointer is null on a checking pass, so
 * codecs must test it before writing.
 */
#include "engine/core/registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

std::string_view arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::none: return "no argument";
        case ArgKind::string: return "a string";
        case ArgKind::integer: return "an int";
        case ArgKind::real: return "a float";
        case ArgKind::boolean: return "a bool";
        case ArgKind::several: return "several arguments";
    }
    return "?";
}

// Strings are quoted so that a message tells the text "3" from the number 3. Floats print with %g,
// which gives six significant digits: 0.1f shows as 0.1.
std::string arg_to_string(const Arg& arg) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
            return buf;
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(V{}, arg);
}

namespace detail {
// The one conversion made is int to float: 3 becomes 3.0f, but 3.0f is refused for an int and the
// string "3" for either. Cases that succeed return directly; those that break out of the switch
// end in the failure below.
Arg coerce(const Arg& arg, ArgKind kind, bool* ok) {
    *ok = true;
    switch (kind) {
        case ArgKind::none: return Arg{};  // an argument given to a no-argument call is ignored
        case ArgKind::string:
            if (auto* s = std::get_if<std::string>(&arg)) return *s;
            break;
        case ArgKind::integer:
            if (auto* i = std::get_if<int>(&arg)) return *i;
            break;
        case ArgKind::real:
            if (auto* f = std::get_if<float>(&arg)) return *f;
            if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
            break;
        case ArgKind::boolean:
            if (auto* b = std::get_if<bool>(&arg)) return *b;
            break;
        case ArgKind::several: break;  // only through call_args
    }
    *ok = false;
    return Arg{};
}
}  // namespace detail

bool DecodeContext::resolve_holder(const Node& at, const TypeInfo& type, ObjectRef* out) {
    ComponentRefBase found;
    // Without an output the component is still resolved, so a bad path is reported while checking.
    if (!resolve_component(at, type, out ? &found : nullptr)) return false;
    if (out) {
        Component* c = found.get_component();
        *out = c ? ObjectRef(&c->object()) : ObjectRef();
    }
    return true;
}

// ---- tables -----------------------------------------------------------------

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (same_key(f.name, n)) return &f;
    return nullptr;
}

namespace {
// The innermost field at `address`: a record shares its address with its first field.
bool locate_in(const FieldCodec& codec, void* field, const void* address, std::string& path) {
    // The record's own fields are searched before the record itself; otherwise an address shared
    // with the first field would be reported as the whole record. For field "price" in the second
    // element of "rows", path grows from "rows" to "rows[1].price".
    if (codec.record) {
        const RecordInfo* r = codec.record();
        std::string sub;
        if (r && r->locate(field, address, sub)) {
            path += "." + sub;
            return true;
        }
    }
    if (codec.element) {
        std::size_t n = codec.size(field);
        for (std::size_t i = 0; i < n; ++i) {
            // A fresh suffix per element keeps failed tries out of path, which is extended only on
            // a match.
            std::string sub = "[" + std::to_string(i) + "]";
            if (locate_in(*codec.element, codec.element_at(field, i), address, sub)) {
                path += sub;
                return true;
            }
        }
    }
    // The address must be the start of the field: one pointing at the y of a vector matches
    // nothing, as a vector has no field table.
    return field == address;
}
}  // namespace

// For a component type, owner must be the Component pointer; for a record, the record itself. The
// search works on a copy of the name, so path is untouched when nothing matches.
bool RecordInfo::locate(void* owner, const void* address, std::string& path) const {
    for (auto& f : fields) {
        std::string p = f.name;
        if (locate_in(*f.codec, f.at(owner), address, p)) {
            path = p;
            return true;
        }
    }
    return false;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (same_key(o.name, n)) return &o;
    return nullptr;
}

// Picks among operations of one name by trying the conversion in registration order. An int
// therefore goes to whichever of an int and a float overload was registered first.
const OpInfo* TypeInfo::op(std::string_view n, const Arg& arg) const {
    for (auto& o : ops) {
        bool ok = false;
        if (o.name == n) detail::coerce(arg, o.arg, &ok);
        // Converting to no argument always succeeds, so that overload is passed over when an
        // argument is given: with Show() and Show(int) registered, 5 reaches the second. If Show()
        // stands alone, the fallback below still finds it and the argument is ignored.
        if (ok && (o.arg != ArgKind::none || arg.index() == 0)) return &o;
    }
    return op(n);
}

// Types are compared by address, and ancestors is filled by merge_bases, so this holds for types
// obtained through the registry's look-ups.
bool TypeInfo::is_a(const TypeInfo& other) const {
    return this == &other || std::find(ancestors.begin(), ancestors.end(), &other) != ancestors.end();
}

const StaticField* TypeInfo::static_field(std::string_view n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

// Where two members share a value, the one listed first gives the name.
const std::string* EnumInfo::name_of(int value) const {
    for (auto& [n, v] : members)
        if (v == value) return &n;
    return nullptr;
}

const int* EnumInfo::value_of(std::string_view n) const {
    for (auto& m : members)
        if (m.first == n) return &m.second;
    return nullptr;
}

// Never destroyed: taking every type apart at exit cost every run a tenth of a
// millisecond, and it outlives every static that may still look a type up.
Registry& Registry::instance() {
    // Creating it on first use lets registrations that run as static initialisers in other source
    // files find it, whatever their order.
    static Registry* registry = new Registry;
    return *registry;
}

// Registering a name again redirects by_name_ to the new type, but the old one stays in types_, so
// pointers already handed out remain valid. Clearing finalized_ makes the next type look-up merge
// bases again, and the raised added_ makes the recent entries in find stale.
void Registry::add(std::unique_ptr<TypeInfo> type) {
    TypeInfo* t = type.get();
    types_.push_back(std::move(type));
    by_name_[t->name] = t;
    ++added_;
    by_type_[t->type] = t;
    finalized_ = false;
}

// Unlike a component type, a record registered again for the same C++ type replaces the earlier
// one and destroys it.
void Registry::add_record(std::type_index type, std::unique_ptr<RecordInfo> info) { records_[type] = std::move(info); }
void Registry::add_enum(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

void Registry::finalize() {
    if (finalized_) return;
    finalized_ = true;
    for (auto& t : types_) merge_bases(*t);
}

// A derived type takes its bases' fields and operations, keeping its own where
// the names meet. Bases merge first, so registration order does not matter
// (a grandchild must see its grandparent's fields too).
void Registry::merge_bases(TypeInfo& t) {
    if (t.bases.empty()) return;
    // Emptying the list before the loop marks this type as merged: a later visit, through another
    // derived type or another finalize, returns at once instead of adding the same ancestors
    // twice.
    auto bases = std::move(t.bases);
    t.bases.clear();
    for (auto b : bases) {
        auto it = by_type_.find(b);
        if (it == by_type_.end() || it->second == &t) {
            // Later means the next finalize after another type has been added.
            if (it == by_type_.end()) t.bases.push_back(b);  // not registered yet: try again later
            continue;
        }
        TypeInfo* base = it->second;
        merge_bases(*base);
        // The base is complete by now, so copying its ancestors after it keeps the nearest first:
        // for C derived from B derived from A, the list is B, A.
        t.ancestors.push_back(base);
        for (const TypeInfo* a : base->ancestors) t.ancestors.push_back(a);
        // Inherited fields go before the type's own: a base with a and b and a type with b and c
        // give a, b, c, where b is the type's own. A copied field keeps the base's address
        // function, which also works on a derived component.
        std::vector<FieldInfo> fields;
        for (auto& f : base->fields)
            if (!t.field(f.name)) fields.push_back(f);
        fields.insert(fields.end(), t.fields.begin(), t.fields.end());
        t.fields = std::move(fields);
        for (auto& o : base->ops)
            if (!t.op(o.name)) t.ops.push_back(o);
    }
}

const TypeInfo* Registry::find(std::string_view name) {
    finalize();
    // A scene names the same few types over and over, in turn: a few types
    // found lately, by length and first letter, answer most look-ups without
    // hashing. (A registration since may have replaced one: `added_` tells.)
    struct Recent {
        const TypeInfo* type = nullptr;
        std::size_t added = 0;
    };
    thread_local std::array<Recent, 16> recent;
    // The name "Label" has length 5 and first letter 76, so 5 * 7 + 76 = 111, and 111 % 16 picks
    // slot 15. Names that share a slot just displace each other, since the full name is compared
    // before the slot is used. The empty name is tested first because it has no first letter to
    // read.
    Recent& slot = recent[(name.size() * 7 + (name.empty() ? 0 : static_cast<unsigned char>(name[0]))) % recent.size()];
    if (slot.type && slot.added == added_ && same_key(slot.type->name, name)) return slot.type;
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return nullptr;
    slot = {it->second, added_};
    return it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
    finalize();
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// There is no finalize here because records have no bases to merge. Null means unregistered, which
// decode_record reports.
const RecordInfo* Registry::find_record(std::type_index type) {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}

// The pointer leads into the map, whose elements stay in place as it grows, so later registrations
// of other enums leave it valid.
const EnumInfo* Registry::find_enum(std::type_index type) {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> Registry::types() {
    finalize();
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// Within a type the statics are restored before its reset hooks run, so a hook sees its own type's
// initial values; statics of types registered later still hold their old ones.
void Registry::reset_statics() {
    for (auto& t : types_) {
        for (auto& s : t->statics) s.reset();
        for (auto& r : t->resets) r();
    }
}

bool Registry::locate_static(const void* address, std::string& name) {
    for (auto& t : types_)
        for (auto& s : t->statics) {
            // The prefix is in place before the search because locate_in only appends, giving
            // "Type.field" or, inside an array, "Type.field[2]".
            std::string path = t->name + "." + s.name;
            if (locate_in(*s.codec, s.address, address, path)) {
                name = path;
                return true;
            }
        }
    return false;
}

// ---- decoders ---------------------------------------------------------------

namespace detail {

// These two let the codec templates in the header use objects and components without their
// definitions, which cannot be included there because object.h itself includes the registry. Both
// need a non-null pointer; the codecs test for null first.
std::string describe_object(const Object* o) { return o->path(); }
Object* component_object(const Component* c) { return &c->object(); }

// Both bounds are inclusive, and out is written only on success.
bool decode_int(const Node& n, DecodeContext& c, std::int64_t lo, std::int64_t hi, std::int64_t* out) {
    if (!n.is_int()) {
        c.fail(n, "expected a whole number, found " + n.kind_name());
        return false;
    }
    std::int64_t v = n.as_int();
    if (v < lo || v > hi) {
        c.fail(n, "number " + n.text() + " is out of range");
        return false;
    }
    if (out) *out = v;
    return true;
}

namespace {
// A number that fits a float; false for anything else (decode_float says why).
bool to_float(const JsonValue& j, float* out) {
    if (!j.is_number()) return false;
    const double v = j.as_number();
    // The limit lies just under the largest float, so 1e39 is refused before the cast, which would
    // be undefined for a value out of range. The test is negated because a comparison with NaN is
    // false.
    if (!(std::fabs(v) <= 3.4e38)) return false;  // also NaN
    *out = static_cast<float>(v);
    return true;
}
}  // namespace

bool decode_float(const Node& n, DecodeContext& c, float* out) {
    float v = 0;
    if (to_float(n.json(), &v)) {
        if (out) *out = v;
        return true;
    }
    c.fail(n, n.is_number() ? "number is out of range" : "expected a number, found " + n.kind_name());
    return false;
}

bool decode_bool(const Node& n, DecodeContext& c, bool* out) {
    if (!n.is_bool()) {
        c.fail(n, "expected true or false, found " + n.kind_name());
        return false;
    }
    if (out) *out = n.as_bool();
    return true;
}

bool decode_string(const Node& n, DecodeContext& c, std::string* out) {
    if (!n.is_string()) {
        c.fail(n, "expected a string, found " + n.kind_name());
        return false;
    }
    if (out) *out = n.as_string();
    return true;
}

// Numbers are written straight into out as they are read, so it must have room for max_n and may
// be partly filled on failure. The callers pass a local array and copy from it after success.
bool decode_floats(const Node& n, DecodeContext& c, std::size_t min_n, std::size_t max_n, float* out,
                   std::size_t* count) {
    if (!n.is_array() || n.size() < min_n || n.size() > max_n) {
        c.fail(n, "expected an array of " + std::to_string(min_n) +
               (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers");
        return false;
    }
    const JsonValue& items = n.json();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!to_float(items[i], &out[i])) return decode_float(n.at(i), c, nullptr);
    *count = n.size();
    return true;
}

// Members are accepted by name alone; a number is refused even if it equals a member's value. Here
// out must not be null, and the enum codec passes a local int.
bool decode_enum(const Node& n, DecodeContext& c, const EnumInfo* info, const std::string& type, int* out) {
    if (!info) {
        c.fail(n, "enum type " + type + " is not registered");
        return false;
    }
    if (!n.is_string()) {
        c.fail(n, "expected a member name of " + type + ", found " + n.kind_name());
        return false;
    }
    const int* v = info->value_of(n.as_string());
    if (!v) {
        c.fail(n, "'" + std::string(n.as_string()) + "' is not a member of " + type);
        return false;
    }
    *out = *v;
    return true;
}

bool decode_object_ref(const Node& n, DecodeContext& c, ObjectRef* out) {
    // Null and the empty string both mean no object, and they clear the reference instead of
    // leaving its old value.
    if (n.is_null() || (n.is_string() && n.as_string().empty())) {
        if (out) *out = ObjectRef{};
        return true;
    }
    if (!n.is_string()) {
        c.fail(n, "expected a path to an object, found " + n.kind_name());
        return false;
    }
    return c.resolve_object(n, out);
}

bool decode_component_ref(const Node& n, DecodeContext& c, const TypeInfo* type, const std::string& cpp_name,
                          ComponentRefBase* out) {
    // Tested before the empty case, so a field of an unregistered type is reported even when its
    // reference is empty. The C++ name is used because there is no registered one.
    if (!type) {
        c.fail(n, "component type " + cpp_name + " is not registered");
        return false;
    }
    if (n.is_null() || (n.is_string() && n.as_string().empty())) {
        if (out) out->assign(nullptr);  // empty, as an object reference
        return true;
    }
    if (!n.is_string()) {
        c.fail(n, "expected a path to an object with a " + type->name + ", found " + n.kind_name());
        return false;
    }
    return c.resolve_component(n, *type, out);
}

bool decode_asset(const Node& n, DecodeContext& c, AssetKind kind, std::string* out) {
    // Null leaves the field as it was, while an empty string is stored and so clears the name.
    if (n.is_null()) return true;
    if (!n.is_string()) {
        c.fail(n, "expected an asset name, found " + n.kind_name());
        return false;
    }
    const std::string name(n.as_string());
    if (!name.empty() && !c.asset_exists(kind, name)) {
        // Indexed by AssetKind, so the order must follow that enum.
        static const char* kinds[] = {"picture", "audio clip", "material"};
        c.fail(n, std::string("no ") + kinds[static_cast<int>(kind)] + " named '" + name + "' in the assets");
        return false;
    }
    if (out) *out = name;
    return true;
}

bool decode_record(const Node& n, DecodeContext& c, const RecordInfo* info, const std::string& type, void* out) {
    if (!info) {
        c.fail(n, "record type " + type + " is not registered");
        return false;
    }
    if (!n.is_object()) {
        c.fail(n, "expected an object of " + type + ", found " + n.kind_name());
        return false;
    }
    const JsonValue& j = n.json();
    // Fields the node leaves out keep their present values, and an unknown key is an error.
    // Decoding stops at the first failure, so when building, earlier fields may already have been
    // written.
    for (const JsonMember* m = j.begin_members(); m != j.end_members(); ++m) {
        const FieldInfo* f = info->field(m->key);
        Node value(*m->value);
        if (!f) {
            c.fail(value, type + " has no field '" + std::string(m->key) + "'");
            return false;
        }
        // With no output there is no owner to work out a field address from, so null is passed
        // down and nested values are just checked.
        if (!f->codec->decode(value, c, out ? f->at(out) : nullptr)) return false;
    }
    return true;
}

bool expect_array(const Node& n, DecodeContext& c) {
    if (!n.is_array()) {
        c.fail(n, "expected an array, found " + n.kind_name());
        return false;
    }
    return true;
}

}  // namespace detail

// ---- simple codecs ----------------------------------------------------------

bool Codec<int>::decode(const Node& n, DecodeContext& c, void* out) {
    std::int64_t v = 0;
    // Limiting the value to 32 bits here keeps the narrowing cast below from changing it.
    if (!detail::decode_int(n, c, INT32_MIN, INT32_MAX, &v)) return false;
    if (out) *static_cast<int*>(out) = static_cast<int>(v);
    return true;
}
Arg Codec<int>::read(const void* f) { return *static_cast<const int*>(f); }

bool Codec<float>::decode(const Node& n, DecodeContext& c, void* out) {
    return detail::decode_float(n, c, static_cast<float*>(out));
}
Arg Codec<float>::read(const void* f) { return *static_cast<const float*>(f); }

bool Codec<bool>::decode(const Node& n, DecodeContext& c, void* out) {
    return detail::decode_bool(n, c, static_cast<bool*>(out));
}
Arg Codec<bool>::read(const void* f) { return *static_cast<const bool*>(f); }

bool Codec<std::string>::decode(const Node& n, DecodeContext& c, void* out) {
    return detail::decode_string(n, c, static_cast<std::string*>(out));
}
Arg Codec<std::string>::read(const void* f) { return *static_cast<const std::string*>(f); }

bool Codec<Vec3>::decode(const Node& n, DecodeContext& c, void* out) {
    // The numbers go to a local array because out may be null while checking and must stay
    // unchanged on failure.
    float v[3];
    std::size_t count = 0;
    if (!detail::decode_floats(n, c, 3, 3, v, &count)) return false;
    if (out) *static_cast<Vec3*>(out) = {v[0], v[1], v[2]};
    return true;
}
Arg Codec<Vec3>::read(const void* f) {
    auto v = *static_cast<const Vec3*>(f);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g", double(v.x), double(v.y), double(v.z));
    return std::string(buf);
}

bool Codec<Quat>::decode(const Node& n, DecodeContext& c, void* out) {
    // Three numbers are Euler angles in degrees; four are x, y, z, w.
    float v[4];
    std::size_t count = 0;
    if (!detail::decode_floats(n, c, 3, 4, v, &count)) return false;
    if (out)
        *static_cast<Quat*>(out) =
            count == 3 ? Quat::from_euler(v[0], v[1], v[2]) : Quat{v[0], v[1], v[2], v[3]}.normalized();
    return true;
}
// The rotation reads back as three Euler angles even if the scene gave four numbers.
Arg Codec<Quat>::read(const void* f) {
    auto e = static_cast<const Quat*>(f)->euler();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g", double(e.x), double(e.y), double(e.z));
    return std::string(buf);
}

bool Codec<Color>::decode(const Node& n, DecodeContext& c, void* out) {
    float v[4] = {1, 1, 1, 1};
    std::size_t count = 0;
    if (!detail::decode_floats(n, c, 3, 4, v, &count)) return false;
    // Alpha may be left out: [1, 0.5, 0] gives an alpha of 1. Values outside 0 to 1 are not
    // clamped here.
    if (out) *static_cast<Color*>(out) = {v[0], v[1], v[2], count == 4 ? v[3] : 1.f};
    return true;
}
Arg Codec<Color>::read(const void* f) {
    auto v = *static_cast<const Color*>(f);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", double(v.r), double(v.g), double(v.b), double(v.a));
    return std::string(buf);
}

// Defines both codec members for an asset type, which stores just the asset's name. KIND selects
// the assets the name is checked against, so it must match the type.
#define DUSKLINE_ASSET_CODEC(T, KIND)                                                  \
    bool Codec<T>::decode(const Node& n, DecodeContext& c, void* out) {                \
        return detail::decode_asset(n, c, KIND, out ? &static_cast<T*>(out)->name : nullptr); \
    }                                                                                  \
    Arg Codec<T>::read(const void* f) { return static_cast<const T*>(f)->name; }
DUSKLINE_ASSET_CODEC(Sprite, AssetKind::picture)
DUSKLINE_ASSET_CODEC(AudioClip, AssetKind::audio)
DUSKLINE_ASSET_CODEC(Material, AssetKind::material)
#undef DUSKLINE_ASSET_CODEC

}  // namespace engine
