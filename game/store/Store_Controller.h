#pragma once
// The weapon and medikit shop: a medikit panel (0) and a weapon panel (1)
// that pages through weapons; unowned ones are bought through a confirmation
// dialog, owned ones are taken into the game with "Start".
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Change_Weapons_Button;
class Store_Inventroy;

class Store_Controller : public engine::Component {
public:
    class weapons_Details : public engine::Record {
    public:
        std::string ref_weapon_name;  // also the ownership key
        int ref_weapon_price = 0;
        engine::ObjectRef ref_Weapon_Object;
        engine::Sprite ref_weapon_sprite;  // its picture, shown while it is the shown weapon
    };

    static constexpr int medikitPanel = 0;
    static constexpr int weaponPanel = 1;

    engine::Array<engine::ObjectRef> ref_Store_Objects;
    engine::ObjectRef ref_Store_Object_Parent;
    bool is_Store_ObjectBase = false;
    engine::Array<engine::ObjectRef> ref_Store_Buttons;
    engine::Ref<engine::Text> ref_Item_Name;
    engine::Ref<engine::Text> ref_Item_Price;
    engine::Ref<engine::Image> ref_Item_Image;
    engine::ObjectRef ref_Dialoge_PopUp;
    engine::ObjectRef ref_Purchase_Btn;
    engine::ObjectRef ref_Cancel_Btn;
    engine::Ref<engine::Text> ref_Dialoge_Heading;
    engine::Ref<engine::Text> ref_Dialoge_Des;
    engine::ObjectRef ref_Buy_Button;
    int CurrentPannel = 0;
    int PreviousPannel = 0;
    int CurrentWeapon = 0;
    int PreviousWeapon = 0;
    int CurrentMedikit = 0;
    int PreviousMedikit = 0;
    int itemPrice = 0;
    engine::Ref<Store_Inventroy> ref_store_inventory;
    engine::Array<weapons_Details> ref_weapons_Details;
    engine::ObjectRef ref_Loading_Screen;
    engine::ObjectRef ref_Start_Button;
    engine::ObjectRef ref_3D_Camera;
    // A carousel of one tile per weapon, kept on the shown weapon (optional).
    engine::Ref<Change_Weapons_Button> ref_Weapon_Carousel;
    int tempweapon = 0;
    int tempmedikit = 0;
    bool isWeaponActive = true;
    // What the medikit panel sells: its price in Gold and the medikits one purchase adds.
    int medikitPrice = 0;
    int medikitQuantity = 1;

    void MainButtonClicked(int ItemIndex);
    void Button_Clicked(std::string Btn_name);
    void WeaponNo(int id);
    void MedikitNo(int id);

    static void describe(engine::TypeBuilder<Store_Controller>& t);

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;

private:
    void open_panel(int index);
    void show_weapon(int id);
    void choose_shown_weapon();
    void page(int step);
    void CheckWeaponLock();
    void medikitEffect();
    void ButItem();
    void updateItemStatus();
    // Shows the refusal when the balance is below `itemPrice`; true if it did.
    bool refused_for_cash();
    void set_start_interactable(bool interactable);

    int quotedWeapon = 0;  // the weapon whose price the open dialog quotes
};
