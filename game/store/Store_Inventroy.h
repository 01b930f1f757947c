#pragma once
// The wallet and inventory of the menu: Gold, Gems, medikits, armor, weapon
// ownership and the store's catalogue. Nothing is cached: every read goes to
// the store, every change is written at once and then broadcast (Update_UI).
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"
#include "engine/ui/button.h"

class Store_Inventroy : public engine::Component {
public:
    class Inventory_subTypes : public engine::Record {
    public:
        std::string inventory_Sub_name;  // weapons: also the ownership key
        engine::Ref<engine::Button> ref_obj;
        engine::Ref<engine::Text> equipped_text;
        engine::Ref<engine::Text> ref_quantityText;
        engine::Ref<engine::Text> ref_priceText;
        int price = 0;
        int quantity = 0;
    };
    class Inventory_Types : public engine::Record {
    public:
        std::string inventory_name;
        std::string _PlayerPrefesKey;  // consumables: the count a purchase raises
        engine::Array<Inventory_subTypes> ref_Inventory_Sub_Types;
    };
    class ref_IAP_Meta : public engine::Record {
    public:
        std::string Product_Name;
        int Product_Price = 0;  // whole dollars
        int Product_Quantity = 0;  // Gold
    };

    static constexpr int weaponsCategory = 1;

    int Parent_Index = 0;  // read by nothing: purchases take the category as an argument
    engine::Array<Inventory_Types> ref_Inventory_Types;
    engine::Array<ref_IAP_Meta> ref_IAP_Data;

    int Get_Total_Gold();
    void Set_Total_Gold(int GoldValue);
    void Consume_Total_Gold(int GoldValue);
    bool isValidPurchase(int price);
    int Get_Total_Gems();
    void Set_Total_Gems(int GemsValue);
    int Get_Madikit();
    void Set_Madikit(int value);
    bool Consume_Madikit();
    int Get_Armor();
    void Set_Armor(int value);
    void Set_Inventory(std::string key, int quantity);
    void Set_WeaponsList(int c_Index);
    int Get_Weapon_Status(int i);
    bool Is_Weapons_Already_Purchased(int c_Index);
    void unlockWeapon(std::string unlockedWeaponString);
    void UpdateUI();
    void UpdateGunStatus();
    void ItemClicked(int Parent_Index, int Child_Index);

    // Store billing: credits every approved pack the billing service still
    // holds for us, each exactly once, even after a kill mid-credit.
    void Deliver_Purchases();

    static void describe(engine::TypeBuilder<Store_Inventroy>& t);

protected:
    void start() override;
    void update() override;

private:
    void Credit_Order(int order, const std::string& product);
    const ref_IAP_Meta* pack_named(const std::string& product) const;
};
