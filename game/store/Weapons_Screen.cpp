/*
 * Answers a press on a weapon button with a dialog saying whether that weapon is owned, too dear,
 * or open to purchase. The press goes through ButtonRoutine with a callback into tell, which uses
 * the button's index to find the entry, reads ownership and Gold from PrefsStore and fills the two
 * labels. Nothing here spends Gold or marks a weapon as owned; the one preference written is
 * WeaponsId.
 */
#include "game/store/Weapons_Screen.h"

#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/persistence/PrefsStore.h"

void Weapons_Screen::ButtonClicked(int gunClick) {
    ButtonRoutine::press_index<Weapons_Screen>(*this, gunClick, [](Weapons_Screen& s, int i) { s.tell(i); });
}

// Ownership is tested before the balance, so an owned weapon is reported as owned however little
// Gold is left. At a price of 500, a balance of 499 gives "Not Enough Cash", while 500 already
// passes.
void Weapons_Screen::tell(int gunClick) {
    // A button without an entry ends here.
    const Weapons_Meta& weapon = ref_Weapons_Meta[static_cast<std::size_t>(gunClick)];
    // The display name doubles as the preference key, so renaming an entry cuts it off from
    // ownership already saved.
    if (PrefsStore::GetInt(weapon.Weapon_Name, 0) == 1) {
        DialougeHeadingText->text = "Already Yours";
        DialougeDescriptionText->text = "You Already Own The " + weapon.Weapon_Name + ".";
    } else if (PrefsStore::GetInt("Gold", 0) < weapon.Weapon_Price) {
        DialougeHeadingText->text = "Not Enough Cash";
        DialougeDescriptionText->text = "You Dont Have Enough Cash To Buy!";
    } else {
        DialougeHeadingText->text = "Not Yours Yet";
        DialougeDescriptionText->text = "Show The " + weapon.Weapon_Name + " Above And Press Buy.";
    }
    // Opened last, once both labels hold the text for this press.
    IsPurchaseSuccesDialouge->set_active(true);
}

// The callback is empty, so this press gets only what press_index does itself and leaves the
// dialog alone.
void Weapons_Screen::BasicButtonClicked(int gunClick) {
    ButtonRoutine::press_index<Weapons_Screen>(*this, gunClick, [](Weapons_Screen&, int) {});
}

void Weapons_Screen::Set_Weapons(int id) { PrefsStore::SetInt("WeaponsId", id); }

int Weapons_Screen::Get_Weapons() { return PrefsStore::GetInt("WeaponsId", 0); }

void Weapons_Screen::describe(engine::TypeBuilder<Weapons_Screen>& t) {
    t.field("ref_Weapons_Meta", &Weapons_Screen::ref_Weapons_Meta)
        .field("IsPurchaseSuccesDialouge", &Weapons_Screen::IsPurchaseSuccesDialouge)
        .field("DialougeHeadingText", &Weapons_Screen::DialougeHeadingText)
        .field("DialougeDescriptionText", &Weapons_Screen::DialougeDescriptionText)
        .op("ButtonClicked", &Weapons_Screen::ButtonClicked)
        .op("BasicButtonClicked", &Weapons_Screen::BasicButtonClicked)
        .op("Set_Weapons", &Weapons_Screen::Set_Weapons)
        .op("Get_Weapons", &Weapons_Screen::Get_Weapons);
}

namespace {
const engine::Registration<Weapons_Screen> registration("Weapons_Screen", &Weapons_Screen::describe);
const engine::RecordRegistration<Weapons_Screen::Weapons_Meta> meta("Weapons_Meta", [](auto& t) {
    using M = Weapons_Screen::Weapons_Meta;
    t.field("Weapon_Name", &M::Weapon_Name)
        .field("Weapon_Id", &M::Weapon_Id)
        .field("Weapon_Price", &M::Weapon_Price)
        .field("EquiptSprite", &M::EquiptSprite);
});
}  // namespace
