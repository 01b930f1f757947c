#pragma once
// A dialog's opening animation with a randomly chosen controller, played on
// the own animator or on the dialog's.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Dialoge_Animator : public engine::Component {
public:
    enum class Dialoge_Anim : int { none = 0, itself = 1, other = 2 };

    Dialoge_Anim dialoge_Anim = Dialoge_Anim::none;
    engine::ObjectRef ref_Dialoge;
    engine::Array<std::string> ref_Animators;  // animator controllers
    int temp = 0;

protected:
    void on_enable() override;
};
