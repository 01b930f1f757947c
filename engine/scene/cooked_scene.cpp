/*
 * Turns a composed and checked scene into one flat string of bytes and rebuilds it from them
 * without reading JSON again. On the way out, Cooker numbers types, fields, strings, values and
 * members as it meets them, so that pointers become indices, and cooked_bytes() puts a header with
 * the sources' hashes, the body's size and the body's hash in front. On the way back,
 * uncook_scene() checks that header, then Uncooker reads the tables in the order Cooker wrote them
 * and turns indices into pointers again. Those pointers lead into one CookedStorage, which the
 * finished composition keeps alive.
 */
#include "engine/scene/cooked_scene.h"

#include <bit>
#include <cstring>
#include <span>
#include <unordered_map>

#include "engine/core/registry.h"
#include "engine/scene/checked.h"
#include "engine/scene/compose.h"
#include "engine/scene/file_text.h"
#include "engine/scene/scene_file.h"

namespace engine {

// Numbers and whole rows are copied as memory in both directions, with no byte swapping.
static_assert(std::endian::native == std::endian::little, "cooked scenes are written little-endian, as read");

namespace {
constexpr char magic[8] = {'D', 'U', 'S', 'K', 'S', 'C', 'N', '\x1a'};
// The reader accepts this number alone, so a change to a row's layout, to the order of the tables
// or to text_hash() needs a new one.
constexpr std::uint32_t format_version = 1;
// Stands for an absent value (no tag, no transform) or a field without a slot.
constexpr std::uint32_t none = UINT32_MAX;
constexpr std::uint32_t max_count = (std::uint32_t{1} << 28) - 1;  // what a value's count holds

// A value as written: 24 bytes, no pointers. `ref` is a string's (or a
// number's text's) offset among the strings, or a container's first item
// (values) or member (members); a container's items come after it.
struct RawValue {
    // The number of a JsonType, which makes the order of that enum part of the format.
    std::uint8_t type;
    // Set on an integer whose payload holds a double's bits instead of an integer.
    std::uint8_t big;
    // Named padding: rows are written as raw memory, so every byte has to be a field with a set
    // value. 1+1+2+4+4+4+8 makes the 24.
    std::uint16_t unused;
    std::uint32_t count;
    std::uint32_t ref;
    std::uint32_t unused2;
    std::uint64_t payload;  // an integer, or a double's bits
};
static_assert(sizeof(RawValue) == 24);
struct RawMember {
    // The key's offset and length among the strings, then the index of its value.
    std::uint32_t key, key_size, value;
};
struct RawField {
    // Indices into the members and the name table (slot may be none); the scope is kept as it is.
    std::uint32_t member, slot, scope;
};
struct RawComponent {
    // `type` is an index into the type names. `enabled` takes a full 32 bits so that the row has
    // no padding.
    std::uint32_t type, first_field, field_count, enabled;
};
}  // namespace

// The result is stored in cooked files, so a change to any constant or to the order of steps makes
// every stored hash disagree.
std::uint64_t text_hash(std::string_view text) {
    // Four independent lanes of multiply and fold, eight bytes at a time each.
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    // The size goes into the first lane because the tail is padded with zeros: "a" and "a"
    // followed by a zero byte load the same word and differ only here.
    std::uint64_t lane[4] = {k ^ text.size(), k * 3, k * 5, k * 7};
    // A multiply carries bits upward only; the shift folds the high ones back into the low ones.
    auto mix = [](std::uint64_t h, std::uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    };
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 32; p += 32, n -= 32)
        for (int i = 0; i < 4; ++i) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            lane[i] = mix(lane[i], w);
        }
    // The last 0 to 31 bytes go on in lane order. With 21 left, lanes 0 and 1 take 8 bytes each
    // and lane 2 takes 5, the rest of its word being zero.
    for (int i = 0; n > 0; i = (i + 1) & 3) {
        std::uint64_t w = 0;
        const std::size_t take = n < 8 ? n : 8;
        std::memcpy(&w, p, take);
        lane[i] = mix(lane[i], w);
        p += take;
        n -= take;
    }
    std::uint64_t h = lane[0];
    for (int i = 1; i < 4; ++i) h = mix(h, lane[i]);
    return mix(h, k);
}

// Reads and writes the private parts of values, which the cooked form stores as they are.
struct CookedJson {
    // Leaves `ref` at 0, since only the caller knows where the text or the items will lie.
    static RawValue raw(const JsonValue& v) {
        RawValue r{};
        r.type = static_cast<std::uint8_t>(v.type_);
        r.big = v.big_;
        r.count = v.count_;
        // set() has to repeat this choice exactly: the payload alone does not tell an integer from
        // a double's bits.
        if (v.type_ == JsonType::integer && !v.big_) r.payload = static_cast<std::uint64_t>(v.u_.integer);
        else if (v.is_number()) r.payload = std::bit_cast<std::uint64_t>(v.u_.real);
        else if (v.type_ == JsonType::boolean) r.payload = v.u_.boolean;
        return r;
    }
    // For strings and numbers only; other kinds keep something else in the union. A number's count
    // is the length of its text.
    static std::string_view chars(const JsonValue& v) {
        return v.is_number() ? std::string_view(v.number_, v.count_) : std::string_view(v.u_.chars, v.count_);
    }
    // The reverse of raw(). It checks nothing, so `r` must have been checked already, and the
    // arrays must be at their final size because the value keeps pointers into them.
    static void set(JsonValue& v, const RawValue& r, const char* strings, JsonValue* values, JsonMember* members) {
        v.type_ = static_cast<JsonType>(r.type);
        v.big_ = r.big != 0;
        v.count_ = r.count;
        switch (v.type_) {
            case JsonType::null: break;
            case JsonType::boolean: v.u_.boolean = r.payload != 0; break;
            case JsonType::integer:
            case JsonType::real:
                if (v.type_ == JsonType::integer && !v.big_) v.u_.integer = static_cast<std::int64_t>(r.payload);
                else v.u_.real = std::bit_cast<double>(r.payload);
                // A number keeps its text as well as its value, so both are restored.
                v.number_ = strings + r.ref;
                break;
            case JsonType::string: v.u_.chars = strings + r.ref; break;
            case JsonType::array: v.u_.items = values + r.ref; break;
            case JsonType::object: v.u_.members = members + r.ref; break;
        }
    }
};

// ---- writing ----------------------------------------------------------------

namespace {
// Keeps a reference to the composition and finds values by their address, so the composition must
// stay alive and unchanged meanwhile.
class Cooker {
public:
    explicit Cooker(const scene::Composition& c) : c_(c) {}

    // The check must have run first: `checked` is read for the object list and for each template.
    std::string body() {
        // Each field's slot in the name table, found through the components that use it.
        std::vector<std::uint32_t> slot_of(c_.fields.size(), none);
        std::vector<RawComponent> components;
        components.reserve(c_.components.size());
        for (const scene::ComponentDesc& d : c_.components) {
            // Types are numbered in the order the components first use them.
            const std::uint32_t type = type_index(d.type);
            for (std::uint32_t j = 0; j < d.field_count; ++j) {
                const scene::FieldDesc& f = c_.fields[d.first_field + j];
                // A FieldDesc does not say which type it belongs to, so the slot comes from the
                // component. Copies that share a range arrive here again and get the same number.
                if (f.info) slot_of[d.first_field + j] = slot_index(type, f.info);
            }
            // The range is written unchanged, which holds because the fields are written below in
            // the same order, including those no component uses.
            components.push_back({type, d.first_field, d.field_count, d.enabled});
        }
        std::vector<RawField> fields;
        fields.reserve(c_.fields.size());
        // member() also adds the field's key and whole value to the tables.
        for (std::size_t i = 0; i < c_.fields.size(); ++i)
            fields.push_back({member(c_.fields[i].member), slot_of[i], c_.fields[i].scope});

        // Objects before the value tables: their tags and transforms add values.
        std::string objects;
        put32(objects, static_cast<std::uint32_t>(c_.objects.size()));
        for (const scene::ObjectDesc& o : c_.objects) object(objects, o);
        resolved(objects, *c_.checked);
        put32(objects, static_cast<std::uint32_t>(c_.templates.size()));
        for (const scene::TemplateDesc& t : c_.templates) {
            put_string(objects, t.name);
            put32(objects, t.scope);
            object(objects, t.root);
            resolved(objects, *t.checked);
        }

        // Nothing below adds a string or a value, so the tables are complete. The objects were
        // built first but go last, because the reader checks their indices against these tables.
        std::string out;
        put32(out, static_cast<std::uint32_t>(types_.size()));
        // Type and field names are written out in place rather than as string offsets, since the
        // reader meets them before the strings.
        for (const TypeInfo* t : types_) put_text(out, t->name);
        put32(out, static_cast<std::uint32_t>(slots_.size()));
        for (const auto& [type, info] : slots_) {
            put32(out, type);
            put_text(out, info->name);
        }
        put32(out, static_cast<std::uint32_t>(strings_.size()));
        out += strings_;
        put_table(out, values_);
        put_table(out, members_);
        put_table(out, fields);
        put_table(out, components);
        return out + objects;
    }

private:
    static void put32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    static void put_text(std::string& out, std::string_view s) {
        put32(out, static_cast<std::uint32_t>(s.size()));
        out += s;
    }
    // Copies the rows as memory, so T must hold plain numbers with no pointers and no padding.
    template <class T>
    static void put_table(std::string& out, const std::vector<T>& rows) {
        put32(out, static_cast<std::uint32_t>(rows.size()));
        out.append(reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(T));
    }
    void put_string(std::string& out, std::string_view s) {
        put32(out, string(s));
        put32(out, static_cast<std::uint32_t>(s.size()));
    }

    // Gives the text's offset, adding it only when it is new: "Door" then "Lamp" get 0 and 4, and
    // a second "Door" gets 0 again. Nothing separates the texts, so the length must always be
    // stored beside the offset.
    std::uint32_t string(std::string_view s) {
        auto [it, added] = interned_.try_emplace(std::string(s), static_cast<std::uint32_t>(strings_.size()));
        if (added) strings_ += s;
        return it->second;
    }
    std::uint32_t type_index(const TypeInfo* t) {
        auto [it, added] = type_at_.try_emplace(t, static_cast<std::uint32_t>(types_.size()));
        if (added) types_.push_back(t);
        return it->second;
    }
    // Looked up by the field alone, so the type stored is that of the first component to use it.
    // The reader therefore checks each component's own type again.
    std::uint32_t slot_index(std::uint32_t type, const FieldInfo* info) {
        auto [it, added] = slot_at_.try_emplace(info, static_cast<std::uint32_t>(slots_.size()));
        if (added) slots_.emplace_back(type, info);
        return it->second;
    }

    std::uint32_t member(const JsonMember* m) {
        auto [it, added] = member_at_.try_emplace(m, static_cast<std::uint32_t>(members_.size()));
        if (!added) return it->second;
        const std::uint32_t at = it->second;
        // The row is added before its value so that its index is settled. value() may add more
        // members and move the table, so the row is completed by index afterwards.
        members_.push_back({string(m->key), static_cast<std::uint32_t>(m->key.size()), 0});
        const std::uint32_t v = value(m->value);
        members_[at].value = v;
        return at;
    }
    // A value reached twice by the same address, as in copies of a template, is written once.
    std::uint32_t value(const JsonValue* v) {
        if (!v) return none;
        auto [it, added] = value_at_.try_emplace(v, static_cast<std::uint32_t>(values_.size()));
        if (added) {
            // The row comes before its contents, which gives the order the reader insists on.
            values_.emplace_back();
            fill(it->second, *v);
        }
        return it->second;
    }
    // Writes value `at` and, after it, what it holds.
    void fill(std::uint32_t at, const JsonValue& v) {
        // Built apart and stored at the end, because filling the contents can move the table.
        RawValue r = CookedJson::raw(v);
        if (v.is_string() || v.is_number()) r.ref = string(CookedJson::chars(v));
        if (v.is_array()) {
            // Room for all items is taken before any is filled, so they stay side by side while
            // nested ones go behind them. For [1,[2,3]] at row 0, the items are rows 1 and 2, and
            // the inner array's are rows 3 and 4.
            r.ref = static_cast<std::uint32_t>(values_.size());
            values_.resize(values_.size() + v.size());
            for (std::size_t i = 0; i < v.size(); ++i) fill(r.ref + static_cast<std::uint32_t>(i), v[i]);
        } else if (v.is_object()) {
            r.ref = static_cast<std::uint32_t>(members_.size());
            // Only the member rows need to be side by side; their values are added one at a time,
            // each followed by its own contents.
            members_.resize(members_.size() + v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                const JsonMember& m = v.member(i);
                const auto item = static_cast<std::uint32_t>(values_.size());
                values_.emplace_back();
                fill(item, *m.value);
                members_[r.ref + i] = {string(m.key), static_cast<std::uint32_t>(m.key.size()), item};
            }
        }
        values_[at] = r;
    }

    // Nine 32-bit numbers at least, then the scopes and the children, depth first.
    // Uncooker::object() reads them in this same order, and min_object_bytes counts them.
    void object(std::string& out, const scene::ObjectDesc& o) {
        put_string(out, o.name);
        put32(out, value(o.tag));
        put32(out, value(o.transform));
        put32(out, o.first_component);
        put32(out, o.component_count);
        put32(out, o.active);
        put32(out, static_cast<std::uint32_t>(o.scopes.size()));
        for (scene::Scope s : o.scopes) put32(out, s);
        put32(out, static_cast<std::uint32_t>(o.children.size()));
        for (const scene::ObjectDesc& child : o.children) object(out, child);
    }
    // Written as they lie in memory, so the layout of Checked::Resolved is part of the format too.
    // The counts in Checked are left out and worked out again on reading.
    static void resolved(std::string& out, const scene::Checked& checked) {
        put32(out, static_cast<std::uint32_t>(checked.resolved.size()));
        out.append(reinterpret_cast<const char*>(checked.resolved.data()),
                   checked.resolved.size() * sizeof(scene::Checked::Resolved));
    }

    const scene::Composition& c_;
    // Every interned text, end to end; offsets in the rows count from its start.
    std::string strings_;
    std::unordered_map<std::string, std::uint32_t> interned_;
    std::vector<RawValue> values_;
    std::vector<RawMember> members_;
    // Holds values reached through value(); items inside containers are written by fill() and not
    // entered.
    std::unordered_map<const JsonValue*, std::uint32_t> value_at_;
    std::unordered_map<const JsonMember*, std::uint32_t> member_at_;
    std::vector<const TypeInfo*> types_;
    std::unordered_map<const TypeInfo*, std::uint32_t> type_at_;
    // The type's index and the field; the position here is the slot number.
    std::vector<std::pair<std::uint32_t, const FieldInfo*>> slots_;
    std::unordered_map<const FieldInfo*, std::uint32_t> slot_at_;
};
}  // namespace

// Hashes the texts the scene was made from, the scene itself first. `out` is set only when all of
// them could be read.
bool scene_sources(const SceneFile& file, std::string_view text, std::vector<CookedSource>* out, std::string* error) {
    std::vector<CookedSource> sources;
    for (const auto& s : file.composition().sources.all()) {
        // The first source is the scene's own file, whose text the caller passes in.
        if (sources.empty()) {
            sources.push_back({s->scene, text_hash(text)});
            continue;
        }
        std::string based, why;
        // The texts of the other files may have been dropped after the check, so they are read
        // again, with the label as the path.
        if (!read_file_text(s->label, &based, &why)) {
            *error = s->label + ": cannot be read: " + why;
            return false;
        }
        sources.push_back({s->scene, text_hash(based)});
    }
    *out = std::move(sources);
    return true;
}

std::string cook_scene(const SceneFile& file, const std::vector<CookedSource>& sources) {
    return cooked_bytes(sources, Cooker(file.composition()).body());
}

std::string cooked_bytes(const std::vector<CookedSource>& sources, std::string_view body) {
    std::string out(magic, sizeof magic);
    // Writes as many bytes as the argument's type has, so the casts below fix the widths in the
    // format.
    auto put = [&](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(format_version);
    put(static_cast<std::uint32_t>(sources.size()));
    for (const CookedSource& s : sources) {
        put(static_cast<std::uint32_t>(s.scene.size()));
        out += s.scene;
        put(s.hash);
    }
    put(static_cast<std::uint64_t>(body.size()));
    // Covers the body only; the header before it is not hashed.
    put(text_hash(body));
    out += body;
    return out;
}

// ---- reading ----------------------------------------------------------------

namespace {
// Bounds-checked reads from the front of `bytes`; the first fault is kept and ends every read after it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Always returns false, so that a caller can refuse and return in one statement.
    bool refuse(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        // With nothing left, later reads fail or come back empty, and callers may check ok() after
        // several of them.
        rest_ = {};
        return false;
    }
    std::string_view rest() const { return rest_; }

    template <class T>
    T get() {
        // A failed read gives zero, which can pass for a real index or count, so ok() decides.
        T v{};
        if (rest_.size() < sizeof(T)) {
            refuse("it ends early");
            return v;
        }
        std::memcpy(&v, rest_.data(), sizeof(T));
        rest_.remove_prefix(sizeof(T));
        return v;
    }
    std::string_view bytes(std::size_t n) {
        if (rest_.size() < n) {
            refuse("it ends early");
            return {};
        }
        std::string_view out = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return out;
    }
    // When the length cannot be read it is 0, and the text is empty.
    std::string_view text() { return bytes(get<std::uint32_t>()); }
    // The count of a table of rows of `size` bytes, refused when the bytes left cannot hold it.
    std::uint32_t rows(std::size_t size) {
        const auto n = get<std::uint32_t>();
        // Dividing avoids an overflow, and refusing here keeps a wrong count from sizing a huge
        // table. With 100 bytes left and rows of 24, 100 / 24 is 4, so a count of 5 is refused.
        if (rest_.size() / size < n) {
            refuse("it ends early");
            return 0;
        }
        return n;
    }
    // A table of rows as they lie in the bytes, read one row at a time (rows need not be aligned there).
    template <class T>
    struct Table {
        std::string_view bytes;
        std::size_t size() const { return bytes.size() / sizeof(T); }
        T operator[](std::size_t i) const {
            T row;
            std::memcpy(&row, bytes.data() + i * sizeof(T), sizeof(T));
            return row;
        }
    };
    template <class T>
    Table<T> table() {
        const std::uint32_t n = rows(sizeof(T));
        return {bytes(n * sizeof(T))};
    }

private:
    std::string_view rest_;
    std::string problem_;
};

bool read_header(Reader& in, std::vector<CookedSource>* sources) {
    // Bytes shorter than the mark are reported as ending early, since the first fault is the one
    // kept.
    if (in.bytes(sizeof magic) != std::string_view(magic, sizeof magic)) return in.refuse("it is not a cooked scene");
    const auto version = in.get<std::uint32_t>();
    if (in.ok() && version != format_version)
        return in.refuse("its format version is " + std::to_string(version) + ", not " +
                         std::to_string(format_version));
    // The smallest source is an empty name's 4-byte length and an 8-byte hash.
    const std::uint32_t count = in.rows(12);
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        CookedSource s;
        s.scene = in.text();
        s.hash = in.get<std::uint64_t>();
        sources->push_back(std::move(s));
    }
    if (in.ok() && sources->empty()) return in.refuse("it names no source");
    return in.ok();
}

// What a scene file read from its cooked form points into.
struct CookedStorage {
    // Names, keys and texts are views into these bytes, and the tables below point into each
    // other, so none may change or move once read.
    std::string bytes;
    std::vector<JsonValue> values;
    std::vector<JsonMember> members;
    JsonValue null_value;  // where objects point for messages
};

class Uncooker {
public:
    Uncooker(Reader& in, CookedStorage& store, scene::Composition& out) : in_(in), store_(store), out_(out) {}

    // The reader must stand at the start of the body. Each table is read before the ones that
    // refer to it, so every index can be checked at once.
    bool read() {
        if (!names() || !values()) return false;
        const auto fields = in_.table<RawField>();
        const auto components = in_.table<RawComponent>();
        if (!in_.ok()) return false;
        out_.fields.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const RawField f = fields[i];
            // A slot of none is allowed and gives a field without info.
            if (f.member >= store_.members.size() || (f.slot != none && f.slot >= slots_.size()))
                return in_.refuse("a field names what is not there");
            out_.fields.push_back({&store_.members[f.member], f.slot == none ? nullptr : slots_[f.slot], f.scope});
        }
        out_.components.reserve(components.size());
        for (std::size_t i = 0; i < components.size(); ++i) {
            const RawComponent c = components[i];
            if (c.type >= types_.size() || !within(c.first_field, c.field_count, out_.fields.size()))
                return in_.refuse("a component names what is not there");
            // The name table is shared by all types, so a slot that exists may still belong to
            // another type.
            for (std::uint32_t j = 0; j < c.field_count; ++j)
                if (out_.fields[c.first_field + j].info && !field_of(*types_[c.type], c.first_field + j))
                    return in_.refuse("a field is set on a type that does not have it");
            out_.components.push_back({types_[c.type], c.first_field, c.field_count, c.enabled != 0});
        }
        out_.objects.resize(in_.rows(min_object_bytes));
        for (scene::ObjectDesc& o : out_.objects)
            if (!object(o, 0)) return false;
        auto checked = std::make_shared<scene::Checked>();
        if (!resolved(out_.objects, *checked)) return false;
        out_.checked = std::move(checked);
        // A template takes more than this many bytes, so the bound holds for it as well.
        out_.templates.resize(in_.rows(min_object_bytes));
        for (scene::TemplateDesc& t : out_.templates) {
            t.name = string();
            t.scope = in_.get<std::uint32_t>();
            if (!object(t.root, 0)) return false;
            auto tc = std::make_shared<scene::Checked>();
            if (!resolved(std::span(&t.root, 1), *tc)) return false;
            t.checked = std::move(tc);
        }
        if (in_.ok() && !in_.rest().empty()) return in_.refuse("it goes on past its end");
        return in_.ok();
    }

private:
    // The nine 32-bit numbers of an object with no scopes and no children; it bounds the counts
    // before anything is sized.
    static constexpr std::size_t min_object_bytes = 36;
    // In 64 bits, so the sum of two 32-bit numbers cannot wrap: 4294967295 + 1 is past the end
    // here, not 0.
    static bool within(std::uint64_t first, std::uint64_t count, std::uint64_t size) { return first + count <= size; }
    bool field_of(const TypeInfo& type, std::uint32_t field) const {
        // Compares addresses: the type must give this very FieldInfo for the name, not merely one
        // of the same name.
        return type.field(out_.fields[field].info->name) == out_.fields[field].info;
    }

    // Types and fields by name, as this game registers them now: one it no longer has makes the bytes stale.
    bool names() {
        const std::uint32_t types = in_.rows(4);
        for (std::uint32_t i = 0; i < types && in_.ok(); ++i) {
            const std::string_view name = in_.text();
            const TypeInfo* t = Registry::instance().find(name);
            // After a failed read the name is empty and the fault already kept, so the type is not
            // blamed.
            if (!t && in_.ok()) return in_.refuse("component type '" + std::string(name) + "' is not known");
            types_.push_back(t);
        }
        const std::uint32_t slots = in_.rows(8);
        for (std::uint32_t i = 0; i < slots && in_.ok(); ++i) {
            const auto type = in_.get<std::uint32_t>();
            const std::string_view name = in_.text();
            // Without this, the zero of a failed read would pass for type 0.
            if (!in_.ok()) break;
            if (type >= types_.size()) return in_.refuse("a field names a type that is not there");
            const FieldInfo* f = types_[type]->field(name);
            if (!f) return in_.refuse(types_[type]->name + " has no field '" + std::string(name) + "'");
            slots_.push_back(f);
        }
        strings_ = in_.bytes(in_.get<std::uint32_t>());
        return in_.ok();
    }

    // The value tree, each container's items after it, so no value holds itself.
    bool values() {
        const auto raw_values = in_.table<RawValue>();
        const auto raw_members = in_.table<RawMember>();
        if (!in_.ok()) return false;
        // Both get their final size before any address is taken, because members and values point
        // at each other.
        store_.values.resize(raw_values.size());
        store_.members.resize(raw_members.size());
        for (std::size_t i = 0; i < raw_members.size(); ++i) {
            const RawMember m = raw_members[i];
            if (!within(m.key, m.key_size, strings_.size()) || m.value >= raw_values.size())
                return in_.refuse("a member names what is not there");
            store_.members[i] = {strings_.substr(m.key, m.key_size), &store_.values[m.value]};
        }
        for (std::size_t i = 0; i < raw_values.size(); ++i) {
            const RawValue r = raw_values[i];
            // Checked before the cast, taking object as the last JsonType. The count is limited to
            // what set() can store.
            if (r.type > static_cast<std::uint8_t>(JsonType::object) || r.count > max_count)
                return in_.refuse("a value is of no known kind");
            const auto type = static_cast<JsonType>(r.type);
            bool fits = true;
            if (type == JsonType::string || type == JsonType::integer || type == JsonType::real)
                fits = within(r.ref, r.count, strings_.size());
            else if (type == JsonType::array)
                fits = r.ref > i && within(r.ref, r.count, raw_values.size());
            else if (type == JsonType::object) {
                fits = within(r.ref, r.count, raw_members.size());
                // The range is checked first, so these rows exist. Requiring each value to come
                // after the object rules out loops, so a walk down the tree ends.
                for (std::uint32_t k = 0; fits && k < r.count; ++k) fits = raw_members[r.ref + k].value > i;
            }
            if (!fits) return in_.refuse("a value names what is not there");
            CookedJson::set(store_.values[i], r, strings_.data(), store_.values.data(), store_.members.data());
        }
        return true;
    }

    // Empty after a fault, so callers need not stop at once.
    std::string_view string() {
        const auto at = in_.get<std::uint32_t>();
        const auto size = in_.get<std::uint32_t>();
        if (in_.ok() && !within(at, size, strings_.size())) in_.refuse("a name is not among the strings");
        return in_.ok() ? strings_.substr(at, size) : std::string_view();
    }
    // Also checks the kind, so a tag is a string and a transform an object. Needs values() to have
    // run.
    const JsonValue* value_at(std::uint32_t i, JsonType want) {
        if (i == none) return nullptr;
        if (i >= store_.values.size() || store_.values[i].type() != want) {
            in_.refuse("an object names a value that is not there");
            return nullptr;
        }
        return &store_.values[i];
    }

    bool object(scene::ObjectDesc& o, int depth) {
        // Limits the recursion as well: a root is at depth 0, and depth 64 is the last one
        // accepted.
        if (depth > scene::max_object_depth) return in_.refuse("objects nest too deep");
        o.name = string();
        o.tag = value_at(in_.get<std::uint32_t>(), JsonType::string);
        o.transform = value_at(in_.get<std::uint32_t>(), JsonType::object);
        // The cooked form does not keep an object's place in the file.
        o.at = &store_.null_value;
        o.first_component = in_.get<std::uint32_t>();
        o.component_count = in_.get<std::uint32_t>();
        o.active = in_.get<std::uint32_t>() != 0;
        // Compared with the components already read, which is why that table comes before the
        // objects.
        if (in_.ok() && !within(o.first_component, o.component_count, out_.components.size()))
            return in_.refuse("an object names components that are not there");
        o.scopes.resize(in_.rows(4));
        for (scene::Scope& s : o.scopes) s = in_.get<std::uint32_t>();
        o.children.resize(in_.rows(min_object_bytes));
        for (scene::ObjectDesc& child : o.children)
            if (!object(child, depth + 1)) return false;
        return in_.ok();
    }

    // The references of a list of objects, and what its builds place (counted, not read).
    bool resolved(std::span<const scene::ObjectDesc> roots, scene::Checked& checked) {
        checked.resolved.resize(in_.rows(sizeof(scene::Checked::Resolved)));
        // An empty vector may have a null data(), which memcpy must not be given.
        if (!checked.resolved.empty())
            std::memcpy(checked.resolved.data(), in_.bytes(checked.resolved.size() * sizeof(scene::Checked::Resolved)).data(),
                        checked.resolved.size() * sizeof(scene::Checked::Resolved));
        // The lambda is passed to itself because it has no name inside its own body; the written
        // return type is what lets it call itself.
        auto count = [&](auto& self, const scene::ObjectDesc& o) -> void {
            ++checked.objects;
            // Counted for each object, so components shared by several copies count once per copy.
            checked.components += o.component_count;
            for (const scene::ObjectDesc& child : o.children) self(self, child);
        };
        for (const scene::ObjectDesc& o : roots) count(count, o);
        return in_.ok();
    }

    Reader& in_;
    CookedStorage& store_;
    scene::Composition& out_;
    std::string_view strings_;
    std::vector<const TypeInfo*> types_;
    std::vector<const FieldInfo*> slots_;
};
}  // namespace

// Reads the header alone, so a caller can compare the sources' hashes without the cost of the
// body, which is not checked here.
bool cooked_sources(std::string_view bytes, std::vector<CookedSource>* out, std::string* error) {
    Reader in(bytes);
    std::vector<CookedSource> sources;
    if (!read_header(in, &sources)) {
        *error = in.problem();
        return false;
    }
    *out = std::move(sources);
    return true;
}

std::shared_ptr<SceneFile> uncook_scene(std::string bytes, std::string file_label, std::string scene_name,
                                        std::string* error) {
    auto store = std::make_shared<CookedStorage>();
    // Moved into the store before the reader is made, so that every view points at the bytes'
    // final place.
    store->bytes = std::move(bytes);
    Reader in(store->bytes);
    std::vector<CookedSource> sources;
    auto composed = std::make_shared<scene::Composition>();
    bool ok = read_header(in, &sources);
    if (ok) {
        const auto size = in.get<std::uint64_t>();
        const auto hash = in.get<std::uint64_t>();
        // The size is compared before the hash, so cut-off bytes are reported as such and not as a
        // mismatch.
        if (in.ok() && size != in.rest().size())
            ok = in.refuse(size > in.rest().size() ? "it ends early" : "it goes on past its end");
        else if (in.ok() && hash != text_hash(in.rest()))
            ok = in.refuse("its contents do not match their hash");
    }
    // Runs only when the header, size and hash agree, with the reader now at the body's first
    // byte.
    ok = ok && Uncooker(in, *store, *composed).read();
    if (!ok) {
        *error = file_label + ": cannot be used: " + in.problem();
        return nullptr;
    }
    // A source with a label and scene name but no text or document.
    composed->sources.add(file_label, {}, {}, nullptr).scene = scene_name;
    // From here the composition owns what its names, fields and values point into; without this
    // they would dangle when `store` goes away.
    composed->storage = std::move(store);
    return SceneFile::from_composition(std::move(composed), std::move(file_label), std::move(scene_name));
}

}  // namespace engine
