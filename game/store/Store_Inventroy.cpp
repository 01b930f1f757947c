/*
 * Keeps the player's balances and ownership flags in PrefsStore and turns Gold or paid billing
 * orders into goods. Nothing is cached: getters read the store, and balance changes that go
 * through AddToStoredBalance are followed by a UI broadcast. Writes that belong together, such as
 * a payment and its goods, run inside Atomically. For real payments, start drops old sheets and
 * delivers what is still owed, and update then watches the open sheet, delivers on approval and
 * informs the active purchase screens. An order stays unconsumed until the commit that settles its
 * Gold.
 */
#include "game/store/Store_Inventroy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/player_store.h"
#include "engine/core/world.h"
#include "game/core/ActionHandler.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/CappedBalance.h"
#include "game/persistence/Constants.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/InApp_Purchases.h"
#include "game/store/Store_ScreenUI.h"
#include "platform/store_billing.h"

namespace {

// These strings are the keys of saved data: changing one would make existing balances read as 0.
// GoldCounter reads "Gold" by the same literal.
const std::string kGold = "Gold";
const std::string kGems = "Gems";
const std::string kMadikit = "Madikit";
const std::string kArmor = "Armor";
const std::string kWeaponIndexKey = "Weapon_Sub_Item";
// The credit journal: which billing order is being credited and the Gold
// balance once it is. Written before the Gold, so after a kill the next
// start can tell a credited order (balance already there) from one that is not.
const std::string kCreditOrder = "IAP_Credit_Order";
const std::string kCreditGold = "IAP_Credit_Gold";

// Index 3 gives "Weapon_Sub_Item3".
std::string weapon_key(int index) { return kWeaponIndexKey + std::to_string(index); }

// Adds a non-negative amount, as every wallet credit does, and broadcasts.
void credit(const std::string& key, int amount) {
    // A negative amount becomes 0, so a credit can never lower a balance.
    AddToStoredBalance(key, std::max(amount, 0));
    ActionHandler::Update_UI();
}

}  // namespace

int Store_Inventroy::Get_Total_Gold() { return PrefsStore::GetInt(kGold, 0); }

// Adds to the balance in spite of its name: with 200 stored, a call with 50 leaves 250. The gem,
// medikit and armor setters work the same way.
void Store_Inventroy::Set_Total_Gold(int GoldValue) { credit(kGold, GoldValue); }

// A negative price is raised to 0 before the sign is turned, so it cannot add Gold.
void Store_Inventroy::Consume_Total_Gold(int GoldValue) {
    // No lower bound: each caller checks the balance first.
    AddToStoredBalance(kGold, -std::max(GoldValue, 0));
    ActionHandler::Update_UI();
    engine::log_info("updated gold value");
}

bool Store_Inventroy::isValidPurchase(int price) { return Get_Total_Gold() >= price; }

int Store_Inventroy::Get_Total_Gems() { return PrefsStore::GetInt(kGems, 0); }

void Store_Inventroy::Set_Total_Gems(int GemsValue) { credit(kGems, GemsValue); }

int Store_Inventroy::Get_Madikit() { return PrefsStore::GetInt(kMadikit, 0); }

void Store_Inventroy::Set_Madikit(int value) { credit(kMadikit, value); }

// Takes one medikit and tells whether any are left, not whether one was used. With 2 stored it
// writes 1 and returns true; with 1 it writes 0 and returns false; with 0 the sum is -1, the stock
// stays 0 and the result is false.
bool Store_Inventroy::Consume_Madikit() {
    const int left = capped_add(Get_Madikit(), -1);
    PrefsStore::SetInt(kMadikit, std::max(left, 0));
    return left >= 1;
}

int Store_Inventroy::Get_Armor() { return PrefsStore::GetInt(kArmor, 0); }

void Store_Inventroy::Set_Armor(int value) { credit(kArmor, value); }

// Unlike the credits above, the quantity is not clamped, so a negative one lowers the balance
// under `key`.
void Store_Inventroy::Set_Inventory(std::string key, int quantity) {
    AddToStoredBalance(key, quantity);
    ActionHandler::Update_UI();
}

// Ownership by index, which Get_Weapon_Status reads. unlockWeapon writes a separate flag under a
// weapon's name, the kind Store_Controller looks up, so a sale in ItemClicked sets both.
void Store_Inventroy::Set_WeaponsList(int c_Index) { PrefsStore::SetInt(weapon_key(c_Index), 1); }

int Store_Inventroy::Get_Weapon_Status(int i) { return PrefsStore::GetInt(weapon_key(i), 0); }

bool Store_Inventroy::Is_Weapons_Already_Purchased(int c_Index) { return Get_Weapon_Status(c_Index) != 0; }

void Store_Inventroy::unlockWeapon(std::string unlockedWeaponString) { PrefsStore::SetInt(unlockedWeaponString, 1); }

void Store_Inventroy::UpdateUI() { ActionHandler::Update_UI(); }

void Store_Inventroy::UpdateGunStatus() {}

// Buys one item for Gold. Weapons are sold once; an item of another category can be bought
// repeatedly and adds its quantity under the category's key. A balance equal to the price is
// enough: 300 Gold buys an item at 300 and leaves 0.
void Store_Inventroy::ItemClicked(int Parent_Index, int Child_Index) {
    // Both lookups first: a bad index ends the purchase before anything is written.
    Inventory_Types& category = ref_Inventory_Types[static_cast<std::size_t>(Parent_Index)];
    const Inventory_subTypes& item = category.ref_Inventory_Sub_Types[static_cast<std::size_t>(Child_Index)];
    const int gold = Get_Total_Gold();
    if (Parent_Index == weaponsCategory) {
        if (gold >= item.price && Get_Weapon_Status(Child_Index) == 0) {
            engine::log_info("purchased successfully");
            // Paid and owned in one commit: a kill leaves both or neither.
            PrefsStore::Atomically([&] {
                Set_WeaponsList(Child_Index);
                Consume_Total_Gold(item.price);
                PrefsStore::SetInt(item.inventory_Sub_name, 1);
            });
            Constants::isValidPurchase = true;
        } else if (gold >= item.price) {
            return;  // owned and affordable: nothing to buy, no dialog
        } else {
            engine::log_info("purchased failed");
            Constants::isValidPurchase = false;
        }
    } else if (gold >= item.price) {
        // The payment and the goods are stored together, as for weapons.
        PrefsStore::Atomically([&] {
            Consume_Total_Gold(item.price);
            Set_Inventory(category._PlayerPrefesKey, item.quantity);
        });
        Constants::isValidPurchase = true;
    } else {
        Constants::isValidPurchase = false;
    }
    // Success and refusal both end here, and each has set Constants::isValidPurchase before the
    // pop-up opens.
    Game_Controller::Instance()->ref_Store_ScreenUI->popUP_Status(true);
}

// Exact match by name; the first of two equal names wins. The pointer leads into ref_IAP_Data, so
// it must not be kept across a change of that array, and it is null for an unknown product.
const Store_Inventroy::ref_IAP_Meta* Store_Inventroy::pack_named(const std::string& product) const {
    for (const auto& pack : ref_IAP_Data)
        if (pack.Product_Name == product) return &pack;
    return nullptr;
}

void Store_Inventroy::Credit_Order(int order, const std::string& product) {
    const ref_IAP_Meta* pack = pack_named(product);
    if (!pack) {
        // Kept by the billing service: a catalogue that sells it again credits it.
        engine::log_warning("store billing: order " + std::to_string(order) + " is for '" + product +
                            "', which the catalogue does not hold; left for later");
        return;
    }
    auto& record = engine::player_store();
    // The credit and the consume are one commit now; the journal still tells
    // a credit that an older version left half done.
    PrefsStore::Atomically([&] {
        // Say order 7 buys 1000 Gold on a balance of 500: the journal holds order 7 and 1500. If a
        // later run finds that order with 1500 Gold stored, the credit was made and is skipped; if
        // it finds 500, the credit is still due.
        const bool journalled = PrefsStore::GetInt(kCreditOrder, 0) == order;
        if (!(journalled && Get_Total_Gold() == PrefsStore::GetInt(kCreditGold, 0))) {
            // The target must be worked out before Set_Total_Gold changes the balance, or the pack
            // would be counted twice in it.
            PrefsStore::SetInt(kCreditGold, capped_add(Get_Total_Gold(), std::max(pack->Product_Quantity, 0)));
            PrefsStore::SetInt(kCreditOrder, order);
            Set_Total_Gold(pack->Product_Quantity);
        }
        // Runs whether or not Gold was added just now: an order already credited must also be
        // consumed, or it would come back with the next delivery.
        platform::store_billing().consume(record, order);
    });
}

// Can be called repeatedly, since a consumed order is no longer listed. One whose product is
// unknown stays and is tried again each time.
void Store_Inventroy::Deliver_Purchases() {
    for (const auto& order : platform::store_billing().unconsumed(engine::player_store()))
        Credit_Order(order.id, order.product);
}

void Store_Inventroy::start() {
    if (PrefsStore::GetInt("First_Time", 0) == 0) {
        // One commit: a kill between the two must not give the medikit twice.
        PrefsStore::Atomically([this] {
            Set_Madikit(1);
            PrefsStore::SetInt("First_Time", 1);
        });
    }
    // InApp_Purchases finds the wallet through this pointer, so it must be set before that screen
    // fills its rows or sells a pack.
    Game_Controller::Instance()->ref_Store_Inventory = this;
    UpdateUI();
    // The first two weapons belong to every player. Both their flags are written at each start,
    // which changes nothing once they are set; the weapons category must hold at least two items.
    auto& weapons = ref_Inventory_Types[weaponsCategory].ref_Inventory_Sub_Types;
    for (int i : {0, 1}) {
        Set_WeaponsList(i);
        PrefsStore::SetInt(weapons[static_cast<std::size_t>(i)].inventory_Sub_name, 1);
    }
    // Sheets opened before this start belong to a gone listener; what they
    // approved is in the billing record and credited here.
    platform::store_billing().reset();
    Deliver_Purchases();
}

void Store_Inventroy::update() {
    auto& billing = platform::store_billing();
    if (!billing.sheet_open()) return;
    // Uses the same unscaled clock that buy_pack passed to purchase, so the two times can be
    // compared.
    for (const auto& result : billing.closed_sheets(engine::world().time().unscaled)) {
        // Delivery comes before the screens are told, and it covers every unconsumed order, not
        // just this one. It does not depend on a screen being open: with none active the Gold is
        // still credited, only without a dialog.
        if (result.answer == platform::BillingAnswer::approve) Deliver_Purchases();
        const ref_IAP_Meta* pack = pack_named(result.order.product);
        for (InApp_Purchases* screen : engine::world().find_components<InApp_Purchases>())
            if (screen->is_active_and_enabled()) screen->Billing_Answered(result.answer, pack ? pack->Product_Quantity : 0);
    }
}

void Store_Inventroy::describe(engine::TypeBuilder<Store_Inventroy>& t) {
    // Credit_Order is not listed as an operation; orders are credited through Deliver_Purchases,
    // which takes them from the billing record.
    t.field("Parent_Index", &Store_Inventroy::Parent_Index)
        .field("ref_Inventory_Types", &Store_Inventroy::ref_Inventory_Types)
        .field("ref_IAP_Data", &Store_Inventroy::ref_IAP_Data)
        .op("Set_Total_Gold", &Store_Inventroy::Set_Total_Gold)
        .op("Consume_Total_Gold", &Store_Inventroy::Consume_Total_Gold)
        .op("Set_Total_Gems", &Store_Inventroy::Set_Total_Gems)
        .op("Set_Madikit", &Store_Inventroy::Set_Madikit)
        .op("Set_Armor", &Store_Inventroy::Set_Armor)
        .op("Set_WeaponsList", &Store_Inventroy::Set_WeaponsList)
        .op("unlockWeapon", &Store_Inventroy::unlockWeapon)
        .op("UpdateUI", &Store_Inventroy::UpdateUI)
        .op("Set_Inventory", &Store_Inventroy::Set_Inventory)
        .op("UpdateGunStatus", &Store_Inventroy::UpdateGunStatus)
        .op("ItemClicked", &Store_Inventroy::ItemClicked)
        .op("Deliver_Purchases", &Store_Inventroy::Deliver_Purchases);
}

namespace {
const engine::Registration<Store_Inventroy> registration("Store_Inventroy", &Store_Inventroy::describe);
const engine::RecordRegistration<Store_Inventroy::Inventory_subTypes> subTypes("Inventory_subTypes", [](auto& t) {
    using S = Store_Inventroy::Inventory_subTypes;
    t.field("inventory_Sub_name", &S::inventory_Sub_name)
        .field("ref_obj", &S::ref_obj)
        .field("equipped_text", &S::equipped_text)
        .field("ref_quantityText", &S::ref_quantityText)
        .field("ref_priceText", &S::ref_priceText)
        .field("price", &S::price)
        .field("quantity", &S::quantity);
});
const engine::RecordRegistration<Store_Inventroy::Inventory_Types> types("Inventory_Types", [](auto& t) {
    using T = Store_Inventroy::Inventory_Types;
    t.field("inventory_name", &T::inventory_name)
        .field("_PlayerPrefesKey", &T::_PlayerPrefesKey)
        .field("ref_Inventory_Sub_Types", &T::ref_Inventory_Sub_Types);
});
// This is the catalogue's pack, holding the values themselves; the purchase screen's record of the
// same class name holds the widgets that show them.
const engine::RecordRegistration<Store_Inventroy::ref_IAP_Meta> packs("ref_IAP_Meta", [](auto& t) {
    using P = Store_Inventroy::ref_IAP_Meta;
    t.field("Product_Name", &P::Product_Name)
        .field("Product_Price", &P::Product_Price)
        .field("Product_Quantity", &P::Product_Quantity);
});
}  // namespace
