/*
 * Fills a screen's rows with the wallet's Gold packs and starts the purchase of the one pressed. A
 * press runs from ItemClicked to buy_pack, which credits the wallet directly in the editor and
 * otherwise opens a payment sheet. From there the wallet takes over: its update notices the closed
 * sheet, credits an approved order and then calls Billing_Answered to show the result. Rows and
 * packs are matched by index alone, so both arrays must keep the same order.
 */
#include "game/store/InApp_Purchases.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/player_store.h"
#include "engine/core/world.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/store/Store_Inventroy.h"

// Hiding the dialog on each enable keeps the answer to an earlier payment from showing again when
// the screen is reopened.
void InApp_Purchases::on_enable() {
    ref_Billing_Dialouge->set_active(false);
    SetDefaultValues();
}

void InApp_Purchases::SetDefaultValues() {
    Store_Inventroy& wallet = *Game_Controller::Instance()->ref_Store_Inventory;
    // The count comes from the screen's rows, so the wallet needs at least as many packs; packs
    // beyond the last row are not shown.
    for (std::size_t i = 0; i < ref_IAP_Data.size(); ++i) {
        const auto& pack = wallet.ref_IAP_Data[i];
        ref_IAP_Data[i].Product_Name->text = pack.Product_Name;
        ref_IAP_Data[i].Product_Price->text = "$" + std::to_string(pack.Product_Price);
        ref_IAP_Data[i].Product_Quantity->text = std::to_string(pack.Product_Quantity);
    }
}

void InApp_Purchases::ItemClicked(int Product_Id) {
    ButtonRoutine::press_index<InApp_Purchases>(*this, Product_Id,
                                                [](InApp_Purchases& s, int id) { s.buy_pack(id); });
}

void InApp_Purchases::buy_pack(int Product_Id) {
    Store_Inventroy& wallet = *Game_Controller::Instance()->ref_Store_Inventory;
    const auto& pack = wallet.ref_IAP_Data[static_cast<std::size_t>(Product_Id)];
    auto& w = engine::world();
    // No sheet is opened on this path, so Billing_Answered is not called and the Gold arrives
    // without a dialog.
    if (w.device().in_editor) {
        wallet.Set_Total_Gold(pack.Product_Quantity);
        return;
    }
    // The payment sheet is modal: while one is open, no tap starts another
    // payment (two quick taps would otherwise pay twice).
    auto& billing = platform::store_billing();
    if (billing.sheet_open()) {
        engine::log_info("store billing: a payment sheet is open; '" + pack.Product_Name + "' not started");
        return;
    }
    // Paid on the device through store billing; the wallet credits the
    // approved order when the payment sheet closes (or at the next start).
    billing.purchase(engine::player_store(w), pack.Product_Name, w.time().unscaled);
}

// Only reports: on approve the wallet has already tried to deliver the order before calling this,
// so nothing may be credited here. `gold` is 0 when the catalogue holds no pack of the order's
// name.
void InApp_Purchases::Billing_Answered(platform::BillingAnswer answer, int gold) {
    switch (answer) {
        case platform::BillingAnswer::approve:
            ref_Billing_Heading->text = "CONGRATULATIONS!";
            ref_Billing_Description->text = "You Bought " + std::to_string(gold) + " Gold.\n Thanks!";
            break;
        case platform::BillingAnswer::decline:
            ref_Billing_Heading->text = "PAYMENT DECLINED!";
            ref_Billing_Description->text = "Your Payment Was Declined.\n Nothing Was Charged.";
            break;
        case platform::BillingAnswer::cancel:
            ref_Billing_Heading->text = "PURCHASE CANCELLED!";
            ref_Billing_Description->text = "You Cancelled The Purchase.\n Nothing Was Charged.";
            break;
    }
    ref_Billing_Dialouge->set_active(true);
}

void InApp_Purchases::CloseBillingDialouge() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    ref_Billing_Dialouge->set_active(false);
}

void InApp_Purchases::describe(engine::TypeBuilder<InApp_Purchases>& t) {
    t.field("ref_IAP_Data", &InApp_Purchases::ref_IAP_Data)
        .field("ref_Billing_Dialouge", &InApp_Purchases::ref_Billing_Dialouge)
        .field("ref_Billing_Heading", &InApp_Purchases::ref_Billing_Heading)
        .field("ref_Billing_Description", &InApp_Purchases::ref_Billing_Description)
        .op("ItemClicked", &InApp_Purchases::ItemClicked)
        .op("CloseBillingDialouge", &InApp_Purchases::CloseBillingDialouge)
        .op("SetDefaultValues", &InApp_Purchases::SetDefaultValues);
}

namespace {
const engine::Registration<InApp_Purchases> registration("InApp_Purchases", &InApp_Purchases::describe);
// The name is qualified because the wallet registers a different record, with its own field types,
// as plain "ref_IAP_Meta".
const engine::RecordRegistration<InApp_Purchases::ref_IAP_Meta> rows("InApp_Purchases.ref_IAP_Meta", [](auto& t) {
    using R = InApp_Purchases::ref_IAP_Meta;
    t.field("Product_Name", &R::Product_Name)
        .field("Product_Price", &R::Product_Price)
        .field("Product_Quantity", &R::Product_Quantity);
});
}  // namespace
