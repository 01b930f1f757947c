#pragma once
// Safe references. Nothing stores a raw pointer to a scene object or component:
// a handle names a slot and the serial of what lived there, and reads as empty
// once that target is gone or marked for removal. Dereferencing an empty handle
// throws ConfigError, which the engine catches at the callback boundary.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Object;
class Component;

struct ConfigError : std::runtime_error {
    // Address of the field that held the bad reference or array, so the
    // engine can name it; may be null when no field is involved.
    const void* field;
    ConfigError(std::string what, const void* field_address)
        : std::runtime_error(std::move(what)), field(field_address) {}
};

[[noreturn]] void throw_empty_reference(const void* field);
[[noreturn]] void throw_bad_index(const void* field, std::size_t index, std::size_t size);

namespace detail {
Object* lookup_object(std::uint32_t slot, std::uint64_t serial);
Component* lookup_component(std::uint32_t slot, std::uint64_t serial);
}  // namespace detail

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const Object* object);  // NOLINT: a live object converts implicitly

    Object* get() const { return serial_ ? detail::lookup_object(slot_, serial_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return &**this; }
    Object& operator*() const {
        Object* o = get();
        if (!o) throw_empty_reference(this);
        return *o;
    }
    bool operator==(const ObjectRef& o) const { return slot_ == o.slot_ && serial_ == o.serial_; }
    bool is_set() const { return serial_ != 0; }  // was assigned, alive or not

private:
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
};

class ComponentRefBase {
public:
    Component* get_component() const { return serial_ ? detail::lookup_component(slot_, serial_) : nullptr; }
    bool is_set() const { return serial_ != 0; }
    bool operator==(const ComponentRefBase& o) const { return slot_ == o.slot_ && serial_ == o.serial_; }
    // Type-checked by the caller (the scene loader checks the type first).
    void assign(const Component* c);

protected:
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
};

template <class T>
class Ref : public ComponentRefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* c) { assign(c); }  // NOLINT
    Ref& operator=(const T* c) {
        assign(c);
        return *this;
    }

    T* get() const { return static_cast<T*>(get_component()); }
    explicit operator bool() const { return get_component() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* c = get();
        if (!c) throw_empty_reference(this);
        return *c;
    }
};

// A configured array: an index outside it is a configuration error, not UB.
template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    T& operator[](std::size_t i) { return checked(i); }
    const T& operator[](std::size_t i) const { return const_cast<Array*>(this)->checked(i); }
    T& at(std::size_t i) { return checked(i); }
    int length() const { return static_cast<int>(this->size()); }

private:
    T& checked(std::size_t i) {
        if (i >= this->size()) throw_bad_index(this, i, this->size());
        return this->data()[i];
    }
};

// Asset references by name; the catalogue knows which names exist.
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};
struct Material {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Material&) const = default;
};

}  // namespace engine
