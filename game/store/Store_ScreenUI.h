#pragma once
// The store screen: one panel per item category with a row of tabs, and the
// purchase dialog that shows how the last purchase went.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Store_ScreenUI : public engine::Component {
public:
    engine::Array<engine::ObjectRef> ref_Btns;
    engine::Array<engine::ObjectRef> ref_Pannles;
    engine::ObjectRef Video_Dialouge;
    engine::ObjectRef congrats_Dialouge_Btns;
    engine::ObjectRef not_Enough_Cash_Dialouge_Btns;
    engine::ObjectRef videoBtn;
    engine::ObjectRef IsPurchaseSuccessDialouge;
    int currentpannel = 1;
    int previouspannel = 0;
    engine::ObjectRef Continue_Btn;
    engine::ObjectRef LoadingScreen;

    void ButtonClicked(int ItemIndex);
    void SubItemClicked(int Index);
    // The same purchase of an item of `category`, whichever panel is open when the wait ends.
    void BuyItemIn(int category, int Index);
    void BasicButtonClicked(std::string name);
    void continueBtn();
    void popUP_Status(bool status);
    void ChangePannel(int Index);

    static void describe(engine::TypeBuilder<Store_ScreenUI>& t);

protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;

private:
    void open_category(int index);
    void buy_item(int category, int index);
};
