/*
 * Drives a shop screen on which weapons are bought once and medikits repeatedly, both for Gold.
 * Ownership is not held here: a weapon is owned when PrefsStore holds 1 under its name, and
 * CheckWeaponLock redraws the screen from that. Presses arrive by name in Button_Clicked or by
 * index through press_index, and end in the private steps. Buying takes two of them: ButItem
 * stores the quote in itemPrice and quotedWeapon and opens the dialog, then updateItemStatus
 * checks the balance again and commits. CurrentPannel decides what is sold, while isWeaponActive
 * only decides whether paging works.
 */
#include "game/store/Store_Controller.h"

#include "engine/ui/button.h"
#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Change_Weapons_Button.h"
#include "game/store/Store_Inventroy.h"

namespace {
// A negative index would wrap to a huge one, -1 becoming the largest size_t, so callers must pass
// 0 or more.
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

void Store_Controller::awake() {
    ref_3D_Camera->set_active(true);
    ref_Dialoge_PopUp->set_active(false);
    CurrentWeapon = PreviousWeapon = CurrentMedikit = PreviousMedikit = 0;
    // The flat picture and the 3D object parent exclude each other: is_Store_ObjectBase turns one
    // on and the other off.
    ref_Item_Image->set_enabled(!is_Store_ObjectBase);
    ref_Store_Object_Parent->set_active(is_Store_ObjectBase);
}

// The camera follows the screen: on while this component is enabled, off once on_disable runs.
void Store_Controller::on_enable() {
    if (ref_3D_Camera) ref_3D_Camera->set_active(true);
}

void Store_Controller::on_disable() {
    if (ref_3D_Camera) ref_3D_Camera->set_active(false);
    // Leaving the armory closes its dialog, as leaving the store closes the
    // store's: a quote kept open would be confirmed later, on another balance.
    if (ref_Dialoge_PopUp) ref_Dialoge_PopUp->set_active(false);
}

void Store_Controller::start() {
    // The first weapon is free. It is marked as owned before CheckWeaponLock below reads the flag,
    // so a new player does not find it locked. The list must hold at least one weapon.
    const std::string& first = ref_weapons_Details[0].ref_weapon_name;
    if (PrefsStore::GetInt(first, 0) == 0) PrefsStore::SetInt(first, 1);
    Game_Controller::Instance()->active_weapon_no = CurrentWeapon;
    CurrentPannel = weaponPanel;
    PreviousPannel = medikitPanel;
    CheckWeaponLock();
    ref_Buy_Button->set_active(false);
    // The button of the open panel is the one that cannot be pressed. Index 0 is the medikit panel
    // and 1 the weapon panel, matching the panel set just above; open_panel keeps the same rule
    // afterwards.
    ref_Store_Buttons[0]->get<engine::Button>().interactable = true;
    ref_Store_Buttons[1]->get<engine::Button>().interactable = false;
    if (is_Store_ObjectBase) {
        ref_Store_Objects[0]->set_active(false);
        ref_Store_Objects[1]->set_active(true);
    }
    ref_Cancel_Btn->set_active(false);
    ref_Start_Button->set_active(true);
}

// The lambda captures nothing and is handed the component when the press is carried out, so the
// panel does not change inside this call itself.
void Store_Controller::MainButtonClicked(int ItemIndex) {
    ButtonRoutine::press_index<Store_Controller>(*this, ItemIndex,
                                                 [](Store_Controller& s, int i) { s.open_panel(i); });
}

void Store_Controller::WeaponNo(int id) {
    // The same wait as a button press, without its click.
    ButtonRoutine::press_index<Store_Controller>(*this, id, [](Store_Controller& s, int i) { s.show_weapon(i); },
                                                 ButtonRoutine::Click::never);
}

// The index is only remembered. The price and the amount sold come from medikitPrice and
// medikitQuantity, whichever medikit was pressed.
void Store_Controller::MedikitNo(int id) {
    ButtonRoutine::press_index<Store_Controller>(*this, id, [](Store_Controller& s, int i) {
        s.PreviousMedikit = s.CurrentMedikit;
        s.CurrentMedikit = i;
        s.medikitEffect();
    });
}

void Store_Controller::Button_Clicked(std::string Btn_name) {
    ButtonRoutine::click(ButtonRoutine::Click::if_sound_present);
    // Built once, on the first press, and shared by every instance; this works because the lambdas
    // capture nothing and act on the component passed to them.
    static const ButtonRoutine::Actions<Store_Controller> actions = {
        {"Start",
         [](Store_Controller& s) {
             s.choose_shown_weapon();
             s.ref_Loading_Screen->set_active(true);
         }},
        {"Weapons",
         [](Store_Controller& s) {
             // This switches paging on and redraws the weapon, but leaves CurrentPannel alone. The
             // panel that ButItem sells from is changed by MainButtonClicked.
             s.isWeaponActive = true;
             s.CheckWeaponLock();
         }},
        {"Medikit",
         [](Store_Controller& s) {
             s.isWeaponActive = false;
             s.medikitEffect();
         }},
        {"Buy", [](Store_Controller& s) { s.ButItem(); }},
        {"Yes", [](Store_Controller& s) { s.updateItemStatus(); }},
        {"No",
         [](Store_Controller& s) {
             s.ref_Dialoge_PopUp->set_active(false);
             // A purchase leaves the price and the Buy button as they were, so closing the dialog
             // redraws them from the stored ownership.
             if (s.CurrentPannel == weaponPanel) s.CheckWeaponLock();
         }},
        {"Back", [](Store_Controller& s) { s.page(-1); }},
        {"Next", [](Store_Controller& s) { s.page(+1); }},
    };
    ButtonRoutine::run_action(*this, actions, Btn_name);
}

// Moves the paging cursor one step and wraps at both ends. In C++ the remainder of a negative
// number is negative, hence the added count: with 5 weapons, Back from 0 gives -1, then 4; Next
// from 4 gives 0, then 5, then 0.
void Store_Controller::page(int step) {
    if (!isWeaponActive) return;
    const int count = ref_weapons_Details.length();
    // An empty list would make the remainder below a division by zero.
    if (count == 0) return;
    tempweapon = ((tempweapon + step) % count + count) % count;
    // The cursor has already moved here, while CurrentWeapon follows only when the press is
    // carried out; that is why paging counts in tempweapon.
    WeaponNo(tempweapon);
}

// The old panel is released before the new one is set. When the open panel is pressed again both
// indexes are equal, and this order leaves its button disabled and its object shown; the reverse
// order would end with the panel hidden.
void Store_Controller::open_panel(int index) {
    PreviousPannel = CurrentPannel;
    CurrentPannel = index;
    ref_Store_Buttons[at(PreviousPannel)]->get<engine::Button>().interactable = true;
    ref_Store_Buttons[at(CurrentPannel)]->get<engine::Button>().interactable = false;
    if (is_Store_ObjectBase) {
        ref_Store_Objects[at(PreviousPannel)]->set_active(false);
        ref_Store_Objects[at(CurrentPannel)]->set_active(true);
    }
}

// The lock check comes first so that the price, the Buy button and "Start" already describe the
// new weapon when it is passed on as the choice.
void Store_Controller::show_weapon(int id) {
    PreviousWeapon = CurrentWeapon;
    CurrentWeapon = id;
    CheckWeaponLock();
    choose_shown_weapon();
}

// Paging to an owned weapon, or "Start" on it, is the player's choice; the
// armory opening on its first weapon is not.
void Store_Controller::choose_shown_weapon() {
    Game_Controller::Instance()->choose_weapon(ref_weapons_Details[at(CurrentWeapon)].ref_weapon_name);
}

void Store_Controller::set_start_interactable(bool interactable) {
    ref_Start_Button->get<engine::Button>().interactable = interactable;
}

// Redraws everything that depends on the shown weapon and its stored ownership. Call it after
// CurrentWeapon or the flag changes.
void Store_Controller::CheckWeaponLock() {
    const weapons_Details& weapon = ref_weapons_Details[at(CurrentWeapon)];
    // Only the value 1 counts as owned, the same test updateItemStatus makes before charging.
    const bool owned = PrefsStore::GetInt(weapon.ref_weapon_name, 0) == 1;
    ref_Item_Price->set_enabled(!owned);
    ref_Buy_Button->set_active(!owned);
    set_start_interactable(owned);
    // The weapon only: the vehicle is the picker's choice, never a weapon's index.
    if (owned) Game_Controller::Instance()->active_weapon_no = CurrentWeapon;
    ref_Item_Name->text = weapon.ref_weapon_name;
    ref_Item_Price->text = std::to_string(weapon.ref_weapon_price);
    if (ref_Weapon_Carousel) ref_Weapon_Carousel->show_button(CurrentWeapon);
    if (is_Store_ObjectBase) return;
    ref_Item_Image->sprite = weapon.ref_weapon_sprite;
    ref_Item_Image->set_native_size();
}

// Medikits have no ownership flag, so Buy stays available however many are held, and "Start" is
// off because it belongs to an owned weapon.
void Store_Controller::medikitEffect() {
    ref_Item_Price->set_enabled(true);
    ref_Buy_Button->set_active(true);
    set_start_interactable(false);
}

// Prepares the quote but charges nothing. itemPrice has to be set before refused_for_cash, which
// compares the balance with it.
void Store_Controller::ButItem() {
    std::string tail;
    if (CurrentPannel == weaponPanel) {
        quotedWeapon = CurrentWeapon;
        itemPrice = ref_weapons_Details[at(CurrentWeapon)].ref_weapon_price;
        tail = ". Press Buy Button To Purchase.";
    } else if (CurrentPannel == medikitPanel) {
        // The medikit panel quotes its own price, never the last weapon's.
        itemPrice = medikitPrice;
        tail = ". Press Yes To Purchase.";
    } else {
        ref_Dialoge_PopUp->set_active(true);
        return;
    }
    if (refused_for_cash()) {
        ref_Dialoge_PopUp->set_active(true);
        return;
    }
    ref_Dialoge_Heading->text = "Are You Sure!";
    ref_Dialoge_Des->text = "This Item Price is " + std::to_string(itemPrice) + tail;
    // The dialog has two states: a quote shows the purchase button, while a refusal or a finished
    // purchase shows the cancel button instead.
    ref_Purchase_Btn->set_active(true);
    ref_Cancel_Btn->set_active(false);
    ref_Dialoge_PopUp->set_active(true);
}

// A balance equal to the price is enough: at a price of 500, 500 Gold passes and 499 is refused.
// It fills in the dialog without opening it, so ButItem opens it itself, while a confirmation
// finds it already open.
bool Store_Controller::refused_for_cash() {
    if (ref_store_inventory->Get_Total_Gold() >= itemPrice) return false;
    ref_Dialoge_Heading->text = "We Are Sorry!";
    ref_Dialoge_Des->text = "You Don't Have Enough Cash To Buy It.";
    ref_Purchase_Btn->set_active(false);
    ref_Cancel_Btn->set_active(true);
    return true;
}

void Store_Controller::updateItemStatus() {
    // The balance as it is now, not as it was quoted.
    if (refused_for_cash()) return;
    if (CurrentPannel == weaponPanel) {
        // The weapon quoted, even if paging moved on while the dialog was open.
        const std::string& name = ref_weapons_Details[at(quotedWeapon)].ref_weapon_name;
        // A weapon that is already owned is not charged again.
        if (PrefsStore::GetInt(name, 0) != 1) {
            // Payment and ownership are one commit, so a kill cannot leave the Gold spent and the
            // weapon still locked.
            PrefsStore::Atomically([&] {
                ref_store_inventory->Consume_Total_Gold(itemPrice);
                PrefsStore::SetInt(name, 1);
            });
        }
        // Comes after the commit, so the weapon is already stored as owned when it becomes the
        // player's choice.
        Game_Controller::Instance()->choose_weapon(name);
        ref_Dialoge_Heading->text = "Congratulations!";
        ref_Dialoge_Des->text = "You Successfully Bought " + name + " . \n Please Use it Wisely. Good Luck!";
    } else if (CurrentPannel == medikitPanel) {
        // Set_Madikit adds to the stock and does not replace it; it shares a commit with the
        // payment so that neither is stored alone.
        PrefsStore::Atomically([&] {
            ref_store_inventory->Consume_Total_Gold(itemPrice);
            ref_store_inventory->Set_Madikit(medikitQuantity);
        });
        ref_Dialoge_Heading->text = "Congratulations!";
        ref_Dialoge_Des->text = "You Successfully Bought " + std::to_string(medikitQuantity) +
                                " Medikit . \n Please Use it Wisely. Good Luck!";
    }
    // The purchase button goes away with the finished sale, so the same quote is not offered for a
    // second confirmation.
    ref_Purchase_Btn->set_active(false);
    ref_Cancel_Btn->set_active(true);
}

void Store_Controller::describe(engine::TypeBuilder<Store_Controller>& t) {
    using S = Store_Controller;
    // quotedWeapon is left out because it has a meaning only between a quote and its confirmation.
    t.field("ref_Store_Objects", &S::ref_Store_Objects)
        .field("ref_Store_Object_Parent", &S::ref_Store_Object_Parent)
        .field("is_Store_ObjectBase", &S::is_Store_ObjectBase)
        .field("ref_Store_Buttons", &S::ref_Store_Buttons)
        .field("ref_Item_Name", &S::ref_Item_Name)
        .field("ref_Item_Price", &S::ref_Item_Price)
        .field("ref_Item_Image", &S::ref_Item_Image)
        .field("ref_Dialoge_PopUp", &S::ref_Dialoge_PopUp)
        .field("ref_Purchase_Btn", &S::ref_Purchase_Btn)
        .field("ref_Cancel_Btn", &S::ref_Cancel_Btn)
        .field("ref_Dialoge_Heading", &S::ref_Dialoge_Heading)
        .field("ref_Dialoge_Des", &S::ref_Dialoge_Des)
        .field("ref_Buy_Button", &S::ref_Buy_Button)
        .field("CurrentPannel", &S::CurrentPannel)
        .field("PreviousPannel", &S::PreviousPannel)
        .field("CurrentWeapon", &S::CurrentWeapon)
        .field("PreviousWeapon", &S::PreviousWeapon)
        .field("CurrentMedikit", &S::CurrentMedikit)
        .field("PreviousMedikit", &S::PreviousMedikit)
        .field("itemPrice", &S::itemPrice)
        .field("ref_store_inventory", &S::ref_store_inventory)
        .field("ref_weapons_Details", &S::ref_weapons_Details)
        .field("ref_Loading_Screen", &S::ref_Loading_Screen)
        .field("ref_Start_Button", &S::ref_Start_Button)
        .field("ref_3D_Camera", &S::ref_3D_Camera)
        .field("ref_Weapon_Carousel", &S::ref_Weapon_Carousel)
        .field("tempweapon", &S::tempweapon)
        .field("tempmedikit", &S::tempmedikit)
        .field("isWeaponActive", &S::isWeaponActive)
        .field("medikitPrice", &S::medikitPrice)
        .field("medikitQuantity", &S::medikitQuantity)
        .op("MainButtonClicked", &S::MainButtonClicked)
        .op("Button_Clicked", &S::Button_Clicked)
        .op("WeaponNo", &S::WeaponNo)
        .op("MedikitNo", &S::MedikitNo)
        .op("CheckWeaponLock", &S::CheckWeaponLock)
        .op("medikitEffect", &S::medikitEffect)
        .op("ButItem", &S::ButItem)
        .op("updateItemStatus", &S::updateItemStatus);
}

namespace {
const engine::Registration<Store_Controller> registration("Store_Controller", &Store_Controller::describe);
const engine::RecordRegistration<Store_Controller::weapons_Details> weapons("weapons_Details", [](auto& t) {
    using W = Store_Controller::weapons_Details;
    t.field("ref_weapon_name", &W::ref_weapon_name)
        .field("ref_weapon_price", &W::ref_weapon_price)
        .field("ref_Weapon_Object", &W::ref_Weapon_Object)
        .field("ref_weapon_sprite", &W::ref_weapon_sprite);
});
}  // namespace
