#pragma once
// The store screen's item area: weapon mode previews weapons and buys them
// straight from the wallet; medikit and armor mode preview an item of their
// category and buy it through the store screen's own purchase (same scene
// object), at the wallet's price, which is the price the preview shows.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Store_Inventroy;

class Store_Selection_Handler : public engine::Component {
public:
    class weapons_Details : public engine::Record {
    public:
        std::string ref_weapon_name;
        engine::Ref<engine::Image> ref_weapon_image;
        int ref_price = 0;
        int ref_weapon_id = 0;
        engine::Sprite ref_weapon_sprite;
    };
    class Medikit_Details : public engine::Record {
    public:
        std::string ref_medikit_name;
        int ref_medikit_id = 0;  // item index in the store screen's open category
        int ref_medikit_price = 0;
        engine::Sprite ref_medikit_sprite;
        engine::Ref<engine::Image> ref_medikit_image;
    };

    engine::Ref<engine::Text> Object_name;
    engine::Ref<engine::Image> Object_Image;
    engine::Ref<engine::Text> object_price;
    engine::ObjectRef Buy_Objects;
    int temp_weapon_no = 1;
    int temp_medikit_no = 0;
    bool isweaponactive = true;
    engine::Ref<Store_Inventroy> ref_store_Setting;
    engine::ObjectRef Continue_Btn;
    engine::Array<weapons_Details> ref_weapons_Details;
    engine::Array<Medikit_Details> ref_Medikit_Details;
    // The armor tiles, shaped as the medikit ones; ids are items of the armor category.
    engine::Array<Medikit_Details> ref_Armor_Details;
    int previous_medikit = 0;
    int current_medikit = 0;
    engine::ObjectRef ref_buy_Popup;
    engine::ObjectRef ref_fail_buy_Popup;
    engine::ObjectRef ref_comp_buy_Popup;

    void Clicks_Handler(std::string Btn_name);
    void Click_weapon(int weapon_no);
    void click_Medikit(int medikitno);
    void click_Armor(int armorno);
    void Buy_Click();
    void Basic_Store_Settings();

    static void describe(engine::TypeBuilder<Store_Selection_Handler>& t);

protected:
    void on_enable() override;
    void start() override;

    static constexpr int medikitCategory = 0;
    static constexpr int armorCategory = 2;

private:
    // One consumable category's tiles and which of them is selected.
    struct Shelf {
        engine::Array<Medikit_Details>& tiles;
        int& previous;
        int& current;
    };
    Shelf shelf(int category);
    void consumable_mode(int category);
    void pick(int category, int index);
    bool weapon_owned(int index);
    void click_Weapon_Effect();
    void show_weapon(int weapon_no);
    void preview(const std::string& name, const engine::Sprite& sprite);
    void tint_weapon(int index, const engine::Color& tint);
    void tint_medikit(int index, const engine::Color& tint);
    void weapon_mode();
    void buy_weapon();

    int consumable = medikitCategory;  // the category medikit/armor mode buys from
    int previous_armor = 0;
    int current_armor = 0;
};

// An empty component of the store screen.
class Store_Selection_Controller : public engine::Component {};
