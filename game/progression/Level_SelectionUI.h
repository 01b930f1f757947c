#pragma once
// The mission level list: the selected mission's first levels are open by
// its stored level count, the rest locked; a tapped level becomes the
// selected day level and drives the animal picture beside the list.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Level_SelectionUI : public engine::Component {
public:
    class Levels_Meta : public engine::Record {
    public:
        engine::ObjectRef ref_level;
        engine::ObjectRef ref_lockImg;
    };
    class Level_Reward_Texts : public engine::Record {
    public:
        std::string Name;
        std::string L_Gold_Reward;
        std::string L_Cash_Reward;
        std::string L_Reward_Description;
    };

    engine::Sprite NormalSprite;
    engine::Sprite ClickedSprite;
    engine::ObjectRef LoadingScreen;
    engine::Array<Levels_Meta> ref_total_levels;
    engine::Array<Level_Reward_Texts> Rewarded_Texts;
    engine::Ref<engine::Text> Level_Gold_Reward;
    engine::Ref<engine::Text> Level_Cash_Reward;
    engine::Ref<engine::Text> Level_Reward_Description;

    // The mission's stored level count ("Mission" N "Levels", default 1), not capped.
    static int getAvailableLevels(int selectedMission);
    void ButtonClicked(int levelNO);
    void BasicButtonClick(std::string name);

    static void describe(engine::TypeBuilder<Level_SelectionUI>& t);

protected:
    void on_enable() override;
    void start() override;

private:
    void unlockedLevels();
    void changeSprite(int levelno);

    int availableLevels = 0;
    int selectedMission = 0;
    int LevelClicked = 0;
    int pre_level_Cliked = 0;
    int current_level_Cliked = 0;
};
