#pragma once
// The main menu panel (screen 0): the player's name and picture, the music,
// the privacy dialog until accepted, and the menu's buttons.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

class MainMenuUI : public engine::Component {
public:
    engine::ObjectRef SettingDialouge;
    engine::ObjectRef HotGamesDialogue;
    engine::ObjectRef ExitDialouge;
    engine::ObjectRef Daily_Panel;
    engine::ObjectRef Video_Dialouge;
    bool isplaypressed = false;
    engine::ObjectRef ref_Privacy_Policy;
    engine::Ref<engine::Text> Ref_Player_Name;
    engine::Ref<engine::Image> ref_Player_Image;
    engine::Sprite ref_Male_Sprite;
    engine::Sprite ref_Female_Sprite;
    engine::ObjectRef ref_3D_Camera;
    // The featured game's store page opened by "Game_Featured".
    std::string featuredGameLink;

    void ButtonClicked(std::string name);

    static void describe(engine::TypeBuilder<MainMenuUI>& t);

protected:
    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;

private:
    bool enable = false;
};
