#pragma once
// The privacy dialog shown over the main menu until the policy is accepted.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/close_on_back.h"

class Privacy_Policy : public engine::Component {
public:
    engine::ObjectRef ref_dialoge;
    // The pages "Privacy" and "Terms" open.
    std::string privacyLink;
    std::string termsLink;
    // Accept's back-key mark: live only once the policy was accepted, so the
    // back key closes the dialog opened again from the menu but never accepts.
    engine::Ref<engine::CloseOnBack> ref_Accept_Back;

    void ButtonClicked(std::string name);
    void _Disable();

protected:
    void on_enable() override;
};
