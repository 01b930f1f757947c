// The shape of the fight's balance, as `duskline balance` plays it: who wins
// where, not the exact numbers, so the tables can be tuned within it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/balance.h"

namespace {

using Outcomes = std::vector<app::LevelOutcome>;

Outcomes play(const std::string& name, std::vector<std::string> modes = {"Day"}) {
    Loadout loadout;
    EXPECT_TRUE(app::named_loadout(name, &loadout)) << name;
    return app::play_levels(loadout, modes);
}

// The first level of `mode` lost, or one past the last when every one is won.
int first_loss(const Outcomes& outcomes, const std::string& mode = "Day") {
    int last = 0;
    for (const auto& o : outcomes) {
        if (o.mode != mode) continue;
        if (!o.won) return o.level;
        last = o.level;
    }
    return last + 1;
}

TEST(Balance, TheStartingLoadoutWinsTheFirstLevelsAndLosesFromAboutTheSixth) {
    const Outcomes starting = play("starting");
    ASSERT_GE(starting.size(), 12u);  // the grid's twelve, then the missions' fights
    for (int level = 0; level < 3; ++level) EXPECT_TRUE(starting[level].won) << "day " << level + 1;
    EXPECT_GE(first_loss(starting), 4);
    EXPECT_LE(first_loss(starting), 7);
    for (std::size_t i = first_loss(starting) - 1; i < starting.size(); ++i)
        EXPECT_FALSE(starting[i].won) << "day " << i + 1 << ": past its first loss the starting loadout wins nothing";
    // Deterministic: the same loadout plays every level the same again.
    const Outcomes again = play("starting");
    for (std::size_t i = 0; i < starting.size(); ++i) {
        EXPECT_EQ(again[i].seconds, starting[i].seconds) << "day " << i + 1;
        EXPECT_EQ(again[i].health, starting[i].health) << "day " << i + 1;
    }
}

TEST(Balance, EachShopTierPushesTheFirstLostLevelLater) {
    const std::vector<std::vector<std::string>> tiers = {
        {"starting", "rifle", "shotgun", "sniper"},  // the armory's weapons
        {"starting", "pickup", "truck", "tank"},     // the picker's vehicles
        {"starting", "vest", "heavy"},               // armour: one piece, three
    };
    std::map<std::string, int> loss;
    for (const auto& tier : tiers)
        for (const auto& name : tier)
            if (!loss.count(name)) loss[name] = first_loss(play(name));
    for (const auto& tier : tiers)
        for (std::size_t i = 1; i < tier.size(); ++i)
            EXPECT_GT(loss[tier[i]], loss[tier[i - 1]]) << tier[i] << " against " << tier[i - 1];
}

TEST(Balance, TheBestLoadoutWinsEveryLevelAndNightsAreHarderThanDays) {
    const Outcomes best = play("best", {"Day", "Night"});
    // The day list holds the grid's twelve, then the missions' fights; nights are the grid's twelve.
    const auto days = static_cast<std::size_t>(std::count_if(best.begin(), best.end(), [](const auto& o) { return o.mode == "Day"; }));
    ASSERT_GE(days, 12u);
    ASSERT_EQ(best.size(), days + 12u);
    for (const auto& o : best) EXPECT_TRUE(o.won) << o.mode << " " << o.level;

    for (const std::string name : {"starting", "middle", "best"}) {
        const Outcomes both = name == "best" ? best : play(name, {"Day", "Night"});
        EXPECT_LE(first_loss(both, "Night"), first_loss(both, "Day")) << name;
        int day_left = 0, night_left = 0;
        for (std::size_t i = 0; i < 12; ++i) {
            const auto &day = both[i], &night = both[days + i];
            ASSERT_EQ(day.level, night.level);
            if (day.won && night.won) {
                EXPECT_LE(night.health, day.health) << name << " level " << day.level;
                day_left += day.health;
                night_left += night.health;
            }
            if (!day.won) {
                EXPECT_FALSE(night.won) << name << " level " << day.level << " is lost by day, won by night";
            }
        }
        EXPECT_LT(night_left, day_left) << name << ": the nights won cost no more health than the days";
    }
}

TEST(Balance, LoadoutsAreNamedOrSpelledOut) {
    Loadout l;
    ASSERT_TRUE(app::named_loadout("Sniper/Tank/6/100", &l));
    EXPECT_EQ(l.weapon, "Sniper");
    EXPECT_EQ(l.vehicle, "Tank");
    EXPECT_EQ(l.armor, 6);
    EXPECT_EQ(l.health, 100);
    for (const char* bad : {"", "nobody", "Sniper/Tank", "Sniper/Tank/x/100", "Sniper/Tank/1/0", "Sniper/Tank/-1/10"})
        EXPECT_FALSE(app::named_loadout(bad, &l)) << bad;
}

}  // namespace
