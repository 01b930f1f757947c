// Gold packs through store billing: each approved payment credited exactly
// once, also when the game dies between the approval and the credit.
#include <string>

#include "game/store/InApp_Purchases.h"
#include "platform/store_billing.h"
#include "store_scene.h"

namespace {

using platform::BillingAnswer;
// Also the prefix for the pack rows and the billing dialog. It is wrapped in std::string before
// joining, since two character pointers cannot be added.
constexpr const char* P = "Canvas/Screens/Purchase_Catalogue";

class BillingTest : public StoreSceneTest {
protected:
    void SetUp() override {
        StoreSceneTest::SetUp();
        // The catalogue screen is opened first, so that presses reach an active screen.
        show_screen(4);
    }
    platform::StoreBilling& billing() { return platform::store_billing(); }
    InApp_Purchases& packs() { return component<InApp_Purchases>(P); }
    // Pack 1: "Bag of Gold", $2, 2500 Gold.
    void buy(int pack) {
        // After settling, the payment has been answered but its sheet is still open: an approved
        // order is on record and the Gold has not arrived yet.
        packs().ItemClicked(pack);
        settle();
    }
    // The product is cut to whole frames at 60 per second, and the extra frame carries the clock
    // past the end. A sheet of 1.5 seconds would give 90 + 1 = 91 frames.
    void sheet_closes() { frames(int(platform::StoreBilling::sheet_seconds * 60) + 1); }
    std::string heading() { return text(std::string(P) + "/Billing_Dialog/Heading"); }
};

TEST_F(BillingTest, RowsShowTheCatalogue) {
    EXPECT_EQ(text(std::string(P) + "/Pack_1/Name"), "Bag of Gold");
    EXPECT_EQ(text(std::string(P) + "/Pack_1/Price"), "$2");
    EXPECT_EQ(text(std::string(P) + "/Pack_1/Quantity"), "2500");
}

// Follows one order through its two stages. While the sheet is open it is unconsumed and the Gold
// is 0; afterwards the Gold is 2500 and no order is left. The relaunch proves that a consumed
// order is not credited again.
TEST_F(BillingTest, ApprovedPackIsCreditedOnceWhenTheSheetCloses) {
    buy(1);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(billing().unconsumed(store()).size(), 1u);
    sheet_closes();
    EXPECT_EQ(gold(), 2500);
    EXPECT_TRUE(billing().unconsumed(store()).empty());
    EXPECT_EQ(heading(), "CONGRATULATIONS!");
    EXPECT_EQ(text(std::string(P) + "/Billing_Dialog/Description"), "You Bought 2500 Gold.\n Thanks!");

    relaunch();
    EXPECT_EQ(gold(), 2500);
}

// The payment sheet is modal: taps while it is open (two quick taps on one
// pack included) start no other payment; after it closes a tap pays again.
TEST_F(BillingTest, WhileASheetIsOpenNoOtherPaymentStarts) {
    packs().ItemClicked(0);
    packs().ItemClicked(0);
    settle();
    buy(2);
    EXPECT_EQ(billing().unconsumed(store()).size(), 1u);
    sheet_closes();
    EXPECT_EQ(gold(), 1000);
    buy(1);
    sheet_closes();
    EXPECT_EQ(gold(), 3500);
}

TEST_F(BillingTest, DeclinedOrCancelledChangesNothingAndSaysSo) {
    for (auto [answer, said] : {std::pair{BillingAnswer::decline, "PAYMENT DECLINED!"},
                                std::pair{BillingAnswer::cancel, "PURCHASE CANCELLED!"}}) {
        // Set before the press, because the answer belongs to the purchase that follows.
        billing().set_answer(answer);
        buy(0);
        sheet_closes();
        EXPECT_EQ(heading(), said);
        EXPECT_TRUE(shown(std::string(P) + "/Billing_Dialog"));
        EXPECT_EQ(gold(), 0);
        EXPECT_TRUE(billing().unconsumed(store()).empty());
        // Closed between the two answers, so that the second one has to open the dialog itself.
        packs().CloseBillingDialouge();
        EXPECT_FALSE(shown(std::string(P) + "/Billing_Dialog"));
    }
}

// The unconsumed order in the store is all that survives the kill, and the next start must credit
// from it. The second relaunch shows that the order was consumed along with that credit.
TEST_F(BillingTest, KilledBetweenApprovalAndCreditIsCreditedAtTheNextStart) {
    buy(1);
    relaunch();  // the sheet never closed for this process
    EXPECT_EQ(gold(), 2500);
    EXPECT_TRUE(billing().unconsumed(store()).empty());
    relaunch();
    EXPECT_EQ(gold(), 2500);
}

// The credit is written, the order not yet consumed: the next start must
// see the Gold is already there.
TEST_F(BillingTest, KilledAfterTheCreditIsNotCreditedTwice) {
    buy(1);
    const auto order = billing().unconsumed(store()).at(0);
    // What the credit writes, up to the Gold, without the consume.
    store().set_int("IAP_Credit_Gold", 2500);
    // The journal carries the id of the open order, which ties the noted amount to this payment
    // and not to an earlier one.
    store().set_int("IAP_Credit_Order", order.id);
    store().set_int("Gold", 2500);
    relaunch();
    EXPECT_EQ(gold(), 2500);
    EXPECT_TRUE(billing().unconsumed(store()).empty());
}

// The stored state differs from the test above only in the Gold, which is still 0 here. The
// start-up therefore has to tell the two apart by the Gold it finds: 2500 means the credit is
// done, 0 means it is still owed.
TEST_F(BillingTest, KilledAfterTheJournalBeforeTheGoldIsCreditedOnce) {
    buy(1);
    const auto order = billing().unconsumed(store()).at(0);
    store().set_int("IAP_Credit_Gold", 2500);
    store().set_int("IAP_Credit_Order", order.id);
    relaunch();
    EXPECT_EQ(gold(), 2500);
}

TEST_F(BillingTest, SeveralApprovalsEachCreditedOnce) {
    for (int pack : {0, 2, 0}) {
        buy(pack);
        billing().reset();  // the game dies before each sheet closes
    }
    relaunch();
    EXPECT_EQ(gold(), 1000 + 7000 + 1000);
}

// No sheet is waited for: the Gold must be there as soon as the press has settled, and no order
// may be left behind.
TEST_F(BillingTest, InTheEditorThePressCreditsAtOnceWithoutBilling) {
    world().device().in_editor = true;
    buy(2);
    EXPECT_EQ(gold(), 7000);
    EXPECT_TRUE(billing().unconsumed(store()).empty());
}

// Places the order directly with billing, under a name that the catalogue lacks. The start-up must
// neither credit nor consume it, so that a paid order is not lost.
TEST_F(BillingTest, AnOrderForAPackNoLongerSoldWaitsInTheRecord) {
    billing().purchase(store(), "Crate of Gold", world().time().unscaled);
    relaunch();
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(billing().unconsumed(store()).size(), 1u);
}

}  // namespace
