#pragma once
// The daily reward: a calendar of days, the next of which can be claimed once
// the waiting time since the last claim has run out; the wait is shown as a
// countdown on the device's local clock.
#include <string>

#include "engine/ui/button.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/core/services.h"
#include "engine/ui/text_label.h"

class Daily_Reward : public engine::Component {
public:
    enum class item_Type { None = 0, Coins = 1, Cash = 2, Gems = 3, Medikit = 4, Armors = 5, Missiles = 6, AirStrikes = 7 };

    class Get_Daily_Bonus : public engine::Record {
    public:
        item_Type selected_Item = item_Type::None;
        int bonus_Quantity = 0;
        engine::Ref<engine::Button> bonus_Button;
        std::string bonus_day_string;
        engine::Ref<engine::Text> bonus_day_Text;
        engine::Sprite noraml_Sprite;
        engine::Sprite claim_Sprite;
        engine::Sprite reward_Sprite;
    };

    static constexpr int coinsPerClaim = 1000;

    engine::ObjectRef Daily_Reward_Button;
    engine::ObjectRef Daily_Bonus_Dialouge;
    engine::ObjectRef Reward_Dialouge;
    engine::Ref<engine::Text> Dialouge_Text_Heading;
    engine::Ref<engine::Text> Dialouge_Text_Description;
    engine::Ref<engine::Image> Reward_Image;
    engine::Ref<engine::Text> claim_reward_text;
    engine::Ref<engine::Text> timer_text;
    engine::DateTime FutureDate;
    engine::DateTime CurrentDate;
    int i_Years = 0, i_Months = 0, i_Days = 0, i_Hours = 0, i_Minutes = 0, i_Seconds = 0;
    std::string s_Years, s_Months, s_Days, s_Hours, s_Minutes, s_Seconds;
    bool canClaimReward = false;
    bool isrewardClaimed = false;
    bool isRewardedDialougeActive = true;
    int button_Clicked_Id = 0;
    engine::Array<Get_Daily_Bonus> ref_Get_Daily_Bonus;
    engine::ObjectRef ref_Dialogue;
    std::string stringFutureDate;
    engine::DateTime TempFutureDate;

    void ButtonId(int iD);
    void StartCounter(int hours);
    void ButtonClicked(std::string name);
    int Get_Reward_Item();
    void Set_Reward_Item(int value);

    // The due time a missing or unreadable "FutureDate" stands for: claimable at once.
    static constexpr engine::DateTime earliest{1, 1, 1, 0, 0, 0};
    // The longest wait a stored due time can ask for, in seconds.
    static constexpr std::int64_t longestWait = 24 * 3600;
    // "H:M:S", after "Nd " when the wait holds whole days.
    static std::string countdown(std::int64_t seconds);

    static void describe(engine::TypeBuilder<Daily_Reward>& t);

protected:
    void start() override;
    void update() override;

private:
    void CheckDailyBonus();
    void changeSprite();
    void SetDate(const engine::DateTime& due);
    void HandlingTheBonuses();
    void RewardHandler();
    void addInventory(item_Type ItemName);
    void _Disable();
    static engine::DateTime read_due_time(const std::string& text);
    void cap_due_time();
};
