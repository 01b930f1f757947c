#pragma once
// The one table of component types: their fields as scene files set them, and
// their operations callable by name. Scene files, button bindings, delayed
// calls, messages and the automation runner all go through it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {

class Component;
struct TypeInfo;
struct RecordInfo;

// Argument of an operation called by name, and the value of a field as the
// runner reads it (monostate: none / empty reference).
using Arg = std::variant<std::monostate, std::string, int, float, bool>;
// `several`: an operation of two or more arguments, called only with a list
// (the automation runner, an SDK's callbacks); bindings, messages and delayed
// calls cannot name it.
enum class ArgKind { none, string, integer, real, boolean, several };
std::string_view arg_kind_name(ArgKind kind);
std::string arg_to_string(const Arg& arg);

enum class AssetKind { picture, audio, material };

// What a field decoder may ask of the scene being read. Decoding runs once
// to check (building() false, nothing written), then again for each build,
// in the same order.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    virtual bool building() const = 0;
    // Refuses the value `at`; the message names its file, line and place.
    virtual void fail(const Node& at, const std::string& message) = 0;
    // Both return false (having called fail on `at`) when its path leads nowhere.
    virtual bool resolve_object(const Node& at, ObjectRef* out) = 0;
    virtual bool resolve_component(const Node& at, const TypeInfo& type, ComponentRefBase* out) = 0;
    // The object holding that component (a click binding's target): a scene's
    // builds know it without looking the component up again.
    virtual bool resolve_holder(const Node& at, const TypeInfo& type, ObjectRef* out);
    virtual bool asset_exists(AssetKind kind, const std::string& name) = 0;
    // What a decoder works out beyond references (look-ups, conversions) it
    // may keep while checking, and get back while building instead of working
    // it out again: kept values come back in the order they were kept, and
    // kept<T>() is null where nothing was.
    template <class T>
    void keep(T worked_out) {
        static_assert(std::is_nothrow_move_constructible_v<T>, "the room counts as kept before the move");
        if (void* at = keep_space(sizeof(T), alignof(T), [](void* p) { static_cast<T*>(p)->~T(); }))
            new (at) T(std::move(worked_out));
    }
    template <class T>
    const T* kept() {
        return static_cast<const T*>(next_kept());
    }

protected:
    // Room for a value to keep (null: this context keeps nothing), and the next value kept.
    virtual void* keep_space(std::size_t /*size*/, std::size_t /*align*/, void (*/*destroy*/)(void*)) {
        return nullptr;
    }
    virtual const void* next_kept() { return nullptr; }
};

struct FieldCodec {
    std::string (*type_name)();
    // Writes into `out` only when it is not null.
    bool (*decode)(const Node& node, DecodeContext& ctx, void* out);
    Arg (*read)(const void* field);
    // For reference fields: the object referred to (or null).
    Object* (*target)(const void* field) = nullptr;
    // For arrays: the element codec and element access.
    const FieldCodec* element = nullptr;
    std::size_t (*size)(const void* field) = nullptr;
    void* (*element_at)(void* field, std::size_t i) = nullptr;
    // For records: their field table (resolved on use, registration order is free).
    const RecordInfo* (*record)() = nullptr;
};

struct FieldInfo {
    std::string name;
    const FieldCodec* codec;
    // Owner is the Component* (for a component type) or the record itself.
    void* (*address)(void* owner, const void* member);
    // The pointer to member, type-erased for `address`; kept in place, so a
    // copy of the field needs nothing from the original.
    alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
    bool secret = false;  // a key or password: tools never show its value
    void* at(void* owner) const { return address(owner, member); }
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view name) const;
    // Name of the field (with [i] and .sub) that holds `address`, if any.
    bool locate(void* owner, const void* address, std::string& path) const;
};

// An operation answers what it returns (an int, float, bool or string), or
// nothing; callers that only act (bindings, messages, delayed calls) ignore it.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<Arg(Component&, const Arg&)> call;
    // Operations of several arguments (arg is `several`): their kinds, and the call.
    std::vector<ArgKind> params;
    std::function<Arg(Component&, const std::vector<Arg>&)> call_args;
};

struct StaticField {
    std::string name;
    const FieldCodec* codec;
    void* address;
    std::function<void()> reset;
};

struct TypeInfo : RecordInfo {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    bool (*is_instance)(const Component*) = nullptr;  // this type or derived from it
    std::vector<OpInfo> ops;
    std::vector<StaticField> statics;
    std::vector<std::function<void()>> resets;
    std::vector<std::type_index> bases;  // merged in when the registry is first used
    std::vector<const TypeInfo*> ancestors;  // registered base types, nearest first

    // True when a component of `this` type can stand where `other` is asked for.
    bool is_a(const TypeInfo& other) const;

    const OpInfo* op(std::string_view name) const;
    // Among operations sharing a name (one per argument kind), the one that
    // takes `arg`; else the first of that name, so the caller can say why.
    const OpInfo* op(std::string_view name, const Arg& arg) const;
    const StaticField* static_field(std::string_view name) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    const std::string* name_of(int value) const;
    const int* value_of(std::string_view name) const;
};

// Tag base for nested record types declared in scene data.
struct Record {};

class Registry {
public:
    static Registry& instance();

    void add(std::unique_ptr<TypeInfo> type);
    void add_record(std::type_index type, std::unique_ptr<RecordInfo> info);
    void add_enum(std::type_index type, EnumInfo info);

    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(std::type_index type);
    const RecordInfo* find_record(std::type_index type);
    const EnumInfo* find_enum(std::type_index type);
    std::vector<const TypeInfo*> types();

    // Every registered static back to its initial value: the start of a run.
    void reset_statics();
    // Name of the static field at `address` ("Type.field"), if registered.
    bool locate_static(const void* address, std::string& name);

private:
    void finalize();
    void merge_bases(TypeInfo& type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // Looked up by string_view without making a string: scene files name a type per component.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> records_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    bool finalized_ = false;
    std::size_t added_ = 0;  // registrations so far
};

template <class C>
const TypeInfo& type_of() {
    static const TypeInfo* info = Registry::instance().find(std::type_index(typeid(C)));
    if (!info) throw std::logic_error(std::string("component type not registered: ") + typeid(C).name());
    return *info;
}

// ---- codecs, one per C++ field type --------------------------------------

namespace detail {
std::string describe_object(const Object* object);
bool decode_int(const Node&, DecodeContext&, std::int64_t lo, std::int64_t hi, std::int64_t* out);
bool decode_float(const Node&, DecodeContext&, float* out);
bool decode_bool(const Node&, DecodeContext&, bool* out);
bool decode_string(const Node&, DecodeContext&, std::string* out);
bool decode_floats(const Node&, DecodeContext&, std::size_t min_n, std::size_t max_n, float* out, std::size_t* n);
bool decode_enum(const Node&, DecodeContext&, const EnumInfo* info, const std::string& type, int* out);
bool decode_object_ref(const Node&, DecodeContext&, ObjectRef* out);
bool decode_component_ref(const Node&, DecodeContext&, const TypeInfo* type, const std::string& cpp_name,
                          ComponentRefBase* out);
bool decode_asset(const Node&, DecodeContext&, AssetKind kind, std::string* out);
bool decode_record(const Node&, DecodeContext&, const RecordInfo* info, const std::string& cpp_name, void* out);
bool expect_array(const Node&, DecodeContext&);
Object* component_object(const Component* c);
}  // namespace detail

template <class F, class = void>
struct Codec;  // no codec: a compile error names the field type

#define DUSKLINE_SIMPLE_CODEC(F, NAME)                                  \
    template <>                                                         \
    struct Codec<F> {                                                   \
        static std::string name() { return NAME; }                      \
        static bool decode(const Node& n, DecodeContext& c, void* out); \
        static Arg read(const void* f);                                 \
    };
DUSKLINE_SIMPLE_CODEC(int, "int")
DUSKLINE_SIMPLE_CODEC(float, "float")
DUSKLINE_SIMPLE_CODEC(bool, "bool")
DUSKLINE_SIMPLE_CODEC(std::string, "string")
DUSKLINE_SIMPLE_CODEC(Vec3, "vector")
DUSKLINE_SIMPLE_CODEC(Quat, "rotation")
DUSKLINE_SIMPLE_CODEC(Color, "colour")
DUSKLINE_SIMPLE_CODEC(Sprite, "picture")
DUSKLINE_SIMPLE_CODEC(AudioClip, "audio clip")
DUSKLINE_SIMPLE_CODEC(Material, "material")
#undef DUSKLINE_SIMPLE_CODEC

template <>
struct Codec<ObjectRef> {
    static std::string name() { return "object reference"; }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        return detail::decode_object_ref(n, c, static_cast<ObjectRef*>(out));
    }
    static Arg read(const void* f) {
        Object* o = static_cast<const ObjectRef*>(f)->get();
        return o ? Arg(detail::describe_object(o)) : Arg();
    }
    static Object* target(const void* f) { return static_cast<const ObjectRef*>(f)->get(); }
};

template <class T>
struct Codec<Ref<T>> {
    static std::string name() {
        const TypeInfo* t = Registry::instance().find(std::type_index(typeid(T)));
        return "reference to " + (t ? t->name : std::string(typeid(T).name()));
    }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        return detail::decode_component_ref(n, c, Registry::instance().find(std::type_index(typeid(T))),
                                            typeid(T).name(), static_cast<Ref<T>*>(out));
    }
    static Arg read(const void* f) {
        Object* o = target(f);
        return o ? Arg(detail::describe_object(o)) : Arg();
    }
    static Object* target(const void* f) {
        Component* c = static_cast<const Ref<T>*>(f)->get_component();
        return c ? detail::component_object(c) : nullptr;
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const EnumInfo* info() { return Registry::instance().find_enum(std::type_index(typeid(E))); }
    static std::string name() {
        const EnumInfo* i = info();
        return i ? i->name : typeid(E).name();
    }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        int v = 0;
        if (!detail::decode_enum(n, c, info(), name(), &v)) return false;
        if (out) *static_cast<E*>(out) = static_cast<E>(v);
        return true;
    }
    static Arg read(const void* f) {
        int v = static_cast<int>(*static_cast<const E*>(f));
        const EnumInfo* i = info();
        const std::string* member = i ? i->name_of(v) : nullptr;
        return member ? Arg(*member) : Arg(v);
    }
};

template <class R>
struct Codec<R, std::enable_if_t<std::is_base_of_v<Record, R>>> {
    static const RecordInfo* record() { return Registry::instance().find_record(std::type_index(typeid(R))); }
    static std::string name() {
        const RecordInfo* i = record();
        return i ? i->name : typeid(R).name();
    }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        return detail::decode_record(n, c, record(), name(), out);
    }
    static Arg read(const void*) { return Arg(name()); }
};

template <class T>
const FieldCodec& codec_for();

template <class T>
struct Codec<Array<T>> {
    static std::string name() { return "array of " + Codec<T>::name(); }
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        if (!detail::expect_array(n, c)) return false;
        auto* array = static_cast<Array<T>*>(out);
        if (array) {
            array->clear();
            array->resize(n.size());
        }
        bool ok = true;
        for (std::size_t i = 0; i < n.size() && ok; ++i)
            ok = Codec<T>::decode(n.at(i), c, array ? static_cast<void*>(&array->at(i)) : nullptr);
        return ok;
    }
    static Arg read(const void* f) { return Arg(static_cast<int>(static_cast<const Array<T>*>(f)->size())); }
    static std::size_t size(const void* f) { return static_cast<const Array<T>*>(f)->size(); }
    static void* element_at(void* f, std::size_t i) { return &static_cast<Array<T>*>(f)->at(i); }
};

template <class F>
concept HasTarget = requires(const void* p) { Codec<F>::target(p); };
template <class F>
concept HasRecord = requires { Codec<F>::record(); };
template <class F>
concept HasElements = requires(const void* p) { Codec<F>::size(p); };

template <class F>
const FieldCodec& codec_for() {
    static const FieldCodec codec = [] {
        FieldCodec c{&Codec<F>::name, &Codec<F>::decode, &Codec<F>::read};
        if constexpr (HasTarget<F>) c.target = &Codec<F>::target;
        if constexpr (HasRecord<F>) c.record = &Codec<F>::record;
        if constexpr (HasElements<F>) {
            c.element = &codec_for<typename F::value_type>();
            c.size = &Codec<F>::size;
            c.element_at = &Codec<F>::element_at;
        }
        return c;
    }();
    return codec;
}

// ---- builders -------------------------------------------------------------

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
    static constexpr ArgKind kind = ArgKind::none;
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::string;
    static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::integer;
    static int get(const Arg& a) { return std::get<int>(a); }
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::real;
    static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::boolean;
    static bool get(const Arg& a) { return std::get<bool>(a); }
};
// Converts an argument to the kind an operation takes (int → float widens).
Arg coerce(const Arg& arg, ArgKind kind, bool* ok);
// Runs an operation's body and gives back what it returned, as an Arg (none for void).
template <class Fn>
Arg answer(Fn&& body) {
    using R = std::remove_cvref_t<std::invoke_result_t<Fn>>;
    if constexpr (std::is_void_v<R>) {
        body();
        return Arg{};
    } else {
        static_assert(ArgOf<R>::kind != ArgKind::none, "an operation answers an int, float, bool or string");
        return Arg(std::in_place_type<R>, body());
    }
}
}  // namespace detail

template <class Owner>
class FieldListBuilder {
public:
    explicit FieldListBuilder(RecordInfo& info) : info_(info) {}

    template <class F, class M>
    FieldListBuilder& field(std::string name, F M::*member) {
        static_assert(std::is_base_of_v<M, Owner> || std::is_same_v<M, Owner>);
        static_assert(sizeof(member) <= sizeof(FieldInfo::member) && std::is_trivially_copyable_v<F M::*>);
        FieldInfo info{std::move(name), &codec_for<F>(), &address_of<F, M>};
        std::memcpy(info.member, &member, sizeof(member));
        info_.fields.push_back(std::move(info));
        return *this;
    }

private:
    template <class F, class M>
    static void* address_of(void* owner, const void* member) {
        F M::* mp;
        std::memcpy(&mp, member, sizeof(mp));
        if constexpr (std::is_base_of_v<Component, Owner>)
            return &(static_cast<M*>(static_cast<Owner*>(static_cast<Component*>(owner)))->*mp);
        else
            return &(static_cast<Owner*>(owner)->*mp);
    }

protected:
    RecordInfo& info_;
};

template <class C>
class TypeBuilder : public FieldListBuilder<C> {
public:
    explicit TypeBuilder(TypeInfo& info) : FieldListBuilder<C>(info), type_(info) {}

    template <class F, class M>
    TypeBuilder& field(std::string name, F M::*member) {
        FieldListBuilder<C>::field(std::move(name), member);
        return *this;
    }

    // Marks the field registered last as secret (an SDK key): never shown by tools.
    TypeBuilder& secret() {
        this->info_.fields.back().secret = true;
        return *this;
    }

    // Member operations, const or not, answering what they return (or nothing).
    template <class M, class R>
    TypeBuilder& op(std::string name, R (M::*fn)()) {
        return add_op(std::move(name), ArgKind::none,
                      [fn](Component& c, const Arg&) { return detail::answer([&] { return (static_cast<C&>(c).*fn)(); }); });
    }
    template <class M, class R>
    TypeBuilder& op(std::string name, R (M::*fn)() const) {
        return add_op(std::move(name), ArgKind::none,
                      [fn](Component& c, const Arg&) { return detail::answer([&] { return (static_cast<C&>(c).*fn)(); }); });
    }
    template <class M, class R, class A>
    TypeBuilder& op(std::string name, R (M::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        return add_op(std::move(name), detail::ArgOf<Plain>::kind, [fn](Component& c, const Arg& a) {
            return detail::answer([&] { return (static_cast<C&>(c).*fn)(detail::ArgOf<Plain>::get(a)); });
        });
    }
    template <class M, class R, class A>
    TypeBuilder& op(std::string name, R (M::*fn)(A) const) {
        using Plain = std::remove_cvref_t<A>;
        return add_op(std::move(name), detail::ArgOf<Plain>::kind, [fn](Component& c, const Arg& a) {
            return detail::answer([&] { return (static_cast<C&>(c).*fn)(detail::ArgOf<Plain>::get(a)); });
        });
    }
    // Several arguments, e.g. ItemClicked(int, int).
    template <class M, class R, class... A>
        requires(sizeof...(A) >= 2)
    TypeBuilder& op(std::string name, R (M::*fn)(A...)) {
        add_op(std::move(name), ArgKind::several, nullptr);
        type_.ops.back().params = {detail::ArgOf<std::remove_cvref_t<A>>::kind...};
        type_.ops.back().call_args = [fn](Component& c, const std::vector<Arg>& args) {
            return detail::answer([&] { return call_with(static_cast<C&>(c), fn, args, std::index_sequence_for<A...>{}); });
        };
        return *this;
    }
    // A static function of the class, called by name on any of its components (a hub's broadcast).
    template <class R>
    TypeBuilder& op(std::string name, R (*fn)()) {
        return add_op(std::move(name), ArgKind::none,
                      [fn](Component&, const Arg&) { return detail::answer([&] { return fn(); }); });
    }
    template <class R, class A>
    TypeBuilder& op(std::string name, R (*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        return add_op(std::move(name), detail::ArgOf<Plain>::kind, [fn](Component&, const Arg& a) {
            return detail::answer([&] { return fn(detail::ArgOf<Plain>::get(a)); });
        });
    }

    // A named static of the type; reset to `initial` at the start of every run.
    template <class F>
    TypeBuilder& static_field(std::string name, F* address, F initial = F{}) {
        type_.statics.push_back({std::move(name), &codec_for<F>(), address, [address, initial] { *address = initial; }});
        return *this;
    }
    TypeBuilder& on_reset(std::function<void()> fn) {
        type_.resets.push_back(std::move(fn));
        return *this;
    }
    // Fields and operations of a registered base component type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, C>);
        type_.bases.push_back(std::type_index(typeid(B)));
        return *this;
    }

private:
    TypeBuilder& add_op(std::string name, ArgKind kind, std::function<Arg(Component&, const Arg&)> call) {
        OpInfo info;
        info.name = std::move(name);
        info.arg = kind;
        info.call = std::move(call);
        type_.ops.push_back(std::move(info));
        return *this;
    }
    template <class M, class R, class... A, std::size_t... I>
    static R call_with(C& c, R (M::*fn)(A...), const std::vector<Arg>& args, std::index_sequence<I...>) {
        return (c.*fn)(detail::ArgOf<std::remove_cvref_t<A>>::get(args[I])...);
    }
    TypeInfo& type_;
};

// Registers component type C under `name`; put one beside each component.
template <class C>
struct Registration {
    Registration(std::string name, void (*describe)(TypeBuilder<C>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = std::type_index(typeid(C));
        if constexpr (!std::is_abstract_v<C>) info->create = [] { return std::make_unique<C>(); };
        info->is_instance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        TypeBuilder<C> builder(*info);
        if (describe) describe(builder);
        Registry::instance().add(std::move(info));
    }
};

template <class R>
struct RecordRegistration {
    RecordRegistration(std::string name, void (*describe)(FieldListBuilder<R>&)) {
        auto info = std::make_unique<RecordInfo>();
        info->name = std::move(name);
        FieldListBuilder<R> builder(*info);
        describe(builder);
        Registry::instance().add_record(std::type_index(typeid(R)), std::move(info));
    }
};

template <class E>
struct EnumRegistration {
    EnumRegistration(std::string name, std::vector<std::pair<std::string, E>> members) {
        EnumInfo info{std::move(name), {}};
        for (auto& [n, v] : members) info.members.emplace_back(n, static_cast<int>(v));
        Registry::instance().add_enum(std::type_index(typeid(E)), std::move(info));
    }
};

}  // namespace engine
