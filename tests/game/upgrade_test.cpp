// The fighting levels' menu and its character upgrade, on the shipped scene.
#include <string>

#include "engine/ui/image.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/text_label.h"
#include "game/gameplay/menuMgr.h"
#include "game/gameplay/upgradeCharacter.h"
#include "game_fixture.h"

namespace {

constexpr const char* kMaxStats = "YOUR CHARACTER IS UPGRADED TO MAX STATS.";
constexpr const char* kNoCoins =
    "INSUFFICIENT COINS. EARN SOME MORE COINS BY PLAYING THE GAME OR WATCH A REWARDED VIDEO TO GET SOME COINS.";

class UpgradeTest : public GameTest {
protected:
    // The store is filled before the scene loads, so the menu starts from these values. A health
    // of 0 writes no key at all, which stands for a player who has never upgraded.
    void open(int coins, int health = 0) {
        store().set_int("coins", coins);
        if (health) store().set_int("playerHealth", health);
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("main"));
        frames(1);
        menu().showUpgradePanel();
    }
    menuMgr& menu() { return component<menuMgr>("Manager"); }
    upgradeCharacter& upgrade() { return component<upgradeCharacter>("Manager"); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
    float bar() { return component<engine::Image>("Canvas/UpgradePanel/HealthBar").fill_amount(); }
    bool message_shown() { return find("Canvas/UpgradePanel/Message").active_in_hierarchy(); }
    // Turns seconds into frames at 60 a second; adding 0.5 rounds to the nearest, so 1.1 s gives
    // 66.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(UpgradeTest, AFreshPlayerSeesTheStartingStatsAndCannotPay) {
    open(0);
    EXPECT_FALSE(find("Canvas/MainPanel").active_in_hierarchy());
    EXPECT_EQ(text("Canvas/UpgradePanel/Health"), "100");
    EXPECT_EQ(text("Canvas/UpgradePanel/Level"), "1");
    EXPECT_EQ(text("Canvas/UpgradePanel/Coins"), "0");
    // The bar fills at a tenth a second, so it needs one second to reach 0.1.
    seconds(1.1);
    EXPECT_FLOAT_EQ(bar(), 0.1f);
    upgrade().upgradeHealth();
    EXPECT_TRUE(message_shown());
    EXPECT_EQ(text("Canvas/UpgradePanel/Message/Text"), kNoCoins);
    // A refused upgrade must not write the health key.
    EXPECT_FALSE(store().has("playerHealth"));
}

TEST_F(UpgradeTest, AnUpgradeSpendsAThousandAndTheBarRisesATenthASecond) {
    open(2500);
    seconds(1.1);
    upgrade().upgradeHealth();
    EXPECT_EQ(store().get_int("coins", 0), 1500);
    // Saved health is a tenth of the figure shown: 20 reads as 200 and fills 20/100 of the bar.
    EXPECT_EQ(store().get_int("playerHealth", 0), 20);
    EXPECT_EQ(store().get_int("playerLevel", 0), 2);
    EXPECT_EQ(text("Canvas/UpgradePanel/Health"), "200");
    EXPECT_EQ(text("Canvas/UpgradePanel/Coins"), "1500");
    EXPECT_FALSE(message_shown());
    seconds(0.5);
    // Halfway through the step from 0.1 to 0.2. One frame adds about 0.0017, so the tolerance
    // covers nearly three frames.
    EXPECT_NEAR(bar(), 0.15f, 0.005f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(bar(), 0.2f);
    menu().backButtonUpgradePanel();
    EXPECT_EQ(text("Canvas/MainPanel/Cash"), "1500");
}

TEST_F(UpgradeTest, TheRoadEndsAtAHundredHealthPoints) {
    open(9500);
    // Nine steps of 10 take health from 10 to 100 and cost 9000 of the 9500 coins.
    for (int i = 0; i < 9; ++i) upgrade().upgradeHealth();
    EXPECT_EQ(store().get_int("playerHealth", 0), 100);
    EXPECT_EQ(store().get_int("playerLevel", 0), 10);
    EXPECT_EQ(store().get_int("coins", 0), 500);
    EXPECT_EQ(text("Canvas/UpgradePanel/Health"), "1000");
    EXPECT_FALSE(message_shown());
    // With 500 coins left the player could not pay either, so the text shows that the maximum is
    // checked before the price.
    upgrade().upgradeHealth();
    EXPECT_EQ(text("Canvas/UpgradePanel/Message/Text"), kMaxStats);
    EXPECT_EQ(store().get_int("coins", 0), 500);
}

TEST_F(UpgradeTest, PlayShowsTheLoadingPanelIntoTheFight) {
    open(0);
    menu().backButtonUpgradePanel();
    menu()._hot_Games();
    EXPECT_TRUE(find("Canvas/HotGames").active_in_hierarchy());
    // The hot games panel opens over the main panel and does not replace it.
    EXPECT_TRUE(find("Canvas/MainPanel").active_in_hierarchy());
    menu().back_Button_hot_game_Panel();
    menu().playGame();
    // 192 frames for the loading panel, then two more for the scene change to settle.
    seconds(3.2);
    frames(2);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "DayScene");
}

}  // namespace
