#pragma once
// A weapon rack: it sells nothing itself (the armory's display above it and
// the store screen do), and its buttons say what is true of the weapon now:
// owned, not affordable, or to be bought with the armory's "Buy".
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

private:
    void tell(int gunClick);
};
