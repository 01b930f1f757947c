#pragma once
// The bar above the menu screens: coin balance, exit/back button, the common
// dialogs, and the device's back key. With a dialog open over the bar, the back
// key is the dialog's (engine/ui/close_on_back.h); only with none does it step
// back or ask for the exit dialog.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_label.h"

class TopBarUI : public engine::Component {
public:
    engine::ObjectRef BackButton;
    engine::ObjectRef ExitButton;
    engine::Ref<engine::Text> Gold_text;
    engine::ObjectRef ref_D_Daily_bonus;
    engine::ObjectRef ref_D_Setting;
    engine::ObjectRef ref_D_Video;
    // The developer's store page opened by "MoreApps".
    std::string moreAppsLink;

    void UpdateTopbar();
    void ChangeButton();
    void ButtonClicked(std::string name);

protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

private:
    bool covered(const engine::Layout& layout) const;
};
