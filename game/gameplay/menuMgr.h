#pragma once
// The menu of the fighting levels: the wallet, the character upgrade panel,
// the promotion panel, and "Play" through the loading panel.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class menuMgr : public engine::Component {
public:
    engine::Ref<engine::Text> cashText;
    engine::ObjectRef mainPanel;
    engine::ObjectRef upgradePanel;
    engine::ObjectRef loadingPanel;
    engine::ObjectRef Hot_Games_Panel;

    void playGame();
    void showUpgradePanel();
    void backButtonUpgradePanel();
    void _hot_Games();
    void back_Button_hot_game_Panel();

    static void describe(engine::TypeBuilder<menuMgr>& t);

protected:
    void start() override { showCash(); }

private:
    void showCash();
};
