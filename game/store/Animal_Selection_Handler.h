#pragma once
// The animal picture of the level list: shows the clicked level's animal and
// its "Next" only for levels mission 1 has unlocked.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Animal_Selection_Handler : public engine::Component {
public:
    class Animals_Details : public engine::Record {
    public:
        std::string ref_animal_name;
        engine::Sprite ref_animal_sprite;
        engine::Ref<engine::Image> ref_animal_image;
    };

    int pre_level_Cliked = 0;
    int current_level_Cliked = 0;
    engine::Ref<engine::Text> animal_name;
    engine::Ref<engine::Image> animal_Image;
    engine::ObjectRef Next_Btn;
    engine::Array<Animals_Details> ref_Animals_Details;

    void Click_Animal(int animal_no);

    static void describe(engine::TypeBuilder<Animal_Selection_Handler>& t);

protected:
    void on_enable() override;

private:
    static int unlocked_count();
    void Check_Lock(int animal_no);
    void Basic_Level_Settings();
    void click_Effect();
    void tint_by_lock();
};
