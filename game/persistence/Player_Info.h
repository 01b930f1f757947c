#pragma once
// The profile screen: the player's name (at most 10 characters) and gender,
// stored at once and mirrored on the main menu.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

class Player_Info : public engine::Component {
public:
    engine::ObjectRef inputField_Text;
    engine::Ref<engine::Text> ref_Welcome_Text;
    engine::ObjectRef ref_Male_Box;
    engine::ObjectRef ref_Female_Box;
    engine::Sprite ref_Checkbox;
    engine::Sprite ref_Uncheckbox;
    engine::Ref<engine::Image> ref_Gender_Icon;
    engine::Sprite ref_Male_Icon;
    engine::Sprite ref_Female_Icon;

    void ButtonClicked(std::string name);

    // Length of UTF-8 text as UTF-16 code units (characters beyond U+FFFF count 2).
    static int utf16_length(std::string_view text);

protected:
    void awake() override;

private:
    void Enter_Name();
    void Show_Gender(bool female);
};
