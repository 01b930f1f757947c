#pragma once
// The simplest screen: every press clicks, waits, and does nothing more.
#include <string>

#include "engine/core/component.h"

class BaseUI : public engine::Component {
public:
    virtual void ButtonClicked(std::string name);
};
