#pragma once
// The vehicle picker: previews vehicles, tints owned and locked tiles, sells
// locked ones for Gold, selects the vehicle for the level and starts it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class car_selection_Handler : public engine::Component {
public:
    class car_Details : public engine::Record {
    public:
        std::string ref_car_name;  // also the ownership key
        int ref_car_id = 0;  // expected to equal the tile's index
        int ref_car_price = 0;
        engine::Sprite ref_car_sprite;
        engine::Ref<engine::Image> ref_car_image;
        engine::ObjectRef model;
    };

    engine::Ref<engine::Text> car_Name;
    engine::Ref<engine::Image> Car_Image;
    int previous_Car = 0;
    int current_Car = 0;
    engine::ObjectRef Buy_Car;
    engine::Ref<engine::Text> car_price;
    int temp_car_no = 0;
    engine::ObjectRef play_Btn;
    engine::ObjectRef newlight;
    engine::Array<car_Details> ref_car_Details;
    engine::ObjectRef Buy_Popup;
    engine::ObjectRef buy_success;
    engine::ObjectRef buy_fail;
    engine::ObjectRef Video_Btn;
    engine::ObjectRef Video_Dialouge;
    engine::ObjectRef loadingScreen;

    void click_Car(int carno);
    void buy_Car_Btn();
    void other_buttons_Clicks(std::string btn_name);

    static void describe(engine::TypeBuilder<car_selection_Handler>& t);

protected:
    void on_enable() override;
    void start() override;

private:
    bool owned(int index);
    void show_car(int carno);
    // The vehicle the level will start with: the last owned one chosen, else the first.
    int played_car();
    bool started_ = false;
    void Car_lock_Settings();
    void click_Car_Effect();
};
