#pragma once
#include "engine/core/handle.h"

namespace engine {
class Object;
}

// Holds the one scene object that carries every Singleton<T>; it survives
// scene loads and is made on first use.
class SingletonManager {
public:
    static engine::Object& Host();
    static inline engine::ObjectRef host;
};
