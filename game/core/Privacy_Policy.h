#pragma once
// The privacy dialog shown over the main menu until the policy is accepted.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

class Privacy_Policy : public engine::Component {
public:
    engine::ObjectRef ref_dialoge;
    // The pages "Privacy" and "Terms" open.
    std::string privacyLink;
    std::string termsLink;

    void ButtonClicked(std::string name);
    void _Disable();
};
