#pragma once
// The mode screen: day ("Career"), night ("Free") or the announced
// multiplayer ("Multi"), then "Next" to the level grid of that mode.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Mode_Selection : public engine::Component {
public:
    enum class Mode_type : std::int32_t { Day = 0, infinite = 1, timer = 2, Night = 3, multi = 4 };

    Mode_type ref_mode_type = Mode_type::Day;
    engine::Array<engine::ObjectRef> ref_Mode_Buttons;
    engine::Sprite ref_mode_pressed_sprite;
    engine::Sprite ref_mode_normal_sprite;
    engine::Ref<engine::Text> ref_selected_Mode;
    int temp_mode = 0;
    int prev = 0;
    int next = 0;
    engine::ObjectRef ref_Next_button;

    void ButtonClicked(std::string name);

protected:
    void awake() override;
    void on_enable() override;
    void start() override;

private:
    void choose(Mode_type mode, int temp, const char* label, bool canGoOn);
    void after_dispatch();
    void set_look(int entry, const engine::Sprite& sprite);
};
