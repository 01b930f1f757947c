/*
 * Runs a reward calendar in which a stored due time decides when the next claim opens and a stored
 * index decides which day is current. start() restores both, and update() compares the clock with
 * the due time to switch between the claim text and the countdown. A press goes through ButtonId()
 * and StartCounter(), which either refuses or saves a new due time, advances the day and pays in
 * one commit. canClaimReward and isRewardedDialougeActive carry the state between presses and
 * frames.
 */
#include "game/store/Daily_Reward.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/ads/AdCalls.h"
#include "game/core/ActionHandler.h"
#include "game/core/AnimatedClose.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/CappedBalance.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Store_Inventroy.h"

// Date-time fields as scene files and tools see them: the clock's text form.
template <>
struct engine::Codec<engine::DateTime> {
    static std::string name() { return "date and time"; }
    // On text that does not parse, the failure is recorded at the node and the output stays
    // untouched.
    static bool decode(const Node& n, DecodeContext& c, void* out) {
        std::string text;
        if (!detail::decode_string(n, c, &text)) return false;
        auto parsed = DateTime::parse(text);
        if (!parsed) {
            c.fail(n, "expected a date and time \"YYYY-MM-DD HH:MM:SS\", got \"" + text + "\"");
            return false;
        }
        // A null out checks the text without storing anything.
        if (out) *static_cast<DateTime*>(out) = *parsed;
        return true;
    }
    static Arg read(const void* f) { return Arg(static_cast<const DateTime*>(f)->to_string()); }
};

namespace {
const std::string kFutureDate = "FutureDate";
const std::string kCurrentItem = "CurrentItem";
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Text that is not a date and time counts as the earliest due time instead of raising an error.
engine::DateTime Daily_Reward::read_due_time(const std::string& text) {
    return engine::DateTime::parse(text).value_or(earliest);
}

void Daily_Reward::start() {
    button_Clicked_Id = 0;
    isRewardedDialougeActive = true;
    Reward_Dialouge->set_active(false);
    Reward_Image->set_enabled(false);
    stringFutureDate = PrefsStore::GetString(kFutureDate, "");
    TempFutureDate = read_due_time(stringFutureDate);
    FutureDate = TempFutureDate;
    // Must be read before cap_due_time(), which measures the limit from CurrentDate.
    CurrentDate = engine::world().clock().now();
    cap_due_time();
    CheckDailyBonus();
}

// A due time more than a day ahead was set under a wrong clock (or is junk
// that parses): it counts as a day from now, kept so a restart does not
// start the day again. A wrong clock costs a player one day at most.
void Daily_Reward::cap_due_time() {
    const engine::DateTime latest = CurrentDate.plus_seconds(longestWait);
    // A due time exactly at the limit is still accepted.
    if (FutureDate <= latest) return;
    engine::log_warning("daily reward: due time " + FutureDate.to_string() + " is more than a day ahead of " +
                        CurrentDate.to_string() + "; due at " + latest.to_string());
    // The text, the stored value and both date fields change together, so a later read gives the
    // same due time.
    stringFutureDate = latest.to_string();
    PrefsStore::SetString(kFutureDate, stringFutureDate);
    TempFutureDate = FutureDate = latest;
}

void Daily_Reward::update() {
    CurrentDate = engine::world().clock().now();
    cap_due_time();  // the clock may have been put back while the panel is open
    // Taken after the cap, so the countdown never starts from more than longestWait.
    const std::int64_t remaining = FutureDate.seconds_since(CurrentDate);
    // Strictly later: at the exact due second the remaining time is 0 and the claim is not open
    // yet.
    if (CurrentDate > FutureDate) {
        canClaimReward = true;
        claim_reward_text->object().set_active(true);
        timer_text->object().set_active(false);
        return;
    }
    // False from a payout until "OK" is pressed, which leaves the countdown text as it is while
    // the result dialogue is open.
    if (isRewardedDialougeActive) {
        claim_reward_text->object().set_active(false);
        timer_text->object().set_active(true);
        timer_text->text = "Remaining Time :          " + countdown(remaining);
        canClaimReward = false;
    }
    engine::log_info("daily reward: " + std::to_string(remaining) + " s to wait");
}

// Splits the seconds into parts without zero padding: 93784 gives 1 day, 2 hours, 3 minutes and 4
// seconds, shown as "1d 2:3:4". Below 86400 the day part is left out.
std::string Daily_Reward::countdown(std::int64_t seconds) {
    const std::int64_t days = seconds / 86400;
    return (days > 0 ? std::to_string(days) + "d " : std::string()) + std::to_string(seconds / 3600 % 24) + ":" +
           std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

// Must run before StartCounter(), which takes the item and quantity from the entry with this id.
// The id is not checked here, so it has to be a valid index into ref_Get_Daily_Bonus.
void Daily_Reward::ButtonId(int iD) {
    button_Clicked_Id = iD;
    engine::log_info("daily reward: day button " + std::to_string(iD));
}

void Daily_Reward::StartCounter(int hours) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    // A press during the wait clears isrewardClaimed, so RewardHandler() shows the refusal and
    // pays nothing.
    if (!canClaimReward) {
        isrewardClaimed = false;
        RewardHandler();
        return;
    }
    // Paid once per wait: a second press before "OK" (the countdown is
    // paused until then) must find the claim gone.
    canClaimReward = false;
    // The wait, the calendar step and the payout are one commit: a kill
    // never starts the wait without paying, nor pays without starting it.
    PrefsStore::Atomically([&] {
        PrefsStore::SetString(kFutureDate, "");
        // Widened to 64 bits before multiplying, so a large hour count cannot overflow an int. A
        // wait longer than longestWait is cut back by cap_due_time() in the next update.
        const engine::DateTime due = engine::world().clock().now().plus_seconds(std::int64_t{hours} * 3600);
        i_Years = due.year, i_Months = due.month, i_Days = due.day;
        i_Hours = due.hour, i_Minutes = due.minute, i_Seconds = due.second;
        s_Years = std::to_string(i_Years), s_Months = std::to_string(i_Months), s_Days = std::to_string(i_Days);
        s_Hours = std::to_string(i_Hours), s_Minutes = std::to_string(i_Minutes), s_Seconds = std::to_string(i_Seconds);
        // The due time is put together again from the i_ fields, so the saved value and those
        // fields describe the same moment.
        SetDate({i_Years, i_Months, i_Days, i_Hours, i_Minutes, i_Seconds});
        HandlingTheBonuses();
        // The item comes from the pressed button's entry, not from the stored day index, which
        // HandlingTheBonuses() has already moved on.
        addInventory(ref_Get_Daily_Bonus[at(button_Clicked_Id)].selected_Item);
    });
    // Refreshes the buttons after the commit, when the stored index already points to the next
    // day.
    CheckDailyBonus();
    // Called after the payout is committed, so the reward does not depend on the advertisement.
    if (AdCalls::instance) AdCalls::instance->RewardVideo();
}

void Daily_Reward::SetDate(const engine::DateTime& due) {
    // Writes only when the stored entry is empty, then reads back what the store holds, so the
    // fields follow the saved text even if an older one was kept.
    if (PrefsStore::GetString(kFutureDate, "").empty()) PrefsStore::SetString(kFutureDate, due.to_string());
    stringFutureDate = PrefsStore::GetString(kFutureDate, "");
    TempFutureDate = read_due_time(stringFutureDate);
    FutureDate = TempFutureDate;
}

void Daily_Reward::HandlingTheBonuses() {
    const int n = ref_Get_Daily_Bonus.length();
    // The argument is a change, not a new index. With 7 days, index 2 gets +1 and becomes 3, while
    // the last index, 6, gets -6 and wraps to 0.
    Set_Reward_Item(Get_Reward_Item() == n - 1 ? 1 - n : 1);
    isrewardClaimed = true;
    RewardHandler();
}

// Shows the result dialogue for both outcomes, chosen by isrewardClaimed. With that flag set, each
// call pays coinsPerClaim, so a successful call belongs inside the commit in StartCounter().
void Daily_Reward::RewardHandler() {
    Reward_Dialouge->set_active(true);
    if (isrewardClaimed) {
        Reward_Image->set_enabled(true);
        Dialouge_Text_Heading->text = "CONGRATULATIONS!";
        Dialouge_Text_Description->text = "You have awarded Successfully,\n Please Come Back Soon.\n Thanks!";
        AddToStoredBalance("coins", coinsPerClaim);
        ActionHandler::Update_UI();  // the top bar shows coins
        // Pauses the countdown text in update() until "OK" sets the flag again.
        isRewardedDialougeActive = false;
    } else {
        Reward_Image->set_enabled(false);
        Dialouge_Text_Heading->text = "FAILED!";
        Dialouge_Text_Description->text =
            "Sorry, You Can Not Get Reward Twice A Day.\n Please Wait Till Time Is End.\n Thanks!";
    }
}

void Daily_Reward::CheckDailyBonus() {
    const int c = Get_Reward_Item();
    for (int i = 0; i < ref_Get_Daily_Bonus.length(); ++i) {
        auto& day = ref_Get_Daily_Bonus[at(i)];
        // Only the current day's button can be pressed; past and future days are both disabled.
        day.bonus_Button->interactable = i == c;
        day.bonus_day_Text->text = day.bonus_day_string;
    }
    changeSprite();
}

void Daily_Reward::changeSprite() {
    // Days before the current one count as claimed: at index 3, last is 2, so days 0 to 2 get the
    // claimed look and day 3 onward the normal one.
    const int last = Get_Reward_Item() - 1;
    for (int i = 0; i < ref_Get_Daily_Bonus.length(); ++i) {
        auto& day = ref_Get_Daily_Bonus[at(i)];
        auto& look = day.bonus_Button->object().get<engine::Image>();
        if (i > last) {
            look.sprite = day.noraml_Sprite;
        } else {
            look.sprite = day.claim_Sprite;
            // Overwritten on each pass, so the picture left at the end belongs to the latest
            // claimed day.
            Reward_Image->sprite = day.reward_Sprite;
        }
    }
}

void Daily_Reward::addInventory(item_Type ItemName) {
    // Read from the same pressed entry that the caller took ItemName from, so kind and quantity
    // match.
    const int quantity = ref_Get_Daily_Bonus[at(button_Clicked_Id)].bonus_Quantity;
    Store_Inventroy& wallet = *Game_Controller::Instance()->ref_Store_Inventory;
    switch (ItemName) {
        case item_Type::Coins: wallet.Set_Total_Gold(quantity); break;
        case item_Type::Cash: wallet.Set_Total_Gems(quantity); break;
        case item_Type::Medikit: wallet.Set_Madikit(quantity); break;
        default: break;  // nothing goes into the wallet for the other kinds
    }
}

// With nothing stored yet, the calendar starts at day 0.
int Daily_Reward::Get_Reward_Item() { return PrefsStore::GetInt(kCurrentItem, 0); }

// Adds value to the stored index instead of replacing it: a stored 3 with value 1 becomes 4.
void Daily_Reward::Set_Reward_Item(int value) { AddToStoredBalance(kCurrentItem, value); }

void Daily_Reward::ButtonClicked(std::string name) {
    // Built once and shared by all instances. The lambdas capture nothing and get the component as
    // an argument, so no instance is tied to the table.
    static const ButtonRoutine::Actions<Daily_Reward> actions = {
        {"Back",
         [](Daily_Reward& d) {
             AnimatedClose::begin(d, d.ref_Dialogue);
             d.Daily_Bonus_Dialouge->set_active(false);
         }},
        {"OK",
         [](Daily_Reward& d) {
             d.Reward_Dialouge->set_active(false);
             // Lets update() show the countdown again after a payout.
             d.isRewardedDialougeActive = true;
         }},
    };
    ButtonRoutine::press(*this, std::move(name), actions);
}

void Daily_Reward::_Disable() {
    AnimatedClose::finish(*this, ref_Dialogue, false);
    Daily_Bonus_Dialouge->set_active(false);
}

// The date fields here go through the Codec specialization above, which C++ requires to be
// declared before its first use.
void Daily_Reward::describe(engine::TypeBuilder<Daily_Reward>& t) {
    using D = Daily_Reward;
    t.field("Daily_Reward_Button", &D::Daily_Reward_Button)
        .field("Daily_Bonus_Dialouge", &D::Daily_Bonus_Dialouge)
        .field("Reward_Dialouge", &D::Reward_Dialouge)
        .field("Dialouge_Text_Heading", &D::Dialouge_Text_Heading)
        .field("Dialouge_Text_Description", &D::Dialouge_Text_Description)
        .field("Reward_Image", &D::Reward_Image)
        .field("claim_reward_text", &D::claim_reward_text)
        .field("timer_text", &D::timer_text)
        .field("FutureDate", &D::FutureDate)
        .field("CurrentDate", &D::CurrentDate)
        .field("i_Years", &D::i_Years)
        .field("i_Months", &D::i_Months)
        .field("i_Days", &D::i_Days)
        .field("i_Hours", &D::i_Hours)
        .field("i_Minutes", &D::i_Minutes)
        .field("i_Seconds", &D::i_Seconds)
        .field("s_Years", &D::s_Years)
        .field("s_Months", &D::s_Months)
        .field("s_Days", &D::s_Days)
        .field("s_Hours", &D::s_Hours)
        .field("s_Minutes", &D::s_Minutes)
        .field("s_Seconds", &D::s_Seconds)
        .field("canClaimReward", &D::canClaimReward)
        .field("isrewardClaimed", &D::isrewardClaimed)
        .field("isRewardedDialougeActive", &D::isRewardedDialougeActive)
        .field("button_Clicked_Id", &D::button_Clicked_Id)
        .field("ref_Get_Daily_Bonus", &D::ref_Get_Daily_Bonus)
        .field("ref_Dialogue", &D::ref_Dialogue)
        .field("stringFutureDate", &D::stringFutureDate)
        .field("TempFutureDate", &D::TempFutureDate)
        .op("ButtonId", &D::ButtonId)
        .op("StartCounter", &D::StartCounter)
        .op("ButtonClicked", &D::ButtonClicked)
        .op("Set_Reward_Item", &D::Set_Reward_Item)
        .op("Get_Reward_Item", &D::Get_Reward_Item)
        .op("CheckDailyBonus", &D::CheckDailyBonus)
        .op("changeSprite", &D::changeSprite)
        .op("HandlingTheBonuses", &D::HandlingTheBonuses)
        .op("RewardHandler", &D::RewardHandler)
        .op("_Disable", &D::_Disable);
}

namespace {
const engine::Registration<Daily_Reward> registration("Daily_Reward", &Daily_Reward::describe);
// Ties the text names to the enum values. A kind listed here is not necessarily paid out:
// addInventory() handles Coins, Cash and Medikit.
const engine::EnumRegistration<Daily_Reward::item_Type> itemTypes(
    "item_Type", {{"None", Daily_Reward::item_Type::None},
                  {"Coins", Daily_Reward::item_Type::Coins},
                  {"Cash", Daily_Reward::item_Type::Cash},
                  {"Gems", Daily_Reward::item_Type::Gems},
                  {"Medikit", Daily_Reward::item_Type::Medikit},
                  {"Armors", Daily_Reward::item_Type::Armors},
                  {"Missiles", Daily_Reward::item_Type::Missiles},
                  {"AirStrikes", Daily_Reward::item_Type::AirStrikes}});
const engine::RecordRegistration<Daily_Reward::Get_Daily_Bonus> days("Get_Daily_Bonus", [](auto& t) {
    using B = Daily_Reward::Get_Daily_Bonus;
    t.field("selected_Item", &B::selected_Item)
        .field("bonus_Quantity", &B::bonus_Quantity)
        .field("bonus_Button", &B::bonus_Button)
        .field("bonus_day_string", &B::bonus_day_string)
        .field("bonus_day_Text", &B::bonus_day_Text)
        .field("noraml_Sprite", &B::noraml_Sprite)
        .field("claim_Sprite", &B::claim_Sprite)
        .field("reward_Sprite", &B::reward_Sprite);
});
}  // namespace
