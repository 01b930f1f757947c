// The daily reward on the engine's clock, on the shipped calendar:
// Gold 100, Medikit 1, Gold 250, Gems 5, Gold 500, Medikit 3, Gold 1000.
#include <string>

#include "game/store/Daily_Reward.h"
#include "store_scene.h"

namespace {

constexpr const char* D = "Canvas/Dialogs/Daily";

// Each test starts with the panel open and one frame run. After a relaunch() the panel has to be
// opened again, and component references taken before it no longer count.
class DailyRewardTest : public StoreSceneTest {
protected:
    void SetUp() override {
        StoreSceneTest::SetUp();
        open();
    }
    void open() {
        find(D).set_active(true);
        frames(1);
    }
    Daily_Reward& daily() { return component<Daily_Reward>(D); }
    // What a day button does: its index, then the claim with its 24 hours.
    void claim(int day) {
        // The index goes first because StartCounter is given only the hours and pays whichever day
        // was chosen last.
        daily().ButtonId(day);
        daily().StartCounter(24);
    }
    // Closing the reward dialog also lets the countdown run again, so tests that follow the wait
    // or claim twice call this in between.
    void ok() {
        daily().ButtonClicked("OK");
        settle();
    }
    std::string heading() { return text(std::string(D) + "/Reward_Dialog/Heading"); }
    // Takes a zero-based index while the objects count from one: day(0) is "Frame/Day_1".
    std::string day(int i) { return std::string(D) + "/Frame/Day_" + std::to_string(i + 1); }
    // A separate balance from the Gold that gold() reads; a claim adds 1000 here whatever the
    // day's item is.
    int coins() { return store().get_int("coins", 0); }
};

TEST_F(DailyRewardTest, FirstClaimPaysTheDayAndCoinsAndStartsTheWait) {
    EXPECT_TRUE(interactable(day(0)));
    EXPECT_FALSE(interactable(day(1)));
    EXPECT_TRUE(shown(std::string(D) + "/Frame/Claim_Text"));
    EXPECT_EQ(text(day(0) + "/Caption"), "Day 1");

    claim(0);
    EXPECT_EQ(heading(), "CONGRATULATIONS!");
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(coins(), 1000);
    // The default of -1 tells a missing key from a stored 0. The due time below is the test
    // clock's start, 2026-01-01 12:00:00, plus the 24 hours.
    EXPECT_EQ(store().get_int("CurrentItem", -1), 1);
    EXPECT_EQ(store().get_string("FutureDate", ""), "2026-01-02 12:00:00");
    EXPECT_TRUE(interactable(day(1)));
    EXPECT_EQ(component<engine::Image>(day(0)).sprite.name, "day_claimed");
    EXPECT_EQ(component<engine::Image>(std::string(D) + "/Reward_Dialog/Picture").sprite.name, "reward_gold");
}

// Once per wait: a second press before "OK" is refused, not paid again.
TEST_F(DailyRewardTest, SecondPressBeforeOkIsRefused) {
    claim(0);
    frames(3);  // the countdown is paused until "OK"
    claim(1);
    EXPECT_EQ(heading(), "FAILED!");
    EXPECT_EQ(gold(), 100);
    // The 1 is the stock a new game starts with, not a payout: day 2 pays one Medikit, so a paid
    // second press would show 2.
    EXPECT_EQ(store().get_int("Madikit", 0), 1);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(store().get_int("CurrentItem", -1), 1);
    EXPECT_EQ(store().get_string("FutureDate", ""), "2026-01-02 12:00:00");
}

TEST_F(DailyRewardTest, CountdownThenClaimableWhenTheWaitIsOver) {
    claim(0);
    ok();
    // From 06:56:51 to the due time of 12:00:00 is 5 h 3 min 9 s, shown without leading zeros.
    world().clock().set({2026, 1, 2, 6, 56, 51});
    frames(1);
    EXPECT_EQ(text(std::string(D) + "/Frame/Timer_Text"), "Remaining Time :          5:3:9");
    EXPECT_FALSE(daily().canClaimReward);
    EXPECT_FALSE(shown(std::string(D) + "/Frame/Claim_Text"));

    world().clock().advance(5 * 3600 + 3 * 60 + 9);  // due now: not yet later than due
    frames(1);
    EXPECT_FALSE(daily().canClaimReward);
    world().clock().advance(1);
    frames(1);
    EXPECT_TRUE(daily().canClaimReward);
    EXPECT_TRUE(shown(std::string(D) + "/Frame/Claim_Text"));
    claim(1);
    // The starting Medikit plus the one that day 2 pays.
    EXPECT_EQ(store().get_int("Madikit", 0), 2);
    EXPECT_EQ(coins(), 2000);
}

// The item names don't match the balances they pay: Coins goes to "Gold", Cash to "Gems", and Gems
// to nothing at all.
TEST_F(DailyRewardTest, PayoutFollowsTheItemType) {
    using K = Daily_Reward::item_Type;
    struct Case {
        K kind;
        const char* key;  // what it pays into, or nullptr
    };
    const Case cases[] = {{K::Coins, "Gold"},    {K::Cash, "Gems"},       {K::Medikit, "Madikit"},
                          {K::Gems, nullptr},    {K::Armors, nullptr},    {K::Missiles, nullptr},
                          {K::AirStrikes, nullptr}, {K::None, nullptr}};
    for (const Case& c : cases) {
        daily().ref_Get_Daily_Bonus[0].selected_Item = c.kind;
        daily().ref_Get_Daily_Bonus[0].bonus_Quantity = 7;
        // Each round goes back to day 1 with no wait. The due time is reset in the store and in
        // the component, which holds its own copy; the frame then lets the panel notice.
        store().set_int("CurrentItem", 0);
        store().set_string("FutureDate", "");
        daily().FutureDate = Daily_Reward::earliest;
        frames(1);
        // Balances carry over from round to round, so each payout is measured as a difference.
        const int before[] = {store().get_int("Gold", 0), store().get_int("Gems", 0), store().get_int("Madikit", 0)};
        const int coinsBefore = coins();
        claim(0);
        ok();
        const char* keys[] = {"Gold", "Gems", "Madikit"};
        // Exactly the expected key must rise by 7 and the others by 0. The null test comes first
        // because building a std::string from a null pointer is undefined.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(store().get_int(keys[k], 0) - before[k], c.key && std::string(c.key) == keys[k] ? 7 : 0)
                << static_cast<int>(c.kind) << " " << keys[k];
        EXPECT_EQ(coins() - coinsBefore, 1000);
    }
}

TEST_F(DailyRewardTest, TheCalendarStartsAgainAfterItsLastDay) {
    const int days = daily().ref_Get_Daily_Bonus.length();
    store().set_int("CurrentItem", days - 1);
    relaunch();
    open();
    // The picture is set to something a Gold day would not show, so the last check proves that the
    // claim which ends the calendar leaves it alone.
    component<engine::Image>(std::string(D) + "/Reward_Dialog/Picture").sprite = {"reward_gems"};
    claim(days - 1);
    EXPECT_EQ(store().get_int("CurrentItem", -1), 0);
    EXPECT_TRUE(interactable(day(0)));
    // All the claimed marks are cleared at once when the index wraps from 6 to 0.
    for (int i = 0; i < days; ++i) EXPECT_EQ(component<engine::Image>(day(i)).sprite.name, "day_normal") << i;
    EXPECT_EQ(component<engine::Image>(std::string(D) + "/Reward_Dialog/Picture").sprite.name, "reward_gems");
}

TEST_F(DailyRewardTest, AnUnreadableDueTimeMeansClaimableAtOnce) {
    store().set_string("FutureDate", "next tuesday");
    relaunch();
    open();
    EXPECT_TRUE(daily().canClaimReward);
    claim(0);
    EXPECT_EQ(heading(), "CONGRATULATIONS!");
}

// A due time written under a wrong clock (or junk that parses) waits one day
// at most from now, and that day is kept across a restart.
TEST_F(DailyRewardTest, ADueTimeFarAheadWaitsOneDayAtMost) {
    // The last value is one second past the limit, so the cap is tested at its edge as well as far
    // beyond it.
    for (const char* stored : {"2099-01-01 00:00:00", "9999-12-31 23:59:59", "2026-01-02 12:00:01"}) {
        store().set_string("FutureDate", stored);
        relaunch();  // the clock reads 2026-01-01 12:00:00
        open();
        EXPECT_EQ(store().get_string("FutureDate", ""), "2026-01-02 12:00:00") << stored;
        EXPECT_EQ(text(std::string(D) + "/Frame/Timer_Text"), "Remaining Time :          1d 0:0:0") << stored;
        // At midnight 12 hours must remain. Had the cap not been saved, it would be worked out
        // afresh from the new time and show a full day again.
        relaunch();
        world().clock().set({2026, 1, 2, 0, 0, 0});
        open();
        EXPECT_EQ(text(std::string(D) + "/Frame/Timer_Text"), "Remaining Time :          12:0:0") << stored;
        world().clock().set({2026, 1, 2, 12, 0, 1});
        frames(1);
        EXPECT_TRUE(daily().canClaimReward) << stored;
    }
}

// The clock put back while the panel is open: the wait shrinks to a day at once.
TEST_F(DailyRewardTest, AClockPutBackWhileWaitingWaitsOneDayAtMost) {
    world().clock().set({2099, 1, 1, 0, 0, 0});
    frames(1);
    claim(0);
    // The countdown stands still until the dialog is closed, so the clock change below would
    // otherwise go unnoticed.
    ok();
    world().clock().set({2026, 1, 1, 12, 0, 0});
    frames(1);
    EXPECT_EQ(text(std::string(D) + "/Frame/Timer_Text"), "Remaining Time :          1d 0:0:0");
    EXPECT_EQ(store().get_string("FutureDate", ""), "2026-01-02 12:00:00");
}

TEST_F(DailyRewardTest, CountdownShowsWholeDays) {
    struct Case {
        std::int64_t seconds;
        const char* shown;
    };
    // Days appear only from 86400 seconds on, and hours, minutes and seconds are not padded. The
    // last case is 366 whole days plus 3661 s, which is 1 h 1 min 1 s.
    for (const Case& c : {Case{59, "0:0:59"}, Case{86399, "23:59:59"}, Case{86400, "1d 0:0:0"},
                          Case{366LL * 86400 + 3661, "366d 1:1:1"}})
        EXPECT_EQ(Daily_Reward::countdown(c.seconds), c.shown);
}

// 2147483000 + 1000 would pass the largest int by 353, so the sum must stop at 2147483647 instead
// of wrapping to a negative balance.
TEST_F(DailyRewardTest, CoinsStopAtTheIntRange) {
    store().set_int("coins", 2147483000);
    claim(0);
    EXPECT_EQ(coins(), 2147483647);
}

}  // namespace
