#pragma once
// Base of a component type of which the process holds one registered
// instance. Creating one registers it, replacing any earlier registration.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/SingletonManager.h"

template <class T>
class Singleton : public engine::Component {
public:
    static inline engine::Ref<T> _instance;

    // The registered T, made on the persistent host when there is none. A
    // registration whose component is gone reads as empty, so using it is a
    // configuration error rather than a dangling pointer.
    static engine::Ref<T> Instance() {
        if (_instance.is_set()) return _instance;
        T& created = SingletonManager::Host().template add_component<T>();
        _instance = &created;
        return _instance;
    }

protected:
    void on_construct() override { _instance = static_cast<T*>(this); }
};
