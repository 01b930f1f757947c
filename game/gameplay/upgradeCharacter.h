#pragma once
// The character upgrade panel: each upgrade costs 1000 coins and adds 10
// health points and a level, up to 100 health points.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/text_label.h"

class upgradeCharacter : public engine::Component {
public:
    engine::Ref<engine::Text> playerHealthText;
    engine::Ref<engine::Text> playerLevelText;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Text> coinsText;
    engine::ObjectRef messagePanel;
    engine::Ref<engine::Text> messageText;

    void loadPlayerStats();
    void upgradeHealth();

    static void describe(engine::TypeBuilder<upgradeCharacter>& t);

private:
    engine::Routine healthBarRoutine(float healthBarValue);
    void showStats();
    void animateBar();
    void message(const char* text);

    int playerCurrentHealth = 0;
    int playerCurrentLevel = 0;
    float healthBarValue = 0;
    int coins = 0;
};
