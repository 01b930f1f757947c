#include "game/store/Store_Selection_Handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Store_Inventroy.h"
#include "game/store/Store_ScreenUI.h"
#include "game/store/TileTint.h"

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Tile index and catalogue index are the same number here, so ref_weapons_Details must follow the
// order of the catalogue's weapons and not be longer. The reference points into the catalogue
// itself and lasts only as long as that entry.
const std::string& weapon_item_name(Store_Inventroy& wallet, int index) {
    return wallet.ref_Inventory_Types[Store_Inventroy::weaponsCategory].ref_Inventory_Sub_Types[at(index)].inventory_Sub_name;
}
}  // namespace

bool Store_Selection_Handler::weapon_owned(int index) {
    return PrefsStore::GetInt(weapon_item_name(*ref_store_Setting, index), 0) == 1;
}

void Store_Selection_Handler::tint_weapon(int index, const engine::Color& tint) {
    TileTint::paint(ref_weapons_Details[at(index)].ref_weapon_image, tint);
}

void Store_Selection_Handler::tint_medikit(int index, const engine::Color& tint) {
    TileTint::paint(ref_Medikit_Details[at(index)].ref_medikit_image, tint);
}

void Store_Selection_Handler::preview(const std::string& name, const engine::Sprite& sprite) {
    Object_name->text = name;
    Object_Image->sprite = sprite;
    Object_Image->set_native_size();
}

void Store_Selection_Handler::Clicks_Handler(std::string Btn_name) {
    if (Btn_name == "Weapon")
        weapon_mode();
    else if (Btn_name == "Medikit")
        consumable_mode(medikitCategory);
    else if (Btn_name == "Armor")
        consumable_mode(armorCategory);
}

Store_Selection_Handler::Shelf Store_Selection_Handler::shelf(int category) {
    if (category == armorCategory) return {ref_Armor_Details, previous_armor, current_armor};
    return {ref_Medikit_Details, previous_medikit, current_medikit};
}

// The tab opens on tile 1 as a click on it would show it (price and "Buy"
// for a weapon not owned, "Continue" only for one owned), without the click
// and without making it the weapon the hero fights with.
void Store_Selection_Handler::weapon_mode() {
    isweaponactive = true;
    Basic_Store_Settings();
    show_weapon(1);
}

// The preview starts on the category's first tile, and that tile is what
// "Buy" buys: the shown item and price are the charged ones. Continue stays:
// a player browsing medikits or armor may still go on to the level.
void Store_Selection_Handler::consumable_mode(int category) {
    isweaponactive = false;
    consumable = category;
    Buy_Objects->set_active(true);
    Continue_Btn->set_active(true);
    Shelf s = shelf(category);
    TileTint::paint(s.tiles[at(s.previous)].ref_medikit_image, TileTint::owned);
    pick(category, 0);
}

void Store_Selection_Handler::pick(int category, int index) {
    Shelf s = shelf(category);
    const auto& tile = s.tiles[at(index)];
    const auto& item = ref_store_Setting->ref_Inventory_Types[at(category)].ref_Inventory_Sub_Types[at(tile.ref_medikit_id)];
    preview(tile.ref_medikit_name, tile.ref_medikit_sprite);
    temp_medikit_no = tile.ref_medikit_id;
    object_price->text = std::to_string(item.price);
    s.previous = s.current;
    TileTint::paint(s.tiles[at(s.previous)].ref_medikit_image, TileTint::owned);
    s.current = index;
    TileTint::paint(tile.ref_medikit_image, TileTint::selected);
}

void Store_Selection_Handler::Click_weapon(int weapon_no) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    auto gc = Game_Controller::Instance();
    gc->active_weapon_no = weapon_no + 1;
    gc->choose_weapon(weapon_item_name(*ref_store_Setting, weapon_no));
    show_weapon(weapon_no);
}

// What the preview shows is what "Buy" charges: an unowned weapon shows its
// price and the buy widgets, and hides the way on.
void Store_Selection_Handler::show_weapon(int weapon_no) {
    const auto& tile = ref_weapons_Details[at(weapon_no)];
    preview(tile.ref_weapon_name, tile.ref_weapon_sprite);
    temp_weapon_no = tile.ref_weapon_id;
    const bool owned = weapon_owned(weapon_no);
    tint_weapon(weapon_no, owned ? TileTint::owned : TileTint::locked);
    Continue_Btn->set_active(owned);
    Buy_Objects->set_active(!owned);
    if (!owned) {
        const auto& item =
            ref_store_Setting->ref_Inventory_Types[Store_Inventroy::weaponsCategory].ref_Inventory_Sub_Types[at(weapon_no)];
        object_price->text = std::to_string(item.price);
    }
    click_Weapon_Effect();
}

void Store_Selection_Handler::click_Medikit(int medikitno) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    pick(medikitCategory, medikitno);
}

void Store_Selection_Handler::click_Armor(int armorno) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    pick(armorCategory, armorno);
}

void Store_Selection_Handler::click_Weapon_Effect() {
    // Tile 0 is left as it is: only a full repaint colours it.
    for (int i = 1; i < ref_weapons_Details.length(); ++i) TileTint::paint_owned(ref_weapons_Details[at(i)].ref_weapon_image, weapon_owned(i));
    // Comes after the loop, which would otherwise cover the selection with an ownership tint.
    tint_weapon(temp_weapon_no, TileTint::selected);
}

void Store_Selection_Handler::Basic_Store_Settings() {
    for (int i = 0; i < ref_weapons_Details.length(); ++i) {
        const bool owned = weapon_owned(i);
        TileTint::paint_owned(ref_weapons_Details[at(i)].ref_weapon_image, owned);
        Continue_Btn->set_active(owned);
        // Each pass sets Continue_Btn from tile i, so this check is repeated inside the loop: when
        // the selected weapon is owned, the last pass also ends with Continue_Btn shown and
        // Buy_Objects hidden.
        if (weapon_owned(temp_weapon_no)) {
            Buy_Objects->set_active(false);
            Continue_Btn->set_active(true);
        }
    }
    click_Weapon_Effect();
    tint_medikit(previous_medikit, TileTint::owned);
    tint_medikit(current_medikit, TileTint::selected);
}

void Store_Selection_Handler::Buy_Click() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    if (isweaponactive) {
        // The buy widgets stay up after a purchase until the next repaint:
        // an owned weapon is not sold again.
        if (!weapon_owned(temp_weapon_no)) buy_weapon();
    } else {
        // The category of the preview, whichever tab's wait is still running.
        object().get<Store_ScreenUI>().BuyItemIn(consumable, temp_medikit_no);
    }
    engine::log_info("Weapon clicked and its ready to buy");
}

void Store_Selection_Handler::buy_weapon() {
    const int price = ref_weapons_Details[at(temp_weapon_no)].ref_price;
    Store_Inventroy& wallet = *Game_Controller::Instance()->ref_Store_Inventory;
    const bool paid = wallet.Get_Total_Gold() >= price;
    if (paid) {
        PrefsStore::Atomically([&] {
            wallet.Set_WeaponsList(temp_weapon_no);
            wallet.Consume_Total_Gold(price);
            PrefsStore::SetInt(weapon_item_name(wallet, temp_weapon_no), 1);
        });
        Game_Controller::Instance()->choose_weapon(weapon_item_name(wallet, temp_weapon_no));  // bought on show: taken
    }
    ref_buy_Popup->set_active(true);
    ref_fail_buy_Popup->set_active(!paid);
    ref_comp_buy_Popup->set_active(paid);
}

void Store_Selection_Handler::on_enable() {
    temp_weapon_no = 1;
    weapon_mode();
}

void Store_Selection_Handler::start() {
    ref_buy_Popup->set_active(false);
    ref_fail_buy_Popup->set_active(false);
    ref_comp_buy_Popup->set_active(false);
    Game_Controller::Instance()->active_weapon_no = 2;
}

void Store_Selection_Handler::describe(engine::TypeBuilder<Store_Selection_Handler>& t) {
    using S = Store_Selection_Handler;
    t.field("Object_name", &S::Object_name)
        .field("Object_Image", &S::Object_Image)
        .field("object_price", &S::object_price)
        .field("Buy_Objects", &S::Buy_Objects)
        .field("temp_weapon_no", &S::temp_weapon_no)
        .field("temp_medikit_no", &S::temp_medikit_no)
        .field("isweaponactive", &S::isweaponactive)
        .field("ref_store_Setting", &S::ref_store_Setting)
        .field("Continue_Btn", &S::Continue_Btn)
        .field("ref_weapons_Details", &S::ref_weapons_Details)
        .field("ref_Medikit_Details", &S::ref_Medikit_Details)
        .field("ref_Armor_Details", &S::ref_Armor_Details)
        .field("previous_medikit", &S::previous_medikit)
        .field("current_medikit", &S::current_medikit)
        .field("ref_buy_Popup", &S::ref_buy_Popup)
        .field("ref_fail_buy_Popup", &S::ref_fail_buy_Popup)
        .field("ref_comp_buy_Popup", &S::ref_comp_buy_Popup)
        .op("Clicks_Handler", &S::Clicks_Handler)
        .op("Click_weapon", &S::Click_weapon)
        .op("click_Medikit", &S::click_Medikit)
        .op("click_Armor", &S::click_Armor)
        .op("Buy_Click", &S::Buy_Click)
        .op("Basic_Store_Settings", &S::Basic_Store_Settings)
        .op("click_Weapon_Effect", &S::click_Weapon_Effect);
}

namespace {
const engine::Registration<Store_Selection_Handler> registration("Store_Selection_Handler",
                                                                 &Store_Selection_Handler::describe);
const engine::Registration<Store_Selection_Controller> controller("Store_Selection_Controller", nullptr);
// Store_Controller has a nested type of the same name with other fields; this registration covers
// the one in Store_Selection_Handler.
const engine::RecordRegistration<Store_Selection_Handler::weapons_Details> weapons("weapons_Details", [](auto& t) {
    using W = Store_Selection_Handler::weapons_Details;
    t.field("ref_weapon_name", &W::ref_weapon_name)
        .field("ref_weapon_image", &W::ref_weapon_image)
        .field("ref_price", &W::ref_price)
        .field("ref_weapon_id", &W::ref_weapon_id)
        .field("ref_weapon_sprite", &W::ref_weapon_sprite);
});
const engine::RecordRegistration<Store_Selection_Handler::Medikit_Details> medikits("Medikit_Details", [](auto& t) {
    using M = Store_Selection_Handler::Medikit_Details;
    t.field("ref_medikit_name", &M::ref_medikit_name)
        .field("ref_medikit_id", &M::ref_medikit_id)
        .field("ref_medikit_price", &M::ref_medikit_price)
        .field("ref_medikit_sprite", &M::ref_medikit_sprite)
        .field("ref_medikit_image", &M::ref_medikit_image);
});
}  // namespace
