// The wallet model: first run, purchases by category, medikit use, the int
// range, and the store screen's purchase dialog around them.
#include <climits>
#include <string>

#include "game/core/TopBarUI.h"
#include "game/store/Store_ScreenUI.h"
#include "store_scene.h"

namespace {

// Both result groups sit under the dialog in the scene path, so the purchase cases check the
// dialog itself first and then which one of the two groups it shows.
constexpr const char* kDialog = "Canvas/Screens/Store/Purchase_Dialog";
constexpr const char* kCongrats = "Canvas/Screens/Store/Purchase_Dialog/Congrats";
constexpr const char* kNoCash = "Canvas/Screens/Store/Purchase_Dialog/Not_Enough_Cash";

class WalletTest : public StoreSceneTest {};

// Reads fall back to -1, a value no check expects, so a key that was never written fails instead
// of passing as 0.
TEST_F(WalletTest, FirstRunGivesOneMedikitAndTheFirstTwoWeaponsOnce) {
    EXPECT_EQ(store().get_int("Madikit", -1), 1);
    EXPECT_EQ(store().get_int("First_Time", -1), 1);
    for (const char* key : {"Weapon_Sub_Item0", "Weapon_Sub_Item1", "Pistol", "Rifle"}) EXPECT_EQ(store().get_int(key, -1), 1) << key;
    // Absence is tested with has(), because a read with a default could not tell a missing key
    // from a stored one.
    for (const char* key : {"Weapon_Sub_Item2", "Shotgun", "Gold"}) EXPECT_FALSE(store().has(key)) << key;

    // The count is set to 0 rather than removed and First_Time stays 1, so a grant repeated at
    // relaunch would show up as 1.
    store().set_int("Madikit", 0);
    relaunch();
    EXPECT_EQ(store().get_int("Madikit", -1), 0);  // no second free medikit
}

// One row of the purchase table. goldAfter also tells whether the purchase went through: a balance
// equal to gold means nothing was paid. broadcasts counts only what ItemClicked itself sends.
struct PurchaseCase {
    const char* name;
    int category, item;
    int gold;
    bool owned;
    int goldAfter;
    const char* dialog;  // the group shown, or nullptr for no dialog at all
    int broadcasts;
};

class ItemClickedTest : public WalletTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Shotgun (weapons, item 2) costs 500; the medikit pack (category 0, item 1) 250 for 3.
TEST_P(ItemClickedTest, PaysOnlyForWhatItGives) {
    const PurchaseCase& c = GetParam();
    show_screen(3);
    set_gold(c.gold);
    // An owned weapon needs both records, the name key and the list key, since both are read back
    // below. The comma keeps the two calls under the one if.
    if (c.owned) wallet().unlockWeapon("Shotgun"), wallet().Set_WeaponsList(2);
    // Taken after the setup, so broadcasts caused by setting gold or unlocking the weapon are not
    // counted against the purchase.
    const int heard = probe().heard;

    wallet().ItemClicked(c.category, c.item);

    EXPECT_EQ(gold(), c.goldAfter);
    EXPECT_EQ(probe().heard - heard, c.broadcasts);
    // Works because every price in the table is above zero: 600 to 100 is paid, 499 to 499 is not.
    const bool paid = c.gold != c.goldAfter;
    if (c.category == 1) {
        const int owned = c.owned || paid;
        EXPECT_EQ(store().get_int("Shotgun", 0), owned);
        EXPECT_EQ(store().get_int("Weapon_Sub_Item2", 0), owned);
    } else {
        // The first run leaves one medikit, so a paid pack of 3 makes 4 and a refused one leaves
        // 1.
        EXPECT_EQ(store().get_int("Madikit", 0), paid ? 4 : 1);
    }
    EXPECT_EQ(shown(kDialog), c.dialog != nullptr);
    EXPECT_EQ(Constants::isDialougeScreen, c.dialog != nullptr);
    if (c.dialog) {
        EXPECT_EQ(shown(kCongrats), std::string(c.dialog) == kCongrats);
        EXPECT_EQ(shown(kNoCash), std::string(c.dialog) == kNoCash);
    }
}

// The rows sit on both sides of each price: 500 buys and leaves 0, 499 is refused. An owned weapon
// with 499 still expects the no-cash group, so the balance is judged before ownership; with 600 it
// costs nothing and opens no dialog.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemClickedTest,
    ::testing::Values(PurchaseCase{"weapon_affordable", 1, 2, 600, false, 100, kCongrats, 1},
                      PurchaseCase{"weapon_exact", 1, 2, 500, false, 0, kCongrats, 1},
                      PurchaseCase{"weapon_short", 1, 2, 499, false, 499, kNoCash, 0},
                      PurchaseCase{"weapon_owned_affordable", 1, 2, 600, true, 600, nullptr, 0},
                      PurchaseCase{"weapon_owned_short", 1, 2, 499, true, 499, kNoCash, 0},
                      PurchaseCase{"medikit_affordable", 0, 1, 300, false, 50, kCongrats, 2},
                      PurchaseCase{"medikit_exact", 0, 1, 250, false, 0, kCongrats, 2},
                      PurchaseCase{"medikit_short", 0, 1, 249, false, 249, kNoCash, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalletTest, AnIndexOutsideTheCatalogueBuysNothing) {
    show_screen(3);
    // Plenty of gold, so only the bad index can stop the purchase. Item 99 fails within a category
    // that exists, 7 fails as a category.
    set_gold(10000);
    EXPECT_THROW(wallet().ItemClicked(1, 99), engine::ConfigError);
    EXPECT_THROW(wallet().ItemClicked(7, 0), engine::ConfigError);
    EXPECT_EQ(gold(), 10000);
    EXPECT_FALSE(shown(kDialog));
    EXPECT_FALSE(store().has("Weapon_Sub_Item99"));
}

// The result describes the count after use, not whether one was used: 1 goes to 0 and returns
// false. Stored negatives end at 0, and INT_MIN must not be decremented first, as that would
// overflow.
TEST_F(WalletTest, ConsumeMadikitSaysWhetherOneIsLeft) {
    struct Case {
        int stored, left;
        bool result;
    };
    for (Case c : {Case{3, 2, true}, Case{2, 1, true}, Case{1, 0, false}, Case{0, 0, false}, Case{-4, 0, false},
                   Case{INT_MIN, 0, false}}) {
        store().set_int("Madikit", c.stored);
        EXPECT_EQ(wallet().Consume_Madikit(), c.result) << c.stored;
        EXPECT_EQ(store().get_int("Madikit", -1), c.left) << c.stored;
    }
}

TEST_F(WalletTest, NegativeAmountsAddNothingButStillWriteAndBroadcast) {
    set_gold(40);
    const int heard = probe().heard;
    wallet().Set_Total_Gold(-5);
    wallet().Consume_Total_Gold(-5);
    EXPECT_EQ(gold(), 40);
    EXPECT_EQ(probe().heard - heard, 2);
    EXPECT_TRUE(logged("updated gold value"));
}

// Every balance and count stops at the int range instead of wrapping.
TEST_F(WalletTest, BalancesStopAtTheIntRange) {
    // Ten below the top, so adding 100 would overshoot by 90 and has to stop at INT_MAX.
    const int near = INT_MAX - 10;
    struct Case {
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the wallet as its argument.
        void (*add)(Store_Inventroy&);
        int start, expected;
    };
    // The last two rows test the lower end: -5 minus INT_MAX would land 4 below INT_MIN.
    // Set_Inventory takes a negative amount as a real decrease, unlike Set_Total_Gold, which
    // ignores one.
    const Case cases[] = {
        {"Gold", [](Store_Inventroy& w) { w.Set_Total_Gold(100); }, near, INT_MAX},
        {"Gems", [](Store_Inventroy& w) { w.Set_Total_Gems(100); }, near, INT_MAX},
        {"Madikit", [](Store_Inventroy& w) { w.Set_Madikit(INT_MAX); }, near, INT_MAX},
        {"Armor", [](Store_Inventroy& w) { w.Set_Armor(100); }, near, INT_MAX},
        {"Armor", [](Store_Inventroy& w) { w.Set_Inventory("Armor", 100); }, near, INT_MAX},
        {"Armor", [](Store_Inventroy& w) { w.Set_Inventory("Armor", INT_MIN); }, -5, INT_MIN},
        {"Gold", [](Store_Inventroy& w) { w.Consume_Total_Gold(INT_MAX); }, -5, INT_MIN},
    };
    for (const Case& c : cases) {
        // Written straight to the store, so each row starts from its own value and the Armor rows
        // do not affect each other.
        store().set_int(c.key, c.start);
        c.add(wallet());
        EXPECT_EQ(store().get_int(c.key, 0), c.expected) << c.key << " from " << c.start;
    }
}

class StoreScreenTest : public StoreSceneTest {
protected:
    Store_ScreenUI& screen() { return component<Store_ScreenUI>("Canvas/Screens/Store"); }
    // With no gold the purchase is refused, which leaves the dialog open. A failed ASSERT here
    // returns from this helper only; the calling test carries on.
    void open_refusal() {
        show_screen(3);
        set_gold(0);
        wallet().ItemClicked(0, 0);
        ASSERT_TRUE(Constants::isDialougeScreen);
    }
};

TEST_F(StoreScreenTest, EnablingOpensTheWeaponsWhereverThePlayerLeftIt) {
    show_screen(3);
    screen().ButtonClicked(2);
    settle();
    EXPECT_TRUE(shown("Canvas/Screens/Store/Panel_Armor"));
    show_screen(0);
    show_screen(3);
    // Panel 1 is the weapons. The open panel's tab is the one that cannot be pressed, which the
    // three interactable checks confirm.
    EXPECT_EQ(screen().currentpannel, 1);
    EXPECT_TRUE(shown("Canvas/Screens/Store/Panel_Weapons"));
    EXPECT_FALSE(shown("Canvas/Screens/Store/Panel_Medikit"));
    EXPECT_FALSE(shown("Canvas/Screens/Store/Panel_Armor"));  // no second panel over the weapons
    EXPECT_TRUE(interactable("Canvas/Screens/Store/Tabs/Medikit"));
    EXPECT_FALSE(interactable("Canvas/Screens/Store/Tabs/Weapons"));
    EXPECT_TRUE(interactable("Canvas/Screens/Store/Tabs/Armor"));
}

// Leaving the store by any way closes its dialog; the top bar must not stay dead.
// The back key closes the dialog first, and leaves with the next press.
TEST_F(StoreScreenTest, LeavingWithTheDialogOpenClosesItAndFreesTheTopBar) {
    // One frame sees the key down and the next sees it up, so a second call counts as a new press.
    auto back = [&] {
        world().input().press("Escape");
        frames(1);
        world().input().release("Escape");
        frames(1);
    };
    find("Canvas/Dialogs/Privacy").set_active(false);  // accepted: it would keep the back key
    for (const char* way : {"back key", "screen change"}) {
        open_refusal();
        if (std::string(way) == "back key") {
            back();
            settle();
            EXPECT_TRUE(shown("Canvas/Screens/Store")) << "the first press closes the dialog only";
            EXPECT_FALSE(find(kDialog).active_self());
            back();
        } else {
            // No frame runs between this call and the checks, so the screen change itself has to
            // close the dialog and clear the flag.
            ActionHandler::setUIScreen(0);
        }
        EXPECT_FALSE(shown("Canvas/Screens/Store")) << way;
        EXPECT_FALSE(Constants::isDialougeScreen) << way;
        // Reads the dialog's own active flag: with the store hidden, the dialog being out of sight
        // would not prove it was closed.
        EXPECT_FALSE(find(kDialog).active_self()) << way;
        Game_Controller::Instance()->ref_TopBarUI->ButtonClicked("IAP");
        settle();
        EXPECT_TRUE(shown("Canvas/Screens/Purchase_Catalogue")) << way;
        show_screen(0);
    }
}

TEST_F(StoreScreenTest, TopBarIgnoresItsButtonsOnlyWhileTheDialogIsOpen) {
    open_refusal();
    Game_Controller::Instance()->ref_TopBarUI->ButtonClicked("IAP");
    // Gives a delayed screen switch time to happen, so the check that the store is still shown
    // means the press was ignored.
    settle();
    EXPECT_TRUE(shown("Canvas/Screens/Store"));
    screen().BasicButtonClicked("Cancel");
    settle();
    EXPECT_FALSE(shown(kDialog));
    Game_Controller::Instance()->ref_TopBarUI->ButtonClicked("IAP");
    settle();
    EXPECT_TRUE(shown("Canvas/Screens/Purchase_Catalogue"));
}

TEST_F(StoreScreenTest, StoreButtonLeadsToThePacksAndContinueToTheVehiclesAtOnce) {
    open_refusal();
    screen().BasicButtonClicked("Store");
    settle();
    EXPECT_FALSE(Constants::isDialougeScreen);
    EXPECT_TRUE(shown("Canvas/Screens/Purchase_Catalogue"));
    show_screen(3);
    screen().continueBtn();
    // Checked without settling, unlike the Store button above, because this switch must be
    // complete when continueBtn returns.
    EXPECT_TRUE(shown("Canvas/Screens/Profile/Vehicles"));
}

}  // namespace
