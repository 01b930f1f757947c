/*
 * Declares a component with public references for the scene objects and sprites it redraws,
 * described by name through describe(). Presses enter through ButtonClicked, and the private
 * helpers then bring the sprites and panels in line with the new state.
 */
#pragma once
// The settings dialog: general and controls tabs, music and sound toggles,
// the control-scheme choice and the OK that closes it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Setting_Screen : public engine::Component {
public:
    engine::ObjectRef Sound_btn;
    engine::ObjectRef Music_btn;
    engine::Sprite OnSprite;
    engine::Sprite OffSprite;
    engine::ObjectRef ref_Tilt_Control;
    engine::ObjectRef ref_Button_Control;
    engine::ObjectRef ref_Wheel_Control;
    engine::Sprite ref_Control_On_Sprite;
    engine::Sprite ref_Control_Off_Sprite;
    engine::ObjectRef ref_General_Btn;
    engine::ObjectRef ref_Control_Btn;
    engine::ObjectRef ref_General_Pannel;
    engine::ObjectRef ref_Control_Pannel;
    engine::Sprite ref_Normal_Sprite;
    engine::Sprite ref_Click_Sprite;
    engine::Ref<engine::Text> ref_Control_type_text;
    engine::ObjectRef ref_Dialogue;

    void ButtonClicked(std::string name);
    void Set_Sensitivity();
    // Ends the close started by the "OK" press, so it belongs after that press.
    void _Disable();

    static void describe(engine::TypeBuilder<Setting_Screen>& t);

protected:
    void start() override;

private:
    void Refresh_Toggles();
    void Show_Tab(bool general);
    // Accepts "Buttons", "Wheel" or "Tilt"; another name changes nothing.
    void Choose_Control(const std::string& name);

    bool enable = false;
};
