#pragma once
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A text label widget.
class Text : public Component {
public:
    std::string text;
    Color color;
};

}  // namespace engine
