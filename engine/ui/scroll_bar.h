#pragma once
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/unit_value.h"

namespace engine {

// A scroll bar; its value stays within 0..1.
class Scrollbar : public Component {
public:
    float value() const { return value_.value; }
    void set_value(float v);
    static void describe(TypeBuilder<Scrollbar>& t);

private:
    UnitValue value_;
};

}  // namespace engine
