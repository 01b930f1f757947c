#pragma once
// The purchase-pack screen: lists the wallet's Gold packs and sells them.
// Inside the development editor a press credits the pack at once; on a
// device it goes through store billing, whose answer the screen's billing
// dialog shows.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"
#include "platform/store_billing.h"

class InApp_Purchases : public engine::Component {
public:
    // One row of the screen: the widgets showing one pack.
    class ref_IAP_Meta : public engine::Record {
    public:
        engine::Ref<engine::Text> Product_Name;
        engine::Ref<engine::Text> Product_Price;
        engine::Ref<engine::Text> Product_Quantity;
    };

    engine::Array<ref_IAP_Meta> ref_IAP_Data;
    // The billing dialog: how the last payment ended.
    engine::ObjectRef ref_Billing_Dialouge;
    engine::Ref<engine::Text> ref_Billing_Heading;
    engine::Ref<engine::Text> ref_Billing_Description;

    void ItemClicked(int Product_Id);
    void CloseBillingDialouge();
    // Called by the wallet when a payment sheet closes; `gold` is the pack's quantity.
    void Billing_Answered(platform::BillingAnswer answer, int gold);

    static void describe(engine::TypeBuilder<InApp_Purchases>& t);

protected:
    void on_enable() override;

private:
    void SetDefaultValues();
    void buy_pack(int Product_Id);
};
