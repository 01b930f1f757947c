#pragma once
// A weapon rack whose buy buttons only ever say there is not enough cash;
// the store screen is the working weapon shop.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Weapons_Screen : public engine::Component {
public:
    class Weapons_Meta : public engine::Record {
    public:
        std::string Weapon_Name;
        int Weapon_Id = 0;
        int Weapon_Price = 0;
        engine::Sprite EquiptSprite;
    };

    engine::Array<Weapons_Meta> ref_Weapons_Meta;
    engine::ObjectRef IsPurchaseSuccesDialouge;
    engine::Ref<engine::Text> DialougeHeadingText;
    engine::Ref<engine::Text> DialougeDescriptionText;

    void ButtonClicked(int gunClick);
    void BasicButtonClicked(int gunClick);
    void Set_Weapons(int id);
    int Get_Weapons();

    static void describe(engine::TypeBuilder<Weapons_Screen>& t);
};
