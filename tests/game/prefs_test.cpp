// What every reader sees on a fresh install, and what the game's keys share.
#include <limits>

#include "game/core/TopBarUI.h"
#include "game/persistence/CappedBalance.h"
#include "game/persistence/PrefsStore.h"
#include "game_fixture.h"

namespace {

// Tests write through PrefsStore and restart() the game in between; store() looks at the same
// entries from outside.
class PrefsTest : public GameTest {};

TEST_F(PrefsTest, FreshInstallReadsEveryReadersDefault) {
    struct IntKey {
        const char* key;
        // Both numbers agree in each row, because a missing key must give back just what the
        // reader passed. "Madikit" appears with 1 and with 0: the first read may not store its
        // default, or the second would get 1.
        int fallback, expected;
    };
    // Each key with the default its reader passes.
    const IntKey ints[] = {{"coins", 0, 0},          {"Gold", 0, 0},          {"MusicValue", 0, 0},
                           {"SoundValue", 0, 0},     {"privacy", 0, 0},       {"unlocklevels", 0, 0},
                           {"unlockLevelsNight", 0, 0}, {"UnlockedMissions", 1, 1}, {"Mission1Levels", 1, 1},
                           {"playerHealth", 10, 10}, {"playerLevel", 1, 1},   {"Madikit", 1, 1},
                           {"Madikit", 0, 0},        {"CurrentItem", 0, 0}};
    for (const IntKey& k : ints) EXPECT_EQ(PrefsStore::GetInt(k.key, k.fallback), k.expected) << k.key;
    EXPECT_EQ(PrefsStore::GetInt("never written"), 0);  // no default given reads 0
    for (const char* key : {"PlayerName", "Gender", "ModeType", "setlanguage", "FutureDate"})
        EXPECT_EQ(PrefsStore::GetString(key), "") << key;
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("Rotation_Sensitivity", 0.5f), 0.5f);
    EXPECT_TRUE(store().entries().empty());  // reading wrote nothing
}

TEST_F(PrefsTest, WritesAreVisibleAtOnceAndSurviveARestartWithoutASave) {
    PrefsStore::SetInt("coins", PrefsStore::GetInt("coins") + 500);
    // Gives 1000 only if this read already sees the write above; a delayed write would leave 500.
    PrefsStore::SetInt("coins", PrefsStore::GetInt("coins") + 500);  // read-modify-write in one frame
    PrefsStore::SetFloat("Rotation_Sensitivity", 0.75f);
    PrefsStore::SetString("PlayerName", "Ann");
    EXPECT_EQ(PrefsStore::GetInt("coins"), 1000);
    restart();
    EXPECT_EQ(PrefsStore::GetInt("coins"), 1000);
    // The fallback differs from the stored value, so a lost entry would show up as 0.5.
    EXPECT_EQ(PrefsStore::GetFloat("Rotation_Sensitivity", 0.5f), 0.75f);
    EXPECT_EQ(PrefsStore::GetString("PlayerName"), "Ann");
    EXPECT_EQ(PrefsStore::GetInt("Gold"), 0);  // coins and gold never mix
}

TEST_F(PrefsTest, AConfiguredNameLikeAFixedKeyIsThatSameEntry) {
    // A store item named "coins" in a scene: buying it writes the top bar's balance.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Bar", "components": [
        {"type": "Text"}, {"type": "TopBarUI", "fields": {"Gold_text": "Bar"}}]}]})"));
    frames(1);
    const std::string itemName = "coins";
    // The key text alone decides which entry is meant. An item called "coins" therefore overwrites
    // the balance instead of adding to it.
    PrefsStore::SetInt(itemName, 1);
    // Reads the balance again by hand, since writing to the store does not refresh the label.
    component<TopBarUI>("Bar").UpdateTopbar();
    EXPECT_EQ(component<engine::Text>("Bar").text, "1");
    EXPECT_EQ(PrefsStore::GetInt("coins"), 1);
}

}  // namespace

namespace {

TEST(CappedBalance, AdditionsStopAtTheIntRangeInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int value, amount, expected;
    };
    // kMax - 100 plus 100 fits exactly, while plus 101 would be one too many and stops at kMax.
    // Downwards, kMin + 1 with -5 stops at kMin. The limit does not stick: kMax with -1 gives kMax
    // - 1.
    const Case cases[] = {{0, 700, 700},          {kMax - 100, 100, kMax}, {kMax - 100, 101, kMax},
                          {kMax, kMax, kMax},      {kMin + 1, -5, kMin},    {kMax, -1, kMax - 1}};
    for (const Case& c : cases) EXPECT_EQ(capped_add(c.value, c.amount), c.expected) << c.value << " + " << c.amount;
}

TEST_F(PrefsTest, AStoredBalanceNearTheLimitStaysAtTheLimit) {
    PrefsStore::SetInt("coins", std::numeric_limits<int>::max() - 200);
    // The sum would pass the limit by 300. The function returns the new balance, and the restart
    // below shows that the same number was stored.
    EXPECT_EQ(AddToStoredBalance("coins", 500), std::numeric_limits<int>::max());
    restart();
    EXPECT_EQ(PrefsStore::GetInt("coins"), std::numeric_limits<int>::max());
    // The third argument is the starting value for a missing key: 1 + 1 = 2, where a start from 0
    // would give 1.
    EXPECT_EQ(AddToStoredBalance("Madikit", 1, 1), 2);  // a missing key starts from its reader's default
}

}  // namespace
