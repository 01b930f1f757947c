// The unlock rule of a won level, for the day and the night progression.
#include <optional>
#include <string>
#include <tuple>

#include "game/core/Game_Controller.h"
#include "game_fixture.h"

namespace {

// One row describes a progression through member pointers, so the same test body can run the day
// and the night rule against the same expectations.
struct Progression {
    const char* key;
    const char* other_key;
    void (Game_Controller::*unlock)();
    int Game_Controller::*selected;
    int Game_Controller::*available;
};

const Progression kDay{"unlocklevels", "unlockLevelsNight", &Game_Controller::unlock_Next_Level,
                       &Game_Controller::selected_Level, &Game_Controller::available_level};
const Progression kNight{"unlockLevelsNight", "unlocklevels", &Game_Controller::unlock_Next_Level_Night,
                         &Game_Controller::selected_Level_Night, &Game_Controller::available_level_night};

struct Case {
    const char* what;
    std::optional<int> stored;  // nullopt: no progress stored yet
    int selected;
    int total;
    std::optional<int> stored_after;
    int selected_after;
};

// Only a win at the front moves progress: stored 5 and selected 5 gives 6, while selected 2 leaves
// 5. With selected 11 of 10 the selection becomes 10, and progress rises to the count if it was
// lower.
const Case kCases[] = {
    {"first win on a fresh install", std::nullopt, 0, 10, 1, 0},
    {"the same level won again", 1, 0, 10, 1, 0},
    {"a win below the front", 5, 2, 10, 5, 2},
    {"a win below the front writes nothing", std::nullopt, 3, 10, std::nullopt, 3},
    {"a win at the front", 5, 5, 10, 6, 5},
    {"the last level at the front", 9, 9, 10, 10, 9},
    {"past the last level snaps to the count", 10, 11, 10, 10, 10},
    {"past the count raises progress to the count", 3, 12, 10, 10, 10},
    {"a shorter grid never lowers progress", 8, 11, 5, 8, 5},
    {"a selection equal to a shorter count", 8, 5, 5, 8, 5},
};

// Each case on its own fresh store.
class UnlockRuleTest : public GameTest, public ::testing::WithParamInterface<std::tuple<Progression, Case>> {};

TEST_P(UnlockRuleTest, Table) {
    const auto& [p, c] = GetParam();
    SCOPED_TRACE(std::string(p.key) + ": " + c.what);
    // With nullopt the key is left absent, which is a different starting state from a stored 0.
    if (c.stored) store().set_int(p.key, *c.stored);
    auto gc = Game_Controller::Instance();
    (*gc).*p.selected = c.selected;
    gc->totalLevels = c.total;

    ((*gc).*p.unlock)();

    // Checks presence apart from value, so a needless write shows up when nothing was stored
    // before.
    EXPECT_EQ(store().has(p.key), c.stored_after.has_value());
    if (c.stored_after) {
        EXPECT_EQ(store().get_int(p.key), *c.stored_after);
    }
    EXPECT_EQ((*gc).*p.selected, c.selected_after);
    // The available level holds what was read before the win: for 5 and 5 it stays 5 while the
    // store moves to 6.
    EXPECT_EQ((*gc).*p.available, c.stored.value_or(0));
    EXPECT_FALSE(store().has(p.other_key)) << "the progressions are independent";
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, UnlockRuleTest,
                         ::testing::Combine(::testing::Values(kDay, kNight), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             // The index is added because the key alone repeats for every case,
                             // and test names must be unique.
                             return std::string(std::get<0>(info.param).key) + "_" + std::to_string(info.index);
                         });

}  // namespace
